#pragma once
// Shared set-up for the test executables: every test process gets fresh,
// private XDG_* folders and HOME before the application object exists, so no
// test touches the real home folder.

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace testutil {

// Points HOME and the XDG folders into a temp folder owned by the process.
inline QTemporaryDir &isolateHome()
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kestrov-test-XXXXXX"));
    const QByteArray base = root.path().toUtf8();
    for (const char *sub : {"home", "config", "data", "cache", "state", "runtime"})
        QDir().mkpath(QString::fromUtf8(base + "/" + sub));
    QFile::setPermissions(QString::fromUtf8(base + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", base + "/home");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    qputenv("XDG_STATE_HOME", base + "/state");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    return root;
}

// The folder that holds the staged program (build/app).
inline QString stagedAppDir()
{
    return QStringLiteral(KESTROV_APP_DIR);
}

} // namespace testutil

// A rule test links QtCore only and runs with a core application object.
#ifdef QT_WIDGETS_LIB
#define KESTROV_TEST_APPLICATION QApplication
#else
#define KESTROV_TEST_APPLICATION QCoreApplication
#endif

// Like QTEST_MAIN, with the private home set up first.
#define KESTROV_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        testutil::isolateHome();                                                                             \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        KESTROV_TEST_APPLICATION app(argc, argv);                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
