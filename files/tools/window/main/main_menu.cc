/*
 * Builds the menu bar from constant tables, swaps in the caption texts and adds the code-set
 * popups. The tables tie command ids to text numbers, and both the building and the later
 * replacing of captions walk them. The code-set choice has no variable of its own: choose_code_set
 * moves a check mark, and the chosen_ functions read it back through the main window in the
 * program state. The bar must therefore be attached to that window before a choice can be read.
 */
#include "files/tools/window/main/main_menu.h"

#include <string>

#include "files/tools/filetools.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int32_t kTitleText = 141;
constexpr int32_t kCommandMenuText = 2;
constexpr int32_t kHelpMenuText = 17;
constexpr int32_t kCodeSetPopupText = 323;
constexpr int32_t kCodeSetBarText = 324;
constexpr int32_t kEbcdicPopupText = 368;
// Serves both as the caption of the Unicode popup and as the code-set id 358 that the command
// requests carry.
constexpr int32_t kUnicodePopupText = 358;
constexpr int32_t kBigEndianText = 366;
constexpr int32_t kLittleEndianText = 367;

// One command of the resource: its id, default caption (the mnemonic
// letter between 0x1E and 0x1F) and caption text; 0 marks a separator.
struct ResourceItem {
  uint32_t command;
  const char16_t* caption;
  int32_t text;
};

// The row order is the order on screen, and separators count as positions: the first one stands at
// position 8, after eight commands.
constexpr ResourceItem kCommandMenu[] = {
    {kConvertCommand, u"変換(\x1eV\x1fﾍ)...", 3},      {kLoadCommand, u"ﾛｰﾄﾞ(\x1eL\x1fﾛ)...", 4},
    {kUnloadCommand, u"ｱﾝﾛｰﾄﾞ(\x1eU\x1fｱ)...", 5},   {kBrowseCommand, u"表示(\x1eB\x1fﾋ)...", 6},
    {kPrintCommand, u"印刷(\x1eP\x1fｲ)...", 7},        {kEditCommand, u"編集(\x1eE\x1fｴ)...", 8},
    {kExtendCommand, u"拡張(\x1eX\x1fｶ)...", 9},       {kSortCommand, u"整列(\x1eS\x1fｾ)...", 10},
    {0, nullptr, 0},                                   {kAttributesCommand, u"属性(\x1eA\x1fｿ)...", 11},
    {kRecoverCommand, u"復旧(\x1eR\x1fﾘ)...", 12},     {kReorganizeCommand, u"再編成(\x1eO\x1fｻ)...", 13},
    {0, nullptr, 0},                                   {kCopyCommand, u"複写(\x1eC\x1fｺ)...", 14},
    {kDeleteCommand, u"削除(\x1eD\x1fﾃ)...", 15},      {kMoveCommand, u"移動(\x1eM\x1fﾑ)...", 16},
    {0, nullptr, 0},                                   {kExitCommand, u"終了(\x1eX\x1fｼ)", 1},
};
constexpr ResourceItem kHelpMenu[] = {
    {kHelpContentsCommand, u"目次(\x1eC\x1fﾓ)", 18},
    {0, nullptr, 0},
    {kAboutCommand, u"バージョン情報(\x1eA\x1fｼ)...", 20},
};

// The code-set items: caption text, title suffix text.
struct CodeSetItem {
  uint32_t item;
  int32_t text;
  int32_t title_suffix;
};
constexpr CodeSetItem kCodeSetItems[] = {{kShiftJisItem, 315, 320},
                                         {kEbcdicKanaItem, 316, 321},
                                         {kEbcdicAsciiItem, 317, 322},
                                         {kUnicodeLittleItem, kLittleEndianText, 370},
                                         {kUnicodeBigItem, kBigEndianText, 369}};

ui::MenuHandle popup_of(const ResourceItem* items, size_t count) {
  ui::MenuHandle popup = ui::create_popup_menu();
  for (size_t i = 0; i < count; ++i) {
    if (items[i].command == 0) ui::append_menu(popup, ui::kMenuSeparator, 0, u"");
    else ui::append_menu(popup, ui::kMenuEnabled, items[i].command, items[i].caption);
  }
  return popup;
}

// Finds the items by command id, so the bar alone is enough to reach those inside its popups.
// Separators are skipped because they have no id to look up.
void replace_captions(ui::MenuHandle bar, const ResourceItem* items, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (items[i].command != 0) ui::set_menu_item_text(bar, items[i].command, ui::MenuBy::kCommand, caption(items[i].text));
  }
}

// Null until start-up has recorded the main window and again after its destruction; checked() then
// answers false for any item.
ui::MenuHandle code_set_menu() {
  ui::WindowHandle main = program_state().main_window;
  return main != nullptr ? ui::window_menu(main) : nullptr;
}

bool checked(uint32_t item) {
  ui::MenuHandle menu = code_set_menu();
  uint32_t state = menu != nullptr ? ui::menu_item_state(menu, item, ui::MenuBy::kCommand) : ui::kMenuNoItem;
  // The no-item value is ruled out first, because it is an answer of its own and its bits must not
  // be read as flags.
  return state != ui::kMenuNoItem && (state & ui::kMenuChecked) != 0;
}

