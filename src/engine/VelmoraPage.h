#pragma once
// The trial page, first tab of the main window, and the trial engine it
// carries: the filter rows, the progress labels and the results table on the
// left; the apply status, the page range and limits, the directory, the
// category and the sort order on the right.
//
// A run (slotStartShenQing → runApply) applies for the products of a
// listing, of keyword searches, of the detect-newest loop or of the imported
// links. Every product goes through startPost: each logged-in account in key
// order reads the detail page, the filters run, the application is posted and
// a success becomes a row of the results table. Everything runs on the GUI
// thread; page loads, requests and waits run nested event loops, so the
// user's clicks and edits are handled in the middle of a run and are read
// afresh where they are used.

#include "config/ConfigSk.h"
#include "engine/CollectorHost.h"
#include "engine/ContentFilterInputs.h"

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

class VelmoraPage : public QWidget, public engine::CollectorHost
{
    Q_OBJECT
public:
    explicit VelmoraPage(QWidget *parent);

    // ---- engine -------------------------------------------------------------
    // One run in the mode the settings and boxes choose.
    void runApply();
    // The listing address of a run from the directory, category and sort.
    QString listingAddress() const;
    // Page collection of one listing address; true when the run must stop.
    bool applyAllGoods(const QString &address);
    // The products of one listing area; true when a stop request ended it.
    bool processListPage(const QString &area);
    int parsePageCount(const QString &html) const;
    // The product step: every account in key order.
    void startPost(const QString &link) override;
    QString postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                              const QString &md, const QString &tbpkid);
    void writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                        const QString &renshu, const QString &status, const QString &account);
    void showApplyTime(const QElapsedTimer &timer);
    // The detect-newest loop; returns after a pause.
    void applyNewGoods();
    // Applies for the imported links only.
    void applyExcelLinks();

    // The filters, reading their fields now.
    bool idExcluded(const QString &link) const;
    bool alreadyApplied(const QString &link, const QString &account) const;
    bool titleExcluded(const QString &title) const;
    bool titleWanted(const QString &title) const;
    bool copiesAllowed(const QString &fenshu) const;
    bool applicantsAllowed(const QString &renshu) const;

    bool runActive() const { return m_runActive; }
    ResultsTable *resultsTable() const { return m_table; }
    const QMap<QString, CPostWeb *> &clients() const { return m_clients; }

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
    QGroupBox *buildStatusGroup();
    QGroupBox *buildRangeGroup();
    QGroupBox *buildDirectoryGroup();
    QGroupBox *buildCategoryGroup();
    QGroupBox *buildSortGroup();
    QLineEdit *addKeywordRow(QBoxLayout *stack, const char *label, ConfigSk::Key key, const char *hint);

    // The product step for one account; false when a filter ended the product.
    bool applyWithAccount(const QString &link, const QString &shangid, const QString &key, CPostWeb *client);
    // The detail page as the account sees it; "" when the load neither
    // finished nor replaced the page shown before.
    QString loadDetailPage(CPostWeb *client, const QString &link);
    engine::ContentFilterInputs contentFilterInputs() const;
    bool appliedListOn() const;
    bool detectBoxTicked(const QCheckBox *box) const;
    void writeFieldSetting(ConfigSk::Key key, const QString &text);
    void endRun();

    // engine::CollectorHost
    QString fetchListingPage(const QString &url, bool logged) override;
    QString fromPageText() const override;
    QString toPageText() const override;
    bool pageLimitOn() const override;
    QString pageLimitText() const override;
    void setPageTotalText(const QString &text) override;
    void setCurrentPageText(const QString &text) override;
    void setCurrentProductText(const QString &text) override;
    void setApplyStatusText(const QString &text) override;
    void setStartEnabled(bool enabled) override;
    void setPauseEnabled(bool enabled) override;
    bool stopRequested() const override;
    void clearStopRequest() override;
    bool resultsTableEmpty() const override;
    QWidget *dialogParent() const override;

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
    QMap<QString, CPostWeb *> m_clients;
    bool m_runActive = false;
};
