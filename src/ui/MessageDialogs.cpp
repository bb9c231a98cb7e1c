/*
 * Shows message boxes. showMessage and showChoice run modal boxes, unless a test answer hook is
 * set in state; in that case the hook's return value is the answer and no box is made.
 * showMessageWindow shows a non-modal box that deletes itself once closed. Every modal box passes
 * through armAutoClose, which does nothing unless the environment variable holds an integer.
 */
#include "ui/MessageDialogs.h"

#include <QCursor>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace msg {
namespace {

const char kStyle[] = "background-color:white";

QMessageBox *buildMessageBox(const QString &caption, const QString &text, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(caption);
    box->setStyleSheet(QString::fromLatin1(kStyle));
    box->setText(text);
    box->addButton(QStringLiteral("确定"), QMessageBox::ActionRole);
    return box;
}

// For runs of the whole program under test: KESTROV_DIALOG_AUTOCLOSE=<ms>
// echoes every modal box to standard error and presses its first button
// after that many milliseconds, so that no scripted run hangs on a box.
void armAutoClose(QMessageBox *box)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KESTROV_DIALOG_AUTOCLOSE", &ok);
    if (!ok)
        return;
    std::fprintf(stderr, "[dialog] %s\t%s\n", box->windowTitle().toUtf8().constData(),
                 box->text().toUtf8().constData());
    std::fflush(stderr);
    // A negative delay is taken as zero, and the timer is tied to the box, so it cannot fire after
    // the box is gone.
    QTimer::singleShot(ms < 0 ? 0 : ms, box, [box] {
        const auto buttons = box->buttons();
        if (!buttons.isEmpty())
            buttons.first()->click();
        else
            box->done(0);
    });
}

} // namespace

void setAnswerHook(AnswerHook hook)
{
    state::setDialogAnswerHook(std::move(hook));
}

int showMessage(const QString &caption, const QString &text, QWidget *parent)
{
    // The hook gets the single button text, so its answer stands for that one button.
    if (state::dialogAnswerHook())
        return state::dialogAnswerHook()(caption, text, {QStringLiteral("确定")});
    QMessageBox *box = buildMessageBox(caption, text, parent);
    armAutoClose(box);
    const int result = box->exec();
    // Deleted here because the box has a parent and would otherwise live as long as that parent.
    delete box;
    return result;
}

QWidget *showMessageWindow(const QString &caption, const QString &text, QWidget *parent)
{
    QMessageBox *box = buildMessageBox(caption, text, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

int showChoice(Icon icon, const QString &caption, const QString &text, const QStringList &buttons)
{
    if (state::dialogAnswerHook())
        return state::dialogAnswerHook()(caption, text, buttons);
    // Made with no parent and a fixed-size dialog frame; the Icon value is cast straight to
    // QMessageBox::Icon, so the two enums' numbers must match.
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), caption, text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QList<QAbstractButton *> added;
    for (const QString &label : buttons) {
        QPushButton *b = box.addButton(label, QMessageBox::ActionRole);
        // The first button becomes the default, so Enter picks index 0.
        if (added.isEmpty())
            box.setDefaultButton(b);
        added.append(b);
    }
    // Only a lone button is made the escape button; with several, Escape is left to QMessageBox's
    // own handling.
    if (added.size() == 1)
        box.setEscapeButton(added.first());
    armAutoClose(&box);
    box.exec();
    // The answer is the clicked button's index in buttons, e.g. 1 for the second one, and -1 when
    // no added button was clicked.
    return added.indexOf(box.clickedButton());
}

void setDialogButtonStyle(QWidget *button, const QSize &size)
{
    button->setFixedSize(size);
    button->setObjectName(QStringLiteral("okButton"));
    button->setCursor(QCursor(Qt::PointingHandCursor));
    button->setFocusPolicy(Qt::NoFocus);
}

void setWindowBackground(QWidget *widget, int red, int green, int blue)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    widget->setPalette(palette);
}

} // namespace msg
