/*
 * Holds two independent process-wide atomics: each can be read or set from any thread without a
 * lock, but reading both gives no joint snapshot.
 */
#include "files/tools/window/program/owner_window.h"

#include <atomic>

namespace filetoolwin {
namespace {

std::atomic<platform::ui::WindowHandle> owner_window{nullptr};
std::atomic<bool> running{false};

}  // namespace

platform::ui::WindowHandle current_owner_window() { return owner_window.load(); }
void set_current_owner_window(platform::ui::WindowHandle window) { owner_window.store(window); }

bool command_running() { return running.load(); }
void set_command_running(bool running_now) { running.store(running_now); }

}  // namespace filetoolwin
