// Dialogs and controls: the state of each lives in the layer's own tables,
// keyed by the window handle; the windows themselves are ordinary windows
// of two classes the layer registers, whose procedures forward to the
// dialog procedure or answer the control messages. No lock is held while a
// procedure runs, so procedures may send messages to one another.

#include "platform/ui/dialogs/dialog.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

constexpr char16_t kDialogClass[] = u"CobplatDialog";
constexpr char16_t kControlClass[] = u"CobplatControl";
constexpr size_t kDefaultEditLimit = 30000;
const char kLayerInstance = 0;  // the instance the layer's classes are registered with

// One structure serves every kind of control, and each kind uses only some fields: items and
// selection belong to lists, combo boxes and tabs, while the range and position are shared by
// progress bars and up-down controls.
struct Control {
  WindowHandle dialog = nullptr;
  uint32_t id = 0;
  ControlKind kind = ControlKind::kLabel;
  std::u16string text;
  size_t limit = kDefaultEditLimit;
  uint32_t capacity = 0;
  bool sorted = false;
  uint32_t group = 0;
  bool password = false;
  uint32_t buddy = 0;
  uintptr_t check = kUnchecked;
  intptr_t range_low = 0;
  intptr_t range_high = 100;
  intptr_t position = 0;
  std::vector<std::u16string> items;
  intptr_t selection = kListError;
  intptr_t horizontal_extent = 0;
  bool dropped = false;  // a combo box's list is open
  std::optional<WindowFont> font;  // kSetFontMessage
  const Icon* icon = nullptr;
};

struct MenuItem {
  int popup;
  uint32_t command;
  std::u16string text;
  bool checked = false;
  bool grayed = false;
};

struct Dialog {
  DialogProcedure procedure = nullptr;
  WindowHandle owner = nullptr;
  // In template order. A control destroyed on its own stays in this list, so readers look each
  // handle up in the control table and skip those that are gone.
  std::vector<WindowHandle> controls;
  std::vector<MenuItem> menu;
  std::vector<std::u16string> menu_popups;
  WindowFont font;
  // Set by end_dialog() and polled by the loop in dialog_box(); the window itself lives on until
  // that loop destroys it.
  bool ended = false;
  intptr_t result = 0;
};

struct Tables {
  // Guards both maps. It is not recursive, so code holding it must not send a message or call a
  // helper that locks again.
  std::mutex mutex;
  std::map<WindowHandle, Dialog> dialogs;
  std::map<WindowHandle, Control> controls;
};

Tables& tables() {
  // Never deleted, so windows destroyed late in the program's exit still find their tables.
  static Tables* instance = new Tables();
  return *instance;
}

// Runs `work` on the control's state under the tables' lock; nothing when
// the window is no control.
template <typename Work>
auto with_control(WindowHandle window, Work work) -> std::optional<decltype(work(std::declval<Control&>()))> {
  // The work must return a value, since std::optional<void> does not exist; that is why some
  // callers end in "return 0". It must also not send messages or call another locking helper, or
  // the thread would wait on its own lock.
  std::lock_guard guard(tables().mutex);
  auto found = tables().controls.find(window);
  if (found == tables().controls.end()) return std::nullopt;
  return work(found->second);
}

template <typename Work>
auto with_dialog(WindowHandle window, Work work) -> std::optional<decltype(work(std::declval<Dialog&>()))> {
  // The same rules hold here as in with_control(): return a value, and neither lock nor send from
  // inside the work.
  std::lock_guard guard(tables().mutex);
  auto found = tables().dialogs.find(window);
  if (found == tables().dialogs.end()) return std::nullopt;
  return work(found->second);
}

// The control's own font, else its dialog's (the tables' lock held).
const WindowFont* font_in_force(const Control& control) {
  // The fallback is static because the function returns a pointer. The other two results point
  // into the tables and last only as long as the entry they come from.
  static const WindowFont kLayerFont;
  if (control.font) return &*control.font;
  auto dialog = tables().dialogs.find(control.dialog);
  return dialog != tables().dialogs.end() ? &dialog->second.font : &kLayerFont;
}

void notify(WindowHandle dialog, uint32_t id, uint16_t notification, WindowHandle control) {
  // The id takes the low 16 bits and the notification the high 16: id 5 with notification 2 gives
  // 0x00020005. An id above 0xFFFF would run into the notification's bits.
  send_message(dialog, kCommandMessage, id | static_cast<uint32_t>(notification) << 16,
               reinterpret_cast<intptr_t>(control));
}

