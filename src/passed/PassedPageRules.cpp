/*
 * Pure text functions behind the passed page. newPassedRows cuts a passed-list page into rows at
 * each row marker and reads status, link and title between fixed markers. It drops a row whose
 * account-and-link key, built as rowKey builds it, is already in the caller's list. The other
 * functions turn the interval text into seconds, build the message-window texts, pick a free
 * offset for each window and compose the fetch-times line; nothing keeps state between calls.
 */
#include "passed/PassedPageRules.h"

#include "config/TextBetween.h"

#include <QDebug>

namespace passed {

namespace {

// isKnownRow splits keys at this same text, so a name or link that itself contains it gives more
// than two parts and never matches.
const QString kJoin = QStringLiteral("&&");
const QString kRowMarker = QStringLiteral("<tr data-prod=");
const QString kStatusStart = QStringLiteral("lass=\"fc-green bold\">");
const QString kStatusEnd = QStringLiteral("</li>");
const QString kLinkStart = QStringLiteral("ank\" href=\"");
const QString kLinkEnd = QStringLiteral("\">");
const QString kTitleStart = QStringLiteral("title=\"");
const QString kTitleEnd = QStringLiteral("\" wi");

const int kDefaultInterval = 120;
const int kShownTitleChars = 10;

} // namespace

QString rowKey(const QString &username, const QString &link)
{
    return username + kJoin + link;
}

bool isKnownRow(const QStringList &knownKeys, const QString &username, const QString &link)
{
    for (const QString &key : knownKeys) {
        const QStringList parts = key.split(kJoin);
        if (parts.size() == 2 && parts.at(0) == username && parts.at(1) == link)
            return true;
    }
    return false;
}

QList<PassedRow> newPassedRows(const QString &source, const QString &siteRoot, const QString &username,
                               const QStringList &knownKeys)
{
    QList<PassedRow> rows;
    QStringList pieces = source.split(kRowMarker, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Split always returns at least one piece, and the first is the text before the first row
    // marker. E.g. "head<tr data-prod=A…<tr data-prod=B…" gives head, A…, B…, and only the last
    // two are read.
    pieces.removeFirst();
    for (const QString &piece : qAsConst(pieces)) {
        if (piece.isEmpty())
            continue;
        PassedRow row;
        row.status = config::textBetween(piece, kStatusStart, kStatusEnd);
        if (row.status.isEmpty())
            continue;
        const QString path = config::textBetween(piece, kLinkStart, kLinkEnd);
        if (path.isEmpty())
            continue;
        row.link = siteRoot + path;
        qDebug().noquote() << QStringLiteral("throuth_urlurl") << row.link;
        if (isKnownRow(knownKeys, username, row.link)) {
            qDebug().noquote() << QStringLiteral("重复的，因此枚举下一个待申请商品");
            continue;
        }
        // The title is not checked, so a row without title markers is still returned, with an
        // empty title.
        row.title = config::textBetween(piece, kTitleStart, kTitleEnd);
        qDebug().noquote() << QStringLiteral("title") << row.title;
        rows << row;
    }
    return rows;
}

int intervalSeconds(const QString &text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok, 10);
    // E.g. "45" gives 45, while "0", "-3", "" and "abc" all give 120.
    return (!ok || seconds < 1) ? kDefaultInterval : seconds;
}

QString announcementCaption()
{
    return QStringLiteral("成功提示");
}

QString announcementText(const QString &title)
{
    // The title is cut to its first ten characters and always followed by "..", however short it
    // is.
    return QStringLiteral("<font color=red size=4><B>%1..</B></font>%2")
        .arg(title.left(kShownTitleChars),
             QStringLiteral("<font color=green size=4><B>已抢购成功，请及时下单。</B></font>"));
}

int freePopupPlace(const QList<int> &heldPlaces)
{
    // With places 0, 1 and 3 held this returns 2. When all ten are held, the number of held
    // windows modulo ten picks the place, so twelve open windows give place 2.
    for (int place = 0; place < kPopupPlaces; ++place) {
        if (!heldPlaces.contains(place))
            return place;
    }
    // Every place is held: go round again.
    return heldPlaces.size() % kPopupPlaces;
}

QPoint popupOffset(int place)
{
    // Place 3 gives (84, 84): three steps of 28 on both axes.
    return QPoint(place * kPopupStep, place * kPopupStep);
}

QString fetchTimesText(const FetchTimes &times)
{
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    const QString last = times.last.isValid() ? times.last.toString(timeFormat) : QStringLiteral("无");
    QString next;
    // The next-fetch text says why no time is shown, testing first for no fetcher yet and then for
    // the unticked fetch box, before it falls back to the earliest next time.
    if (times.fetchers == 0)
        next = QStringLiteral("账号登录后开始");
    else if (!times.fetchOn)
        next = QStringLiteral("未勾选获取");
    else
        next = times.next.isValid() ? times.next.toString(timeFormat) : QStringLiteral("无");
    return QStringLiteral("上次获取:%1    下次获取:%2").arg(last, next);
}

} // namespace passed
