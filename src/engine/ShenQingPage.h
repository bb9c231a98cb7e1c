#pragma once
// The apply control panel in the main window's side column: the start and
// pause buttons of the trial engine. The panel only forwards clicks; who
// enables and disables the buttons is kept in state/AppState.h, where the
// panel registers them as the process-wide start and pause buttons.

#include <QWidget>

class QPushButton;

class ShenQingPage : public QWidget
{
    Q_OBJECT
public:
    explicit ShenQingPage(QWidget *parent);

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }

signals:
    void sigStartShenqing();
    void sigPauseShenqing();

public slots:
    // An announced login: applying may start.
    void slotLogSucToBtnState();
    void slotStartShenQing();
    void slotPauseShenQing();

private:
    QPushButton *m_startButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
};
