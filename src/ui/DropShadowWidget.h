#pragma once
// The frameless dialog base: the user drags the window by any spot that no
// child takes the mouse on, and a close request only hides the window.

#include <QDialog>
#include <QPoint>

class DropShadowWidget : public QDialog
{
    Q_OBJECT
public:
    explicit DropShadowWidget(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPoint m_dragOffset;         // global mouse position minus window position at the last press
    bool m_mousePressed = false; // left button went down on the window and is still down
};
