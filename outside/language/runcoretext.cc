// Strings of the runtime's windows and dialogs (English).
#include "platform/os/resource_table.h"

COBPLAT_STRING_TABLE = {
    {0, nullptr},
};
