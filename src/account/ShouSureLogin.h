#pragma once
// The manual login confirmation panel in the main window's side column: one
// button by which the user declares that a login completed by hand in a
// shown web page has succeeded although the program did not recognise it.

#include <QWidget>

class QPushButton;

class ShouSureLogin : public QWidget
{
    Q_OBJECT
public:
    explicit ShouSureLogin(QWidget *parent);

    QPushButton *sureButton() const { return m_sureButton; }

public slots:
    // Enables the start button and turns a logging-in status label of either
    // login page into the logged-in text. Nothing is announced.
    void slotSureLoginSucess();

private:
    QPushButton *m_sureButton = nullptr;
};
