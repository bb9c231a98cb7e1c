/*
 * Builds a private program folder for tests that need no simulated site. start copies the shipped
 * settings file and writes chosen values into it, while startWith accepts any writer of that file.
 * Both then create and load the settings holder, optionally open the database there, and install a
 * message-dialog hook that records each dialog and answers with the chosen button index. stop
 * removes the hook before deleting the holder, and the destructor calls stop, so the hook's
 * captured this is never left behind.
 */
#include "support/ProgramFixture.h"

#include "config/Database.h"
#include "ui/MessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace testsupport {

QString Dialog::joined() const
{
    // Example: caption "A", text "B" and buttons OK and Cancel give "A|B|OK,Cancel".
    return caption + QLatin1Char('|') + text + QLatin1Char('|') + buttons.join(QLatin1Char(','));
}

ProgramFixture::ProgramFixture() = default;

ProgramFixture::~ProgramFixture()
{
    stop();
}

bool ProgramFixture::start(const FileValues &fileValues, bool withDatabase)
{
    const auto copyShipped = [&fileValues](const QString &path) {
        if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), path))
            return false;
        // QFile::copy carries the source's permissions over, so the copy is made owner-writable
        // before QSettings writes the values into it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QSettings file(path, QSettings::IniFormat);
        file.setIniCodec("UTF8");
        for (const auto &value : fileValues)
            file.setValue(ConfigSk::keyName(value.first), value.second);
        // sync flushes the values now, so status() reflects the write and the holder created
        // afterwards reads them.
        file.sync();
        return file.status() == QSettings::NoError;
    };
    return startWith(copyShipped, withDatabase);
}

bool ProgramFixture::startWith(const std::function<bool(const QString &settingsPath)> &writeSettings,
                               bool withDatabase, bool chdir)
{
    if (!m_appDir.isValid())
        return false;
    if (chdir && !QDir::setCurrent(m_appDir.path()))
        return false;
    // The file is written before the holder exists, so load() sees every value in it.
    if (!writeSettings(m_appDir.filePath(QStringLiteral("kestrov.xdv"))))
        return false;
    m_config = new ConfigSk(nullptr, m_appDir.path());
    m_config->load();
    if (withDatabase && !db::start(m_appDir.path()))
        return false;
    msg::setAnswerHook([this](const QString &caption, const QString &text, const QStringList &buttons) {
        m_dialogs << Dialog{caption, text, buttons};
        return m_answer;
    });
    return true;
}

void ProgramFixture::stop()
{
    if (!m_config)
        return;
    msg::setAnswerHook(nullptr);
    delete m_config;
    m_config = nullptr;
}

QStringList ProgramFixture::dialogTexts() const
{
    QStringList texts;
    for (const Dialog &dialog : m_dialogs)
        texts << dialog.joined();
    return texts;
}

} // namespace testsupport
