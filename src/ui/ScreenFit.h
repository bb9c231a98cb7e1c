#pragma once
// Fitting the window and its tables to the screen, as plain rules: the start
// geometry of the main window on a given available screen area, and column
// widths that keep every column of a table in view.

#include <QRect>
#include <QSize>
#include <QVector>

namespace ui {

// The size the main window is designed for.
constexpr int kDesignWidth = 1000;
constexpr int kDesignHeight = 700;

// The design size where it fits the available area, else the available
// width and height where they are smaller; centred in the area.
QRect startWindowGeometry(const QRect &available, const QSize &design = QSize(kDesignWidth, kDesignHeight));

// The design widths where their sum fits into the available width; else
// every width shrunk in proportion, the pixels that rounding leaves spread
// from the first column on, so that the sum is exactly the available width.
// Every column keeps at least one pixel.
QVector<int> fittedColumnWidths(const QVector<int> &design, int available);

} // namespace ui
