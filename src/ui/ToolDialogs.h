#pragma once
// The dialogs that the tool-bar tiles open, by tile position.

#include <QString>

class QDialog;
class QWidget;

namespace tool_dialogs {

// Number of tool-bar tiles.
constexpr int kTileCount = 5;

// Creates a new dialog for the tile at the given position (0 introduction,
// 1 cooperation, 2 settings, 3 feedback, 4 about) with the given parent and
// its window title; null for any other position. The caller shows it.
QDialog *create(int tile, QWidget *parent);

} // namespace tool_dialogs
