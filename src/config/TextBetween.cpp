/*
 * Forwards to markertext::between; the QString arguments convert to views without copying.
 */
#include "config/TextBetween.h"

#include "config/MarkerText.h"

namespace config {

QString textBetween(const QString &src, const QString &start, const QString &end)
{
    return markertext::between(src, start, end);
}

} // namespace config
