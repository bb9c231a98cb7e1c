#pragma once
// The passed page, second tab of the main window: the options of the watch
// over every logged-in account's passed applications (fetch on or off, the
// period, message window, sound), one passed-list fetcher per account,
// started one account after another as their logins go through, and the
// table of the passed products found since the program started. Every new
// product is announced with a tone (when the sound option is on) and, when
// chosen, a message window. A double click on a product link opens it in the
// desktop's browser.

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class ThroughWebview;

class ThroughPage : public QWidget
{
    Q_OBJECT
public:
    explicit ThroughPage(QWidget *parent);

    QTableWidget *table() const { return m_table; }
    QCheckBox *fetchBox() const { return m_fetchBox; }
    QLineEdit *intervalEdit() const { return m_intervalEdit; }
    QCheckBox *popupBox() const { return m_popupBox; }
    QCheckBox *soundBox() const { return m_soundBox; }
    // "上次获取:… 下次获取:…" for every fetcher together.
    QLabel *fetchTimesLabel() const { return m_fetchTimesLabel; }
    // Accounts still waiting for their fetcher's login, by name.
    QMap<QString, QString> loginQueue() const { return m_loginQueue; }
    // Every fetcher created so far, oldest first. They are never stopped.
    QList<ThroughWebview *> fetchers() const { return m_fetchers; }

    // What sounds the announcement tone; platform::beep unless replaced.
    void setBeeper(std::function<void()> beeper);

public slots:
    void slotSendSucessToThrough(QMap<QString, QString> userpasswdMap);
    void slotLoginSucess(QString username, QString passwd);
    void slotSucessThroughSource(QString username, QString source);
    void slotDlqNum(int value);
    void slotDlqTishi(int value);
    void slotDlqSound(int value);
    void slotDlqSeconds(QString seconds);
    void slotTableDoubleClicked(QModelIndex index);
    // Shows the fetchers' last and next fetch times.
    void slotShowFetchTimes();

private:
    void buildTable();
    void startNextFetcher();
    void appendRow(const QString &username, const QString &title, const QString &link, const QString &status);
    void showAnnouncement(const QString &title);
    void applyPeriodToFetchers();

    QMap<QString, QString> m_loginQueue;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_fetchBox = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QCheckBox *m_popupBox = nullptr;
    QCheckBox *m_soundBox = nullptr;
    QLabel *m_fetchTimesLabel = nullptr;
    // Lets the typing of a period settle before running fetchers take it.
    QTimer *m_periodSettle = nullptr;
    QList<ThroughWebview *> m_fetchers;
    // Open message windows and the place each holds.
    QList<QPair<QPointer<QWidget>, int>> m_popups;
    std::function<void()> m_beeper;
};