intptr_t copy_text(const std::u16string& text, uintptr_t units, intptr_t buffer) {
  auto* out = reinterpret_cast<char16_t*>(buffer);
  if (out == nullptr || units == 0) return 0;
  // The buffer size counts the terminator. "Hello" into 4 units copies "Hel", ends it with a zero
  // and returns 3.
  size_t count = std::min<size_t>(text.size(), units - 1);
  std::copy_n(text.data(), count, out);
  out[count] = u'\0';
  return static_cast<intptr_t>(count);
}

// Folds ASCII letters only; accented letters that differ in case stay different in sorting and
// searching.
char16_t folded(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool less_without_case(std::u16string_view a, std::u16string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return folded(x) < folded(y); });
}

bool equal_without_case(std::u16string_view a, std::u16string_view b) {
  return !less_without_case(a, b) && !less_without_case(b, a);
}

// Where an added line goes: at the end, or in order in a sorted list.
intptr_t added_line_position(const Control& control, std::u16string_view text) {
  if (!control.sorted) return static_cast<intptr_t>(control.items.size());
  // upper_bound places a line after those equal to it: adding "apple" to "Apple", "Pear" gives
  // position 1. The binary search relies on the items already being in this order.
  auto at = std::upper_bound(control.items.begin(), control.items.end(), text,
                             [](std::u16string_view a, const std::u16string& b) { return less_without_case(a, b); });
  return at - control.items.begin();
}

intptr_t find_exact(const Control& control, intptr_t start, const char16_t* text) {
  std::u16string_view wanted = text != nullptr ? text : u"";
  size_t count = control.items.size();
  // The search starts after the given line and wraps round, so that line is tried last: with 3
  // items and start 1 the order is 2, 0, 1. A negative or too large start begins at 0. An empty
  // list never enters the loop, so the remainder is never taken by zero.
  size_t first = start < 0 || static_cast<size_t>(start) >= count ? 0 : static_cast<size_t>(start) + 1;
  for (size_t step = 0; step < count; ++step) {
    size_t at = (first + step) % count;
    if (equal_without_case(control.items[at], wanted)) return static_cast<intptr_t>(at);
  }
  return kListError;
}

// Runs under the tables' lock and so only changes state. Telling the dialog about a new selection
// is left to callers such as select_list_item(), which means a selection set by message alone
// sends no notification.
intptr_t list_message(Control& control, uint32_t message, uintptr_t first, intptr_t second) {
  auto index = static_cast<intptr_t>(first);
  auto in_range = [&](intptr_t at) { return at >= 0 && static_cast<size_t>(at) < control.items.size(); };
  switch (message) {
    case kListAddStringMessage:
    case kListInsertStringMessage: {
      // A capacity of 0 means no limit. The test comes before any position is worked out, so a
      // full list answers kListNoRoom even for a bad index.
      if (control.capacity != 0 && control.items.size() >= control.capacity) return kListNoRoom;
      const auto* text = reinterpret_cast<const char16_t*>(second);
      // Adding honours the sort order, while inserting uses the given index even in a sorted list;
      // index -1 appends.
      intptr_t at = message == kListAddStringMessage ? added_line_position(control, text != nullptr ? text : u"")
                    : index == -1                   ? static_cast<intptr_t>(control.items.size())
                                                    : index;
      if (at < 0 || static_cast<size_t>(at) > control.items.size()) return kListError;
      control.items.insert(control.items.begin() + at, text != nullptr ? text : u"");
      if (control.selection >= at) ++control.selection;
      return at;
    }
    case kListDeleteStringMessage:
      if (!in_range(index)) return kListError;
      control.items.erase(control.items.begin() + index);
      // Deleting the selected line leaves none selected; deleting one above it moves the selection
      // up by one so that it stays on the same text.
      if (control.selection == index) control.selection = kListError;
      else if (control.selection > index) --control.selection;
      return static_cast<intptr_t>(control.items.size());
    case kListResetContentMessage:
      control.items.clear();
      control.selection = kListError;
      return 0;
    case kListSetSelectionMessage:
      // An index outside the list clears the selection, and the answer is then kListError.
      control.selection = in_range(index) ? index : kListError;
      return control.selection;
    case kListGetSelectionMessage: return control.selection;
    case kListGetTextMessage:
      if (!in_range(index)) return kListError;
      // The message carries no buffer size, so the whole line and its terminator are written. The
      // caller must first ask for the length and provide one unit more.
      return copy_text(control.items[static_cast<size_t>(index)], control.items[static_cast<size_t>(index)].size() + 1,
                       second);
    case kListGetTextLengthMessage:
      return in_range(index) ? static_cast<intptr_t>(control.items[static_cast<size_t>(index)].size()) : kListError;
    case kListGetCountMessage: return static_cast<intptr_t>(control.items.size());
    case kListFindStringExactMessage: return find_exact(control, index, reinterpret_cast<const char16_t*>(second));
    case kListSetHorizontalExtentMessage: control.horizontal_extent = index; return 0;
    case kListGetHorizontalExtentMessage: return control.horizontal_extent;
    default: return 0;
  }
}

