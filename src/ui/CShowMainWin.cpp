#include "ui/CShowMainWin.h"

#include "account/CPostWeb.h"
#include "account/DanUserLogin.h"
#include "account/DuoUserLogin.h"
#include "account/ShouSureLogin.h"
#include "app/ProcessEnd.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "config/StartupTexts.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "extras/DaoRuExcel.h"
#include "passed/ThroughPage.h"
#include "ui/ColumnScroller.h"
#include "ui/MessageDialogs.h"
#include "ui/ScreenFit.h"
#include "ui/TitleWidget.h"
#include "ui/ToolWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// The pictures compiled into the program live in the core library, whose
// resource initialiser the linker would otherwise drop.
static void initResources()
{
    Q_INIT_RESOURCE(kestrov);
}

namespace {

// The pages meet only through these connections: a login on either login
// page enables the start button, hands its clients to the trial page and
// its accounts to the passed page and to the other login page; the apply
// controls drive the trial page.
void connectPages(DanUserLogin *dan, DuoUserLogin *duo, ShenQingPage *controls, VelmoraPage *trial,
                  ThroughPage *passed)
{
    QObject::connect(dan, &DanUserLogin::SigLogSucToBtnState, controls, &ShenQingPage::slotLogSucToBtnState);
    QObject::connect(dan, &DanUserLogin::SigSendPostWeb, trial, &VelmoraPage::slotSendPostWeb);
    QObject::connect(dan, &DanUserLogin::SigSucDanUserPasswdMap, passed,
                     &ThroughPage::slotSendSucessToThrough);
    QObject::connect(duo, &DuoUserLogin::SigLogSucToBtnState, controls, &ShenQingPage::slotLogSucToBtnState);
    QObject::connect(duo, &DuoUserLogin::SigSendPostWeb, trial, &VelmoraPage::slotSendPostWeb);
    QObject::connect(duo, &DuoUserLogin::SigSucDuoUserPasswdMap, passed,
                     &ThroughPage::slotSendSucessToThrough);
    QObject::connect(dan, &DanUserLogin::SigSucDanUserPasswdMap, duo,
                     &DuoUserLogin::slotFromDanSucUserPasswd);
    QObject::connect(duo, &DuoUserLogin::SigSucDuoUserPasswdMap, dan,
                     &DanUserLogin::slotFromDuoSucUserPasswd);
    QObject::connect(controls, &ShenQingPage::sigStartShenqing, trial, &VelmoraPage::slotStartShenQing);
    QObject::connect(controls, &ShenQingPage::sigPauseShenqing, trial, &VelmoraPage::slotPauseShenQing);
}

// Under the application style sheet every move of a built widget into
// another parent restyles its whole subtree, so the window is built top-down:
// each widget is made in the parent it keeps, and its looks come from jie.qss
// by object name rather than from a style sheet of its own.

// The pages' final parent is the tab widget's page stack.
QWidget *tabPageParent(QTabWidget *tabs)
{
    auto *stack = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return stack ? static_cast<QWidget *>(stack) : tabs;
}

} // namespace

CShowMainWin::CShowMainWin(QWidget *parent, const QString &appDir)
    : DropShadowWidget(parent), m_files(appDir.isEmpty() ? app::layout() : app::portableLayout(appDir))
{
    initResources();

    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    msg::setWindowBackground(this, 73, 165, 236);
    setWindowIcon(QIcon(QStringLiteral(":/logo.ico")));

    ConfigSk *settings = openSettings(m_files.settingsDir);

    // An installed program's folder belongs to the system: it is left alone.
    if (!m_files.installed)
        db::grantProgramFolderAccess(m_files.programDir);
    openDatabase(m_files.programDir, settings->siteSupport());
    db::removeOldResults();

    buildContent();
    buildTray();
}

