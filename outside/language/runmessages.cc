// Texts of the runtime's numbered messages (English).
#include "platform/os/resource_table.h"

COBPLAT_MESSAGE_TABLE = {
    {0, nullptr},
};
