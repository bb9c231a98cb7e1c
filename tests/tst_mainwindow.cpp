// The main window: its start-up work, layout, tray behaviour and tool bar.

#include "testutil.h"

#include "app/QtTranslations.h"
#include "config/ConfigSk.h"
#include "engine/ResultsTable.h"
#include "ui/CShowMainWin.h"
#include "ui/CToolButton.h"
#include "ui/PushButton2.h"
#include "ui/ScreenFit.h"
#include "ui/TitleWidget.h"
#include "ui/ToolWidget.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

// Lets the tray activation reason be a QTest data column in iconActivated_data.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

using Settings = QMap<ConfigSk::Key, QVariant>;

namespace {

// A fresh application folder holding a copy of the shipped settings file
// with the given keys changed, and a main window started on it.
struct Started
{
    // Destroyed after the window, because members are destroyed in reverse declaration order, so
    // the window never outlives its application folder.
    QTemporaryDir appDir;
    std::unique_ptr<CShowMainWin> window;
};

std::unique_ptr<Started> startWindow(const Settings &changes = {})
{
    auto started = std::make_unique<Started>();
    const QString settingsPath = started->appDir.filePath(QStringLiteral("kestrov.xdv"));
    // nullptr when the shipped settings cannot be copied; callers QVERIFY the result.
    if (!QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settingsPath))
        return nullptr;
    // The copy is made owner-writable so QSettings can store the changes below.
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
    // Lists the side column's widgets by class name, in layout order, with spacers as "stretch";
    // an absent layout gives an empty list, which fails every expected list.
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

// The program's style sheet on, every optional row and panel on, the window
// shown at the given size.
struct StyledWindow
{
    StyledWindow()
    {
        // The style sheet is applied only if its file opens; the destructor clears it so later
        // tests run unstyled.
        QFile qss(QStringLiteral(KESTROV_SOURCE_DIR "/resources/jie.qss"));
        if (qss.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }
    ~StyledWindow() { qApp->setStyleSheet(QString()); }
    std::unique_ptr<Started> started;
};

// Turns on all six optional settings, then resizes and shows the window; nullptr if the copy fails
// or the window is never exposed.
std::unique_ptr<StyledWindow> showFullWindow(const QSize &size)
{
    auto styled = std::make_unique<StyledWindow>();
    styled->started = startWindow({{ConfigSk::DaoruExcel, 1},
                                   {ConfigSk::ShowShenqing, 1},
                                   {ConfigSk::ShowKeywordPai, 1},
                                   {ConfigSk::ShowKeywordZhi, 1},
                                   {ConfigSk::ShowKeywordPrice, 1},
                                   {ConfigSk::ShowEnumall, 1}});
    if (!styled->started)
        return nullptr;
    CShowMainWin *window = styled->started->window.get();
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return styled;
}

template <typename T> T *named(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

// The first push button under the root whose text matches exactly, or nullptr.
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void scrollToEnd(QScrollArea *area)
{
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    // Processes events so the scrolled children are moved before their visible regions are read.
    QCoreApplication::processEvents();
}

// The width a line edit leaves for its text, the way the line edit lays it out.
int textRoomOf(QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // The subtraction of 2 * 2 removes a two-pixel margin on each side; for example, a 60 px
    // contents rect with no text margins leaves 56 px.
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

} // namespace

// Window tests build a fresh main window per test through startWindow, each on its own copy of the
// settings; the geometry and column tests call the fitting functions directly without a window.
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

    void startGeometry_data();
    void startGeometry();
    void fittedColumns_data();
    void fittedColumns();
    void everyControlReachable_data();
    void everyControlReachable();
    void resultsTableFitsAtStartSize();
    void numberFieldsShowTheirLargestValue_data();
    void numberFieldsShowTheirLargestValue();
    // Last: installs Qt's Chinese catalogue for the rest of the process.
    void qtTextsInChinese();
};

void TestMainWindow::initTestCase()
{
    // The program runs in its application folder; pictures are named relative to it.
    QVERIFY(QDir::setCurrent(testutil::stagedAppDir()));
    // Pictures are looked up relative to the current folder, so a missing file here would mean the
    // staged folder is wrong.
    QVERIFY(QFile::exists(QStringLiteral("icon/sysButton/min")));
}

void TestMainWindow::sideColumn_data()
{
    QTest::addColumn<int>("excel");
    QTest::addColumn<int>("shenqing");
    QTest::addColumn<QStringList>("expected");
    const QStringList base = {"DanUserLogin", "ShenQingPage", "DuoUserLogin"};
    // The three login and control widgets always come first and the stretch last; only the value 1
    // adds a panel, as the row with 2 and 5 shows, so these settings are compared with 1 rather
    // than tested for non-zero.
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
    // 0 gives the fewest rows and panels, 1 all of them; both must keep the window at exactly 1000
    // x 700.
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
    // One setting supplies both the window title and the title widget's text.
    auto started = startWindow({{ConfigSk::ShowTitle, title}});
    QVERIFY(started);
    CShowMainWin *window = started->window.get();

    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<TitleWidget *>()->title(), title);
    // Frameless, with no maximise button, the window blue 73,165,236, and an icon.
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
    // The tray menu has two entries: exit first, then a separator.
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
    // The title bar buttons are found by object name; both are 27 x 20 with their tooltips.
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
    // Only meaningful without a tray, since with one the window would hide into it instead.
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

