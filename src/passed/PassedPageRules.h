#pragma once
// The rules of the passed page as plain functions: reading the passed rows
// of a passed-list page, the row keys that make a row known, the interval
// text and the announcement texts. ThroughPage shows the results.

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace passed {

struct PassedRow
{
    QString title;
    QString link; // absolute
    QString status;
};

// The key of a table row: account name + "&&" + product link.
QString rowKey(const QString &username, const QString &link);

// True when some key splits at "&&" into exactly two parts, the account
// name and the link.
bool isKnownRow(const QStringList &knownKeys, const QString &username, const QString &link);

// The rows of a passed-list page that are not known yet, in page order. A
// piece without a status or without a link adds nothing; links are made
// absolute with siteRoot. The known keys are not updated while the page is
// read, so one page may yield the same link twice.
QList<PassedRow> newPassedRows(const QString &source, const QString &siteRoot, const QString &username,
                               const QStringList &knownKeys);

// The period typed into the interval edit: a number below 1, or text that
// is no number, gives 120.
int intervalSeconds(const QString &text);

// Caption and text of the message window for one new product.
QString announcementCaption();
QString announcementText(const QString &title);

// The message windows of new products are set off from each other: each
// new window takes the lowest place that no open window holds, and moves
// that many steps right and down from where it would open.
constexpr int kPopupPlaces = 10;
constexpr int kPopupStep = 28;
int freePopupPlace(const QList<int> &heldPlaces);
QPoint popupOffset(int place);

// What the page shows about the fetchers' timing.
struct FetchTimes
{
    bool fetchOn = false; // the fetch box is ticked
    int fetchers = 0;     // fetchers started so far
    QDateTime last;       // the latest load of a passed list; invalid before the first
    QDateTime next;       // the earliest next period of any fetcher
};
QString fetchTimesText(const FetchTimes &times);

} // namespace passed
