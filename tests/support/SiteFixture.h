#pragma once
// The set-up most page tests share: the simulated site, a private program
// folder with the site's settings file, the settings holder, optionally the
// database, and a recorder of the message dialogs; plus the request-log
// queries the tests ask of the site.

#include "SimSite.h"
#include "support/ProgramFixture.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ConfigSk;
class QWidget;

namespace testsupport {

class SiteFixture
{
public:
    SiteFixture();
    ~SiteFixture();
    SiteFixture(const SiteFixture &) = delete;
    SiteFixture &operator=(const SiteFixture &) = delete;

    // Starts the site, writes its settings file into the private program
    // folder, creates and loads the settings holder and records dialogs.
    // With withDatabase, opens the database in the program folder too; with
    // chdir, the folder becomes the working directory. False on a failure.
    bool start(bool withDatabase = false, bool chdir = false);
    // Stops recording, deletes the holder and stops the site.
    void stop();
    // Between test functions: no faults, empty request log, no dialogs.
    void reset();

    sim::SimSite &site() { return m_site; }
    const sim::SimSite &site() const { return m_site; }
    QString appDir() const { return m_program.appDir(); }
    ConfigSk *config() const { return m_program.config(); }
    QList<Dialog> &dialogs() { return m_program.dialogs(); }
    // The recorded dialogs as caption|text|buttons.
    QStringList dialogTexts() const { return m_program.dialogTexts(); }
    // The button index every recorded dialog answers with (0 at start).
    void setAnswer(int answer) { m_program.setAnswer(answer); }

    // The GET targets of listing pages, in request order.
    QStringList listingRequests() const;
    // Requests whose target starts with prefix, of the given method.
    QList<sim::LogEntry> requests(const QString &prefix, const QString &method = QStringLiteral("GET")) const;

private:
    sim::SimSite m_site;
    ProgramFixture m_program;
};

// True for the targets of the four listing addresses.
bool isListingTarget(const QString &target);
// The text of the page's label with the object name, or "".
QString labelText(QWidget *page, const char *name);

} // namespace testsupport
