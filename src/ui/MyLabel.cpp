#include "ui/MyLabel.h"

MyLabel::MyLabel(QWidget *parent) : QLabel(parent) {}

void MyLabel::mouseReleaseEvent(QMouseEvent *)
{
    // The release stays accepted, so it does not reach the parent as well.
    emit clicked();
}