// A combo box message as the list message of the same meaning; 0 for none.
uint32_t combo_as_list_message(uint32_t message) {
  switch (message) {
    case kComboAddStringMessage: return kListAddStringMessage;
    case kComboDeleteStringMessage: return kListDeleteStringMessage;
    case kComboGetCountMessage: return kListGetCountMessage;
    case kComboGetSelectionMessage: return kListGetSelectionMessage;
    case kComboGetTextMessage: return kListGetTextMessage;
    case kComboGetTextLengthMessage: return kListGetTextLengthMessage;
    case kComboInsertStringMessage: return kListInsertStringMessage;
    case kComboResetContentMessage: return kListResetContentMessage;
    case kComboSetSelectionMessage: return kListSetSelectionMessage;
    case kComboFindStringExactMessage: return kListFindStringExactMessage;
    default: return 0;
  }
}

// Handles what only a combo box has, its field limit and open list, then maps the rest onto the
// list messages so that both kinds share one implementation.
intptr_t combo_message(Control& control, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kComboLimitTextMessage) {
    // Zero restores the default limit; it does not forbid text.
    control.limit = first == 0 ? kDefaultEditLimit : first;
    return 1;
  }
  if (message == kComboShowDropDownMessage) {
    control.dropped = first != 0;
    return 1;
  }
  if (message == kComboGetDroppedStateMessage) return control.dropped ? 1 : 0;
  uint32_t list = combo_as_list_message(message);
  if (list == 0) return 0;
  intptr_t result = list_message(control, list, first, second);
  // The field follows a successful selection only. Clearing the selection leaves the text that was
  // there.
  if (list == kListSetSelectionMessage && control.selection != kListError) {
    control.text = control.items[static_cast<size_t>(control.selection)];
  }
  return result;
}

intptr_t tab_message(Control& control, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    // The second value is the label text itself, handled as a list line, so index -1 appends a
    // tab.
    case kTabInsertItemMessage: return list_message(control, kListInsertStringMessage, first, second);
    case kTabGetCountMessage: return static_cast<intptr_t>(control.items.size());
    case kTabGetSelectionMessage: return control.selection;
    case kTabSetSelectionMessage: {
      // Read before the change, because a tab control answers with the tab selected until now
      // where a list answers with the new line.
      intptr_t previous = control.selection;
      list_message(control, kListSetSelectionMessage, first, 0);
      return previous;
    }
    default: return 0;
  }
}

intptr_t progress_message(Control& control, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kProgressSetRangeMessage:
      control.range_low = static_cast<intptr_t>(first);
      control.range_high = second;
      // std::clamp is undefined when its upper bound is below the lower, so the upper is raised to
      // at least the lower. A range of 50 to 10 therefore pins the position at 50.
      control.position = std::clamp(control.position, control.range_low, std::max(control.range_low, control.range_high));
      return 1;
    case kProgressGetRangeMessage: return first != 0 ? control.range_low : control.range_high;
    case kProgressSetPositionMessage: {
      intptr_t previous = control.position;
      control.position =
          std::clamp(static_cast<intptr_t>(first), control.range_low, std::max(control.range_low, control.range_high));
      return previous;
    }
    case kProgressGetPositionMessage: return control.position;
    default: return 0;
  }
}

intptr_t kind_message(Control& control, uint32_t message, uintptr_t first, intptr_t second) {
  switch (control.kind) {
    case ControlKind::kListBox: return list_message(control, message, first, second);
    case ControlKind::kComboBox: return combo_message(control, message, first, second);
    case ControlKind::kTab: return tab_message(control, message, first, second);
    case ControlKind::kProgressBar: return progress_message(control, message, first, second);
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox:
      if (message == kButtonGetCheckMessage) return static_cast<intptr_t>(control.check);
      // The value is stored as given, without a check that it is a known state. Setting it by
      // message does not clear the other radio buttons of the group; only click_item() does that.
      if (message == kButtonSetCheckMessage) control.check = first;
      return 0;
    default: return 0;
  }
}

bool has_edit_field(ControlKind kind) { return kind == ControlKind::kEdit || kind == ControlKind::kComboBox; }

// An edit box or combo box tells its dialog when it loses the focus.
void tell_lost_focus(WindowHandle window) {
  struct Loser {
    WindowHandle dialog;
    uint32_t id;
    ControlKind kind;
  };
  // The fields are copied out under the lock and the dialog is told afterwards, since its
  // procedure may well read this control again.
  auto loser = with_control(window, [](Control& c) { return Loser{c.dialog, c.id, c.kind}; });
  if (!loser || !has_edit_field(loser->kind)) return;
  notify(loser->dialog, loser->id, loser->kind == ControlKind::kComboBox ? kComboLostFocus : kEditLostFocus, window);
}

