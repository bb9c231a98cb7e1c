/*
 * Builds the trial page and wires it to its run: the filter group, results table and per-account
 * tally stack on the left, a scrolling settings column sits on the right, and a status bar with
 * the time label runs along the bottom. The constructor creates the engine::ApplyRun with the page
 * as its ApplyRunPage and routes the run's outcome signals into the tally. The directory, category
 * and sort slots keep three strings, m_fenleistr, m_paixu_type and m_shouyeurl, which
 * listingAddress later joins into the address the run fetches. Keyword edits are written to the
 * settings file as they are typed, and the accessors at the end are how the run reads fields and
 * writes labels.
 */
#include "engine/VelmoraPage.h"

#include "engine/ApplyRules.h"
#include "engine/ApplyTexts.h"
#include "engine/ListingRules.h"
#include "engine/ResultsTable.h"
#include "engine/TallyTable.h"
#include "platform/Platform.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

VelmoraPage::VelmoraPage(QWidget *parent) : QWidget(parent)
{
    // Resets the shared stop flag before the run object exists.
    state::setStopRequest(false);
    // The run gets the page as its ApplyRunPage and `this` as owner, so it lives exactly as long
    // as the page.
    m_run = new engine::ApplyRun(*this, this);
    // Starts from the saved directory type's path, before any directory radio has been clicked.
    m_fenleistr = engine::directoryPath(state::settings()->dirType());

    m_table = new ResultsTable(this);
    m_table->setObjectName(QStringLiteral("resultsTable"));
    // A single click shows a cell's full text and a double click opens a link (see the two slots
    // below).
    connect(m_table, &QAbstractItemView::clicked, this, &VelmoraPage::slotTableClicked);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &VelmoraPage::slotTableDoubleClicked);

    // Extra height is split 0 : 16 : 5, so the results table takes most of it and the filter group
    // keeps its natural height.
    auto *left = new QVBoxLayout;
    left->addWidget(buildFilterGroup(), 0);
    left->addWidget(m_table, 16);
    m_tallyTable = new TallyTable(this);
    // The tally is the context object, so the connection ends when the tally is destroyed. The
    // lambda drops the second argument and the outcome, and passes only the account and the status
    // text.
    connect(m_run, &engine::ApplyRun::applicationResult, m_tallyTable,
            [this](const QString &account, const QString &, const QString &status, engine::ApplyOutcome) {
                m_tallyTable->slotApplicationResult(account, status);
            });
    // A link skipped as already applied counts in the tally under the applied status text.
    connect(m_run, &engine::ApplyRun::skippedAsApplied, m_tallyTable,
            [this](const QString &account, const QString &) {
                m_tallyTable->slotApplicationResult(account, engine::texts::statusApplied());
            });
    left->addWidget(m_tallyTable, 5);

    auto *columns = new QHBoxLayout;
    // The left side gets 11 of every 13 shares of extra width and the settings column gets 2.
    columns->addLayout(left, 11);
    columns->addWidget(buildRightColumn(), 2);

    auto *statusBar = new QStatusBar(this);
    // The bar has a fixed 20-pixel height and no size grip, so it never competes with the table
    // for room.
    statusBar->setFixedHeight(20);
    statusBar->setSizeGripEnabled(false);
    statusBar->setObjectName(QStringLiteral("trialStatusBar"));
    m_timeLabel = new QLabel(engine::applyTimeStartText(), statusBar);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setAlignment(Qt::AlignHCenter);
    // The minimum size is taken from the start text, so later, shorter time texts do not shrink
    // the label.
    m_timeLabel->setMinimumSize(m_timeLabel->sizeHint());
    statusBar->addWidget(m_timeLabel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(statusBar);
}

void VelmoraPage::writeFieldSetting(ConfigSk::Key key, const QString &text)
{
    // Straight to the file: the engine reads the field itself, not memory.
    ConfigSk::instance()->storeInFile(key, text);
}

void VelmoraPage::slotPaiChuChangedId(QString text)
{
    // This slot and the next two fire on every textChanged, so each keystroke rewrites its key in
    // the file.
    writeFieldSetting(ConfigSk::ShowKeywordPaiidStr, text);
}

void VelmoraPage::slotPaiChuChanged(QString text)
{
    writeFieldSetting(ConfigSk::ShowKeywordPaiStr, text);
}

