#pragma once
// The apply control panel in the main window's side column.

#include <QWidget>

class ShenQingPage : public QWidget
{
    Q_OBJECT
public:
    explicit ShenQingPage(QWidget *parent);
};
