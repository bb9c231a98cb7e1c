#pragma once
// Process-wide state of the apply engine shared by several pages: the stop
// request of a run and the start and pause buttons of the apply control
// panel. GUI thread only.
//
// The control panel registers its two buttons when it is built; the login
// pages, the manual login confirmation and the trial engine enable and
// disable them through the functions below. Until a panel exists (or after
// it is gone) the button functions do nothing.

class QPushButton;

namespace engine {

// The pause flag of the trial engine; false at start-up.
bool stopRequested();
void setStopRequest(bool requested);

// Called once by the apply control panel with its two buttons.
void registerApplyButtons(QPushButton *start, QPushButton *pause);
// The registered buttons, or null.
QPushButton *startButton();
QPushButton *pauseButton();

void setStartEnabled(bool enabled);
void setPauseEnabled(bool enabled);

// Whether a run is going on; set by the trial engine for the run's length.
bool runActive();
void setRunActive(bool active);
// How many accounts the trial engine can apply with; set by the engine
// whenever logins hand it clients.
int loggedInAccounts();
void setLoggedInAccounts(int count);

// The buttons around a login on a login page. A login that begins disables
// start, and pause too unless a run is going on; a login that failed leaves
// a run's buttons alone and otherwise enables start again when some account
// is logged in.
void loginBegins();
void loginFailed();

} // namespace engine
