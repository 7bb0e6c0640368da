// A text library with known strings for the language service's tests.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {{7, "CONSOLE OF THE RUN UNIT"}, {0, nullptr}};
