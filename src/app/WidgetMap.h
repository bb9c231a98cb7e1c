#pragma once
// For scripted runs of the whole program (scripts/screenshots.sh): with
// KESTROV_WIDGET_MAP=<file> set, the program rewrites that file twice a
// second with the on-screen rectangle of every visible button, check box,
// tab, line edit and named widget, so that a script can click them with
// xdotool. Without the variable nothing happens.

namespace app {

void startWidgetMapFromEnvironment();

} // namespace app
