/* A library whose constructor ends the process before the program's entry
   point is reached. */
#include <unistd.h>

__attribute__((constructor)) static void end_early(void) { _exit(9); }

int ending_constructor_linked(void) { return 1; }
