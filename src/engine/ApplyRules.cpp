/*
 * Turns what the site sends back into status texts, and those texts into outcomes, and builds the
 * texts the apply loop shows. readApplyAnswer parses the body and picks a status. postStatus lets
 * a timeout or transport failure override that status. outcomeOf maps the final status to success,
 * skipped or failed. The rest are text helpers for the client key, the progress label and the time
 * label.
 */
#include "engine/ApplyRules.h"

#include "config/JsonReader.h"
#include "engine/ApplyTexts.h"

#include <QStringList>
#include <QVariantMap>

namespace engine {
namespace {

QString pickStatus(const ApplyAnswer &answer)
{
    // The checks run in this order, so a success wins over any msg, and the login text wins over
    // the too-frequent text when a msg holds both.
    if (answer.success)
        return texts::statusSuccess();
    if (answer.msg.contains(texts::statusLoginNeeded()))
        return texts::statusLoginNeeded();
    if (answer.msg.contains(texts::msgTooFrequent()) || answer.errorCode == texts::errorTaken())
        return texts::statusTaken();
    if (!answer.msg.isEmpty())
        return answer.msg;
    return texts::statusApplied();
}

} // namespace

ApplyAnswer readApplyAnswer(const QByteArray &body)
{
    // Anything but an object (no body, an error page, a list) has no keys.
    const QVariant parsed = json::parse(QString::fromUtf8(body));
    // Anything else yields an empty map whose missing keys read as false and empty text, so
    // pickStatus falls through to the applied status; isObject keeps the difference for
    // postStatus.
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
        return texts::statusTimedOut();
    // Checked before the answer's own status, so a body that is no JSON object is not taken for an
    // applied product.
    if (transport == account::Transport::Failed || !answer.isObject)
        return texts::statusNetworkError();
    return answer.status;
}

QString pageFailureStatus(account::Transport transport)
{
    return transport == account::Transport::TimedOut ? texts::statusTimedOut() : texts::statusNetworkError();
}

ApplyOutcome outcomeOf(const QString &status)
{
    if (status == texts::statusSuccess())
        return ApplyOutcome::Success;
    if (status == texts::statusTimedOut() || status == texts::statusNetworkError() ||
        status == texts::statusLoginNeeded())
        return ApplyOutcome::Failed;
    return ApplyOutcome::Skipped;
}

QString runEndText(const QString &endWords, const RunTally &tally)
{
    // Each arg fills the lowest remaining marker in turn: the end words, then successes, skipped
    // and failed.
    return texts::runEnd().arg(endWords).arg(tally.successes).arg(tally.skipped).arg(tally.failed);
}

ClientKey splitClientKey(const QString &key)
{
    const QStringList parts = key.split(QStringLiteral("&&"));
    ClientKey names;
    // Example: " a && b " gives account "a" and member "b"; "a&&b&&c" has three parts and leaves
    // both empty.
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
    return texts::applying().arg(rowCount + 2);
}

QString productOutcomeText(const QString &title, const QString &status)
{
    const QString form = status == texts::statusSuccess() ? texts::productDone() : texts::productSkipped();
    return form.arg(shortTitle(title), status);
}

QString applyTimeText(qint64 ms)
{
    // Example: 1000 ms shows as 1000 milliseconds, and 1500 ms as 1.50 seconds.
    const QString value =
        ms <= 1000
            ? texts::timeValue().arg(ms).arg(texts::milliseconds())
            : texts::timeValue().arg(QString::number(double(ms) / 1000.0, 'f', 2)).arg(texts::seconds());
    return applyTimeStartText() + value;
}

QString applyTimeStartText()
{
    return texts::timeLabel().arg(texts::averageTime());
}

} // namespace engine
