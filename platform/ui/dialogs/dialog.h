// Dialogs and their controls on the window layer: a dialog is a window built
// from a template (title, controls, menu) whose procedure receives the
// dialog messages; its controls (edit boxes, list boxes, buttons, labels)
// are windows that answer the control messages and tell the dialog of what
// happens to them with command notifications. Everything is message-driven
// and headless: tests (and later a presenter) act as the user through the
// user actions below, which send the messages a user's clicks and keys
// would, and read the controls' state back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui {

// Dialog messages.
inline constexpr uint32_t kActivateMessage = 0x0006;
inline constexpr uint32_t kSetTextMessage = 0x000C;
inline constexpr uint32_t kGetTextMessage = 0x000D;       // first: units of the buffer, second: char16_t*
inline constexpr uint32_t kGetTextLengthMessage = 0x000E;
inline constexpr uint32_t kHelpMessage = 0x0053;
inline constexpr uint32_t kInitDialogMessage = 0x0110;    // second: the dialog's parameter
inline constexpr uint32_t kCommandMessage = 0x0111;       // first: id | notification << 16, second: the control
inline constexpr uint32_t kInitMenuPopupMessage = 0x0117; // second: the popup's position
// A control tells its dialog of a key pressed while it had the focus (after
// the control's own handling): first: the key code, second: the control.
inline constexpr uint32_t kKeyToItemMessage = 0x002E;

// Key codes.
inline constexpr uint32_t kKeyReturn = 0x0D;
inline constexpr uint32_t kKeyUp = 0x26;
inline constexpr uint32_t kKeyDown = 0x28;

// Activation states (first parameter of the activate message).
inline constexpr uintptr_t kInactive = 0;
inline constexpr uintptr_t kActive = 1;

// Edit box messages and notifications.
inline constexpr uint32_t kEditLimitTextMessage = 0x00C5;  // first: characters (0: the default limit)
inline constexpr uint16_t kEditChanged = 0x0300;
inline constexpr uint16_t kEditLostFocus = 0x0200;

// List box messages, results and notifications.
inline constexpr uint32_t kListAddStringMessage = 0x0180;     // second: const char16_t*; result: index
inline constexpr uint32_t kListInsertStringMessage = 0x0181;  // first: index (-1: at the end)
inline constexpr uint32_t kListDeleteStringMessage = 0x0182;  // result: the count left
inline constexpr uint32_t kListResetContentMessage = 0x0184;
inline constexpr uint32_t kListSetSelectionMessage = 0x0186;  // first: index, -1 none
inline constexpr uint32_t kListGetSelectionMessage = 0x0188;  // result: index or kListError
inline constexpr uint32_t kListGetTextMessage = 0x0189;       // first: index, second: char16_t* (room for it)
inline constexpr uint32_t kListGetTextLengthMessage = 0x018A;
inline constexpr uint32_t kListGetCountMessage = 0x018B;
inline constexpr uint32_t kListSetHorizontalExtentMessage = 0x0194;
inline constexpr uint32_t kListGetHorizontalExtentMessage = 0x0193;
inline constexpr intptr_t kListError = -1;
inline constexpr intptr_t kListNoRoom = -2;
inline constexpr uint16_t kListSelectionChanged = 1;

inline constexpr uint32_t kListFindStringExactMessage = 0x01A2;  // first: start (-1: from the top); result: index

// Buttons: the check state of radio buttons and check boxes.
inline constexpr uint32_t kButtonGetCheckMessage = 0x00F0;
inline constexpr uint32_t kButtonSetCheckMessage = 0x00F1;  // first: kUnchecked or kChecked
inline constexpr uintptr_t kUnchecked = 0;
inline constexpr uintptr_t kChecked = 1;
inline constexpr uint16_t kButtonClicked = 0;

// Combo boxes: an edit field over a list; the list messages have their own
// numbers and the same meaning (a selection also sets the field's text).
inline constexpr uint32_t kComboLimitTextMessage = 0x0141;
inline constexpr uint32_t kComboAddStringMessage = 0x0143;
inline constexpr uint32_t kComboDeleteStringMessage = 0x0144;
inline constexpr uint32_t kComboGetCountMessage = 0x0146;
inline constexpr uint32_t kComboGetSelectionMessage = 0x0147;
inline constexpr uint32_t kComboGetTextMessage = 0x0148;
inline constexpr uint32_t kComboGetTextLengthMessage = 0x0149;
inline constexpr uint32_t kComboInsertStringMessage = 0x014A;
inline constexpr uint32_t kComboResetContentMessage = 0x014B;
inline constexpr uint32_t kComboSetSelectionMessage = 0x014E;
inline constexpr uint32_t kComboFindStringExactMessage = 0x0158;
inline constexpr uint32_t kComboShowDropDownMessage = 0x014F;     // first: 1 opens the list, 0 closes it
inline constexpr uint32_t kComboGetDroppedStateMessage = 0x0157;  // 1 while the list is open
inline constexpr uint16_t kComboSelectionChanged = 1;
inline constexpr uint16_t kComboEditChanged = 5;
inline constexpr uint16_t kComboLostFocus = 4;
// The user ended a choice of a line: sent before the field takes the line,
// so the field still holds its previous text.
inline constexpr uint16_t kComboSelectionEndOk = 9;

