#include "extras/SoftSetRules.h"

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

PauseChoice pauseChoice(int storedSeconds)
{
    const int index = pauseItems().indexOf(QString::number(storedSeconds));
    if (index >= 0)
        return {index, QString::number(storedSeconds)};
    // A pause typed earlier is shown as it was saved, so that confirming the
    // dialog for another change keeps it.
    if (storedSeconds > 0)
        return {-1, QString::number(storedSeconds)};
    return {0, QString::number(kFirstPause)};
}

int pauseSeconds(const QString &text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok, 10);
    return ok ? seconds : 0;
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
