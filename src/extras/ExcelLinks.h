#pragma once
// The product links of a workbook: which cell texts are links of the trial
// site, the four-column read of the first worksheet, and the "&"-joined
// text in which the links are stored.

#include <QString>
#include <QStringList>

class WorkbookReader;

namespace excel_links {

// Columns read from the first used column, whatever the used range's width.
constexpr int kColumns = 4;

// The host of the trial-site root, lower case; "" when the root has none.
QString siteHost(const QString &siteRoot);

// Whether a cell text, trimmed, is an address on the host (compared
// without regard to case); the scheme may be left out. "" never matches.
bool isSiteLink(const QString &text, const QString &host);

// Every row of the used range, columns first used column .. +3: the string
// cells that are links of the host, in reading order, each exact text
// (untrimmed, case-sensitive) once.
QStringList readLinks(const WorkbookReader &reader, const QString &host);

// The stored form: each link trimmed and followed by "&".
QString joinLinks(const QStringList &links);
// The stored form split at "&", empty pieces kept.
QStringList splitLinks(const QString &joined);

} // namespace excel_links
