#pragma once
// The program's only main window: frameless, blue, with the title bar and
// tool bar on top, the trial and passed pages in tabs and a column of side
// panels. Its construction does the real start-up work (settings, program
// folder, database). It lives in the system tray: minimising or closing
// hides it, a tray click shows it again, the tray menu quits the program.

#include "app/Layout.h"
#include "ui/DropShadowWidget.h"

#include <QString>
#include <QSystemTrayIcon>

class ConfigSk;
class DanUserLogin;
class DuoUserLogin;
class QAction;
class QMenu;
class QProgressDialog;
class QTabWidget;
class ShenQingPage;
class ThroughPage;
class TitleWidget;
class VelmoraPage;

class CShowMainWin : public DropShadowWidget
{
    Q_OBJECT
public:
    // An empty appDir means the running program's own layout (portable or
    // installed); a given folder is used as a portable program folder. The
    // construction ends the process when the settings file is missing or no
    // database can be opened.
    explicit CShowMainWin(QWidget *parent, const QString &appDir = QString());

    // Creates the settings holder for appDir and reads it. A missing settings
    // file is fatal: log, message box, the process ends with status -1.
    static ConfigSk *openSettings(const QString &appDir);

public slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    // Ends the process at once with status -1.
    void slotQuit();
    // Entry points for an update checker (the program has none of its own):
    // an update file was found, and the update step has finished (true when
    // there is an update to install, which hands over to the updater
    // "autoupdate" in the program's folder and ends the process; without a
    // usable updater a message says so and the program keeps running).
    void slotFindFtpFileUpdate(QString updatename);
    void slotFindFtpFinishUpdate(bool isUpdate);

protected:
    // Hides into the tray; where there is no tray, a hidden window could not
    // be reached again, so it is minimised instead.
    void closeEvent(QCloseEvent *event) override;
    // Escape goes the same way as any other close request.
    void reject() override;

private:
    void openDatabase(const QString &folder, const QString &support);
    void buildContent();
    void buildTray();
    void createUpdateProgress();

    app::Layout m_files;
    QProgressDialog *m_updateProgress = nullptr;
    QTabWidget *m_tabs = nullptr;
    VelmoraPage *m_trialPage = nullptr;
    ThroughPage *m_passedPage = nullptr;
    DuoUserLogin *m_duoUserLogin = nullptr;
    DanUserLogin *m_danUserLogin = nullptr;
    ShenQingPage *m_shenQingPage = nullptr;
    QWidget *m_excelPanel = nullptr;
    QWidget *m_manualLoginPanel = nullptr;
    QString m_updateName;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QAction *m_quitAction = nullptr;
    QMenu *m_trayMenu = nullptr;
};
