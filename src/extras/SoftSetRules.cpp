#include "extras/SoftSetRules.h"

#include "config/WaitInterval.h"

#include <QRegularExpression>

namespace soft_set {
namespace {
constexpr int kFirstPause = 3;
constexpr int kLastPause = 12;
} // namespace

QStringList pauseItems()
{
    QStringList items;
    for (int seconds = kFirstPause; seconds <= kLastPause; ++seconds)
        items << QString::number(seconds);
    return items;
}

int pauseIndex(int storedSeconds)
{
    // A pause that matches no item (also one typed earlier) shows the first
    // item, which confirming then stores.
    return qMax(0, pauseItems().indexOf(QString::number(storedSeconds)));
}

int pauseSeconds(const QString &text)
{
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok, 10);
    if (ok)
        return wait_interval::clampSeconds(seconds);
    // Digits too many for any number still mean a very long pause.
    static const QRegularExpression digits(QStringLiteral("^\\s*([+-]?)[0-9]+\\s*$"));
    const QRegularExpressionMatch match = digits.match(text);
    if (match.hasMatch())
        return match.captured(1) == QLatin1String("-") ? 0 : wait_interval::kMaxSeconds;
    return 0;
}

bool isChecked(int flag)
{
    return flag == 1;
}

std::optional<int> flagForState(int state)
{
    if (state == 0)
        return 0;
    if (state == 2)
        return 1;
    return std::nullopt;
}

} // namespace soft_set
