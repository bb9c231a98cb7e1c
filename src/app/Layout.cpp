/*
 * Decides once, from where the executable sits, whether the program runs portable or installed,
 * and derives every folder it reads or writes from that Layout. In an installed run the per-user
 * folders exist only after prepareUserFolders has made them. The helpers below only read the
 * Layout they are given.
 */
#include "app/Layout.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {
namespace {

const char kFolderName[] = "Kestrov";
const char kSettingsFileName[] = "kestrov.xdv";

bool makePrivateFolder(const QString &path)
{
    if (platform::ensurePrivateFolder(path))
        return true;
    qDebug().noquote() << QStringLiteral("%1文件夹创建失败").arg(path);
    return false;
}

} // namespace

Layout portableLayout(const QString &programDir)
{
    Layout l;
    l.programDir = programDir;
    l.dataDir = programDir;
    l.settingsDir = programDir;
    l.stateDir = programDir;
    return l;
}

Layout layoutFor(const QString &programDir)
{
    // For a program in /usr/bin this checks /usr/share/kestrov. cleanPath resolves the "..", so
    // the stored dataDir holds no parent steps.
    const QString data = QDir::cleanPath(programDir + QStringLiteral("/../share/kestrov"));
    if (!QFileInfo(data).isDir())
        return portableLayout(programDir);
    Layout l;
    l.installed = true;
    l.programDir = programDir;
    l.dataDir = data;
    l.settingsDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QLatin1Char('/') + QLatin1String(kFolderName);
    l.stateDir = stateHome() + QLatin1Char('/') + QLatin1String(kFolderName);
    return l;
}

QString stateHome()
{
    // A relative or unset value is ignored, as the XDG rules accept only absolute paths there.
    const QString set = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.local/state");
}

const Layout &layout()
{
    // Computed on the first call and kept for the whole process. The function-local static runs
    // that computation once even with concurrent first callers.
    static const Layout current = layoutFor(QCoreApplication::applicationDirPath());
    return current;
}

bool prepareUserFolders(const Layout &layout)
{
    if (!layout.installed)
        return true;
    if (!makePrivateFolder(layout.stateDir) || !makePrivateFolder(layout.settingsDir))
        return false;
    const QString settings = layout.settingsDir + QLatin1Char('/') + QLatin1String(kSettingsFileName);
    const QString fallback = layout.dataDir + QLatin1Char('/') + QLatin1String(kSettingsFileName);
    // An existing user file is never overwritten, and a missing installed default is not an error
    // here.
    if (QFileInfo::exists(settings) || !QFileInfo::exists(fallback))
        return true;
    if (!QFile::copy(fallback, settings)) {
        qDebug().noquote() << QStringLiteral("%1文件创建失败").arg(settings);
        // A failed copy is logged but not fatal; only a folder that cannot be made returns false.
        return true;
    }
    // The copy keeps the installed file's read-only mode; the user's own
    // file is theirs to edit and nobody else's to read.
    QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString pageDumpPath(const Layout &layout)
{
    const QString name = QStringLiteral("sour_page.txt");
    // A portable run returns the bare name, which resolves against the working folder.
    return layout.installed ? layout.stateDir + QLatin1Char('/') + name : name;
}

QString fileDialogFolder(const Layout &layout)
{
    return layout.installed ? QDir::homePath() : QStringLiteral(".");
}

Updater findUpdater(const Layout &layout)
{
    Updater u;
    u.path = layout.programDir + QStringLiteral("/autoupdate");
    const QFileInfo file(u.path);
    if (!file.isFile() || !file.isExecutable()) {
        u.check = UpdaterCheck::Missing;
        return u;
    }
    const QFileInfo folder(layout.programDir);
    // A portable program's updater is Ready even when writable. Only installed runs require both
    // the file and its folder to be beyond this user's write access.
    const bool replaceable = file.isWritable() || folder.isWritable();
    u.check = layout.installed && replaceable ? UpdaterCheck::Unsafe : UpdaterCheck::Ready;
    return u;
}

} // namespace app
