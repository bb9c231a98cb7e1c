/*
 * Pure arithmetic that fits the main window and table columns into a screen area, without touching
 * any widget.
 */
#include "ui/ScreenFit.h"

#include <algorithm>

namespace ui {

QRect startWindowGeometry(const QRect &available, const QSize &design)
{
    const QSize size = design.boundedTo(available.size());
    // An area of 1366×650 with the 1000×700 design gives 1000×650, placed at x 183 and y 0.
    return QRect(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2, size.width(), size.height());
}

QVector<int> fittedColumnWidths(const QVector<int> &design, int available)
{
    qint64 total = 0;
    for (int width : design)
        total += width;
    if (total <= available || design.isEmpty())
        return design;
    const int columns = design.size();
    available = std::max(available, columns);
    QVector<int> widths(columns);
    int used = 0;
    for (int i = 0; i < columns; ++i) {
        widths[i] = std::max(1, int(qint64(design[i]) * available / total));
        used += widths[i];
    }
    for (int i = 0; used < available; i = (i + 1) % columns, ++used)
        ++widths[i];
    // Flooring plus the one-pixel minimum can overshoot: {1000,1,1} into 10 gives 9,1,1, so
    // columns already at 1 are skipped from the last backwards and the first drops to 8.
    for (int i = columns - 1; used > available; i = (i + columns - 1) % columns) {
        if (widths[i] > 1) {
            --widths[i];
            --used;
        }
    }
    return widths;
}

} // namespace ui
