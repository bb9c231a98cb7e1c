#pragma once
// The program ends only by ending the process directly: no window close
// handling, no destructors, no other shutdown work. Log lines still queued
// for the writer thread are lost.

namespace app {

[[noreturn]] void endProcess(int status);

} // namespace app
