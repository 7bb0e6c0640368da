// Strings of the embedded-SQL runtime (English).
#include "platform/os/resource_table.h"

COBPLAT_STRING_TABLE = {
    {0, nullptr},
};