void CShowMainWin::openDatabase(const QString &folder, const QString &support)
{
    db::StartReport report = db::startDatabase(folder);
    // Another program holds the database: wait for the user, never take
    // another file in its place.
    while (report.status == db::StartStatus::Busy) {
        qDebug().noquote() << "database_busy" << report.path;
        const int choice = msg::showChoice(msg::Icon::Warning, config::texts::caption(),
                                           config::texts::databaseBusyMessage(report.path),
                                           {QStringLiteral("重试"), QStringLiteral("退出")});
        if (choice != 0)
            app::endProcess(-1);
        report = db::startDatabase(folder);
    }
    if (!report.damagedCopy.isEmpty())
        msg::showMessage(config::texts::caption(), config::texts::databaseDamagedMessage(report.damagedCopy),
                         this);
    if (report.status == db::StartStatus::Unwritable) {
        msg::showMessage(config::texts::caption(), config::texts::databaseUnwritableMessage(report.path),
                         this);
        app::endProcess(-1);
    }
    if (report.status != db::StartStatus::Opened) {
        qDebug().noquote() << config::texts::databaseMissingLog();
        msg::showMessage(config::texts::caption(), config::texts::databaseFailureMessage(support), this);
        app::endProcess(-1);
    }
}

ConfigSk *CShowMainWin::openSettings(const QString &appDir)
{
    auto *settings = new ConfigSk(nullptr, appDir);
    if (!settings->fileFound()) {
        qDebug().noquote() << config::texts::missingSettingsLog();
        // The file is missing, so the support number can only be the built-in one.
        msg::showMessage(
            config::texts::caption(),
            config::texts::missingSettingsMessage(ConfigSk::defaultValue(ConfigSk::SiteSupport).toString()),
            nullptr);
        app::endProcess(-1);
    }
    settings->load();
    return settings;
}

void CShowMainWin::buildContent()
{
    const ConfigSk *settings = ConfigSk::instance();
    const QString title = settings->text(ConfigSk::ShowTitle);
    setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new TitleWidget(this);
    connect(titleBar, &TitleWidget::sigShowMin, this, &QWidget::close);
    titleBar->setTitle(title);
    layout->addWidget(titleBar);

    // Everything under the title bar scrolls inside the window once the
    // window is lower than it was designed for (small screens): the content
    // keeps the design height, and the title bar with its buttons stays in view.
    auto *contentScroller = new QScrollArea(this);
    contentScroller->setObjectName(QStringLiteral("contentScroller"));
    contentScroller->setFrameShape(QFrame::NoFrame);
    contentScroller->setWidgetResizable(true);
    auto *content = new QWidget(contentScroller->viewport());
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumHeight(ui::kDesignHeight - titleBar->height());
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(new ToolWidget(content));

    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("mainTabs"));
    QWidget *pages = tabPageParent(m_tabs);
    m_trialPage = new VelmoraPage(pages);
    m_passedPage = new ThroughPage(pages);
    m_tabs->addTab(m_trialPage, QStringLiteral("Velmora试用页面"));
    m_tabs->addTab(m_passedPage, QStringLiteral("Velmora已通过页面"));

    // The side panels scroll on the window's blue instead of stretching the
    // window past its start size when the optional panels are on.
    auto *sideScroller = ui::newColumnScroller(content, QStringLiteral("sideScroller"));
    auto *sideHolder = new QWidget(sideScroller->viewport());
    m_danUserLogin = new DanUserLogin(sideHolder);
    m_shenQingPage = new ShenQingPage(sideHolder);
    m_duoUserLogin = new DuoUserLogin(sideHolder);
    if (settings->switchOn(ConfigSk::DaoruExcel))
        m_excelPanel = new DaoRuExcel(sideHolder);
    if (settings->switchOn(ConfigSk::ShowShenqing))
        m_manualLoginPanel = new ShouSureLogin(sideHolder);
    connectPages(m_danUserLogin, m_duoUserLogin, m_shenQingPage, m_trialPage, m_passedPage);

    auto *sideColumn = new QVBoxLayout(sideHolder);
    sideColumn->setObjectName(QStringLiteral("sideColumn"));
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(m_danUserLogin);
    sideColumn->addWidget(m_shenQingPage);
    sideColumn->addWidget(m_duoUserLogin);
    if (m_excelPanel)
        sideColumn->addWidget(m_excelPanel);
    if (m_manualLoginPanel)
        sideColumn->addWidget(m_manualLoginPanel);
    sideColumn->addStretch();
    sideScroller->setWidget(sideHolder);
    sideScroller->setMinimumWidth(sideHolder->minimumSizeHint().width() +
                                  sideScroller->verticalScrollBar()->sizeHint().width());

    auto *middleRow = new QHBoxLayout;
    contentLayout->addLayout(middleRow);
    middleRow->addWidget(m_tabs, 11);
    middleRow->addWidget(sideScroller, 2);
    contentScroller->setWidget(content);
    layout->addWidget(contentScroller);
}

