#pragma once
// A column that scrolls up and down instead of stretching the window past
// small screens: frameless, no sideways scroll bar, its widget as wide as the
// visible area. The column is made inside the viewport, where it stays, so
// it is styled once.

#include <QScrollArea>

namespace ui {

inline QScrollArea *newColumnScroller(QWidget *parent, const QString &objectName)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setObjectName(objectName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    return scroller;
}

} // namespace ui
