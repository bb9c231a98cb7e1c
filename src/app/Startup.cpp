#include "app/Startup.h"

#include "app/Layout.h"
#include "app/OutputDebug.h"
#include "app/ProcessEnd.h"
#include "app/QtTranslations.h"
#include "app/WidgetMap.h"
#include "platform/Platform.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QScreen>

namespace app {
namespace {

const char kInstanceKey[] = "kestrova";

QString readStyleSheet(const QString &appDir)
{
    QFile file(appDir + QStringLiteral("/jie.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

int run(int argc, char *argv[])
{
    // Logged-in passwords live in this process's memory: it leaves no core
    // file (its own crash report below holds no memory contents).
    const bool noCoreDumps = platform::disableCoreDumps();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);

    // Lives as long as the process: the guard is released when the process
    // ends, however it ends.
    static platform::SingleInstanceGuard instance(QString::fromLatin1(kInstanceKey));

    const Layout &files = layout();
    if (files.installed)
        prepareUserFolders(files);
    // Icons and content files are named relative to the working folder: the
    // shared data folder of an installed program, the program folder of a
    // portable one, wherever the program was started from.
    QDir::setCurrent(files.dataDir);
    platform::installCrashHandler(files.stateDir + QStringLiteral("/dump_"));
    Utility::OutputDebug::install(files.stateDir);
    installQtTranslations(&application);
    if (!noCoreDumps)
        qWarning() << "core dumps could not be turned off";

    if (instance.attach()) {
        msg::showMessage(
            QStringLiteral("警告"),
            QStringLiteral(
                "<font color='red' size=4><B>不能同时运行两个相同进程，请在右下角先结束再运行。</B></font>"),
            nullptr);
        return 0;
    }
    if (!instance.create())
        qWarning() << "single instance guard could not be created; starting without it";

    application.setStyleSheet(readStyleSheet(files.dataDir));

    auto *window = new CShowMainWin(nullptr);
    // 1000 x 700 where the screen has room for it; on a smaller screen the
    // window takes the available area and its content scrolls inside.
    window->setGeometry(ui::startWindowGeometry(QGuiApplication::primaryScreen()->availableGeometry()));
    window->show();
    startWidgetMapFromEnvironment();

    application.exec();
    endProcess(-1);
}

} // namespace app
