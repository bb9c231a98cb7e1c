#pragma once
// The rules of the daily feedback page that need no widget: the supported
// mail providers, what a mood click leads to, the texts shown and the pages
// that explain how to switch a mailbox's SMTP service on.

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

namespace feedback {

// True when the address ends, ignoring case, with the at sign and domain of
// QQ Mail, 163 Mail or 126 Mail.
bool isSupportedMailAddress(const QString &address);

enum class ClickOutcome {
    MissingMailData,     // address or password empty after trimming
    UnsupportedProvider, // the address belongs to no supported provider
    AlreadyToday,        // a click was already counted today
    Counted              // the click counts for today
};

// What a mood click does with the two edits' texts and the date of the last
// counted click.
ClickOutcome judgeClick(const QString &address, const QString &password, const QDate &lastClick,
                        const QDate &today);

// The message shown for an outcome.
QString messageFor(ClickOutcome outcome);

// The count line between the two mood buttons.
QString countText(int clicks);

// The help page on switching SMTP on, then the mailbox's home page.
QList<QUrl> smtpHelpPages();

} // namespace feedback
