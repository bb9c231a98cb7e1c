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

// The pause combo box's item for a stored pause: the item with that number,
// or the first item when no item matches.
int pauseIndex(int storedSeconds);

// The pause text read as a decimal whole number held to 0 .. 86400 seconds;
// anything else gives 0.
int pauseSeconds(const QString &text);

// A stored flag checks its box only when it is exactly 1.
bool isChecked(int flag);

// The flag that a check box's stateChanged value writes: 0 for unchecked,
// 1 for checked, nothing for any other value.
std::optional<int> flagForState(int state);

} // namespace soft_set
