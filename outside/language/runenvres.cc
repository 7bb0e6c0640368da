// The installed language: English, suffix "E".
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, "E"},
    {2, "1"},
    {3, "0x0409"},
    {0, nullptr},
};