// Up-down controls: a range and a position shown as the decimal number in
// the buddy (an edit box of the same dialog, no thousands separators).
inline constexpr uint32_t kUpDownSetRangeMessage = 0x046F;     // first: low, second: high (signed)
inline constexpr uint32_t kUpDownGetRangeMessage = 0x0470;     // first: int32_t* low, second: int32_t* high
inline constexpr uint32_t kUpDownSetPositionMessage = 0x0471;  // second: the position; result: the previous one
inline constexpr uint32_t kUpDownGetPositionMessage = 0x0472;  // the buddy's number within the range

// Tab controls: tabs by index, one chosen; a change of the chosen tab by the
// user is told to the dialog with the notify message.
inline constexpr uint32_t kTabGetCountMessage = 0x1304;
inline constexpr uint32_t kTabGetSelectionMessage = 0x130B;
inline constexpr uint32_t kTabSetSelectionMessage = 0x130C;  // first: index; result: the previous one
inline constexpr uint32_t kTabInsertItemMessage = 0x133E;    // first: index, second: const char16_t* (the label)
inline constexpr uint32_t kNotifyMessage = 0x004E;           // second: const NotifyHeader*
inline constexpr int32_t kTabSelectionChanged = -551;

// Progress bars: a range and a position within it.
inline constexpr uint32_t kProgressSetPositionMessage = 0x0402;  // first: the position; result: the previous one
inline constexpr uint32_t kProgressSetRangeMessage = 0x0406;     // first: low, second: high
inline constexpr uint32_t kProgressGetRangeMessage = 0x0407;     // first: 1 the low end, 0 the high end
inline constexpr uint32_t kProgressGetPositionMessage = 0x0408;

struct NotifyHeader {
  WindowHandle from;
  uintptr_t id;
  int32_t code;
};

// Standard command ids of dialogs.
inline constexpr uint32_t kOkCommand = 1;
inline constexpr uint32_t kCancelCommand = 2;

// A check box keeps its check state; each click turns it over.
enum class ControlKind { kButton, kEdit, kListBox, kLabel, kRadioButton, kComboBox, kTab, kProgressBar, kUpDown, kCheckBox };

struct ControlTemplate {
  uint32_t id = 0;
  ControlKind kind = ControlKind::kLabel;
  std::u16string text;
  // A list box takes at most this many lines (0: no limit); one more is
  // refused with kListNoRoom.
  uint32_t capacity = 0;
  // List and combo boxes: lines added are kept in order, without regard to
  // letter case.
  bool sorted = false;
  // Radio buttons: clicking one checks it and clears the others of its group.
  uint32_t group = 0;
  // Edit boxes: a password's text is hidden from presenters (shown_item_text);
  // the program still reads it with the text messages.
  bool password = false;
  // Up-down controls: the id of the edit box showing the position.
  uint32_t buddy = 0;
  // Labels: an icon shown in place of the text (kept by the program while
  // the dialog lives).
  const Icon* icon = nullptr;
};

// A menu command in the popup at `popup` (its position in the menu bar).
struct MenuItemTemplate {
  int popup = 0;
  uint32_t command = 0;
  std::u16string text;
};

// A font's character height in pixels of the screen (96 pixels an inch)
// for its size in points.
inline int32_t pixels_of_points(int32_t points) { return (points * 96 + 36) / 72; }

struct DialogTemplate {
  std::u16string title;
  std::vector<ControlTemplate> controls;
  std::vector<MenuItemTemplate> menu;
  // The captions of the menu bar's popups by their position ("&File"); a
  // popup without one is shown as a numbered "Menu".
  std::vector<std::u16string> menu_popups = {};
  // The font of every control that gets none of its own (kSetFontMessage);
  // an empty face: the layer's.
  WindowFont font = {};
};

using DialogProcedure = WindowProcedure;

// A modeless dialog owned by `owner` (may be null): its controls are made,
// then its procedure gets the init-dialog message with `parameter`. Null
// when the procedure is null.
WindowHandle create_dialog(const DialogTemplate& dialog_template, DialogProcedure procedure, WindowHandle owner,
                           intptr_t parameter);
