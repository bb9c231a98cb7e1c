#pragma once
// The set-up of page tests without a site: a private program folder with a
// settings file, the settings holder, optionally the database, and a
// recorder of the message dialogs that answers with a chosen button.

#include "config/ConfigSk.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

namespace testsupport {

// One message dialog as the program asked for it.
struct Dialog
{
    QString caption, text;
    QStringList buttons;
    // caption|text|button,button
    QString joined() const;
};

// Values written into the settings file before the holder reads it.
using FileValues = QList<QPair<ConfigSk::Key, QVariant>>;

class ProgramFixture
{
public:
    ProgramFixture();
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    // Copies the shipped settings file into the private program folder (the
    // owner may read and write it), writes fileValues into it, creates and
    // loads the settings holder and records dialogs; with withDatabase it
    // opens the database in the program folder too. False on a failure.
    bool start(const FileValues &fileValues = {}, bool withDatabase = false);
    // The same with a settings file that writeSettings writes to the path
    // given; with chdir, the folder becomes the working directory.
    bool startWith(const std::function<bool(const QString &settingsPath)> &writeSettings,
                   bool withDatabase = false, bool chdir = false);
    // Stops recording and deletes the holder.
    void stop();

    QString appDir() const { return m_appDir.path(); }
    ConfigSk *config() const { return m_config; }
    QList<Dialog> &dialogs() { return m_dialogs; }
    // The recorded dialogs as caption|text|buttons.
    QStringList dialogTexts() const;
    // The button index every recorded dialog answers with (0 at start).
    void setAnswer(int answer) { m_answer = answer; }

private:
    QTemporaryDir m_appDir;
    ConfigSk *m_config = nullptr;
    QList<Dialog> m_dialogs;
    int m_answer = 0;
};

} // namespace testsupport