// The decimal number of a text (an optional '-' and digits), or nothing.
std::optional<int64_t> decimal_number(std::u16string_view text) {
  bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  // At most 12 characters keep the sum far inside 64 bits. A lone "-" is empty by now and is
  // refused; "-42" gives -42, while "+5" and " 5" give nothing.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

std::u16string decimal_text(int64_t value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// An up-down control keeps its range and last position; its buddy's text is
// the position the user sees (and may type), so the position is read from
// it whenever it holds a number.
std::optional<intptr_t> updown_message(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  struct Spin {
    WindowHandle dialog;
    uint32_t buddy;
    intptr_t low;
    intptr_t high;
    intptr_t position;
  };
  auto spin = with_control(window, [](Control& c) -> std::optional<Spin> {
    if (c.kind != ControlKind::kUpDown) return std::nullopt;
    return Spin{c.dialog, c.buddy, c.range_low, c.range_high, c.position};
  });
  // Two levels of optional: the outer is empty when the window is no control, the inner when the
  // control is of another kind.
  if (!spin || !*spin) return std::nullopt;
  Spin& s = **spin;
  auto clamped = [&](int64_t value) {
    // A range may run downwards, so its ends are put in order first: with 100 to 0, a typed 250
    // becomes 100.
    return static_cast<intptr_t>(std::clamp<int64_t>(value, std::min(s.low, s.high), std::max(s.low, s.high)));
  };
  switch (message) {
    case kUpDownSetRangeMessage:
      with_control(window, [&](Control& c) {
        c.range_low = static_cast<int32_t>(first);
        c.range_high = static_cast<int32_t>(second);
        return 0;
      });
      return 0;
    case kUpDownGetRangeMessage:
      // Either pointer may be null when the caller wants only one end.
      if (auto* low = reinterpret_cast<int32_t*>(first)) *low = static_cast<int32_t>(s.low);
      if (auto* high = reinterpret_cast<int32_t*>(second)) *high = static_cast<int32_t>(s.high);
      return 0;
    case kUpDownGetPositionMessage: {
      auto shown = decimal_number(item_text(s.dialog, s.buddy));
      return clamped(shown ? *shown : s.position);
    }
    case kUpDownSetPositionMessage: {
      intptr_t position = clamped(second);
      with_control(window, [&](Control& c) { return c.position = position; });
      // Sent as an ordinary text message, so a buddy that is an edit box also tells the dialog of
      // the change.
      set_item_text(s.dialog, s.buddy, decimal_text(position));
      // s was copied before the update, so this is the position stored until now, not the new one.
      return s.position;
    }
    default: return std::nullopt;
  }
}

intptr_t control_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kDestroyMessage) {
    // Erased before the handle goes out of use; from here on lookups such as dialog_item() no
    // longer find the control.
    std::lock_guard guard(tables().mutex);
    tables().controls.erase(window);
    return 0;
  }
  if (message == kKillFocusMessage) tell_lost_focus(window);
  if (auto answer = updown_message(window, message, first, second)) return *answer;
  WindowHandle dialog = nullptr;
  uint32_t id = 0;
  bool edited = false;
  uint16_t edit_notification = kEditChanged;
  // The state is changed under the lock, and what the notification needs is copied into the locals
  // above, so that the dialog hears of it only after the lock is released.
  auto answer = with_control(window, [&](Control& control) -> intptr_t {
    dialog = control.dialog;
    id = control.id;
    switch (message) {
      case kSetTextMessage: {
        const auto* text = reinterpret_cast<const char16_t*>(second);
        control.text = text != nullptr ? text : u"";
        // Setting the text counts as an edit even when the new text equals the old, so a handler
        // that sets its own field is called again.
        edited = has_edit_field(control.kind);
        edit_notification = control.kind == ControlKind::kComboBox ? kComboEditChanged : kEditChanged;
        return 1;
      }
      case kGetTextMessage: return copy_text(control.text, first, second);
      case kGetTextLengthMessage: return static_cast<intptr_t>(control.text.size());
      case kEditLimitTextMessage: control.limit = first == 0 ? kDefaultEditLimit : first; return 0;
      case kSetFontMessage: {
        const auto* font = reinterpret_cast<const WindowFont*>(first);
        control.font = font != nullptr ? std::optional<WindowFont>(*font) : std::nullopt;
        return 0;
      }
      case kGetFontMessage: {
        const WindowFont* font = font_in_force(control);
        // A font with no face and height 0 stands for none set and answers 0; otherwise the answer
        // is the address of the font kept in the tables.
        return font->face.empty() && font->height == 0 ? 0 : reinterpret_cast<intptr_t>(font);
      }
      default: return kind_message(control, message, first, second);
    }
  });
  // An edit box (or a combo box's field) tells its dialog of every change of
  // its text.
  if (edited) notify(dialog, id, edit_notification, window);
  if (message == kSetFontMessage) notify_screen(dialog);
  // A control in the tables always has an answer, 0 for messages it does not know. Only windows
  // without an entry, such as a control still being created, reach the default procedure.
  if (answer) return *answer;
  return default_window_procedure(window, message, first, second);
}

