#pragma once
// Cutting text at literal markers, the way every page of the site is read:
// the text between a start marker and the next end marker, without double
// quotes and trimmed. Works on views, so that a caller that found the
// markers itself copies only the result.

#include <QString>
#include <QStringView>

namespace markertext {

// The text without its double quotes, trimmed (QString::trimmed's white
// space), built in one copy.
QString unquotedTrimmed(QStringView text);

// The first position at or after `from` where marker occurs, -1 if none
// (QStringView::indexOf, faster on long texts).
qsizetype indexOf(QStringView text, QStringView marker, qsizetype from);

// The text between the first start marker (found only past position 0) and
// the next end marker after it, unquoted and trimmed; "" when a marker is
// missing.
QString between(QStringView src, QStringView start, QStringView end);

// The same with the start marker (startSize characters) already found at
// `at`, its first occurrence; at <= 0 counts as missing.
QString betweenFrom(QStringView src, int at, int startSize, QStringView end);

} // namespace markertext