// A modal dialog: the owner is disabled while the dialog runs its own
// message loop until end_dialog; the result is end_dialog's, or -1 when the
// dialog could not be made or the loop ended.
intptr_t dialog_box(const DialogTemplate& dialog_template, DialogProcedure procedure, WindowHandle owner,
                    intptr_t parameter);
bool end_dialog(WindowHandle dialog, intptr_t result);
// A window's title (a dialog's caption).
bool set_window_title(WindowHandle window, std::u16string_view title);
bool is_dialog(WindowHandle window);
WindowHandle dialog_owner(WindowHandle dialog);
// Delivers a message of the dialog or of one of its controls; false when the
// message is for another window.
bool is_dialog_message(WindowHandle dialog, const Message& message);

// The control of a dialog by its id, or null; a control's id and dialog.
WindowHandle dialog_item(WindowHandle dialog, uint32_t id);
uint32_t control_id(WindowHandle control);
intptr_t send_item_message(WindowHandle dialog, uint32_t id, uint32_t message, uintptr_t first, intptr_t second);
bool set_item_text(WindowHandle dialog, uint32_t id, std::u16string_view text);
std::u16string item_text(WindowHandle dialog, uint32_t id);
// The text as a presenter shows it: a password edit shows one '*' for each
// character.
std::u16string shown_item_text(WindowHandle dialog, uint32_t id);

// Enabled windows take input (enable_window and window_enabled of
// window_parents.h); a disabled dialog or control refuses the user's actions.
// Controls can be hidden and shown with show_window; is_visible tells.

// What a presenter shows of a dialog's controls, read in one go without
// sending messages (the presenter runs on a thread of its own).
struct ControlView {
  WindowHandle window;
  uint32_t id;
  ControlKind kind;
  std::u16string text;  // as shown: a password's characters as '*'
  std::vector<std::u16string> items;
  intptr_t selection;
  bool checked;
  bool dropped;
  WindowFont font = {};  // the control's own font, else its dialog's; an empty face: the layer's
  const IconImage* picture = nullptr;  // a label's icon picture, shown in place of its text
};
std::vector<ControlView> dialog_controls(WindowHandle dialog);
// The dialog a control belongs to; null for a window that is no control.
WindowHandle dialog_of_control(WindowHandle control);

// A list box's lines, for tests and presenters.
std::vector<std::u16string> list_items(WindowHandle dialog, uint32_t id);

// The dialog's menu.
bool check_menu_item(WindowHandle dialog, uint32_t command, bool checked);
bool gray_menu_item(WindowHandle dialog, uint32_t command, bool grayed);
bool menu_item_checked(WindowHandle dialog, uint32_t command);
bool menu_item_grayed(WindowHandle dialog, uint32_t command);
// The dialog's menu commands in the template's order with their states, for
// presenters.
struct DialogMenuView {
  int popup = 0;
  uint32_t command = 0;
  std::u16string text;
  bool checked = false;
  bool grayed = false;
};
std::vector<DialogMenuView> dialog_menu(WindowHandle dialog);
// The captions of the dialog's menu popups by position, as its template
// gave them.
std::vector<std::u16string> dialog_menu_popups(WindowHandle dialog);

// What a user does, as the messages it causes. Each answers false when the
// dialog or control cannot take it (missing, disabled, grayed).
// Clicks a button: the dialog gets the command of the button.
bool click_item(WindowHandle dialog, uint32_t id);
// Picks a line of a list or combo box (-1: none): the selection changes (a
// combo box's field takes the line, and its list closes) and the dialog is
// told.
bool select_list_item(WindowHandle dialog, uint32_t id, intptr_t index);
// Chooses a tab of a tab control: the dialog is told with the notify message.
bool select_tab(WindowHandle dialog, uint32_t id, intptr_t index);
// Puts the focus in an edit box (or a combo box's field) and types the text
// over its contents.
bool type_into_item(WindowHandle dialog, uint32_t id, std::u16string_view text);
// Presses a key in a control: the focus moves to it, the control gets the
// key-down message and its dialog kKeyToItemMessage.
bool press_key(WindowHandle dialog, uint32_t id, uint32_t key);
// Moves the focus to a control (or away from the dialog when `id` is 0): the
// control that had it tells its dialog that it lost the focus.
bool focus_item(WindowHandle dialog, uint32_t id);
// Presses an up-down control's arrow `steps` times (negative: down): the
// buddy shows the new position, kept within the range.
bool spin_item(WindowHandle dialog, uint32_t id, int32_t steps);
// Opens the menu's popup (the dialog is told) and chooses the command.
bool choose_menu_command(WindowHandle dialog, uint32_t command);

}  // namespace platform::ui
