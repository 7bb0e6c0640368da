// Language settings for a language "X" whose text libraries do not exist.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {{1, "X"}, {2, "9"}, {3, "0x0411"}, {0, nullptr}};
