// Stand-in of the definition editor's English message library: the labels,
// button texts and titles of its dialog (at most 29 bytes each) and the
// open-file dialog's file-type filter (text 13, at most 59 bytes, its parts
// separated by blanks).
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, "Server name"},
    {2, "Host name"},
    {3, "LD name"},
    {4, "Server LD name"},
    {5, "LD translation"},
    {6, "LD translations"},
    {7, "ADD"},
    {8, "DELETE"},
    {9, "OK"},
    {10, "CANCEL"},
    {11, "HELP"},
    {12, "CLIENT DEFINITION"},
    {13, "Definition(*.ini) *.ini All(*.*) *.*"},
    {14, "Set Information"},
    {15, "LD Information"},
    {16, "ADD"},
    {17, "DELETE"},
    {100, "Open a definition file"},
    {0, nullptr},
};
