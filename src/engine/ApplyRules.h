#pragma once
// The rules of the apply loop that need no window: the status text of an
// application answer, the client-map key, the short title of the progress
// label and the texts of the time label.

#include <QByteArray>
#include <QString>

namespace engine {

// What an application answer says.
struct ApplyAnswer
{
    bool success = false; // "success" read as a boolean
    QString msg;          // "msg" as text
    QString errorCode;    // "errorcode" as text
    QString status;       // the status text shown for the answer
};

// Reads the raw answer body (UTF-8 JSON object) and picks its status:
// success → "申请成功"; msg containing "本次操作需要登录" → that text; msg
// containing "申请频繁" or errorcode "-11" → "申请失败,已有其他账号申请过";
// otherwise the msg, and "已申请" when that is empty. A body that is no JSON
// object (empty, truncated, an error page) reads as no keys, so "已申请".
ApplyAnswer readApplyAnswer(const QByteArray &body);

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
