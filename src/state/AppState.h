#pragma once
// The one home of the program's process-wide state, shared by the pages of
// several folders (logins, trial engine, passed list, main window):
//   - the settings holder (published by ConfigSk itself when it is created),
//   - the already-applied list (engine/AppliedList.h keeps its rules),
//   - the stop request of the apply run,
//   - the start and pause buttons of the apply control panel,
//   - the status labels of the single and multi login panels,
//   - the number of successful applications of this process.
// The main window fills it in start-up order: settings holder, database,
// then the panels register their buttons and labels as they are built.
// Until a button or label is registered (or after it is gone) the functions
// that use it do nothing or return null. GUI thread only.

class ConfigSk;
class QLabel;
class QPushButton;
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

// The login panels' status labels.
enum class LoginPanel { Single, Multi };
void registerLoginStatusLabel(LoginPanel panel, QLabel *label);
QLabel *loginStatusLabel(LoginPanel panel);

// Counts one more successful application and returns the new count.
int countSuccess();

} // namespace state
