#pragma once
// The trial page, first tab of the main window: the filter rows, the
// progress labels and the results table on the left; the apply status, the
// page range and limits, the directory, the category and the sort order on
// the right.
//
// The apply run itself is engine::ApplyRun (engine/ApplyRun.h), which the
// page owns: the start button goes to the run, and the run reads the page's
// filters, choices and fields and writes its labels and result rows through
// engine::ApplyRunPage. The run members below keep their names and forward
// to the run.

#include "config/ConfigSk.h"
#include "engine/ApplyRun.h"

#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class CPostWeb;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QElapsedTimer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class ResultsTable;
class TallyTable;

class VelmoraPage : public QWidget, public engine::ApplyRunPage
{
    Q_OBJECT
public:
    explicit VelmoraPage(QWidget *parent);

    // ---- the run (engine::ApplyRun) ---------------------------------------------
    // One run in the mode the settings and boxes choose.
    void runApply();
    // The listing address of a run from the directory, category and sort.
    QString listingAddress() const override;
    // Page collection of one listing address; true when the run must stop.
    bool applyAllGoods(const QString &address);
    // The products of one listing area; true when a stop request ended it.
    bool processListPage(const QString &area);
    int parsePageCount(const QString &html) const override;
    // The product step: every account in key order.
    void startPost(const QString &link);
    QString postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                              const QString &md, const QString &tbpkid);
    void writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                        const QString &renshu, const QString &status, const QString &account);
    void showApplyTime(const QElapsedTimer &timer);
    // The detect-newest loop; returns after a pause.
    void applyNewGoods();
    // Applies for the imported links only.
    void applyExcelLinks();

    // The filters, reading their fields now; the run calls these.
    bool idExcluded(const QString &link) const override;
    bool alreadyApplied(const QString &link, const QString &account) const override;
    bool priceAllowed(const QString &price) const override;
    bool titleExcluded(const QString &title) const override;
    bool titleWanted(const QString &title) const override;
    bool copiesAllowed(const QString &fenshu) const override;
    bool applicantsAllowed(const QString &renshu) const override;

    bool runActive() const { return m_run->active(); }
    engine::ApplyRun *run() const { return m_run; }
    ResultsTable *resultsTable() const { return m_table; }
    // Successes, skips and failures per account during runs.
    TallyTable *tallyTable() const { return m_tallyTable; }
    const QMap<QString, CPostWeb *> &clients() const { return m_run->clients(); }

public slots:
    void slotSendPostWeb(QMap<QString, CPostWeb *> clients);
    void slotStartShenQing();
    void slotPauseShenQing();

    void slotPaiChuChangedId(QString text);
    void slotPaiChuChanged(QString text);
    void slotZhiShenChanged(QString text);
    void slotHouTaiJianCe(int state);
    void slotHouzhijiance_new(int state);
    void slotTableClicked(QModelIndex index);
    void slotTableDoubleClicked(QModelIndex index);
    void slotDirRadioClick(bool checked);
    void slotFenLeiClick(int id);
    void slotPaixuRadioClick(int id);
    void slotPaixuComobo(int index);

private:
    // Page building (VelmoraPageBuild.cpp).
    QGroupBox *buildFilterGroup();
    QWidget *buildRightColumn();
    QGroupBox *buildStatusGroup(QWidget *parent);
    QGroupBox *buildRangeGroup(QWidget *parent);
    QGroupBox *buildDirectoryGroup(QWidget *parent);
    QGroupBox *buildCategoryGroup(QWidget *parent);
    QGroupBox *buildSortGroup(QWidget *parent);
    QLineEdit *addKeywordRow(QWidget *group, QBoxLayout *stack, const QString &label, ConfigSk::Key key,
                             const QString &hint);

    bool appliedListOn() const override;
    bool detectBoxTicked(const QCheckBox *box) const;
    void writeFieldSetting(ConfigSk::Key key, const QString &text);

    // engine::ApplyRunPage
    QString keywordText() const override;
    bool detectOnlyNew() const override;
    bool detectAfterAll() const override;
    QString fromPageText() const override;
    QString toPageText() const override;
    bool pageLimitOn() const override;
    QString pageLimitText() const override;
    int resultCount() const override;
    void appendResult(const ResultRow &row) override;
    void setPageTotalText(const QString &text) override;
    void setCurrentPageText(const QString &text) override;
    void setCurrentProductText(const QString &text) override;
    void setApplyStatusText(const QString &text) override;
    void setTimeText(const QString &text) override;
    void showMessage(const QString &caption, const QString &text) override;

    // Filter rows; null where the row does not exist.
    QLineEdit *m_paiIdEdit = nullptr;
    QLineEdit *m_paiEdit = nullptr;
    QLineEdit *m_zhiEdit = nullptr;
    QLineEdit *m_priceLowEdit = nullptr;
    QLineEdit *m_priceHighEdit = nullptr;
    QCheckBox *m_afterAllBox = nullptr; // "申请所有商品后自动检测最新商品"
    QCheckBox *m_onlyNewBox = nullptr;  // "只检测最新商品"

    QLabel *m_pageTotalLabel = nullptr;
    QLabel *m_currentPageLabel = nullptr;
    QLabel *m_currentProductLabel = nullptr;
    QLabel *m_applyStatusLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    ResultsTable *m_table = nullptr;
    TallyTable *m_tallyTable = nullptr;

    QLineEdit *m_fromPageEdit = nullptr;
    QLineEdit *m_toPageEdit = nullptr;
    QCheckBox *m_pageLimitBox = nullptr;
    QLineEdit *m_pageLimitEdit = nullptr;
    QCheckBox *m_copiesBox = nullptr;
    QLineEdit *m_copiesEdit = nullptr;
    QCheckBox *m_applicantsBox = nullptr;
    QLineEdit *m_applicantsEdit = nullptr;

    QRadioButton *m_dirRadios[4] = {};
    QButtonGroup *m_categoryGroup = nullptr;
    QButtonGroup *m_sortGroup = nullptr;
    QComboBox *m_sortCombos[5] = {};

    QString m_fenleistr;
    QString m_paixu_type;
    QString m_shouyeurl;
    int m_priceLow = 0;
    int m_priceHigh = 0;
    engine::ApplyRun *m_run = nullptr;
};
