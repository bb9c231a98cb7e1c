// The trial page's side of the product step: the filters the run calls, the
// result rows and the time label, and the product-step members that forward
// to engine::ApplyRun.

#include "engine/AppliedList.h"
#include "engine/ApplyFilters.h"
#include "engine/ApplyRun.h"
#include "engine/ResultsTable.h"
#include "engine/VelmoraPage.h"
#include "state/AppState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void VelmoraPage::startPost(const QString &link)
{
    // The next four members only forward to the run, so callers holding the page reach the run's
    // product step.
    m_run->startPost(link);
}

QString VelmoraPage::postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                                       const QString &md, const QString &tbpkid)
{
    return m_run->postAndReadResult(client, link, shangid, md, tbpkid);
}

void VelmoraPage::writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                                 const QString &renshu, const QString &status, const QString &account)
{
    m_run->writeResultRow(title, link, fenshu, renshu, status, account);
}

void VelmoraPage::showApplyTime(const QElapsedTimer &timer)
{
    m_run->showApplyTime(timer);
}

int VelmoraPage::resultCount() const
{
    // The result count is the number of rows in the results table.
    return m_table->rowCount();
}

void VelmoraPage::appendResult(const ResultRow &row)
{
    m_table->appendResult(row);
}

void VelmoraPage::setTimeText(const QString &text)
{
    m_timeLabel->setText(text);
}

// ---- filters ---------------------------------------------------------------

bool VelmoraPage::idExcluded(const QString &link) const
{
    // Returns false when the switch is off or the row was not built; otherwise the edit's current
    // text is used at each call.
    return state::settings()->switchOn(ConfigSk::DaoruExcel) && m_paiIdEdit &&
           engine::idExcluded(link, m_paiIdEdit->text());
}

bool VelmoraPage::appliedListOn() const
{
    // The applied list counts only when both switches are on: one shows the option, and the other
    // is the dialog's "exclude applied" box.
    return state::settings()->switchOn(ConfigSk::ShowYsq) && state::settings()->switchOn(ConfigSk::YsqRun);
}

bool VelmoraPage::alreadyApplied(const QString &link, const QString &account) const
{
    return appliedListOn() && engine::alreadyApplied(link, account);
}

bool VelmoraPage::priceAllowed(const QString &price) const
{
    // The range was read from its fields when the run started.
    return !(state::settings()->switchOn(ConfigSk::ShowKeywordPrice) && m_priceLowEdit) ||
           engine::priceInRange(price, m_priceLow, m_priceHigh);
}

bool VelmoraPage::titleExcluded(const QString &title) const
{
    return state::settings()->switchOn(ConfigSk::ShowKeywordPai) && m_paiEdit &&
           engine::titleExcluded(title, m_paiEdit->text());
}

bool VelmoraPage::titleWanted(const QString &title) const
{
    // Every title is wanted when the filter is off or its row is missing.
    return !state::settings()->switchOn(ConfigSk::ShowKeywordZhi) || !m_zhiEdit ||
           engine::titleWanted(title, m_zhiEdit->text());
}

bool VelmoraPage::copiesAllowed(const QString &fenshu) const
{
    // The box and the limit are read at each call, so ticking or editing them during a run affects
    // the next products.
    return engine::copiesAllowed(m_copiesBox->isChecked(), fenshu, m_copiesEdit->text());
}

bool VelmoraPage::applicantsAllowed(const QString &renshu) const
{
    return engine::applicantsAllowed(m_applicantsBox->isChecked(), renshu, m_applicantsEdit->text());
}
