#pragma once
// The rules of the function settings dialog that need no widget: which pause
// the combo box shows, how a pause text becomes a number, how a stored flag
// becomes a check state and how a check state becomes a stored flag.

#include <QString>
#include <QStringList>
#include <optional>

namespace soft_set {

// The offered pauses between two applications: "3" to "12".
QStringList pauseItems();

// What the pause combo box shows for a stored pause: the index of the item
// with that number, or -1 with the number as the edited text when no item
// matches (a pause typed earlier), or the first item for a pause below one
// second, which is no usable pause.
struct PauseChoice
{
    int index;
    QString text;
};
PauseChoice pauseChoice(int storedSeconds);

// The pause text read as a decimal whole number; anything else gives 0.
int pauseSeconds(const QString &text);

// A stored flag checks its box only when it is exactly 1.
bool isChecked(int flag);

// The flag that a check box's stateChanged value writes: 0 for unchecked,
// 1 for checked, nothing for any other value.
std::optional<int> flagForState(int state);

} // namespace soft_set
