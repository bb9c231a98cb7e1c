/*
 * Decides which cell texts are links of the trial site and converts them between worksheet cells,
 * a list and the stored "&"-joined text. readLinks passes each string cell through isSiteLink;
 * joinLinks and splitLinks are the store's write and read forms.
 */
#include "extras/ExcelLinks.h"

#include "extras/WorkbookReader.h"

#include <QDebug>
#include <QSet>
#include <QUrl>

namespace excel_links {

QString siteHost(const QString &siteRoot)
{
    return QUrl(siteRoot.trimmed()).host().toLower();
}

bool isSiteLink(const QString &text, const QString &host)
{
    // The host must be the address's own host: the same name inside the
    // path or query of another site's address does not count.
    if (host.isEmpty() || !text.contains(host, Qt::CaseInsensitive))
        return false;
    // The case-insensitive substring test above rejects most cells before any URL is parsed.
    const QString address = text.trimmed();
    const bool hasScheme = address.contains(QLatin1String("://"));
    const QUrl url(hasScheme ? address : QStringLiteral("http://") + address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // Only an exact host match counts: "shop.example.com" does not match "example.com".
    return url.host().compare(host, Qt::CaseInsensitive) == 0;
}

QStringList readLinks(const WorkbookReader &reader, const QString &host)
{
    const int firstRow = reader.firstRow();
    const int firstColumn = reader.firstColumn();
    const int rowCount = reader.rowCount();
    qDebug() << "intRowStart" << firstRow;
    qDebug() << "intColStart" << firstColumn;
    qDebug() << "intCols" << kColumns;
    qDebug() << "intRows" << rowCount;

    QStringList links;
    QSet<QString> seen;
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        // Four columns are read even when the used range is narrower; cells beyond it simply come
        // back empty.
        for (int column = firstColumn; column < firstColumn + kColumns; ++column) {
            const WorkbookCell cell = reader.cell(row, column);
            if (!cell.isString)
                continue;
            if (!cell.text.isEmpty())
                qDebug().noquote() << "excel_readstr" << cell.text;
            // Duplicates are judged on the exact text, so " a" and "a" are both kept, and
            // joinLinks later trims both to "a".
            if (isSiteLink(cell.text, host) && !seen.contains(cell.text)) {
                seen.insert(cell.text);
                links << cell.text;
            }
        }
    }
    return links;
}

QString joinLinks(const QStringList &links)
{
    QString joined;
    for (const QString &link : links)
        joined += link.trimmed() + QLatin1Char('&');
    return joined;
}

QStringList splitLinks(const QString &joined)
{
    // "a&b&" splits into "a", "b" and a trailing "".
    return joined.split(QLatin1Char('&'));
}

} // namespace excel_links
