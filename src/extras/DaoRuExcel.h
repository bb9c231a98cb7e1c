#pragma once
// The Excel link import panel in the main window's side column: the path of
// the last workbook imported with links, the "导入" button that imports a
// workbook chosen by the user, and the "仅申请excel" box (apply for the
// imported links only). The stored workbook is imported again whenever the
// panel is created, that is at every start, unless that import did not end
// at the last start: then the stored links stay and the file is not read.

#include "extras/ExcelImport.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

class DaoRuExcel : public QWidget
{
    Q_OBJECT
public:
    explicit DaoRuExcel(QWidget *parent);

    // Imports the workbook at path and tells the user how it went; returns
    // once the message has been confirmed.
    void importPath(const QString &path);

    QLineEdit *pathEdit() const { return m_pathEdit; }
    // How many links the stored workbook gave; empty while none are stored.
    QLabel *countLabel() const { return m_countLabel; }
    QCheckBox *onlyBox() const { return m_onlyBox; }

public slots:
    // Lets the user choose a workbook and imports it.
    void sltDaorun();
    // Stores the state of the "仅申请excel" box.
    void sltJinShenqing();

private:
    static QString siteHost();
    void importAtStart(const QString &path);
    void showOutcome(const excel_import::Result &result);

    QLineEdit *m_pathEdit = nullptr;
    QCheckBox *m_onlyBox = nullptr;
    QLabel *m_countLabel = nullptr;
};
