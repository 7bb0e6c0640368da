// The setup window's procedure (QTR1WENP): its set-up from the option
// store, the switch between its three lists, and the Set, Delete and Save
// commands. Every change goes straight into the option store, so it applies
// to this run whether or not it is saved; Save writes one list into its
// section of the runtime initialization file.

#include "runtime/core/console/setup_window.h"

#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/process.h"
#include "platform/os/threads/thread_messages.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/option_sources.h"
#include "runtime/core/options/option_store.h"

namespace runcore {
namespace {

namespace ui = platform::ui;

constexpr int kGlobalList = 2;
// The result of OPTION_SET for a key that the table did not have yet; set_option_line then appends
// a line instead of looking for one to replace.
constexpr int32_t kNewKey = 32767;
constexpr int32_t kListExtent = 8192;
// The limit holds for what the user types. Text set by the program, such as a selected list line,
// may be longer, hence the larger bound when the line is read back.
constexpr uintptr_t kEditLineLimit = 1024;
constexpr size_t kEditLineRead = 4096;
constexpr size_t kLongestLine = 32766;
constexpr uint32_t kHelpContext = 1001;

constexpr uint16_t kSaveCaption = 26, kSaveQuestion = 28, kSaveFile = 29, kSaveSection = 30;
constexpr uint16_t kSaveGlobalLines = 87, kSaveFailed = 31, kSaved = 32;
constexpr uint16_t kDeleteCaption = 39, kNothingChosen = 40;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::u16string wide(std::string_view utf8) { return platform::os::utf8_to_utf16(utf8).value_or(u""); }
std::string utf8(std::u16string_view text) { return platform::os::utf16_to_utf8(text).value_or(""); }

ui::WindowHandle window_of(void* handle) { return static_cast<ui::WindowHandle>(handle); }

uint32_t list_box(int list) { return kSetupListBoxes[list]; }

intptr_t list_message(SetupWindow* w, int list, uint32_t message, uintptr_t first = 0, intptr_t second = 0) {
  return ui::send_item_message(w->window, list_box(list), message, first, second);
}

intptr_t selection(SetupWindow* w, int list) { return list_message(w, list, ui::kListGetSelectionMessage); }
void remove_selection(SetupWindow* w, int list) {
  // Index -1 takes the selection away.
  list_message(w, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(-1));
}

// An index the list does not have, -1 included, gives a negative length and so an empty line.
std::u16string list_line(SetupWindow* w, int list, intptr_t index) {
  intptr_t length = list_message(w, list, ui::kListGetTextLengthMessage, static_cast<uintptr_t>(index));
  if (length < 0) return {};
  std::u16string line(static_cast<size_t>(length) + 1, u'\0');
  list_message(w, list, ui::kListGetTextMessage, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(line.data()));
  line.resize(static_cast<size_t>(length));
  return line;
}

// A negative position appends; any other inserts in front of the line now at that position. Only
// the list's copy is cut to the longest line, the stored value is not touched.
void put_line(SetupWindow* w, int list, const std::u16string& line, intptr_t at) {
  std::u16string shown = line.substr(0, kLongestLine);
  list_message(w, list, at < 0 ? ui::kListAddStringMessage : ui::kListInsertStringMessage, static_cast<uintptr_t>(at),
               reinterpret_cast<intptr_t>(shown.c_str()));
}

void set_edit_line(SetupWindow* w, std::u16string_view text) { ui::set_item_text(w->window, kSetupEditLine, text); }

// Keys of lists 0 and 2 compare with a-z equal to A-Z (the store holds
// UTF-8, whose multi-byte characters have no such letters); list 1 exactly,
// unless entry names compare without regard to case.
bool same_key(SetupWindow* w, int list, std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool fold = list != 1 || w->information->entry_names_any_case;
  // Folds by hand, apart from any locale. In lists 0 and 2 "@cnslfont" and "@CnslFont" are thus
  // one key, while "sub1" and "SUB1" are two entries in list 1 unless entry names ignore case.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold ? upper(a[i]) != upper(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

// Shows one list with its label and menu check and hides the other two. The list shown is also the
// one that Set, Delete and Save work on.
void show_list(SetupWindow* w, int list) {
  w->list = list;
  for (int k = 0; k < 3; ++k) {
    int show = k == list ? ui::kShowNormal : ui::kHide;
    ui::show_window(ui::dialog_item(w->window, list_box(k)), show);
    ui::show_window(ui::dialog_item(w->window, kSetupLabels[k]), show);
    ui::check_menu_item(w->window, kSetupListCommands[k], k == list);
  }
}

void fill_lists(SetupWindow* w) {
  const auto* store = static_cast<const OPTION_STORE*>(w->pcb->option_store);
  // Without a store the window opens with empty lists.
  if (store == nullptr) return;
  for (int list = 0; list < 3; ++list) {
    for_each_option(store, list, [&](const OptionEntry& entry) {
      put_line(w, list, wide(std::string(entry.key()) + "=" + std::string(entry.value())), -1);
    });
  }
}

// The lines Save writes (function 48 asks for them): a list's lines in the
// file's ANSI code page.
std::vector<std::string> saved_lines(int32_t list) {
  SetupWindow* w = setup_window_of(QTR1PCBD());
  std::vector<std::string> lines;
  // No window, or a list number outside 0 to 2, gives no lines.
  if (w == nullptr || list < 0 || list > kGlobalList) return lines;
  intptr_t count = list_message(w, list, ui::kListGetCountMessage);
  // Characters that the ANSI code page lacks are written as "?".
  for (intptr_t i = 0; i < count; ++i) lines.push_back(to_ansi_with_default(list_line(w, list, i), '?'));
  return lines;
}

// Creates the state behind the window. The window owns it from here on: the destroy branch of
// setup_procedure deletes it.
void set_up(ui::WindowHandle handle, PCB* pcb) {
  auto* information = static_cast<PROGRAM_INFORMATION_RECORD*>(pcb->program_information);
  auto* w = new SetupWindow{pcb, static_cast<MAIN_WINDOW_RECORD*>(pcb->main_window), information, handle};
  // Entered before anything else is done, because setup_window_of finds the state through this
  // field.
  information->setup_window = w;
  ui::set_window_title(handle, information->title);
  for (uint32_t box : kSetupListBoxes) {
    // A list box does not work out the width of its lines, so the extent is given to let the user
    // scroll to the end of long ones.
    ui::send_item_message(handle, box, ui::kListSetHorizontalExtentMessage, kListExtent, 0);
  }
  ui::send_item_message(handle, kSetupEditLine, ui::kEditLimitTextMessage, kEditLineLimit, 0);
  // Lists 0 and 1 are offered only in a single-thread run or when the section flag is set;
  // otherwise the window starts with the global list. menu_states grays the list commands by the
  // same condition, so the two must change together.
  show_list(w, pcb->single_thread == 1 || information->section_flag ? 0 : kGlobalList);
  fill_lists(w);
  register_setup_list_source(&saved_lines);
}

std::string program_name(SetupWindow* w) { return w->information->program_name; }

void box(SetupWindow* w, const std::string& text, uint16_t caption, platform::os::BoxButtons buttons,
         platform::os::BoxIcon icon) {
  platform::os::message_box(text, runtime_text(w->pcb, caption) + program_name(w), {buttons, icon, false});
}

// Deletes the selected line from the store first and from the list only if that worked, so the two
// stay in step. Afterwards a neighbouring line is selected and copied into the edit line.
void delete_line(SetupWindow* w) {
  int list = w->list;
  intptr_t chosen = selection(w, list);
  if (chosen < 0) {
    box(w, runtime_text(w->pcb, kNothingChosen), kDeleteCaption, platform::os::BoxButtons::kOk,
        platform::os::BoxIcon::kWarning);
    return;
  }
  // The store wants key and value apart, so the shown line is split again. A line that cannot be
  // split only loses its selection.
  auto line = parse_option_line(utf8(list_line(w, list, chosen)));
  if (!line) {
    remove_selection(w, list);
    return;
  }
  if (w->pcb->vector.QTR1AENV(w->pcb, OPTION_DELETE, line->key.data(), line->value.data(),
                              static_cast<int32_t>(line->key.size()), static_cast<int32_t>(line->value.size()), list,
                              0) < 0) {
    return;
  }
  intptr_t count = list_message(w, list, ui::kListGetCountMessage);
  // The last remaining line has no neighbour to select, so the edit line is emptied.
  if (count == 1) {
    list_message(w, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(chosen));
    set_edit_line(w, u"");
    return;
  }
  // The following line is taken, or the one before when the last is deleted: of five lines,
  // deleting index 2 selects 3, deleting index 4 selects 3 as well.
  intptr_t next = chosen + 1 < count ? chosen + 1 : chosen - 1;
  // The neighbour is selected before the deletion, since deleting the selected line would leave no
  // selection.
  list_message(w, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(next));
  list_message(w, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(chosen));
  // The index is asked for again because the following line has moved up by one.
  set_edit_line(w, list_line(w, list, selection(w, list)));
}

// The section a list is saved into, in the file's ANSI code page.
std::string section_of(SetupWindow* w, int list) {
  // The global list is written under a single blank. For a section named PROG, list 0 gives "PROG"
  // and list 1 "PROG.ENTRY".
  if (list == kGlobalList) return " ";
  const char* name = w->information->section_name != nullptr ? w->information->section_name : "";
  // A name that does not convert is used as it is.
  std::string section = platform::os::utf8_to_ansi(name).value_or(name);
  return list == 1 ? section + ".ENTRY" : section;
}

// Asks with the file and section named, writes the shown list, then reports the outcome. The call
// passes no lines; the store gets them from saved_lines, which reads them from the list box.
void save_list(SetupWindow* w) {
  PCB* pcb = w->pcb;
  int list = w->list;
  std::string section = section_of(w, list);
  char* file = pcb->initialization_file;
  std::string question = runtime_text(pcb, kSaveQuestion) + "\n" + runtime_text(pcb, kSaveFile) +
                         (file != nullptr ? file : "") + "\n" +
                         runtime_text(pcb, list == kGlobalList ? kSaveGlobalLines : kSaveSection) + section;
  platform::os::BoxAnswer answer = platform::os::message_box(
      question, runtime_text(pcb, kSaveCaption) + program_name(w),
      {platform::os::BoxButtons::kOkCancel, platform::os::BoxIcon::kWarning, false});
  // Any answer but OK leaves the file alone, without a further message.
  if (answer != platform::os::BoxAnswer::kOk) return;
  // A name with wildcards names no one file.
  bool saved = file != nullptr && std::strpbrk(file, "*?") == nullptr &&
               pcb->vector.QTR1AENV(pcb, OPTION_WRITE_SECTION, section.c_str(), file, list, 0, 0, 0) > 0;
  // A write that returns 0 counts as failed too, as do a missing file name and one with wildcards,
  // for which no write is tried.
  if (saved) {
    box(w, runtime_text(pcb, kSaved), kSaveCaption, platform::os::BoxButtons::kOk,
        platform::os::BoxIcon::kInformation);
  } else {
    box(w, runtime_text(pcb, kSaveFailed), kSaveCaption, platform::os::BoxButtons::kOk,
        platform::os::BoxIcon::kWarning);
  }
}

// OK: the program starts. The option load's loop ends on the user message
// for the (now cleared) setup-window handle.
void start_program(SetupWindow* w) {
  platform::os::post_thread_message(platform::os::thread_id(),
                                    {ui::kUserMessage, 0, 0, w->record != nullptr ? w->record->window : nullptr});
  // Destroying the window deletes w through the destroy branch, so the handle is copied and the
  // record cleared beforehand. Nothing may use w after the destroy call.
  ui::WindowHandle handle = w->window;
  if (w->record != nullptr) w->record->setup_window = nullptr;
  ui::destroy_window(handle);
}

void close_window(SetupWindow* w) {
  // With a main window, closing is left to it and this window stays open for now. Without one the
  // run ends here, with message 99 and an abnormal end with code 255.
  if (w->record != nullptr && w->record->window != nullptr) {
    ui::send_message(window_of(w->record->window), ui::kCloseMessage, 0, 0);
    return;
  }
  w->pcb->vector.QTR1MESS(w->pcb, 99, 1, 0);
  w->pcb->vector.QTR1ABND(w->pcb, 0, 255);
}

// Takes the commands of the menu, the buttons and the controls. Fixed ids are settled in the
// switch; the three list commands and list boxes are looked up in their tables after it.
void command(SetupWindow* w, uint32_t id, uint16_t notification) {
  switch (id) {
    case ui::kOkCommand: start_program(w); return;
    case ui::kCancelCommand: w->pcb->vector.QTR1ABND(w->pcb, 0, 255); return;
    // Works on the list being shown, whereas the name, font and printer commands set into list 0.
    case kSetupSet: set_option_line(w, w->list); return;
    case kSetupDelete: delete_line(w); return;
    case kSetupSave: save_list(w); return;
    case kSetupOptionNames: choose_option_name(w); return;
    case 1031:
    case 1032:
    case 1033: choose_font_option(w, id); return;
    case 1043: choose_printer_option(w); return;
    case 1044:
    case 1045:
    case 1046:
    case 1047: open_runtime_help(w->pcb, 0); return;
    case kSetupAbout: {
      auto about = setup_dialog(w->pcb, kAboutDialog);
      if (about) ui::dialog_box(*about, &about_procedure, w->window, reinterpret_cast<intptr_t>(w->pcb));
      return;
    }
    case kSetupEditLine:
      // A change counts as typing only while the edit line has the focus. When the user picks a
      // list line, the focus is in the list and the text copied from it must not take the
      // selection away.
      if (notification == ui::kEditChanged && ui::focus() == ui::dialog_item(w->window, kSetupEditLine)) {
        remove_selection(w, w->list);
      }
      return;
    default: break;
  }
  for (int list = 0; list < 3; ++list) {
    if (id == kSetupListCommands[list]) {
      // The list is switched before the text is cleared. With the focus already on the edit line,
      // a change notification from the clearing then removes the selection of the new list.
      show_list(w, list);
      ui::set_focus(ui::dialog_item(w->window, kSetupEditLine));
      set_edit_line(w, u"");
      return;
    }
    // Notifications from a list that is not shown are ignored.
    if (id == list_box(list) && notification == ui::kListSelectionChanged && list == w->list) {
      intptr_t chosen = selection(w, list);
      set_edit_line(w, chosen >= 0 ? list_line(w, list, chosen) : u"");
      return;
    }
  }
}

// Called each time a popup menu opens, with the menu's position, so the graying follows the list
// now shown.
void menu_states(SetupWindow* w, intptr_t position) {
  bool entries = w->list == 1;
  switch (position) {
    case 0:
      // The font commands set into list 0 and are not offered while the entries of list 1 are
      // shown.
      for (uint32_t id : {1031u, 1032u, 1033u}) ui::gray_menu_item(w->window, id, entries);
      return;
    case 1:
      // The reverse of the condition by which set_up chooses the starting list.
      if (w->pcb->single_thread != 1 && !w->information->section_flag) {
        for (uint32_t id : {kSetupListCommands[0], kSetupListCommands[1]}) ui::gray_menu_item(w->window, id, true);
      }
      return;
    case 2:
      for (uint32_t id : {kSetupOptionNames, 1043u}) ui::gray_menu_item(w->window, id, entries);
      return;
    default: return;
  }
}

void activate(SetupWindow* w, uintptr_t state) {
  ui::WindowHandle edit = ui::dialog_item(w->window, kSetupEditLine);
  // The state is in the low word. On leaving, the focused control is remembered so that it can get
  // the focus back.
  if ((state & 0xFFFF) == ui::kInactive) {
    w->focus_before = ui::focus();
    return;
  }
  ui::set_focus(edit);
  // The remembered control may be gone by now or may never have been set; then the edit line keeps
  // the focus.
  ui::set_focus(w->focus_before != nullptr && ui::is_window(w->focus_before) ? w->focus_before : edit);
}

intptr_t setup_procedure(ui::WindowHandle handle, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    set_up(handle, reinterpret_cast<PCB*>(second));
    // The 0 keeps the system from setting a default focus of its own.
    return 0;
  }
  SetupWindow* w = setup_window_of(QTR1PCBD());
  // Messages that arrive before the set-up or after the state is gone find no SetupWindow, and a
  // message for another window does not match the handle; both get the default handling.
  if (w == nullptr || w->window != handle) return 0;
  switch (message) {
    case ui::kActivateMessage: activate(w, first); return 0;
    case ui::kCloseMessage: close_window(w); return 0;
    case ui::kHelpMessage: open_runtime_help(w->pcb, kHelpContext); return 1;
    case ui::kCommandMessage: command(w, first & 0xFFFF, static_cast<uint16_t>(first >> 16)); return 0;
    // The low word of the second parameter is the popup's position in the menu.
    case ui::kInitMenuPopupMessage: menu_states(w, second & 0xFFFF); return 0;
    case ui::kDestroyMessage:
      // Without the window's lists, function 48 leaves the file alone.
      register_setup_list_source(nullptr);
      // Cleared before the state is deleted, so that setup_window_of gives null from here on
      // instead of a dead pointer.
      w->information->setup_window = nullptr;
      delete w;
      return 0;
    default: return 0;
  }
}

}  // namespace

// Splits a line at the first "=" after its key. " @CnslFont = (A,12)" gives the key "@CnslFont"
// and the value "(A,12)". Blanks before the key and around the "=" are dropped, those at the end
// of the value are kept.
std::optional<OptionLine> parse_option_line(std::string_view line) {
  size_t at = 0;
  while (at < line.size() && blank(line[at])) ++at;
  size_t key_start = at;
  while (at < line.size() && !blank(line[at]) && line[at] != '=') ++at;
  // A line that is empty, all blanks or starts with "=" has no key.
  if (at == key_start) return std::nullopt;
  std::string key(line.substr(key_start, at - key_start));
  while (at < line.size() && blank(line[at])) ++at;
  // After the key and any blanks the "=" must come at once, so "A B=1" is refused: a key holds no
  // blanks.
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  ++at;
  while (at < line.size() && blank(line[at])) ++at;
  // The value may be empty and may hold further "=" signs: "A=" gives "", "A=b=c" gives "b=c".
  return OptionLine{key, std::string(line.substr(at))};
}

void open_runtime_help(PCB* pcb, uint32_t /*context*/) {
  char name[260] = {};
  LANGUAGE_REQUEST request{0, 0, name, sizeof name, 1};
  pcb->vector.QTR0LCSG(pcb, 12, &request);
}

// The text takes the way through the edit line because set_option_line reads it from there. It
// goes into list 0 whichever list is shown, and a refused text stays in the edit line for the user
// to correct.
void set_into_program_section(SetupWindow* w, std::u16string_view text) {
  set_edit_line(w, text);
  set_option_line(w, 0);
}

// Gives null before the set-up, after the window is destroyed and without program information;
// callers have to test for it.
SetupWindow* setup_window_of(PCB* pcb) {
  auto* information = static_cast<PROGRAM_INFORMATION_RECORD*>(pcb->program_information);
  return information != nullptr ? static_cast<SetupWindow*>(information->setup_window) : nullptr;
}

std::string runtime_text(PCB* pcb, uint16_t id) {
  char text[512] = {};
  LANGUAGE_REQUEST request{id, 0, text, sizeof text, 1};
  // A result of 0 means no text, and the caller gets an empty string.
  if (pcb->vector.QTR0LCSG(pcb, 20, &request) == 0) return {};
  // The length is bounded by the buffer, in case a text fills it without a closing null.
  return std::string(text, strnlen(text, sizeof text));
}

// Sets the edit line's option in the store and then brings the list box into line with it. The
// store's result tells whether the key was new.
void set_option_line(SetupWindow* w, int list) {
  std::u16string edit = ui::item_text(w->window, kSetupEditLine).substr(0, kEditLineRead);
  auto line = parse_option_line(utf8(edit));
  // The edit text stays as it is for correction; only the selection goes, since it no longer
  // belongs to the text.
  if (!line) {
    remove_selection(w, list);
    return;
  }
  PCB* pcb = w->pcb;
  int32_t result = pcb->vector.QTR1AENV(pcb, OPTION_SET, line->key.data(), line->value.data(),
                                        static_cast<int32_t>(line->key.size()),
                                        static_cast<int32_t>(line->value.size()), list, 0);
  // A negative result means the store did not take the option, so the list must not show it.
  if (result < 0) {
    remove_selection(w, list);
    return;
  }
  std::u16string shown = wide(line->text());
  if (result == kNewKey) {
    put_line(w, list, shown, -1);
    // The new line was appended, so it is the last one, at count - 1.
    list_message(w, list, ui::kListSetSelectionMessage,
                 static_cast<uintptr_t>(list_message(w, list, ui::kListGetCountMessage) - 1));
    return;
  }
  intptr_t count = list_message(w, list, ui::kListGetCountMessage);
  for (intptr_t i = 0; i < count; ++i) {
    auto existing = parse_option_line(utf8(list_line(w, list, i)));
    // The comparison must follow the store's own view of equal keys, or the line to replace would
    // not be found. Lines that cannot be split are passed over.
    if (!existing || !same_key(w, list, existing->key, line->key)) continue;
    // The new line goes in before the old one is removed. With the old line at index 4, the new
    // one takes 4, the old moves to 5 and is deleted there, and the selection stays on the new
    // line.
    put_line(w, list, shown, i);
    list_message(w, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(i));
    list_message(w, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(i + 1));
    return;
  }
}

}  // namespace runcore

intptr_t QTR1WENP(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  return runcore::setup_procedure(static_cast<platform::ui::WindowHandle>(window), message, first, second);
}
