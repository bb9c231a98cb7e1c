#include "support/SiteFixture.h"

#include "config/ConfigSk.h"
#include "config/Database.h"
#include "ui/MessageDialogs.h"

#include <QDir>
#include <QLabel>
#include <QWidget>

namespace testsupport {

QString Dialog::joined() const
{
    return caption + QLatin1Char('|') + text + QLatin1Char('|') + buttons.join(QLatin1Char(','));
}

SiteFixture::SiteFixture() = default;

SiteFixture::~SiteFixture()
{
    stop();
}

bool SiteFixture::start(bool withDatabase, bool chdir)
{
    if (m_site.start() == 0 || !m_appDir.isValid())
        return false;
    if (chdir && !QDir::setCurrent(m_appDir.path()))
        return false;
    if (!m_site.writeSettings(m_appDir.filePath(QStringLiteral("kestrov.xdv"))))
        return false;
    m_config = new ConfigSk(nullptr, m_appDir.path());
    m_config->load();
    if (withDatabase && !db::start(m_appDir.path()))
        return false;
    msg::setAnswerHook([this](const QString &caption, const QString &text, const QStringList &buttons) {
        m_dialogs << Dialog{caption, text, buttons};
        return 0;
    });
    return true;
}

void SiteFixture::stop()
{
    if (!m_config)
        return;
    msg::setAnswerHook(nullptr);
    delete m_config;
    m_config = nullptr;
    m_site.stop();
}

void SiteFixture::reset()
{
    m_site.clearFaults();
    m_site.clearRequestLog();
    m_dialogs.clear();
}

QStringList SiteFixture::dialogTexts() const
{
    QStringList texts;
    for (const Dialog &dialog : m_dialogs)
        texts << dialog.joined();
    return texts;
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
    return target.startsWith(QLatin1String("/free/list")) || target.startsWith(QLatin1String("/index6")) ||
           target.startsWith(QLatin1String("/free/boutique")) ||
           target.startsWith(QLatin1String("/free/rewardfree"));
}

QString labelText(QWidget *page, const char *name)
{
    QLabel *label = page->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace testsupport
