#include "engine/ApplyRules.h"

#include "config/JsonReader.h"
#include "engine/ApplyTexts.h"

#include <QStringList>
#include <QVariantMap>

namespace engine {
namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString pickStatus(const ApplyAnswer &answer)
{
    if (answer.success)
        return text(texts::kStatusSuccess);
    if (answer.msg.contains(text(texts::kStatusLoginNeeded)))
        return text(texts::kStatusLoginNeeded);
    if (answer.msg.contains(text(texts::kMsgTooFrequent)) ||
        answer.errorCode == QLatin1String(texts::kErrorTaken))
        return text(texts::kStatusTaken);
    if (!answer.msg.isEmpty())
        return answer.msg;
    return text(texts::kStatusApplied);
}

} // namespace

ApplyAnswer readApplyAnswer(const QByteArray &body)
{
    // Anything but an object (no body, an error page, a list) has no keys.
    const QVariant parsed = json::parse(QString::fromUtf8(body));
    const QVariantMap map = parsed.type() == QVariant::Map ? parsed.toMap() : QVariantMap();
    ApplyAnswer answer;
    answer.success = map.value(QStringLiteral("success")).toBool();
    answer.msg = map.value(QStringLiteral("msg")).toString();
    answer.errorCode = map.value(QStringLiteral("errorcode")).toString();
    answer.status = pickStatus(answer);
    answer.isObject = parsed.type() == QVariant::Map;
    return answer;
}

QString postStatus(account::Transport transport, const ApplyAnswer &answer)
{
    if (transport == account::Transport::TimedOut)
        return text(texts::kStatusTimedOut);
    if (transport == account::Transport::Failed || !answer.isObject)
        return text(texts::kStatusNetworkError);
    return answer.status;
}

QString pageFailureStatus(account::Transport transport)
{
    return text(transport == account::Transport::TimedOut ? texts::kStatusTimedOut
                                                          : texts::kStatusNetworkError);
}

ApplyOutcome outcomeOf(const QString &status)
{
    if (status == text(texts::kStatusSuccess))
        return ApplyOutcome::Success;
    if (status == text(texts::kStatusTimedOut) || status == text(texts::kStatusNetworkError) ||
        status == text(texts::kStatusLoginNeeded))
        return ApplyOutcome::Failed;
    return ApplyOutcome::Skipped;
}

void RunTally::add(ApplyOutcome outcome)
{
    switch (outcome) {
    case ApplyOutcome::Success:
        ++successes;
        break;
    case ApplyOutcome::Skipped:
        ++skipped;
        break;
    case ApplyOutcome::Failed:
        ++failed;
        break;
    }
}

QString runEndText(const char *endWords, const RunTally &tally)
{
    return text(texts::kRunEnd).arg(text(endWords)).arg(tally.successes).arg(tally.skipped).arg(tally.failed);
}

ClientKey splitClientKey(const QString &key)
{
    const QStringList parts = key.split(QStringLiteral("&&"));
    ClientKey names;
    if (parts.size() == 1) {
        names.account = parts.first().trimmed();
    } else if (parts.size() == 2) {
        names.account = parts.at(0).trimmed();
        names.boundMember = parts.at(1).trimmed();
    }
    return names;
}

QString shortTitle(const QString &title)
{
    if (title.size() > 8)
        return title.left(16) + QStringLiteral("...");
    return title;
}

QString applyingText(int rowCount)
{
    return text(texts::kApplying).arg(rowCount + 2);
}

QString productOutcomeText(const QString &title, const QString &status)
{
    const char *form = status == text(texts::kStatusSuccess) ? texts::kProductDone : texts::kProductSkipped;
    return text(form).arg(shortTitle(title), status);
}

QString applyTimeText(qint64 ms)
{
    const QString value = ms <= 1000 ? text(texts::kTimeValue).arg(ms).arg(text(texts::kMilliseconds))
                                     : text(texts::kTimeValue)
                                           .arg(QString::number(double(ms) / 1000.0, 'f', 2))
                                           .arg(text(texts::kSeconds));
    return applyTimeStartText() + value;
}

QString applyTimeStartText()
{
    return text(texts::kTimeLabel).arg(text(texts::kAverageTime));
}

} // namespace engine