void VelmoraPage::slotZhiShenChanged(QString text)
{
    writeFieldSetting(ConfigSk::ShowKeywordZhiStr, text);
}

void VelmoraPage::slotHouTaiJianCe(int state)
{
    // Ticking one detect box unticks the other, so at most one is ticked. Unticking leaves the
    // other box alone, which is also why the setChecked(false) here does not bounce back. The null
    // checks cover the case where ShowEnumall is off and neither box was built.
    if (state == Qt::Checked && m_onlyNewBox)
        m_onlyNewBox->setChecked(false);
}

void VelmoraPage::slotHouzhijiance_new(int state)
{
    if (state == Qt::Checked && m_afterAllBox)
        m_afterAllBox->setChecked(false);
}

void VelmoraPage::slotTableClicked(QModelIndex index)
{
    const int column = index.column();
    // Title, status and user cells can be cut off, so a click shows their whole text as a tooltip.
    if (column == ResultsTable::TitleColumn || column == ResultsTable::StatusColumn ||
        column == ResultsTable::UserColumn)
        QToolTip::showText(QCursor::pos(), index.data().toString());
}

void VelmoraPage::slotTableDoubleClicked(QModelIndex index)
{
    if (index.column() != ResultsTable::LinkColumn)
        return;
    // Opens the text of the table's current item as a URL, and only for double clicks in the link
    // column.
    if (const QTableWidgetItem *item = m_table->currentItem())
        platform::openUrl(QUrl(item->text()));
}

void VelmoraPage::slotDirRadioClick(bool)
{
    // Finds which radio sent the signal by comparing sender() with each one. Only the matching
    // index sets the path and saves the directory type. A direct call with no sender matches
    // nothing and changes nothing.
    for (int dir = 0; dir < engine::kDirectoryCount; ++dir) {
        if (sender() != m_dirRadios[dir])
            continue;
        m_fenleistr = engine::directoryPath(dir);
        ConfigSk::instance()->store(ConfigSk::DirType, dir);
    }
}

void VelmoraPage::slotFenLeiClick(int id)
{
    const QString path = engine::categoryPath(id);
    // An empty path for the id leaves the previous path in force.
    if (!path.isEmpty())
        m_fenleistr = path;
}

void VelmoraPage::slotPaixuRadioClick(int id)
{
    // Both strings are cleared, then only the chosen row's combo is enabled, then both strings are
    // replaced by the choice computed for this id and the site root.
    m_shouyeurl.clear();
    m_paixu_type.clear();
    for (int row = 0; row < engine::kSortCount; ++row)
        m_sortCombos[row]->setEnabled(row == id);
    const engine::SortChoice choice = engine::sortRadioChoice(id, ConfigSk::instance()->siteRoot());
    m_paixu_type = choice.paixuType;
    m_shouyeurl = choice.shouyeUrl;
}

void VelmoraPage::slotPaixuComobo(int index)
{
    // Rewrites the current sort string from the chosen combo index. Disabled combos cannot be
    // changed by the user, so in practice this is the chosen row.
    m_paixu_type = engine::swapSortOrder(m_paixu_type, index);
}

// ---- what the run reads and sets ----------------------------------------------

QString VelmoraPage::fromPageText() const
{
    // These getters and setters are the page's side of ApplyRunPage: the run reads the range
    // fields and writes the progress and status labels through them.
    return m_fromPageEdit->text();
}

QString VelmoraPage::toPageText() const
{
    return m_toPageEdit->text();
}

bool VelmoraPage::pageLimitOn() const
{
    return m_pageLimitBox->isChecked();
}

QString VelmoraPage::pageLimitText() const
{
    return m_pageLimitEdit->text();
}

void VelmoraPage::setPageTotalText(const QString &text)
{
    m_pageTotalLabel->setText(text);
}

void VelmoraPage::setCurrentPageText(const QString &text)
{
    m_currentPageLabel->setText(text);
}

void VelmoraPage::setCurrentProductText(const QString &text)
{
    m_currentProductLabel->setText(text);
}

void VelmoraPage::setApplyStatusText(const QString &text)
{
    m_applyStatusLabel->setText(text);
}

void VelmoraPage::showMessage(const QString &caption, const QString &text)
{
    // Dialogs are parented to the page.
    msg::showMessage(caption, text, this);
}
