/*
 * Keeps the process-wide state in one function-local static struct, reached only through home();
 * each accessor reads or writes one field of it. Buttons and labels are held by QPointer, so once
 * a widget is destroyed its getter returns null and setStartEnabled and setPauseEnabled do
 * nothing. loginBegins and loginFailed combine runActive with loggedInAccounts to set the apply
 * buttons, and the two counters only ever grow.
 */
#include "state/AppState.h"

#include "config/ConfigSk.h"
#include "engine/AppliedList.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace state {

namespace {

struct AppState
{
    bool stop = false;
    bool runActive = false;
    int loggedIn = 0;
    QPointer<QPushButton> start;
    QPointer<QPushButton> pause;
    QPointer<QLabel> singleLoginStatus;
    QPointer<QLabel> multiLoginStatus;
    int successCount = 0;
    int finishedLoads = 0;
    DialogAnswerHook answerHook;
};

AppState &home()
{
    // Built on the first call to home(), so code that runs during static initialisation in other
    // files still finds it built.
    static AppState s;
    return s;
}

} // namespace

ConfigSk *settings()
{
    return ConfigSk::instance();
}

QStringList &appliedList()
{
    return engine::appliedList();
}

bool stopRequested()
{
    return home().stop;
}

void setStopRequest(bool requested)
{
    home().stop = requested;
}

void registerApplyButtons(QPushButton *start, QPushButton *pause)
{
    home().start = start;
    home().pause = pause;
}

QPushButton *startButton()
{
    return home().start.data();
}

QPushButton *pauseButton()
{
    return home().pause.data();
}

void setStartEnabled(bool enabled)
{
    if (QPushButton *button = startButton())
        button->setEnabled(enabled);
}

void setPauseEnabled(bool enabled)
{
    if (QPushButton *button = pauseButton())
        button->setEnabled(enabled);
}

bool runActive()
{
    return home().runActive;
}

void setRunActive(bool active)
{
    home().runActive = active;
}

int loggedInAccounts()
{
    return home().loggedIn;
}

void setLoggedInAccounts(int count)
{
    home().loggedIn = count;
}

void loginBegins()
{
    setStartEnabled(false);
    // While a run is going on, pause stays as the run left it so the run can still be paused.
    if (!runActive())
        setPauseEnabled(false);
}

void loginFailed()
{
    // A run keeps its own button states; otherwise start follows the account count, e.g. 0
    // disables it and 2 enables it.
    if (!runActive())
        setStartEnabled(loggedInAccounts() > 0);
}

void registerLoginStatusLabel(LoginPanel panel, QLabel *label)
{
    (panel == LoginPanel::Single ? home().singleLoginStatus : home().multiLoginStatus) = label;
}

QLabel *loginStatusLabel(LoginPanel panel)
{
    return (panel == LoginPanel::Single ? home().singleLoginStatus : home().multiLoginStatus).data();
}

int countSuccess()
{
    // Pre-increment, so the first call returns 1.
    return ++home().successCount;
}

int countFinishedLoad()
{
    return ++home().finishedLoads;
}

const DialogAnswerHook &dialogAnswerHook()
{
    return home().answerHook;
}

void setDialogAnswerHook(DialogAnswerHook hook)
{
    home().answerHook = std::move(hook);
}

} // namespace state
