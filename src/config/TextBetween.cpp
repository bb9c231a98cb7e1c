#include "config/TextBetween.h"

#include <initializer_list>

namespace config {

namespace {

// The text between the first start marker (past position 0) and the first
// of the end markers, in their order, found after it.
template <typename Ends> QString textBetweenAny(const QString &src, const QString &start, const Ends &ends)
{
    const int at = src.indexOf(start);
    if (at <= 0)
        return QString();
    const int from = at + start.size();
    for (const QString &end : ends) {
        const int to = src.indexOf(end, from);
        if (to >= 0)
            return src.mid(from, to - from).remove(QLatin1Char('"')).trimmed();
    }
    return QString();
}

} // namespace

QString textBetween(const QString &src, const QString &start, const QString &end)
{
    return textBetweenAny(src, start, std::initializer_list<QString>{end});
}

QString textBetween(const QString &src, const QString &start, const QStringList &ends)
{
    return textBetweenAny(src, start, ends);
}

} // namespace config
