#pragma once

namespace app {

// The program's entry point: single instance, crash reports, debug log,
// style sheet, main window, event loop.
int run(int argc, char *argv[]);

} // namespace app
