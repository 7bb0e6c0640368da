// The installed language: its suffix, number and identifier, fixed when the
// runtime is built (COBRT_LANGUAGE).
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, COBRT_LANGUAGE_SUFFIX},
    {2, COBRT_LANGUAGE_NUMBER},
    {3, COBRT_LANGUAGE_IDENTIFIER},
    {0, nullptr},
};
