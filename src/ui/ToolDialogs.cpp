#include "ui/ToolDialogs.h"

#include <QDialog>

namespace tool_dialogs {

QDialog *create(int tile, QWidget *parent)
{
    static const char *const titles[kTileCount] = {"软件介绍", "代理合作", "功能设置", "有奖参与",
                                                   "关于软件"};
    if (tile < 0 || tile >= kTileCount)
        return nullptr;
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(QString::fromUtf8(titles[tile]));
    return dialog;
}

} // namespace tool_dialogs
