/*
 * Moves the window by the offset stored at the press while the left button is held, and turns a
 * close request into a hide.
 */
#include "ui/DropShadowWidget.h"

#include <QCloseEvent>
#include <QMouseEvent>

DropShadowWidget::DropShadowWidget(QWidget *parent) : QDialog(parent) {}

void DropShadowWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mousePressed = true;
    m_dragOffset = event->globalPos() - pos();
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_mousePressed = false;
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mousePressed)
        move(event->globalPos() - m_dragOffset);
}

// The background comes from the palette's window colour; nothing else to draw.
void DropShadowWidget::paintEvent(QPaintEvent *) {}

void DropShadowWidget::closeEvent(QCloseEvent *event)
{
    hide();
    // Ignored so the close goes no further; the window stays alive and can be shown again.
    event->ignore();
}