intptr_t dialog_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  // The procedure pointer is copied out so that it runs without the lock. A window with no entry
  // yet, before create_dialog() fills it in, answers 0.
  DialogProcedure procedure = with_dialog(window, [](Dialog& d) { return d.procedure; }).value_or(nullptr);
  intptr_t result = procedure != nullptr ? procedure(window, message, first, second) : 0;
  // The system menu's commands (Close from the window manager among them)
  // are the window's when the dialog's procedure leaves them.
  // So are its icons when the procedure does not keep them itself.
  if ((message == kSystemCommandMessage || message == kSetIconMessage) && result == 0)
    return default_window_procedure(window, message, first, second);
  if (message == kDestroyMessage) {
    // The dialog's own procedure has already seen the message with its controls still in place.
    // The list is copied because destroying a control takes the lock again, and the dialog's entry
    // goes last.
    std::vector<WindowHandle> controls =
        with_dialog(window, [](Dialog& d) { return d.controls; }).value_or(std::vector<WindowHandle>{});
    for (WindowHandle control : controls) destroy_window(control);
    std::lock_guard guard(tables().mutex);
    tables().dialogs.erase(window);
  }
  return result;
}

void register_layer_classes() {
  // Every dialog creation passes through here, possibly from several threads, yet the classes must
  // be registered only once.
  static std::once_flag once;
  std::call_once(once, [] {
    register_class(WindowClass{kDialogClass, &dialog_procedure, 0, 0, &kLayerInstance, {}});
    register_class(WindowClass{kControlClass, &control_procedure, 0, 0, &kLayerInstance, {}});
  });
}

// The gate for the functions that act as the user. A dialog disabled by a modal one above it, a
// missing id, or a disabled or hidden control refuses input; functions that act for the program,
// such as set_item_text(), do not ask.
bool takes_input(WindowHandle dialog, WindowHandle control) {
  return window_enabled(dialog) && control != nullptr && window_enabled(control) && is_visible(control);
}

}  // namespace

WindowHandle create_dialog(const DialogTemplate& dialog_template, DialogProcedure procedure, WindowHandle owner,
                           intptr_t parameter) {
  if (procedure == nullptr) return nullptr;
  register_layer_classes();
  // Created without the visible style: a caller of create_dialog() shows the window itself, while
  // dialog_box() does it for its caller.
  WindowHandle dialog = create_window(kDialogClass, dialog_template.title, kStyleCaption | kStyleSystemMenu,
                                      &kLayerInstance);
  if (dialog == nullptr) return nullptr;
  std::vector<WindowHandle> controls;
  for (const ControlTemplate& item : dialog_template.controls) {
    WindowHandle control = create_window(kControlClass, item.text, kStyleVisible, &kLayerInstance);
    // A control that could not be created is left out, and looking up its id later finds nothing.
    if (control == nullptr) continue;
    show_window(control, kShowNormal);
    Control state;
    state.dialog = dialog;
    state.id = item.id;
    state.kind = item.kind;
    state.text = item.text;
    state.capacity = item.capacity;
    state.sorted = item.sorted;
    state.group = item.group;
    state.password = item.password;
    state.buddy = item.buddy;
    state.icon = item.icon;
    std::lock_guard guard(tables().mutex);
    tables().controls[control] = std::move(state);
    controls.push_back(control);
  }
  {
    std::lock_guard guard(tables().mutex);
    Dialog& state = tables().dialogs[dialog];
    state.procedure = procedure;
    state.owner = owner;
    state.controls = controls;
    for (const MenuItemTemplate& item : dialog_template.menu) state.menu.push_back(MenuItem{item.popup, item.command, item.text});
    state.menu_popups = dialog_template.menu_popups;
    state.font = dialog_template.font;
  }
  // Sent last, once all entries are in the tables, so that the procedure can already find, fill
  // and select its controls. The lock is released by then because those calls take it.
  send_message(dialog, kInitDialogMessage, 0, parameter);
  return dialog;
}