    // All three ways end minimised but still visible.
    QTRY_VERIFY(window->isMinimized());
    QVERIFY(window->isVisible());
}

void TestMainWindow::iconActivated_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("shows");
    // Only a single or double click brings the window up; context menu, middle click and unknown
    // leave it as it is.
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
    // From the minimised state, a showing reason must restore the window and the others must leave
    // it minimised.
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

    // Two clicks on one tile give two distinct, visible, non-modal dialogs, both children of the
    // tool bar and both with the tile's title.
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

void TestMainWindow::startGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");
    // The 1000 x 700 window is centred and clamped to the available area: (1366-1000)/2 = 183 and
    // (738-700)/2 = 19; on 1024 x 600 the height shrinks to 600 at y 0 and x = 12.
    QTest::addRow("1366x768, panel at the bottom") << QRect(0, 0, 1366, 738) << QRect(183, 19, 1000, 700);
    QTest::addRow("exactly the design size") << QRect(0, 0, 1000, 700) << QRect(0, 0, 1000, 700);
    QTest::addRow("1024x600") << QRect(0, 0, 1024, 600) << QRect(12, 0, 1000, 600);
    QTest::addRow("1024x600, panel at the top") << QRect(0, 27, 1024, 573) << QRect(12, 27, 1000, 573);
    QTest::addRow("800x600") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    // Centring keeps the screen's offset: 1920 + (1280-1000)/2 = 2060 and (1024-700)/2 = 162.
    QTest::addRow("second screen") << QRect(1920, 0, 1280, 1024) << QRect(2060, 162, 1000, 700);
}

void TestMainWindow::startGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QRect, geometry);
    QCOMPARE(ui::startWindowGeometry(available), geometry);
    QVERIFY(available.contains(geometry));
}

void TestMainWindow::fittedColumns_data()
{
    QTest::addColumn<QVector<int>>("design");
    QTest::addColumn<int>("available");
    QTest::addColumn<QVector<int>>("widths");
    // These six design widths sum to 550, so 700 and 550 leave them unchanged.
    const QVector<int> results{130, 90, 70, 70, 70, 120};
    QTest::addRow("room to spare") << results << 700 << results;
    QTest::addRow("exactly") << results << 550 << results;
    // 440 is 0.8 of 550, so each width scales exactly, for example 130 to 104.
    QTest::addRow("shrunk in proportion") << results << 440 << QVector<int>{104, 72, 56, 56, 56, 96};
    // For 443 the scaled widths round down to the 440 row, and the three pixels left over go one
    // each to the first three columns from the left.
    QTest::addRow("rounding spread from the left") << results << 443 << QVector<int>{105, 73, 57, 56, 56, 96};
    // 325 is half of the design total of 650, so each width halves.
    QTest::addRow("passed table") << QVector<int>{150, 220, 180, 100} << 325 << QVector<int>{75, 110, 90, 50};
    QTest::addRow("one pixel each at least") << QVector<int>{100, 1, 1} << 3 << QVector<int>{1, 1, 1};
    // Every column keeps at least one pixel even when that exceeds the room, as with six columns
    // in 0 px.
    QTest::addRow("nothing to show") << results << 0 << QVector<int>{1, 1, 1, 1, 1, 1};
}

void TestMainWindow::fittedColumns()
{
    QFETCH(QVector<int>, design);
    QFETCH(int, available);
    QFETCH(QVector<int>, widths);
    QCOMPARE(ui::fittedColumnWidths(design, available), widths);
}

void TestMainWindow::everyControlReachable_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    // At design height the content must not scroll vertically; at 600 and 560 high it must.
    QTest::addRow("design size") << QSize(1000, 700) << false;
    QTest::addRow("1024x600 screen") << QSize(1000, 600) << true;
    QTest::addRow("800x560") << QSize(800, 560) << true;
}

