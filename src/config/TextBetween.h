#pragma once
// Cutting text at markers, the rule every page reader shares.

#include <QString>

namespace config {

// The text between the first start marker (found only past position 0) and
// the next end marker, without double quotes, trimmed; else "".
QString textBetween(const QString &src, const QString &start, const QString &end);

} // namespace config
