#pragma once
// A push button drawn entirely from three picture files: the normal picture
// (the picture name), name + "_hover" and name + "_pressed". The files have
// no extension; their format is recognised from their content. clicked(false)
// is emitted when the left button is pressed and released inside the button.

#include <QPushButton>
#include <QString>

class PushButton2 : public QPushButton
{
    Q_OBJECT
public:
    enum Status { Normal = 0, Hover = 1, Pressed = 2 };

    explicit PushButton2(QWidget *parent);

    // Stores the name and fixes the button's size to the normal picture's size.
    void setPicName(const QString &picName);
    QString picName() const { return m_picName; }
    int status() const { return m_status; }
    // The picture shown in the current status.
    QString currentPicture() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setStatus(int status);

    int m_status = Normal;
    QString m_picName;
    bool m_mousePressed = false;
};
