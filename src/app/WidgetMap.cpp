/*
 * Every 500 ms, while the process runs, writes a snapshot of what is on screen to the file named
 * by the environment variable. writeMap walks each visible top-level window and recurses through
 * writeWidget into its child widgets. Each entry is passed to writeRect, which clips it to the
 * visible part and writes one line in global screen coordinates.
 */
#include "app/WidgetMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSaveFile>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace app {
namespace {

const int kRewriteMs = 500;

// One line: name, then x, y, width and height of the part that shows on
// screen and 1 or 0 for enabled, separated by tabs.
void writeRect(QTextStream &out, const QString &name, const QWidget *widget, const QRect &local)
{
    // visibleRegion is in the widget's own coordinates, like local, so the intersection keeps only
    // the part not clipped or covered; a tab scrolled out of a tab bar gives an empty rectangle
    // and no line.
    const QRect shown = local.intersected(widget->visibleRegion().boundingRect());
    if (shown.isEmpty())
        return;
    const QPoint topLeft = widget->mapToGlobal(shown.topLeft());
    // Tabs and line ends in a title or text are turned into spaces so that each entry stays one
    // tab-separated line.
    out << QString(name)
               .replace(QLatin1Char('\t'), QLatin1Char(' '))
               .replace(QLatin1Char('\n'), QLatin1Char(' '))
        << '\t' << topLeft.x() << '\t' << topLeft.y() << '\t' << shown.width() << '\t' << shown.height()
        << '\t' << (widget->isEnabled() ? 1 : 0) << '\n';
}

void writeWidget(QTextStream &out, const QWidget *widget)
{
    // A hidden widget ends the walk for its whole subtree, since its children are never reached.
    if (!widget->isVisible())
        return;
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    // A named button can give two lines, one under its object name and one as class name, colon
    // and text.
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        writeRect(out, widget->objectName(), widget, widget->rect());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            writeRect(out, className + QLatin1Char(':') + button->text(), widget, widget->rect());
    }
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            writeRect(out, QStringLiteral("tab:") + tabs->tabText(i), widget, tabs->tabRect(i));
    }
    for (const QObject *child : widget->children()) {
        if (const auto *childWidget = qobject_cast<const QWidget *>(child))
            writeWidget(out, childWidget);
    }
}

void writeMap(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // never sees half a map; when open fails, nothing is written this round and the next tick
    // tries again.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        writeRect(out, QStringLiteral("window:") + window->windowTitle(), window, window->rect());
        writeWidget(out, window);
    }
    out.flush();
    file.commit();
}

} // namespace

void startWidgetMapFromEnvironment()
{
    const QString path = qEnvironmentVariable("KESTROV_WIDGET_MAP");
    if (path.isEmpty())
        return;
    // Parented to the application and never stopped, so the timer fires until the process ends;
    // the lambda holds its own copy of the path.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [path] { writeMap(path); });
    timer->start(kRewriteMs);
}

} // namespace app