intptr_t dialog_box(const DialogTemplate& dialog_template, DialogProcedure procedure, WindowHandle owner,
                    intptr_t parameter) {
  WindowHandle dialog = create_dialog(dialog_template, procedure, owner, parameter);
  if (dialog == nullptr) return -1;
  // Remembered so that an owner already disabled, for instance by another modal dialog, is not
  // enabled at the end. The owner is disabled only after the initial message has been handled.
  bool owner_enabled = owner != nullptr && window_enabled(owner);
  if (owner != nullptr) enable_window(owner, false);
  // A modal dialog is shown while it runs.
  if (!is_visible(dialog)) show_window(dialog, kShowNormal);
  // A dialog destroyed by its own procedure has no entry left and counts as ended, so the loop
  // cannot wait for it forever.
  auto ended = [&] { return with_dialog(dialog, [](Dialog& d) { return d.ended; }).value_or(true); };
  Message message{};
  bool looping = true;
  // The end is tested before waiting, so a dialog ended during its initial message never blocks
  // for another one. A false get_message() means the program is quitting.
  while (!ended() && (looping = get_message(message))) {
    if (!is_dialog_message(dialog, message)) dispatch_message(message);
  }
  // -1 stands for a quit or a dialog destroyed without end_dialog(), the same value as for a
  // dialog that could not be created.
  intptr_t result = looping ? with_dialog(dialog, [](Dialog& d) { return d.result; }).value_or(-1) : -1;
  if (owner_enabled) enable_window(owner, true);
  destroy_window(dialog);
  // This loop has consumed the quit message, so it is posted again with its exit code for the loop
  // outside to end as well.
  if (!looping) post_quit_message(static_cast<int>(message.first));
  return result;
}

bool end_dialog(WindowHandle dialog, intptr_t result) {
  // Only marks the dialog: the calling procedure runs on with a live window, and dialog_box()
  // leaves its loop at the next test. A dialog made by create_dialog() alone is not closed by
  // this. False means the window is no dialog.
  return with_dialog(dialog, [&](Dialog& d) {
           d.ended = true;
           d.result = result;
           return true;
         }).value_or(false);
}

bool set_window_title(WindowHandle window, std::u16string_view title) {
  {
    // Titles belong to the window registry, which has its own lock apart from the tables' one.
    // live() is asked before the handle is followed, and the screen is told only after the lock is
    // released.
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return false;
    window->title = title;
  }
  notify_screen(window);
  return true;
}

std::vector<ControlView> dialog_controls(WindowHandle dialog) {
  // One lock over the whole walk gives a consistent copy of all controls, and font_in_force()
  // needs it held.
  std::lock_guard guard(tables().mutex);
  std::vector<ControlView> views;
  auto found = tables().dialogs.find(dialog);
  if (found == tables().dialogs.end()) return views;
  for (WindowHandle control : found->second.controls) {
    auto state = tables().controls.find(control);
    if (state == tables().controls.end()) continue;
    const Control& c = state->second;
    // A password leaves here only as stars, one for each UTF-16 unit.
    views.push_back({control, c.id, c.kind, c.password ? std::u16string(c.text.size(), u'*') : c.text, c.items,
                     c.selection, c.check == kChecked, c.dropped, *font_in_force(c),
                     c.icon != nullptr ? c.icon->image : nullptr});
  }
  return views;
}

WindowHandle dialog_of_control(WindowHandle control) {
  return with_control(control, [](Control& c) { return c.dialog; }).value_or(nullptr);
}

bool is_dialog(WindowHandle window) { return with_dialog(window, [](Dialog&) { return true; }).value_or(false); }

WindowHandle dialog_owner(WindowHandle dialog) {
  return with_dialog(dialog, [](Dialog& d) { return d.owner; }).value_or(nullptr);
}

bool is_dialog_message(WindowHandle dialog, const Message& message) {
  auto window = static_cast<WindowHandle>(message.window);
  if (window == nullptr) return false;
  bool ours = window == dialog || with_control(window, [&](Control& c) { return c.dialog == dialog; }).value_or(false);
  if (!ours) return false;
  // The message is dispatched here, so a caller getting true must not dispatch it again;
  // dialog_box() dispatches only on false.
  dispatch_message(message);
  return true;
}

WindowHandle dialog_item(WindowHandle dialog, uint32_t id) {
  std::lock_guard guard(tables().mutex);
  auto found = tables().dialogs.find(dialog);
  if (found == tables().dialogs.end()) return nullptr;
  for (WindowHandle control : found->second.controls) {
    auto state = tables().controls.find(control);
    // With duplicate ids the first control in template order wins, and the later ones cannot be
    // reached by id.
    if (state != tables().controls.end() && state->second.id == id) return control;
  }
  return nullptr;
}

