// The main window's menu: the Command and Help menus of the resource (their
// Japanese captions are the defaults, replaced at start by caption texts),
// the code-set menu built at start, and the code-set choice, which is kept
// only in the check marks of that menu.
#pragma once

#include <cstdint>

#include "platform/ui/menus/menu.h"

namespace filetoolwin {

// Menu commands of the main window.
enum MainCommand : uint32_t {
  kRecoverCommand = 101,
  kLoadCommand = 102,
  kUnloadCommand = 103,
  kAttributesCommand = 104,
  kBrowseCommand = 105,
  kEditCommand = 106,
  kPrintCommand = 107,
  kSortCommand = 108,
  kReorganizeCommand = 109,
  kConvertCommand = 110,
  kCopyCommand = 111,
  kDeleteCommand = 112,
  kMoveCommand = 113,
  kExtendCommand = 114,
  kAboutCommand = 211,
  kExitCommand = 214,
  kHelpContentsCommand = 221,
};

// Code-set items.
inline constexpr uint32_t kShiftJisItem = 600;
inline constexpr uint32_t kEbcdicKanaItem = 601;
inline constexpr uint32_t kEbcdicAsciiItem = 602;
inline constexpr uint32_t kUnicodeLittleItem = 604;
inline constexpr uint32_t kUnicodeBigItem = 605;

// The menu bar of the resource, with its default captions.
platform::ui::MenuHandle load_main_menu();
// Replaces the resource's captions by the caption texts.
void replace_main_menu_captions(platform::ui::MenuHandle bar);
// Builds the code-set menu and inserts it between the Command and Help
// menus: Shift-JIS checked; the EBCDIC popup on a Japanese system only,
// grayed without the conversion library; the Unicode popup, grayed when the
// system has no Unicode conversions.
void build_code_set_menu(platform::ui::MenuHandle bar);

bool is_code_set_item(uint32_t command);
// Checks the chosen item (when the menu holds it), unchecks the others and
// sets the title to caption text 141 and the code set's title suffix.
void choose_code_set(platform::ui::WindowHandle main_window, uint32_t item);

// The choice as the command requests take it: the code-set text id (315,
// 316, 317 or 358) and the Unicode byte-order id (366 big-endian, else 367).
int32_t chosen_code_set_text();
int32_t chosen_byte_order_text();
// The title suffix text of the chosen code set (320, 321, 322, 369, 370).
int32_t code_set_title_suffix(int32_t code_set_text, int32_t byte_order_text);

}  // namespace filetoolwin
