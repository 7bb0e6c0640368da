// The argument vector and the environment of a program to start, made
// before the fork (the child may call nothing that allocates).
#pragma once

namespace dbgtarget {

// The program name, then the words of `parameters` (blank-separated; a
// double-quoted part keeps its blanks), of any length; null-terminated,
// from dbgalloc; null when no memory.
char** tgt_argument_vector(const char* program, const char* parameters);
// The debugger's environment with "QDI_EXECUTION=on" in place of any
// value it had; the debugger's own is left alone.
char** tgt_debuggee_environment();
void tgt_free_vector(char** vector);

}  // namespace dbgtarget
