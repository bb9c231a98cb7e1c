#pragma once
// The shared message routines: a modal message dialog, a non-modal message
// window, a choice dialog and two small styling routines. Plain functions,
// usable before the main window exists.

#include "state/AppState.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace msg {

// Modal box with one "确定" button; returns exec()'s result (0).
int showMessage(const QString &caption, const QString &text, QWidget *parent);
// Same box, shown without waiting; returns the box, which deletes itself
// when closed.
QWidget *showMessageWindow(const QString &caption, const QString &text, QWidget *parent);
// The icon of a choice box; the values are QMessageBox::Icon's.
enum class Icon { None = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };

// Modal box with an icon and one button per entry; returns the index of the
// pressed button.
int showChoice(Icon icon, const QString &caption, const QString &text, const QStringList &buttons);

void setDialogButtonStyle(QWidget *button, const QSize &size);
void setWindowBackground(QWidget *widget, int red, int green, int blue);

// Test hook: when set, the modal routines do not show a box; the hook gets
// the caption, the text and the button texts and returns the answer. It is
// kept in the state home (state::dialogAnswerHook).
using AnswerHook = state::DialogAnswerHook;
void setAnswerHook(AnswerHook hook);

} // namespace msg
