/*
 * Builds one CToolButton per entry of kTiles, all feeding a single QSignalMapper that tags each
 * click with the tile's position as text. slotTurnPage turns that text back into a position and
 * asks tool_dialogs::create for a fresh dialog, so each click opens another dialog.
 */
#include "ui/ToolWidget.h"

#include "ui/CToolButton.h"
#include "ui/ToolDialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QSignalMapper>

namespace {

struct Tile
{
    const char *icon;
    const char *text;
};

const Tile kTiles[tool_dialogs::kTileCount] = {
    {"icon/title/explain.ico", "<font color='yellow'>软件介绍</font>"},
    {"icon/title/daili.ico", "<font color='yellow'>代理合作</font>"},
    {"icon/title/set.ico", "<font color='yellow'>功能设置</font>"},
    {"icon/title/jiang.ico", "<font color='yellow'>有奖参与</font>"},
    {"icon/title/about.ico", "<font color='yellow'>关于软件</font>"},
};

const int kTileHeight = 70;

} // namespace

ToolWidget::ToolWidget(QWidget *parent) : QWidget(parent)
{
    auto *mapper = new QSignalMapper(this);
    auto *row = new QHBoxLayout;
    for (const Tile &tile : kTiles) {
        auto *button = new CToolButton(QString::fromUtf8(tile.icon), this, kTileHeight);
        // The key is the list size before the append, so the first tile maps to "0" and the fifth
        // to "4", the positions tool_dialogs expects.
        mapper->setMapping(button, QString::number(m_tiles.size()));
        m_tiles.append(button);
        connect(button, &CToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
        row->addWidget(button, 0, Qt::AlignTop);
    }
    connect(mapper, &QSignalMapper::mappedString, this, &ToolWidget::slotTurnPage);

    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setText(QString::fromUtf8(kTiles[i].text));

    row->addStretch();
    row->setContentsMargins(0, 0, 0, 0);
    setLayout(row);
    setFixedHeight(kTileHeight);
}

void ToolWidget::slotTurnPage(const QString &key)
{
    bool ok = false;
    const int tile = key.toInt(&ok);
    // The round trip rejects keys such as "01" that toInt would still read as 1.
    if (!ok || key != QString::number(tile))
        return;
    if (QDialog *dialog = tool_dialogs::create(tile, this))
        dialog->show();
}
