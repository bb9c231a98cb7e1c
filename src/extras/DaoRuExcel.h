#pragma once
// The Excel link import panel in the main window's side column.

#include <QWidget>

class DaoRuExcel : public QWidget
{
    Q_OBJECT
public:
    explicit DaoRuExcel(QWidget *parent);
};
