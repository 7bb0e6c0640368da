/*
 * Maps a desktop key value to the layer's key code in two stages, contiguous runs by arithmetic
 * and scattered keys by a table, and tells which of those codes also type a control character. The
 * second function takes the result of the first, not a GDK value, and both use 0 for "none".
 */
#include "platform/ui/gtk/key_codes.h"

#include <gdk/gdkkeysyms.h>

#include <iterator>

namespace platform::ui::screen {
namespace {

struct KeyRow {
  uint32_t keyval;
  uint32_t code;
};

// Each GDK value appears once, so the order of the rows does not matter. Several values may share
// a code: Return and the keypad's Enter both give 0x0D, and left and right Shift both give 0x10.
constexpr KeyRow kKeys[] = {
    {GDK_KEY_BackSpace, 0x08}, {GDK_KEY_Tab, 0x09},       {GDK_KEY_ISO_Left_Tab, 0x09}, {GDK_KEY_Return, 0x0D},
    {GDK_KEY_KP_Enter, 0x0D},  {GDK_KEY_Escape, 0x1B},    {GDK_KEY_space, 0x20},        {GDK_KEY_Page_Up, 0x21},
    {GDK_KEY_KP_Page_Up, 0x21}, {GDK_KEY_Page_Down, 0x22}, {GDK_KEY_KP_Page_Down, 0x22}, {GDK_KEY_End, 0x23},
    {GDK_KEY_KP_End, 0x23},    {GDK_KEY_Home, 0x24},      {GDK_KEY_KP_Home, 0x24},      {GDK_KEY_Left, 0x25},
    {GDK_KEY_KP_Left, 0x25},   {GDK_KEY_Up, 0x26},        {GDK_KEY_KP_Up, 0x26},        {GDK_KEY_Right, 0x27},
    {GDK_KEY_KP_Right, 0x27},  {GDK_KEY_Down, 0x28},      {GDK_KEY_KP_Down, 0x28},      {GDK_KEY_Insert, 0x2D},
    {GDK_KEY_KP_Insert, 0x2D}, {GDK_KEY_Delete, 0x2E},    {GDK_KEY_KP_Delete, 0x2E},    {GDK_KEY_Shift_L, 0x10},
    {GDK_KEY_Shift_R, 0x10},   {GDK_KEY_Control_L, 0x11}, {GDK_KEY_Control_R, 0x11},    {GDK_KEY_Alt_L, 0x12},
    {GDK_KEY_Alt_R, 0x12},     {GDK_KEY_KP_Add, 0x6B},    {GDK_KEY_KP_Subtract, 0x6D},  {GDK_KEY_plus, 0xBB},
    {GDK_KEY_minus, 0xBD},
};

}  // namespace

uint32_t key_code_of(uint32_t keyval) {
  // Both cases of a letter give the capital's code, so Shift does not change it: c is 2 past a,
  // and 'A' + 2 is 'C'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return keyval - GDK_KEY_a + 'A';
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return keyval - GDK_KEY_A + 'A';
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return keyval - GDK_KEY_0 + '0';
  // F1 to F12 are consecutive on both sides: F5 is 4 past F1 and gives 0x74.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return keyval - GDK_KEY_F1 + 0x70;
  for (const KeyRow& row : kKeys) {
    if (row.keyval == keyval) return row.code;
  }
  return 0;
}

char16_t control_character_of(uint32_t key_code) {
  switch (key_code) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B: return static_cast<char16_t>(key_code);
    default: return 0;
  }
}

}  // namespace platform::ui::screen
