#pragma once
// Cutting text at markers, the rule every page reader shares.

#include <QString>
#include <QStringList>

namespace config {

// The text between the first start marker (found only past position 0) and
// the next end marker, without double quotes, trimmed; else "".
QString textBetween(const QString &src, const QString &start, const QString &end);
// The same, ending at the first of the end markers, in their order, that
// follows the start marker.
QString textBetween(const QString &src, const QString &start, const QStringList &ends);

} // namespace config
