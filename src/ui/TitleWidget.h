#pragma once
// The title bar of the frameless main window: the window title in white and
// the minimise and close picture buttons.

#include <QWidget>

class QLabel;
class PushButton2;

class TitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TitleWidget(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const;

signals:
    void sigShowMin();

public slots:
    // Ends the process at once with status -1: no confirmation, no shutdown work.
    void slotCloseApp();

private:
    QLabel *m_titleLabel;
};
