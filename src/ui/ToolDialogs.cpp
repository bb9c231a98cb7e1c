/*
 * Maps a tool-bar tile position to a newly created dialog owned by the given parent, setting the
 * window title here where the dialog does not set one itself.
 */
#include "ui/ToolDialogs.h"

#include "extras/CSoftSetDlg.h"
#include "info/AboutUsDialog.h"
#include "info/CDailiDlg.h"
#include "info/CJiangX.h"
#include "info/CSoftExplainDlg.h"

#include <QDialog>

namespace tool_dialogs {

QDialog *create(int tile, QWidget *parent)
{
    QDialog *dialog = nullptr;
    switch (tile) {
    case 0:
        dialog = new CSoftExplainDlg(parent);
        dialog->setWindowTitle(QStringLiteral("软件介绍"));
        break;
    case 1:
        dialog = new CDailiDlg(parent);
        dialog->setWindowTitle(QStringLiteral("代理合作"));
        break;
    case 2:
        dialog = new CSoftSetDlg(parent); // titles itself "功能设置"
        break;
    case 3:
        dialog = new CJiangX(parent); // titles itself "有奖参与"
        break;
    case 4:
        dialog = new AboutUsDialog(parent);
        dialog->setWindowTitle(QStringLiteral("关于软件"));
        break;
    // Positions outside 0 to 4 leave the pointer null, which ToolWidget checks before showing.
    default:
        break;
    }
    return dialog;
}

} // namespace tool_dialogs