// Lower than designed, the content under the title bar scrolls; scrolled to
// the end, the controls at the bottom are on screen and the window has kept
// its size.
void TestMainWindow::everyControlReachable()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    auto styled = showFullWindow(size);
    QVERIFY(styled);
    CShowMainWin *window = styled->started->window.get();
    QCOMPARE(window->size(), size);
    auto *content = named<QScrollArea>(window, "contentScroller");
    QVERIFY(content);
    // Where the fonts make the content wider than the window, a sideways
    // scroll bar may take some height too; the rule is about height.
    if (content->horizontalScrollBar()->maximum() == 0)
        QCOMPARE(content->verticalScrollBar()->maximum() > 0, scrolls);
    else
        QVERIFY(content->verticalScrollBar()->maximum() > 0 || !scrolls);
    QVERIFY(!named<QWidget>(window, "closeButton")->visibleRegion().isEmpty());

    scrollToEnd(content);
    scrollToEnd(named<QScrollArea>(window, "sideScroller"));
    // After both scroll areas are scrolled to their ends, each of these bottom widgets must be
    // visible at its full height; the class name is reported on failure.
    QWidget *bottom[] = {window->findChild<QStatusBar *>(), buttonWithText(window, QStringLiteral("导入")),
                         buttonWithText(window, QStringLiteral("确定登录成功")),
                         named<QWidget>(window, "resultsTable")};
    for (QWidget *widget : bottom) {
        QVERIFY(widget);
        const QRect shown = widget->visibleRegion().boundingRect();
        QVERIFY2(shown.height() == widget->height(), widget->metaObject()->className());
    }
    // The title bar stays in view however far the content scrolls.
    QVERIFY(!named<QWidget>(window, "closeButton")->visibleRegion().isEmpty());
}

void TestMainWindow::resultsTableFitsAtStartSize()
{
    auto styled = showFullWindow(QSize(1000, 700));
    QVERIFY(styled);
    auto *table = styled->started->window->findChild<ResultsTable *>();
    QVERIFY(table);
    // Four rows with a long title and a non-ASCII account stress the column fitting.
    for (const char *account : {"demo01", "demo02", "测试账号", "demo04"})
        table->appendResult({QStringLiteral("Lumi 保湿面膜 十片装 试用 超长的商品名称"),
                             QStringLiteral("http://127.0.0.1:9/free/product/detail/123456"), "1001", "999",
                             QStringLiteral("申请成功"), QString::fromUtf8(account)});
    int total = 0;
    for (int column = 0; column < table->columnCount(); ++column)
        total += table->columnWidth(column);
    // Column widths summing within the viewport mean the table never needs horizontal scrolling at
    // the start size.
    QVERIFY(total <= table->viewport()->width());
    // The account names are readable whole.
    const int nameWidth = table->fontMetrics().horizontalAdvance(QStringLiteral("测试账号"));
    // The account column must clear the four-character name plus 6 px, and the title cell carries
    // the full title as its tooltip.
    QVERIFY(table->columnWidth(ResultsTable::UserColumn) > nameWidth + 6);
    QCOMPARE(table->item(0, ResultsTable::TitleColumn)->toolTip(),
             QStringLiteral("Lumi 保湿面膜 十片装 试用 超长的商品名称"));

    // A click on the last column moves nothing sideways.
    const QRect cell = table->visualItemRect(table->item(3, ResultsTable::UserColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QCOMPARE(table->visualItemRect(table->item(3, ResultsTable::UserColumn)), cell);
}

void TestMainWindow::numberFieldsShowTheirLargestValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("largest");
    // Each row is named after its field through "%s"; the value is the longest number the field
    // must show in full.
    for (const char *name : {"fromPage", "toPage", "pageLimit"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QStringLiteral("1000");
    for (const char *name : {"copiesLimit", "applicantsLimit"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QStringLiteral("10000");
    for (const char *name : {"priceLow", "priceHigh"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QStringLiteral("100000");
    QTest::addRow("interval") << QStringLiteral("intervalEdit") << QStringLiteral("86400");
}

void TestMainWindow::numberFieldsShowTheirLargestValue()
{
    QFETCH(QString, field);
    QFETCH(QString, largest);
    // Checked at the design size and at 1000 x 600, each in a freshly started window.
    for (const QSize &size : {QSize(1000, 700), QSize(1000, 600)}) {
        auto styled = showFullWindow(size);
        QVERIFY(styled);
        auto *edit = styled->started->window->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The room left by the frame and margins must hold the font's width of the largest value.
        QVERIFY2(textRoomOf(edit) >= edit->fontMetrics().horizontalAdvance(largest),
                 qPrintable(QStringLiteral("%1 px for %2").arg(textRoomOf(edit)).arg(largest)));
    }
}

void TestMainWindow::qtTextsInChinese()
{
    // Qt's own translations stay installed for the rest of the process, which is why this test
    // runs last.
    QVERIFY(app::installQtTranslations(qApp));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    QFileDialog dialog(nullptr, QStringLiteral("打开"));
    // The non-native dialog is used so its buttons are Qt widgets that findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

KESTROV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
