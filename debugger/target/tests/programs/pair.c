/* A library the debuggee loads at run time that brings a library of its
   own along: one load makes two modules. */
int pair_dependency(int value);

__attribute__((noinline, used)) int pair_entry(int value) { return pair_dependency(value) + 1; }
