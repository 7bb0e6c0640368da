// The process's console: its standard input, output and error handles, the
// terminal behind them, and a console given to a process that has none.
#pragma once

#include <cstdint>

namespace platform::ui {

enum class StandardStream { kInput = 0, kOutput = 1, kError = 2 };

// The handle of a standard stream; -1 when the process has none (closed).
int standard_handle(StandardStream stream);

// Gives every standard stream without a handle the controlling terminal;
// false (system error set) when there is no terminal to give.
bool allocate_console();
// Closes what allocate_console gave.
void free_console();

// One read of up to `count` bytes; false with the system error set.
bool read_handle(int handle, void* buffer, uint32_t count, uint32_t* done);
// Writes every byte; false with the system error set.
bool write_handle(int handle, const void* data, uint32_t count);

// A disk file (a redirected input file), whose position can move back.
bool is_disk_file(int handle);
bool move_back(int handle, uint32_t count);
// A terminal.
bool is_terminal(int handle);

}  // namespace platform::ui