// Appends the items in the order of the list, taking their captions from kCodeSetItems; an id that
// table lacks is left out. A first_check of 0 checks nothing, since no item has that id.
ui::MenuHandle items_popup(std::initializer_list<uint32_t> items, int32_t first_check) {
  ui::MenuHandle popup = ui::create_popup_menu();
  for (uint32_t item : items) {
    for (const CodeSetItem& known : kCodeSetItems) {
      if (known.item != item) continue;
      uint32_t flags = static_cast<int32_t>(item) == first_check ? ui::kMenuChecked : ui::kMenuEnabled;
      ui::append_menu(popup, flags, item, caption(known.text));
    }
  }
  return popup;
}

}  // namespace

ui::MenuHandle load_main_menu() {
  ui::MenuHandle bar = ui::create_menu();
  ui::append_menu(bar, ui::kMenuPopup, reinterpret_cast<uintptr_t>(popup_of(kCommandMenu, std::size(kCommandMenu))),
                  u"コマンド(\x1eC\x1fｺ)");
  ui::append_menu(bar, ui::kMenuPopup, reinterpret_cast<uintptr_t>(popup_of(kHelpMenu, std::size(kHelpMenu))),
                  u"ヘルプ(\x1eH\x1fﾍ)");
  return bar;
}

// Must run before build_code_set_menu: Help is addressed by position 1 here, and the inserted
// code-set menu later takes that position.
void replace_main_menu_captions(ui::MenuHandle bar) {
  ui::set_menu_item_text(bar, 0, ui::MenuBy::kPosition, caption(kCommandMenuText));
  ui::set_menu_item_text(bar, 1, ui::MenuBy::kPosition, caption(kHelpMenuText));
  replace_captions(bar, kCommandMenu, std::size(kCommandMenu));
  replace_captions(bar, kHelpMenu, std::size(kHelpMenu));
}

// Reads conversion.bound, so the conversion libraries must have been bound before. Popups are
// built from the inside out, because a parent entry needs the handle of its finished child.
void build_code_set_menu(ui::MenuHandle bar) {
  ui::MenuHandle choices = items_popup({kShiftJisItem}, kShiftJisItem);
  if (japanese_system()) {
    ui::MenuHandle ebcdic = items_popup({kEbcdicKanaItem, kEbcdicAsciiItem}, 0);
    uint32_t state = program_state().conversion.bound == 1 ? ui::kMenuEnabled : ui::kMenuGrayed;
    ui::append_menu(choices, ui::kMenuPopup | state, reinterpret_cast<uintptr_t>(ebcdic), caption(kEbcdicPopupText));
  }
  ui::MenuHandle unicode = items_popup({kUnicodeLittleItem, kUnicodeBigItem}, 0);
  uint32_t state = FU0UNIUS() == 1 ? ui::kMenuEnabled : ui::kMenuGrayed;
  ui::append_menu(choices, ui::kMenuPopup | state, reinterpret_cast<uintptr_t>(unicode), caption(kUnicodePopupText));
  // The extra level makes the bar entry open a popup whose single entry opens the choices, so a
  // reader of the menu has to go down twice.
  ui::MenuHandle above = ui::create_popup_menu();
  ui::append_menu(above, ui::kMenuPopup, reinterpret_cast<uintptr_t>(choices), caption(kCodeSetPopupText));
  // Inserting at position 1 moves Help from 1 to 2.
  ui::insert_menu(bar, 1, ui::kMenuPopup, reinterpret_cast<uintptr_t>(above), caption(kCodeSetBarText));
}

bool is_code_set_item(uint32_t command) {
  for (const CodeSetItem& known : kCodeSetItems) {
    if (known.item == command) return true;
  }
  return false;
}

void choose_code_set(ui::WindowHandle main_window, uint32_t item) {
  ui::MenuHandle menu = ui::window_menu(main_window);
  // An item that is not in the menu must end the call here; otherwise the loop below would clear
  // the present check and set none.
  if (menu == nullptr || ui::menu_item_state(menu, item, ui::MenuBy::kCommand) == ui::kMenuNoItem) return;
  for (const CodeSetItem& known : kCodeSetItems) {
    ui::check_menu_command(menu, known.item, ui::MenuBy::kCommand, known.item == item);
  }
  // Comes after the loop because the two chosen_ functions read the new check marks. Item 605
  // gives texts 358 and 366, hence suffix 369.
  ui::set_window_title(main_window, caption(kTitleText) + u" " +
                                        caption(code_set_title_suffix(chosen_code_set_text(), chosen_byte_order_text())));
}

// Falls back to 315 when nothing is checked or there is no window yet, so callers get a usable id
// in either case. The EBCDIC items are asked about on a Japanese system only, as the menu lacks
// them elsewhere.
int32_t chosen_code_set_text() {
  if (checked(kShiftJisItem)) return 315;
  if (japanese_system() && checked(kEbcdicKanaItem)) return 316;
  if (japanese_system() && checked(kEbcdicAsciiItem)) return 317;
  if (checked(kUnicodeLittleItem) || checked(kUnicodeBigItem)) return kUnicodePopupText;
  return 315;
}

// Little-endian is also the answer for the code sets without a byte order: Shift-JIS gives 367.
int32_t chosen_byte_order_text() { return checked(kUnicodeBigItem) ? kBigEndianText : kLittleEndianText; }

// The byte order matters for 358 alone. Texts 358 and 367 give 370, while 315 and any unknown id
// give 320.
int32_t code_set_title_suffix(int32_t code_set_text, int32_t byte_order_text) {
  switch (code_set_text) {
    case 316: return 321;
    case 317: return 322;
    case kUnicodePopupText: return byte_order_text == kBigEndianText ? 369 : 370;
    default: return 320;
  }
}

}  // namespace filetoolwin
