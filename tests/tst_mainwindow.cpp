// The main window: its start-up work, layout, tray behaviour and tool bar.

#include "testutil.h"

#include "config/ConfigSk.h"
#include "ui/CShowMainWin.h"
#include "ui/CToolButton.h"
#include "ui/PushButton2.h"
#include "ui/TitleWidget.h"
#include "ui/ToolWidget.h"

#include <QMenu>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

using Settings = QMap<ConfigSk::Key, QVariant>;

namespace {

// A fresh application folder holding a copy of the shipped settings file
// with the given keys changed, and a main window started on it.
struct Started
{
    QTemporaryDir appDir;
    std::unique_ptr<CShowMainWin> window;
};

std::unique_ptr<Started> startWindow(const Settings &changes = {})
{
    auto started = std::make_unique<Started>();
    const QString settingsPath = started->appDir.filePath(QStringLiteral("kestrov.xdv"));
    if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settingsPath))
        return nullptr;
    QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings file(settingsPath, QSettings::IniFormat);
        file.setIniCodec("UTF8");
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            file.setValue(ConfigSk::keyName(it.key()), it.value());
    }
    started->window = std::make_unique<CShowMainWin>(nullptr, started->appDir.path());
    return started;
}

QStringList sideColumnClasses(CShowMainWin *window)
{
    QStringList classes;
    auto *column = window->findChild<QVBoxLayout *>(QStringLiteral("sideColumn"));
    if (!column)
        return classes;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (item->widget())
            classes << QString::fromLatin1(item->widget()->metaObject()->className());
        else if (item->spacerItem())
            classes << QStringLiteral("stretch");
    }
    return classes;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sideColumn_data();
    void sideColumn();
    void titleTabsAndTray();
    void keepsItsStartSize_data();
    void keepsItsStartSize();
    void titleBarButtons();
    void hidingWithoutTrayMinimises_data();
    void hidingWithoutTrayMinimises();
    void iconActivated_data();
    void iconActivated();
    void toolTileOpensNewDialogs_data();
    void toolTileOpensNewDialogs();
};

void TestMainWindow::initTestCase()
{
    // The program runs in its application folder; pictures are named relative to it.
    QVERIFY(QDir::setCurrent(testutil::stagedAppDir()));
    QVERIFY(QFile::exists(QStringLiteral("icon/sysButton/min")));
}

void TestMainWindow::sideColumn_data()
{
    QTest::addColumn<int>("excel");
    QTest::addColumn<int>("shenqing");
    QTest::addColumn<QStringList>("expected");
    const QStringList base = {"DanUserLogin", "ShenQingPage", "DuoUserLogin"};
    QTest::addRow("neither") << 0 << 0 << base + QStringList{"stretch"};
    QTest::addRow("excel") << 1 << 0 << base + QStringList{"DaoRuExcel", "stretch"};
    QTest::addRow("manual login") << 0 << 1 << base + QStringList{"ShouSureLogin", "stretch"};
    QTest::addRow("both") << 1 << 1 << base + QStringList{"DaoRuExcel", "ShouSureLogin", "stretch"};
    QTest::addRow("other values") << 2 << 5 << base + QStringList{"stretch"};
}

void TestMainWindow::sideColumn()
{
    QFETCH(int, excel);
    QFETCH(int, shenqing);
    QFETCH(QStringList, expected);
    auto started = startWindow({{ConfigSk::DaoruExcel, excel}, {ConfigSk::ShowShenqing, shenqing}});
    QVERIFY(started);
    QCOMPARE(sideColumnClasses(started->window.get()), expected);
}

void TestMainWindow::keepsItsStartSize_data()
{
    QTest::addColumn<int>("optional");
    QTest::addRow("fewest rows and panels") << 0;
    QTest::addRow("every row and panel") << 1;
}

// Start-up sets 1000 x 700; no page may force the window past that, or it
// would not fit small screens.
void TestMainWindow::keepsItsStartSize()
{
    QFETCH(int, optional);
    QFile qss(QStringLiteral(KESTROV_SOURCE_DIR "/resources/jie.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    auto started = startWindow({{ConfigSk::DaoruExcel, optional},
                                {ConfigSk::ShowShenqing, optional},
                                {ConfigSk::ShowKeywordPai, optional},
                                {ConfigSk::ShowKeywordZhi, optional},
                                {ConfigSk::ShowKeywordPrice, optional},
                                {ConfigSk::ShowEnumall, optional}});
    QVERIFY(started);
    CShowMainWin *window = started->window.get();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), QSize(1000, 700));
    qApp->setStyleSheet(QString());
}

