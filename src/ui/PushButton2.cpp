#include "ui/PushButton2.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PushButton2::PushButton2(QWidget *parent) : QPushButton(parent) {}

void PushButton2::setPicName(const QString &picName)
{
    m_picName = picName;
    setFixedSize(QPixmap(picName).size());
}

QString PushButton2::currentPicture() const
{
    switch (m_status) {
    case Hover:
        return m_picName + QStringLiteral("_hover");
    case Pressed:
        return m_picName + QStringLiteral("_pressed");
    default:
        return m_picName;
    }
}

void PushButton2::setStatus(int status)
{
    m_status = status;
    update();
}

void PushButton2::enterEvent(QEvent *)
{
    setStatus(Hover);
}

void PushButton2::leaveEvent(QEvent *)
{
    setStatus(Normal);
}

void PushButton2::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mousePressed = true;
    setStatus(Pressed);
}

void PushButton2::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = m_mousePressed;
    // A press that ended outside is finished too: a later release of another
    // button over the button must not count as its click. The pressed
    // picture stays until the mouse leaves.
    m_mousePressed = false;
    if (!wasPressed || !rect().contains(event->pos()))
        return;
    setStatus(Hover);
    emit clicked(false);
}

void PushButton2::paintEvent(QPaintEvent *)
{
    // Loaded at every paint; a missing file draws nothing.
    const QPixmap picture(currentPicture());
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture);
}
