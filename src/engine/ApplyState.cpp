/*
 * Keeps the engine's shared flags, the account count and the two registered buttons in one
 * function-local static reached through state(), so every function here reads and writes the same
 * object. The buttons are held as QPointer, so once a registered button is destroyed the getters
 * return null and the enable helpers do nothing.
 */
#include "engine/ApplyState.h"

#include <QPointer>
#include <QPushButton>

namespace engine {

namespace {

struct ApplyState
{
    bool stop = false;
    bool runActive = false;
    int loggedIn = 0;
    QPointer<QPushButton> start;
    QPointer<QPushButton> pause;
};

ApplyState &state()
{
    // Built on first use, with stop and runActive false and loggedIn 0.
    static ApplyState s;
    return s;
}

} // namespace

bool stopRequested()
{
    return state().stop;
}

void setStopRequest(bool requested)
{
    state().stop = requested;
}

void registerApplyButtons(QPushButton *start, QPushButton *pause)
{
    state().start = start;
    state().pause = pause;
}

QPushButton *startButton()
{
    return state().start.data();
}

QPushButton *pauseButton()
{
    return state().pause.data();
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
    return state().runActive;
}

void setRunActive(bool active)
{
    state().runActive = active;
}

int loggedInAccounts()
{
    return state().loggedIn;
}

void setLoggedInAccounts(int count)
{
    state().loggedIn = count;
}

void loginBegins()
{
    setStartEnabled(false);
    // With a run going on, pause keeps whatever state the run gave it.
    if (!runActive())
        setPauseEnabled(false);
}

void loginFailed()
{
    // Example: with no run and a count of 0, start stays disabled, while a count of 2 enables it
    // again.
    if (!runActive())
        setStartEnabled(loggedInAccounts() > 0);
}

} // namespace engine