void CShowMainWin::buildTray()
{
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(QIcon(QStringLiteral(":/logo.ico")));
    m_trayIcon->setToolTip(QStringLiteral("Velmora软件"));

    m_quitAction = new QAction(QStringLiteral("退出"), this);
    connect(m_quitAction, &QAction::triggered, this, &CShowMainWin::slotQuit);

    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(m_quitAction);
    m_trayMenu->addSeparator();
    m_trayIcon->setContextMenu(m_trayMenu);

    m_trayIcon->show();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &CShowMainWin::iconActivated);
}

void CShowMainWin::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showNormal();
}

void CShowMainWin::slotQuit()
{
    qDebug() << "ddddddddddd";
    app::endProcess(-1);
}

void CShowMainWin::closeEvent(QCloseEvent *event)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        DropShadowWidget::closeEvent(event);
        return;
    }
    event->ignore();
    showMinimized();
}

void CShowMainWin::reject()
{
    close();
}

void CShowMainWin::createUpdateProgress()
{
    // A new dialog at every announcement; an earlier one stays on screen.
    m_updateProgress = new QProgressDialog(this);
    m_updateProgress->setWindowFlags(m_updateProgress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_updateProgress->setWindowIcon(QIcon(QStringLiteral(":/image/soft.png")));
    msg::setWindowBackground(m_updateProgress, 255, 255, 255);
    m_updateProgress->setWindowModality(Qt::WindowModal);
    m_updateProgress->setMinimumDuration(5);
    m_updateProgress->setWindowTitle(QStringLiteral("请等待"));
    m_updateProgress->setLabelText(
        QStringLiteral("<font size=4 color='red'><B>软件正在更新中...</B></font>"));
    m_updateProgress->setCancelButton(nullptr);
    m_updateProgress->setRange(0, 100);
    m_updateProgress->setValue(30);
}

void CShowMainWin::slotFindFtpFileUpdate(QString updatename)
{
    m_updateName = updatename;
    qDebug().noquote() << QStringLiteral("发现ftp上有需要更新的文件存在,显示进度条");
    createUpdateProgress();
}

void CShowMainWin::slotFindFtpFinishUpdate(bool isUpdate)
{
    if (!isUpdate) {
        qDebug().noquote() << QStringLiteral("检查已经有安装文件存在,无需更新或者没有更新文件存在");
        return;
    }
    if (!m_updateProgress)
        createUpdateProgress();
    m_updateProgress->setValue(90);
    if (m_updateName.isEmpty())
        return;

    // Checked before anything is handed over: without an updater that can
    // run, nothing would start the program again, so it keeps running.
    const app::Updater updater = app::findUpdater(m_files);
    if (updater.check == app::UpdaterCheck::Ready) {
        qDebug().noquote() << QStringLiteral("所有文件开始解压缩");
        // Nothing is unpacked here: the updater takes the archive from
        // <program folder>/updates/corvel/update/<update name> itself.
        qDebug().noquote() << QStringLiteral("所有文件解压缩完成");
        if (QProcess::startDetached(updater.path, {QString()}))
            app::endProcess(-1);
    }
    qDebug().noquote() << QStringLiteral("升级程序不可用") << updater.path;
    // Cancelled rather than hidden: a dialog not shown yet would otherwise
    // show itself over the message once its delay has passed.
    m_updateProgress->cancel();
    msg::showMessage(config::texts::caption(),
                     updater.check == app::UpdaterCheck::Unsafe
                         ? config::texts::updaterUnsafeMessage()
                         : config::texts::updaterMissingMessage(ConfigSk::instance()->siteSupport()),
                     this);
}