uint32_t control_id(WindowHandle control) {
  return with_control(control, [](Control& c) { return c.id; }).value_or(0);
}

intptr_t send_item_message(WindowHandle dialog, uint32_t id, uint32_t message, uintptr_t first, intptr_t second) {
  WindowHandle control = dialog_item(dialog, id);
  // A missing control answers 0, just as a control may. Callers that must tell the two apart ask
  // dialog_item() first.
  return control != nullptr ? send_message(control, message, first, second) : 0;
}

bool set_item_text(WindowHandle dialog, uint32_t id, std::u16string_view text) {
  // A string view need not end in a zero, which the text message relies on, so a terminated copy
  // is kept alive across the send.
  std::u16string terminated(text);
  return send_item_message(dialog, id, kSetTextMessage, 0, reinterpret_cast<intptr_t>(terminated.c_str())) != 0;
}

std::u16string item_text(WindowHandle dialog, uint32_t id) {
  WindowHandle control = dialog_item(dialog, id);
  // Reads the stored text directly, so a password comes back in the clear; shown_item_text() is
  // the masked form for display.
  return with_control(control, [](Control& c) { return c.text; }).value_or(u"");
}

std::u16string shown_item_text(WindowHandle dialog, uint32_t id) {
  return with_control(dialog_item(dialog, id), [](Control& c) {
           return c.password ? std::u16string(c.text.size(), u'*') : c.text;
         }).value_or(u"");
}

std::vector<std::u16string> list_items(WindowHandle dialog, uint32_t id) {
  return with_control(dialog_item(dialog, id), [](Control& c) { return c.items; }).value_or(std::vector<std::u16string>{});
}

namespace {

template <typename Work>
bool with_menu_item(WindowHandle dialog, uint32_t command, Work work) {
  // Runs the work on the first item with this command, under the lock. False means either that
  // there is no such item or that the work itself returned false.
  return with_dialog(dialog, [&](Dialog& d) {
           for (MenuItem& item : d.menu) {
             if (item.command == command) return work(item);
           }
           return false;
         }).value_or(false);
}

}  // namespace

bool check_menu_item(WindowHandle dialog, uint32_t command, bool checked) {
  // The comma expression returns true whatever state is set, so the result says only whether the
  // item exists. The screen is told afterwards, outside the lock.
  bool found = with_menu_item(dialog, command, [&](MenuItem& item) { return item.checked = checked, true; });
  if (found) notify_screen(dialog);
  return found;
}
bool gray_menu_item(WindowHandle dialog, uint32_t command, bool grayed) {
  bool found = with_menu_item(dialog, command, [&](MenuItem& item) { return item.grayed = grayed, true; });
  if (found) notify_screen(dialog);
  return found;
}
std::vector<DialogMenuView> dialog_menu(WindowHandle dialog) {
  return with_dialog(dialog, [](Dialog& d) {
           std::vector<DialogMenuView> views;
           for (const MenuItem& item : d.menu) views.push_back({item.popup, item.command, item.text, item.checked, item.grayed});
           return views;
         }).value_or(std::vector<DialogMenuView>{});
}
std::vector<std::u16string> dialog_menu_popups(WindowHandle dialog) {
  return with_dialog(dialog, [](Dialog& d) { return d.menu_popups; }).value_or(std::vector<std::u16string>{});
}
bool menu_item_checked(WindowHandle dialog, uint32_t command) {
  // An unknown command also reads as unchecked.
  return with_menu_item(dialog, command, [](MenuItem& item) { return item.checked; });
}
bool menu_item_grayed(WindowHandle dialog, uint32_t command) {
  return with_menu_item(dialog, command, [](MenuItem& item) { return item.grayed; });
}

namespace {

// A click on a radio button checks it and clears the other radio buttons of
// its group.
void check_radio_button(WindowHandle dialog, WindowHandle clicked) {
  // The whole group changes under one lock, so nobody sees two buttons checked or none in between.
  // Buttons with another group number keep their state, and a click on any other kind of control
  // returns early.
  std::lock_guard guard(tables().mutex);
  auto found = tables().dialogs.find(dialog);
  auto button = tables().controls.find(clicked);
  if (found == tables().dialogs.end() || button == tables().controls.end() ||
      button->second.kind != ControlKind::kRadioButton) {
    return;
  }
  for (WindowHandle control : found->second.controls) {
    auto state = tables().controls.find(control);
    if (state != tables().controls.end() && state->second.kind == ControlKind::kRadioButton &&
        state->second.group == button->second.group) {
      state->second.check = control == clicked ? kChecked : kUnchecked;
    }
  }
}

}  // namespace

