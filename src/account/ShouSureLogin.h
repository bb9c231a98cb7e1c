#pragma once
// The manual login confirmation panel in the main window's side column.

#include <QWidget>

class ShouSureLogin : public QWidget
{
    Q_OBJECT
public:
    explicit ShouSureLogin(QWidget *parent);
};
