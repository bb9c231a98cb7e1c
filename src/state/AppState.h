#pragma once
// The one home of the program's process-wide state, shared by the pages of
// several folders (logins, trial engine, passed list, main window):
//   - the settings holder (published by ConfigSk itself when it is created),
//   - the already-applied list (engine/AppliedList.h keeps its rules),
//   - the stop request of the apply run,
//   - the start and pause buttons of the apply control panel, whether a run
//     is going on and how many accounts it can apply with,
//   - the status labels of the single and multi login panels,
//   - the number of successful applications of this process,
//   - the number of finished page loads of the account web clients,
//   - the answer hook of the message dialogs (set by tests only).
// The main window fills it in start-up order: settings holder, database,
// then the panels register their buttons and labels as they are built.
// Until a button or label is registered (or after it is gone) the functions
// that use it do nothing or return null. GUI thread only.

#include <functional>

class ConfigSk;
class QLabel;
class QPushButton;
class QString;
class QStringList;

namespace state {

// The settings holder; null before it is created.
ConfigSk *settings();
// The process-wide already-applied list.
QStringList &appliedList();

// The pause flag of the apply run; false at start-up.
bool stopRequested();
void setStopRequest(bool requested);

// Called once by the apply control panel with its two buttons.
void registerApplyButtons(QPushButton *start, QPushButton *pause);
// The registered buttons, or null.
QPushButton *startButton();
QPushButton *pauseButton();
void setStartEnabled(bool enabled);
void setPauseEnabled(bool enabled);

// Whether an apply run is going on; set by the run for its length.
bool runActive();
void setRunActive(bool active);
// How many accounts the apply run can apply with; set by the run whenever
// logins hand it clients.
int loggedInAccounts();
void setLoggedInAccounts(int count);

// The buttons around a login on a login panel. A login that begins disables
// start, and pause too unless a run is going on; a login that failed leaves
// a run's buttons alone and otherwise enables start again when some account
// is logged in.
void loginBegins();
void loginFailed();

// The login panels' status labels.
enum class LoginPanel { Single, Multi };
void registerLoginStatusLabel(LoginPanel panel, QLabel *label);
QLabel *loginStatusLabel(LoginPanel panel);

// Counts one more successful application and returns the new count.
int countSuccess();

// Counts one more finished page load of any account's web client (the debug
// log numbers them) and returns the new count.
int countFinishedLoad();

// When set, the modal message routines (ui/MessageDialogs) do not show a box:
// the hook gets the caption, the text and the button texts and returns the
// answer. Set by tests through msg::setAnswerHook; empty in the program.
using DialogAnswerHook =
    std::function<int(const QString &caption, const QString &text, const QStringList &buttons)>;
const DialogAnswerHook &dialogAnswerHook();
void setDialogAnswerHook(DialogAnswerHook hook);

} // namespace state
