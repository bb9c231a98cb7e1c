#pragma once
// The trial page: the first tab of the main window.

#include <QWidget>

class VelmoraPage : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraPage(QWidget *parent);
};
