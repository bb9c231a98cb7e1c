#pragma once
// The "有奖参与" page: once a day the user clicks one of two mood buttons.
// A click needs a mailbox of a supported provider with its password; the
// first click of a day is counted (number of days and date of the last
// click go to the settings). The mailbox is stored whenever the page closes,
// the address as base64 text and the password protected. No mail is sent.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CJiangX : public QDialog
{
    Q_OBJECT
public:
    explicit CJiangX(QWidget *parent);

public slots:
    void slotSaveMailCheck(int state);
    // Both mood buttons count alike; the key only tells which one it was.
    void slotTurnPage(const QString &key);
    void slotMailUse();
    // Escape closes the page like any other close request.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildMoodRow();

    QLineEdit *m_addressEdit = nullptr;
    QLineEdit *m_passwdEdit = nullptr;
    QCheckBox *m_saveCheck = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_smtpButton = nullptr;
};
