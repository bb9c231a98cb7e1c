#pragma once
// The "关于软件" box: the program's title, slogan, version and web address
// beside its picture. "确定" hides it; it is moved by dragging any free spot.

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

class AboutUsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutUsDialog(QWidget *parent);

    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *webAddressLabel() const { return m_webAddressLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
    QLabel *m_titleLabel;
    QLabel *m_sloganLabel;
    QLabel *m_versionLabel;
    QLabel *m_webAddressLabel;
    QLabel *m_pictureLabel;
    QPushButton *m_sureButton;
};
