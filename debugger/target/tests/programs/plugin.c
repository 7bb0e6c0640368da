/* A library the debuggee loads and unloads at run time. */
__attribute__((noinline, used)) int plugin_entry(int value) { return value * 2; }
