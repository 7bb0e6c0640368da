// The terminal a debugger shares with a program it starts, as gdb shares
// its own: the program leads a process group of its own, so it may read and
// write the terminal only while its group is the terminal's foreground
// group. The debugger hands the terminal over while the program runs and
// takes it back, with its own terminal modes, when the program stops.
#pragma once

#include <sys/types.h>
#include <termios.h>

namespace platform::os {

// The descriptor (0, 1 or 2) of the calling process's terminal when the
// process is in the terminal's foreground group, or -1: a debugger without
// a terminal, or in the background, has none to share.
int foreground_terminal();

// Makes `group` the terminal's foreground group. Works from a background
// group too, as does write_terminal_modes: SIGTTOU, which the system sends
// a background caller, is held off for the calling thread meanwhile. False
// when the system refuses it (the group is gone).
bool set_terminal_group(int terminal, pid_t group);

// The calling process's own process group.
pid_t own_process_group();

// The terminal's modes (echo, line editing, ...), which the debugger and
// the program each keep for their own turns, as gdb keeps them. False when
// they cannot be read or set.
bool read_terminal_modes(int terminal, termios& modes);
bool write_terminal_modes(int terminal, const termios& modes);

}  // namespace platform::os
