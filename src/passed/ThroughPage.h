#pragma once
// The passed page: the second tab of the main window.

#include <QWidget>

class ThroughPage : public QWidget
{
    Q_OBJECT
public:
    explicit ThroughPage(QWidget *parent);
};
