// Stand-in of the file utility's caption library: captions, labels and
// the formats (printf fields) the utility fills.
#include "platform/os/resource_table.h"

COBPLAT_STRING_TABLE = {
    {81, "SORT KEY"},
    {84, "EXTEND"},
    {85, "BROWSE OPTION"},
    {100, "CONVERSION ITEMS"},
    {141, "COBOL FILE UTILITY"},
    {230, "OUTPUT FILE"},
    {267, "OUTPUT FILE"},
    {297, "the prime key"},
    {298, "alternate key %d"},
    {299, "an alternate key"},
    {300, "ARGUMENT"},
    {301, "INPUT FILE ATTRIBUTES"},
    {302, "INPUT FILE ATTRIBUTES (TEXT LEFT OVER)"},
    {303, "OUTPUT FILE ATTRIBUTES"},
    {304, "OUTPUT FILE ATTRIBUTES (TEXT LEFT OVER)"},
    {305, "KEY INFORMATION"},
    {306, "OUTPUT FILE NAME"},
    {355, "The file manager lock for %s could not be taken (%u)."},
    {356, "The file manager lock was left by a program that ended; the operation was not done."},
    {0, nullptr},
};