void TestMainWindow::titleTabsAndTray()
{
    const QString title = QStringLiteral("试用助手V3.1");
    auto started = startWindow({{ConfigSk::ShowTitle, title}});
    QVERIFY(started);
    CShowMainWin *window = started->window.get();

    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<TitleWidget *>()->title(), title);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(73, 165, 236));
    QVERIFY(!window->windowIcon().isNull());

    auto *tabs = window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Velmora试用页面"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Velmora已通过页面"));
    QCOMPARE(QString::fromLatin1(tabs->widget(0)->metaObject()->className()), QStringLiteral("VelmoraPage"));
    QCOMPARE(QString::fromLatin1(tabs->widget(1)->metaObject()->className()), QStringLiteral("ThroughPage"));

    auto *tray = window->findChild<QSystemTrayIcon *>();
    QVERIFY(tray);
    QCOMPARE(tray->toolTip(), QStringLiteral("Velmora软件"));
    QVERIFY(!tray->icon().isNull());
    QVERIFY(tray->contextMenu());
    const QList<QAction *> entries = tray->contextMenu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("退出"));
    QVERIFY(entries.at(1)->isSeparator());
}

void TestMainWindow::titleBarButtons()
{
    auto started = startWindow();
    QVERIFY(started);
    auto *minButton = started->window->findChild<PushButton2 *>(QStringLiteral("minButton"));
    auto *closeButton = started->window->findChild<PushButton2 *>(QStringLiteral("closeButton"));
    QVERIFY(minButton && closeButton);
    QCOMPARE(minButton->toolTip(), QStringLiteral("最小化"));
    QCOMPARE(closeButton->toolTip(), QStringLiteral("关闭"));
    QCOMPARE(minButton->size(), QSize(27, 20));
    QCOMPARE(closeButton->size(), QSize(27, 20));
}

void TestMainWindow::hidingWithoutTrayMinimises_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("minimise button") << "button";
    QTest::addRow("close request") << "close";
    QTest::addRow("escape key") << "escape";
}

void TestMainWindow::hidingWithoutTrayMinimises()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("a system tray is available here; the window would hide into it");
    QFETCH(QString, how);
    auto started = startWindow();
    QVERIFY(started);
    CShowMainWin *window = started->window.get();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    if (how == QLatin1String("button"))
        QTest::mouseClick(window->findChild<PushButton2 *>(QStringLiteral("minButton")), Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QVERIFY(!window->close());
    else
        QTest::keyClick(window, Qt::Key_Escape);

    QTRY_VERIFY(window->isMinimized());
    QVERIFY(window->isVisible());
}

void TestMainWindow::iconActivated_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("shows");
    QTest::addRow("single click") << QSystemTrayIcon::Trigger << true;
    QTest::addRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::addRow("context menu") << QSystemTrayIcon::Context << false;
    QTest::addRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::addRow("unknown") << QSystemTrayIcon::Unknown << false;
}

void TestMainWindow::iconActivated()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, shows);
    auto started = startWindow();
    QVERIFY(started);
    CShowMainWin *window = started->window.get();
    auto *tray = window->findChild<QSystemTrayIcon *>();
    QVERIFY(tray);

    // From hidden.
    QVERIFY(window->isHidden());
    emit tray->activated(reason);
    QCOMPARE(window->isVisible(), shows);

    // From minimised.
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    emit tray->activated(reason);
    QTRY_COMPARE(window->isMinimized(), !shows);
}

void TestMainWindow::toolTileOpensNewDialogs_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("title");
    QTest::addRow("introduction") << 0 << QStringLiteral("软件介绍");
    QTest::addRow("cooperation") << 1 << QStringLiteral("代理合作");
    QTest::addRow("settings") << 2 << QStringLiteral("功能设置");
    QTest::addRow("feedback") << 3 << QStringLiteral("有奖参与");
    QTest::addRow("about") << 4 << QStringLiteral("关于软件");
}

void TestMainWindow::toolTileOpensNewDialogs()
{
    QFETCH(int, tile);
    QFETCH(QString, title);
    auto started = startWindow();
    QVERIFY(started);
    auto *toolBar = started->window->findChild<ToolWidget *>();
    QVERIFY(toolBar);
    QCOMPARE(toolBar->tiles().size(), 5);
    QCOMPARE(toolBar->height(), 70);

    QTest::mouseClick(toolBar->tiles().at(tile), Qt::LeftButton);
    QTest::mouseClick(toolBar->tiles().at(tile), Qt::LeftButton);
    const QList<QDialog *> dialogs = toolBar->findChildren<QDialog *>();
    QCOMPARE(dialogs.size(), 2);
    QVERIFY(dialogs.at(0) != dialogs.at(1));
    for (QDialog *dialog : dialogs) {
        QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
    }

    // Keys that name no tile open nothing.
    for (const QString &key : {QStringLiteral("5"), QStringLiteral("-1"), QStringLiteral("01"), QString()})
        toolBar->slotTurnPage(key);
    QCOMPARE(toolBar->findChildren<QDialog *>().size(), 2);
}

KESTROV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