bool click_item(WindowHandle dialog, uint32_t id) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  // The focus moves before the click takes effect, so a field losing it can report its text first.
  // The check state then changes before the notification, so the handler already reads the new
  // one.
  set_focus(control);
  check_radio_button(dialog, control);
  with_control(control, [](Control& c) {
    // Any state other than checked becomes checked.
    if (c.kind == ControlKind::kCheckBox) c.check = c.check == kChecked ? kUnchecked : kChecked;
    return 0;
  });
  notify(dialog, id, kButtonClicked, control);
  return true;
}

bool select_list_item(WindowHandle dialog, uint32_t id, intptr_t index) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  set_focus(control);
  bool combo = with_control(control, [](Control& c) { return c.kind == ControlKind::kComboBox; }).value_or(false);
  if (combo) {
    // The choice ends first; the field takes the line afterwards.
    with_control(control, [&](Control& c) {
      c.dropped = false;
      // At the first notification the selection is already the new line while the field still
      // holds the old text. The selection message below then fills the field, before the second
      // notification.
      return c.selection = index >= 0 && static_cast<size_t>(index) < c.items.size() ? index : kListError;
    });
    notify(dialog, id, kComboSelectionEndOk, control);
  }
  send_message(control, combo ? kComboSetSelectionMessage : kListSetSelectionMessage, static_cast<uintptr_t>(index),
               0);
  // Sent even when the same line is chosen again or the index was out of range and cleared the
  // selection.
  notify(dialog, id, combo ? kComboSelectionChanged : kListSelectionChanged, control);
  return true;
}

bool select_tab(WindowHandle dialog, uint32_t id, intptr_t index) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  set_focus(control);
  send_message(control, kTabSetSelectionMessage, static_cast<uintptr_t>(index), 0);
  // The header lives on this stack frame, so a handler may use its address only while the send
  // lasts.
  NotifyHeader header{control, id, kTabSelectionChanged};
  send_message(dialog, kNotifyMessage, id, reinterpret_cast<intptr_t>(&header));
  return true;
}

bool type_into_item(WindowHandle dialog, uint32_t id, std::u16string_view text) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  size_t limit = with_control(control, [](Control& c) { return c.limit; }).value_or(kDefaultEditLimit);
  // The limit binds typing only: with a limit of 3, "12345" is stored as "123", whereas
  // set_item_text() may store more. The typed text replaces the old one and is not added to it.
  std::u16string typed(text.substr(0, limit));
  set_focus(control);
  send_message(control, kSetTextMessage, 0, reinterpret_cast<intptr_t>(typed.c_str()));
  return true;
}

bool press_key(WindowHandle dialog, uint32_t id, uint32_t key) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  set_focus(control);
  send_message(control, kKeyDownMessage, key, 0);
  // The dialog is told of the key after the control, whatever the control's kind or its answer.
  send_message(dialog, kKeyToItemMessage, key, reinterpret_cast<intptr_t>(control));
  return true;
}

bool focus_item(WindowHandle dialog, uint32_t id) {
  // Id 0 takes the focus away from every control and asks nothing of the dialog, so it works on a
  // disabled one too.
  if (id == 0) {
    set_focus(nullptr);
    return true;
  }
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  set_focus(control);
  return true;
}

bool spin_item(WindowHandle dialog, uint32_t id, int32_t steps) {
  WindowHandle control = dialog_item(dialog, id);
  if (!takes_input(dialog, control)) return false;
  int32_t low = 0;
  int32_t high = 0;
  send_message(control, kUpDownGetRangeMessage, reinterpret_cast<uintptr_t>(&low), reinterpret_cast<intptr_t>(&high));
  // The arrow towards the high end counts up, whichever way the range runs.
  int64_t step = high >= low ? steps : -static_cast<int64_t>(steps);
  int64_t position = send_message(control, kUpDownGetPositionMessage, 0, 0);
  send_message(control, kUpDownSetPositionMessage, 0, static_cast<intptr_t>(position + step));
  return true;
}

bool choose_menu_command(WindowHandle dialog, uint32_t command) {
  if (!window_enabled(dialog)) return false;
  int popup = -1;
  with_menu_item(dialog, command, [&](MenuItem& item) { return popup = item.popup, true; });
  // The popup is still -1 when no item has the command.
  if (popup < 0) return false;
  // The program gets the chance to gray or check items as the popup opens, so the gray state is
  // read only afterwards; reading it earlier would use a stale state.
  send_message(dialog, kInitMenuPopupMessage, 0, popup);
  if (menu_item_grayed(dialog, command)) return false;
  send_message(dialog, kCommandMessage, command, 0);
  return true;
}

}  // namespace platform::ui
