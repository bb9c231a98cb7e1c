#pragma once
// The tool bar: a row of icon tiles, each opening one of the program's
// dialogs. Every click opens a new dialog, shown without waiting.

#include <QList>
#include <QWidget>

class CToolButton;

class ToolWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ToolWidget(QWidget *parent);

    const QList<CToolButton *> &tiles() const { return m_tiles; }

public slots:
    // key: the tile's position in the list as a decimal number.
    void slotTurnPage(const QString &key);

private:
    QList<CToolButton *> m_tiles;
};
