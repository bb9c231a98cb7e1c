/*
 * Builds the side panel's import box and sends every import through excel_import::importWorkbook,
 * then turns the outcome into a message box or an update of the path line and count label. When a
 * stored path exists at construction, importAtStart wraps that import in a reading record in
 * excel_store, so an import that died at one start is not repeated at the next. Imports the user
 * starts with sltDaorun go through importPath without that record. The only-box is read from
 * ConfigSk here and written back on each click.
 */
#include "extras/DaoRuExcel.h"

#include "app/Layout.h"
#include "config/ConfigSk.h"
#include "extras/ExcelImport.h"
#include "extras/ExcelLinkStore.h"
#include "extras/ExcelLinks.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

DaoRuExcel::DaoRuExcel(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("excel导入链接"), this);
    box->setObjectName(QStringLiteral("sidePanelBox"));

    m_pathEdit = new QLineEdit(box);
    // The path is set by the code only; NoFocus keeps the line out of keyboard focus.
    m_pathEdit->setFocusPolicy(Qt::NoFocus);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("自动导入路径:"), box));
    pathRow->addWidget(m_pathEdit);

    auto *importButton = new QPushButton(QStringLiteral("导入"), box);
    msg::setDialogButtonStyle(importButton, QSize(65, 25));
    m_onlyBox = new QCheckBox(QStringLiteral("仅申请excel"), box);
    m_onlyBox->setChecked(ConfigSk::instance()->switchOn(ConfigSk::DaoruExcelZhi));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(importButton);
    buttonRow->addWidget(m_onlyBox);

    m_countLabel = new QLabel(box);
    m_countLabel->setObjectName(QStringLiteral("excelCountLabel"));
    m_countLabel->setWordWrap(true);

    auto *rows = new QVBoxLayout(box);
    rows->addLayout(pathRow);
    rows->addLayout(buttonRow);
    rows->addWidget(m_countLabel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);

    connect(importButton, &QPushButton::clicked, this, &DaoRuExcel::sltDaorun);
    // clicked, unlike stateChanged, is not emitted by the setChecked call above, so only the
    // user's clicks reach the store.
    connect(m_onlyBox, &QCheckBox::clicked, this, &DaoRuExcel::sltJinShenqing);

    // The import runs inside the constructor, so any message box it shows appears before the
    // constructor returns.
    if (const std::optional<QString> path = excel_store::storedPath())
        importAtStart(*path);
}

void DaoRuExcel::importAtStart(const QString &path)
{
    // An import of this file that began at an earlier start and never ended
    // is not tried again: the links stored before stay in use.
    if (excel_store::unfinishedReading() == path) {
        // Dropping the record means the next start reads the file again, since the stored row with
        // its path is still there.
        excel_store::clearReading();
        qDebug().noquote() << "excel_import_skipped" << QDir::toNativeSeparators(path);
        // The path is shown without the file being read; the count label is not set on this path.
        m_pathEdit->setText(QDir::toNativeSeparators(path));
        return;
    }
    // The record is written before the file is read, so if the program dies inside importWorkbook
    // it is still there at the next start.
    excel_store::markReading(path);
    const excel_import::Result result = excel_import::importWorkbook(path, siteHost());
    // Cleared whatever the outcome, Failed included.
    excel_store::clearReading();
    showOutcome(result);
}

QString DaoRuExcel::siteHost()
{
    return excel_links::siteHost(ConfigSk::instance()->siteRoot());
}

void DaoRuExcel::importPath(const QString &path)
{
    showOutcome(excel_import::importWorkbook(path, siteHost()));
}

void DaoRuExcel::showOutcome(const excel_import::Result &result)
{
    switch (result.outcome) {
    case excel_import::Outcome::Failed:
        msg::showChoice(msg::Icon::Critical, QStringLiteral("错误"),
                        QStringLiteral("<font size=5 color=red><B>导入excel文件失败！</B></font>"),
                        {QStringLiteral("确定")});
        // The stored links are gone with the row.
        m_countLabel->clear();
        break;
    case excel_import::Outcome::NoLinks:
        // Path line and count label stay as they were, still showing the earlier import.
        msg::showChoice(msg::Icon::Information, QStringLiteral("提示"),
                        QStringLiteral("<font size=5 color=red><B>没有监测到Velmora链接！</B></font>"),
                        {QStringLiteral("确定")});
        break;
    case excel_import::Outcome::Imported:
        m_pathEdit->setText(result.nativePath);
        // For example, three links give "已导入 3 个链接"; the count is of the deduplicated texts in
        // result.links.
        m_countLabel->setText(excel_import::importedCountText(result.links.size()));
        break;
    }
}

void DaoRuExcel::sltDaorun()
{
    // The filter only limits the names shown; WorkbookReader::create picks the format from the
    // file's content.
    QFileDialog dialog(this, QStringLiteral("选择导入的excel文件名"), app::fileDialogFolder(app::layout()),
                       QStringLiteral("Excel Files(*.xls *.xlsx)"));
    // Cancel leaves the panel and the stored row unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importPath(dialog.selectedFiles().first());
}

void DaoRuExcel::sltJinShenqing()
{
    ConfigSk::instance()->store(ConfigSk::DaoruExcelZhi, m_onlyBox->isChecked() ? 1 : 0);
}
