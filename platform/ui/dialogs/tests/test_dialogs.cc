// A resource library with one dialog, for the tests of the dialog layer.
#include "platform/os/libraries/resource_table.h"

namespace {

const COBPLAT_DIALOG_CONTROL kControls[] = {
    {10, "LISTBOX", "", 2},
    {11, "EDIT", "start", 0},
    {12, "SPINNER", "a kind the layer does not know", 0},
    {1, "BUTTON", "OK", 0},
    {0, nullptr, nullptr, 0},
};
const COBPLAT_DIALOG_MENU_ITEM kMenu[] = {
    {0, 100, "First"},
    {1, 200, "Second"},
    {-1, 0, nullptr},
};

}  // namespace

COBPLAT_DIALOG_TABLE = {
    {7, "Seven", kControls, kMenu},
    {0, nullptr, nullptr, nullptr},
};
