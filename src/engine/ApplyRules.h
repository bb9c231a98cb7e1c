#pragma once
// The rules of the apply loop that need no window: the status text of an
// application answer, the client-map key, the short title of the progress
// label and the texts of the time label.

#include "account/Transport.h"
#include "engine/AccountTally.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace engine {

// What an application answer says.
struct ApplyAnswer
{
    bool success = false;  // "success" read as a boolean
    QString msg;           // "msg" as text
    QString errorCode;     // "errorcode" as text
    QString status;        // the status text shown for the answer
    bool isObject = false; // the body was a JSON object
};

// Reads the raw answer body (UTF-8 JSON object) and picks its status:
// success → "申请成功"; msg containing "本次操作需要登录" → that text; msg
// containing "申请频繁" or errorcode "-11" → "申请失败,已有其他账号申请过";
// otherwise the msg, and "已申请" when that is empty. A body that is no JSON
// object (empty, truncated, an error page) reads as no keys, so "已申请".
ApplyAnswer readApplyAnswer(const QByteArray &body);

// What one application came to, for the run's counts and the per-account
// tallies: a success, an answer of the site that is no success ("跳过"), or
// a failure (no usable answer, the login gone) that a later pass tries again.
enum class ApplyOutcome { Success, Skipped, Failed };

// The status of an application from how its post ended and what the answer
// says: no answer in time "申请超时"; an HTTP or connection error, or an
// answer that is no JSON object (empty, an error page), "网络错误"; else the
// answer's own status.
QString postStatus(account::Transport transport, const ApplyAnswer &answer);
// The status of a product whose detail page did not come: "申请超时" when
// it came not in time, else "网络错误".
QString pageFailureStatus(account::Transport transport);
// The outcome of a status: "申请成功" a success; "申请超时", "网络错误" and
// "本次操作需要登录" failures; every other status skipped.
ApplyOutcome outcomeOf(const QString &status);

// The counts of one run, each status counted as the per-account tally
// counts it: the counts at a run's end are the sums of the tally's rows. A
// site's refusal is a failure here although the product is not tried again
// (its ApplyOutcome is Skipped).
using RunTally = StatusCounts;
// The apply-status text of a run that ended by itself: the words that say
// what ended and the run's counts.
QString runEndText(const QString &endWords, const RunTally &tally);

// A client-map key split at "&&": the account name and the bound member
// name, both trimmed. One part: the account alone; more than two parts:
// both empty.
struct ClientKey
{
    QString account;
    QString boundMember;
};
ClientKey splitClientKey(const QString &key);

// The title as the progress label shows it: longer than 8 characters, its
// first 16 followed by "...".
QString shortTitle(const QString &title);

// The apply-status text while the row after rowCount rows is applied for.
QString applyingText(int rowCount);
// The current-product text after an application: the short title and the
// status, with "跳过" in front when the application did not succeed.
QString productOutcomeText(const QString &title, const QString &status);

// The time label after one application that took ms milliseconds: up to
// 1000 ms in milliseconds, above in seconds with two decimals.
QString applyTimeText(qint64 ms);
// The time label before any application.
QString applyTimeStartText();

} // namespace engine

Q_DECLARE_METATYPE(engine::ApplyOutcome)
