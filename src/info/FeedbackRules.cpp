/*
 * Decides the outcome of a mood click from plain values, and supplies the texts and help pages
 * that the feedback page shows.
 */
#include "info/FeedbackRules.h"

namespace feedback {

bool isSupportedMailAddress(const QString &address)
{
    // QQ Mail, 163 Mail, 126 Mail, in this order.
    static const char *const suffixes[] = {"@qq.com", "@163.com", "@126.com"};
    for (const char *suffix : suffixes) {
        if (address.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ClickOutcome judgeClick(const QString &address, const QString &password, const QDate &lastClick,
                        const QDate &today)
{
    const QString trimmedAddress = address.trimmed();
    // The checks run in a fixed order. A blank field is reported before an unsupported provider,
    // and both come before the date is looked at. The password is only checked for being blank.
    if (trimmedAddress.isEmpty() || password.trimmed().isEmpty())
        return ClickOutcome::MissingMailData;
    if (!isSupportedMailAddress(trimmedAddress))
        return ClickOutcome::UnsupportedProvider;
    // An invalid lastClick never equals a valid today, so it leads to Counted.
    if (lastClick == today)
        return ClickOutcome::AlreadyToday;
    return ClickOutcome::Counted;
}

QString messageFor(ClickOutcome outcome)
{
    switch (outcome) {
    case ClickOutcome::MissingMailData:
        return QStringLiteral("<font color='red' size=5><B>请先填写好邮件信息！</B><BR></font>");
    case ClickOutcome::UnsupportedProvider:
        return QStringLiteral(
            "<font color='red' "
            "size=5><B>请检查邮箱设置，支持163，126，qq邮箱，其他暂不支持！</B><BR></font>");
    case ClickOutcome::AlreadyToday:
        return QStringLiteral("<font color='red' size=5><B>今天已经提交过了！感谢您的参与！</B><BR></font>");
    case ClickOutcome::Counted:
        return QStringLiteral(
            "<font color='red' size=5><B>感谢您的参与！请注意每个月月末的邮件。</B><BR></font>");
    }
    // This line is reached only for a value outside the four enumerators, and it gives an empty
    // message.
    return QString();
}

QString countText(int clicks)
{
    return QStringLiteral("<font size=8>%1</font>").arg(clicks);
}

QList<QUrl> smtpHelpPages()
{
    return {QUrl(QStringLiteral("https://service.mail.qq.com/")),
            QUrl(QStringLiteral("https://mail.qq.com/"))};
}

} // namespace feedback
