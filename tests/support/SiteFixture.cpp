/*
 * Couples a simulated site with a ProgramFixture. start runs the site first and lets it write the
 * program's settings file; stop tears down the program side before the site; reset clears faults,
 * the request log and dialogs between test functions. The query helpers filter the site's request
 * log by method and target prefix.
 */
#include "support/SiteFixture.h"

#include <QLabel>
#include <QWidget>

namespace testsupport {

SiteFixture::SiteFixture() = default;

SiteFixture::~SiteFixture()
{
    stop();
}

bool SiteFixture::start(bool withDatabase, bool chdir)
{
    // A zero result from the site's start counts as failure, and the program side is then not
    // started.
    if (m_site.start() == 0)
        return false;
    return m_program.startWith([this](const QString &path) { return m_site.writeSettings(path); },
                               withDatabase, chdir);
}

void SiteFixture::stop()
{
    // The holder's presence marks a started fixture, so a second stop does nothing.
    if (!m_program.config())
        return;
    m_program.stop();
    m_site.stop();
}

void SiteFixture::reset()
{
    m_site.clearFaults();
    m_site.clearRequestLog();
    m_program.dialogs().clear();
}

QStringList SiteFixture::listingRequests() const
{
    QStringList targets;
    const QList<sim::LogEntry> log = m_site.requestLog();
    for (const sim::LogEntry &entry : log) {
        if (entry.method == QLatin1String("GET") && isListingTarget(entry.target))
            targets << entry.target;
    }
    return targets;
}

QList<sim::LogEntry> SiteFixture::requests(const QString &prefix, const QString &method) const
{
    QList<sim::LogEntry> found;
    const QList<sim::LogEntry> log = m_site.requestLog();
    for (const sim::LogEntry &entry : log) {
        if (entry.method == method && entry.target.startsWith(prefix))
            found << entry;
    }
    return found;
}

bool isListingTarget(const QString &target)
{
    // These are prefix matches, so "/free/list?keywords=x&pg=1" counts as a listing target too.
    return target.startsWith(QLatin1String("/free/list")) || target.startsWith(QLatin1String("/index6")) ||
           target.startsWith(QLatin1String("/free/boutique")) ||
           target.startsWith(QLatin1String("/free/rewardfree"));
}

QString labelText(QWidget *page, const char *name)
{
    // findChild searches every descendant of the page by object name.
    QLabel *label = page->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace testsupport
