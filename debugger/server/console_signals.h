// The server's answer to SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed
// terminal): while a connection is being served it says so and keeps
// running; otherwise the signal's default action ends it. The signals are
// blocked in every thread and taken by a thread of their own, so the answer
// may print and read the count safely.
#pragma once

#include <atomic>
#include <cstdint>

namespace dbgserver {

// Blocks the signals in the calling thread (before any other starts, so
// that every thread inherits the mask) and starts the thread that takes them.
bool handle_console_signals(const std::atomic<uint32_t>& active_connections);

}  // namespace dbgserver
