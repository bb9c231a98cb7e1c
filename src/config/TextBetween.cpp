#include "config/TextBetween.h"

namespace config {

QString textBetween(const QString &src, const QString &start, const QString &end)
{
    const int at = src.indexOf(start);
    if (at <= 0)
        return QString();
    const int from = at + start.size();
    const int to = src.indexOf(end, from);
    if (to < 0)
        return QString();
    return src.mid(from, to - from).remove(QLatin1Char('"')).trimmed();
}

} // namespace config
