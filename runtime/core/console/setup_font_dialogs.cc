// The setup window's font commands and printer setup: each composes an
// option line from the user's choice and sets it into the program's
// section. Commands 1031 and 1032 use the system's font dialog; 1033 the
// runtime's two-list font dialog (also exported for hosts as QTR1DFWP),
// whose lists the enumeration callback QTR1EFWP fills.

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "platform/ui/common_dialogs/common_dialogs.h"
#include "runtime/core/console/setup_window.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kConsoleFont = 1031, kScreenFont = 1032, kPrinterFont = 1033;
constexpr uint32_t kTwoListDialog = 102;
constexpr uint32_t kFaces = 9101, kSizes = 9102, kDescription = 9103, kHelpButton = 9503;
constexpr uint32_t kFontHelp = 2993, kPrinterHelp = 2996;
constexpr uint16_t kSampleText = 51, kConsoleFontName = 58, kScreenFontName = 59, kPrinterFontName = 60;
constexpr uint8_t kShiftJis = 128;
constexpr int32_t kLargestSize = 96;
constexpr char16_t kYmkFace[] = u"ＶＺ特殊１１１";

// Text that does not convert from UTF-8 becomes an empty string, so callers have no failure to
// handle.
std::u16string wide(const std::string& text) { return platform::os::utf8_to_utf16(text).value_or(u""); }
// 24 bytes hold the longest 64-bit number, 20 characters with its sign, and the closing null.
std::u16string decimal(int64_t number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
  return wide(digits);
}

// Only bit 0x80 decides; the other bits of the kind are ignored.
bool ymk_run(PCB* pcb) { return (pcb->process_code_set_kind & 0x80) != 0; }

// The point size of a logical height: the smallest integer not below
// -0.75 h - 0.25.
int32_t point_size(int32_t height) {
  if (height == -1) return 1;
  // Height -16 gives 12 - 0.25 = 11.75 and so 12 points; height -13 gives 9.75 - 0.25 = 9.5 and so
  // 10. The formula counts on negative heights: a positive one gives no usable size.
  return static_cast<int32_t>(std::ceil(-0.75 * height - 0.25));
}

// "name=(first,second)" into list 0.
void set_font_line(SetupWindow* w, uint16_t name, const std::u16string& first, const std::u16string& second) {
  // The option's name is itself a runtime text. When that text is empty the line starts with "=",
  // which parse_option_line refuses, so nothing reaches the store.
  set_into_program_section(w, wide(runtime_text(w->pcb, name)) + u"=(" + first + u"," + second + u")");
}

// Tells the user that a YMK run displays its text in the YMK font whatever font is chosen.
void ymk_font_notice(SetupWindow* w) {
  std::string caption = "\uFF8C\uFF6B\uFF9D\uFF84の指定：" + std::string(w->information->program_name);
  platform::os::message_box("YMK Code系での動作中はいかなる文字FONTを選んでも\n表示はYMK文字FONTで行われます", caption,
                            {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kInformation, false});
}

// The command a two-list dialog serves: the setup window's command in
// progress (a host's dialog has none and shows faces and sizes).
uint32_t dialog_command(PCB* pcb) {
  SetupWindow* w = setup_window_of(pcb);
  return w != nullptr ? w->dialog_command : 0;
}

// A size of the sizes list: 1 to 10 decimal digits not above 4294967295.
uint64_t chosen_size(const std::u16string& text) {
  // The result 0 stands for no usable size: no selection, too many characters, a character that is
  // not a digit, or a number out of range.
  if (text.empty() || text.size() > 10) return 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
  }
  // Both texts have ten digits here, so comparing them as text orders them as numbers:
  // "4294967295" passes, "4294967296" does not.
  if (text.size() == 10 && text > u"4294967295") return 0;
  uint64_t size = 0;
  for (char16_t c : text) size = size * 10 + static_cast<uint64_t>(c - u'0');
  return size;
}

// Describes the font that the chosen face and size lead to. The text names the face and height
// obtained, not those asked for, so the user sees when another font was matched.
void draw_sample(PCB* pcb, ui::WindowHandle dialog) {
  std::u16string face = selected_line(dialog, kFaces);
  ui::FontChoice current = ui::realized_font(u"", 0);
  // Without a chosen face, the face of the default font is used.
  if (face.empty()) face = current.face;
  uint64_t size = chosen_size(selected_line(dialog, kSizes));
  // Sizes are rounded down to an even height, but not below 2: 12 and 13 both give -12, 1 gives
  // -2. No usable size gives height 0.
  int64_t height = size == 0 ? 0 : size == 1 ? -2 : -2 * static_cast<int64_t>(size / 2);
  // The test has to come before the cast to 32 bits. Size 2147483649 still gives -2147483648 and
  // passes; 2147483650 gives -2147483650 and is left out.
  if (height < INT32_MIN) return;  // a font that cannot be made leaves the sample as it was
  ui::FontChoice obtained = ui::realized_font(face, static_cast<int32_t>(height));
  ui::set_item_text(dialog, kDescription,
                    wide(runtime_text(pcb, kSampleText)) + u"  " + obtained.face + u"," + decimal(obtained.height));
}

void set_up_two_lists(PCB* pcb, ui::WindowHandle dialog, bool ymk_face_only) {
  std::vector<std::u16string> faces = ymk_face_only ? std::vector<std::u16string>{kYmkFace} : ui::screen_font_faces();
  // Faces go in through the exported callback, which also decides which lists receive them; its 0
  // means a list takes no more.
  for (const std::u16string& face : faces) {
    if (QTR1EFWP(face.c_str(), nullptr, 0, reinterpret_cast<intptr_t>(dialog)) == 0) break;
  }
  // For the printer font the callback has put the faces into both lists, so there are no sizes to
  // add, nothing is preselected and no sample is described.
  if (dialog_command(pcb) == kPrinterFont) return;
  for (int32_t size = 1; size <= kLargestSize; ++size) {
    std::u16string text = decimal(size);
    if (ui::send_item_message(dialog, kSizes, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(text.c_str())) < 0) {
      break;
    }
  }
  // The dialog's own font: its face and its height selected.
  ui::FontChoice current = ui::realized_font(u"", 0);
  std::vector<std::u16string> listed = ui::list_items(dialog, kFaces);
  // If no line matches, no face is selected and draw_sample falls back to this same face.
  for (size_t i = 0; i < listed.size(); ++i) {
    if (listed[i] == current.face) ui::send_item_message(dialog, kFaces, ui::kListSetSelectionMessage, i, 0);
  }
  // Sizes start at 1, so height 12 is at index 11. This holds only while the list keeps its lines
  // in the order they were added.
  ui::send_item_message(dialog, kSizes, ui::kListSetSelectionMessage, static_cast<uintptr_t>(current.height - 1), 0);
  draw_sample(pcb, dialog);
}

// Shared by both dialog procedures. It returns 1 for a message it has dealt with and 0 to leave
// the message to the default handling.
intptr_t two_list_commands(PCB* pcb, ui::WindowHandle dialog, uint32_t message, uintptr_t first) {
  if (message == ui::kHelpMessage) {
    open_runtime_help(pcb, kFontHelp);
    return 1;
  }
  if (message != ui::kCommandMessage) return 0;
  // The low word of the first parameter is the control's id, the high word its notification.
  uint32_t id = first & 0xFFFF;
  uint16_t notification = static_cast<uint16_t>(first >> 16);
  if ((id == kFaces || id == kSizes) && notification == ui::kListSelectionChanged) {
    // In the printer dialog the second list holds faces, not sizes, so there is no sample to
    // describe.
    if (dialog_command(pcb) != kPrinterFont) draw_sample(pcb, dialog);
    return 1;
  }
  if (id == ui::kOkCommand || id == ui::kCancelCommand) {
    finish_option_dialog(pcb, dialog, id);
    return 1;
  }
  if (id == kHelpButton) {
    open_runtime_help(pcb, kFontHelp);
    return 1;
  }
  return 0;
}

intptr_t two_list_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    // Only the init message carries the PCB, handed over by run_option_dialog when it creates the
    // dialog; later messages have to ask QTR1PCBD for it.
    set_up_two_lists(reinterpret_cast<PCB*>(second), dialog, false);
    return 1;
  }
  return two_list_commands(QTR1PCBD(), dialog, message, first);
}

// The host's form: the PCB comes from the owner window's first word.
intptr_t host_two_list_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  ui::WindowHandle owner = ui::dialog_owner(dialog);
  auto* pcb = owner != nullptr ? reinterpret_cast<PCB*>(ui::window_word(owner, 0)) : nullptr;
  if (message == ui::kInitDialogMessage) {
    // Without an owner window there is no PCB: the dialog still opens, but its lists stay empty
    // and its commands are not handled.
    if (pcb != nullptr) set_up_two_lists(pcb, dialog, ymk_run(pcb));
    return 1;
  }
  return pcb != nullptr ? two_list_commands(pcb, dialog, message, first) : 0;
}

}  // namespace

void choose_font_option(SetupWindow* w, uint32_t command) {
  // Set before a dialog opens, because the enumeration callback and the two-list procedure read it
  // to tell the printer dialog from the others. It is cleared again at the end, so that a later
  // host dialog gets faces and sizes.
  w->dialog_command = command;
  if (command == kPrinterFont) {
    run_option_dialog(w, kTwoListDialog, &two_list_procedure, [&](ui::WindowHandle dialog) {
      if (w->dialog_result == ui::kOkCommand) {
        // Both parts are face names here, one from each list. A list without a selection gives an
        // empty part.
        set_font_line(w, kPrinterFontName, selected_line(dialog, kFaces), selected_line(dialog, kSizes));
      }
    });
  } else {
    ui::FontDialogOptions options;
    options.owner = command == kConsoleFont ? w->window : nullptr;
    options.initial_character_set = kShiftJis;
    options.styles = command == kConsoleFont;
    if (command == kScreenFont) {
      // Only the screen font is limited in size, to 8 through 96 points.
      options.smallest_size = 8;
      options.largest_size = kLargestSize;
    }
    // A cancelled dialog gives no font and leaves the option as it was.
    if (auto font = ui::choose_font(options)) {
      set_font_line(w, command == kConsoleFont ? kConsoleFontName : kScreenFontName, font->face,
                    decimal(point_size(font->height)));
    }
    // This stands outside the test above, so the notice also follows a cancelled dialog.
    if (command == kConsoleFont && ymk_run(w->pcb)) ymk_font_notice(w);
  }
  w->dialog_command = 0;
}

// With a device such as "Office 2" the key ends at the blank and no "=" follows it. The set is
// therefore refused, the text stays in the edit line and the store is unchanged.
void choose_printer_option(SetupWindow* w) {
  auto printer = ui::choose_printer(w->window);
  // Not an option line: the user edits it before setting it.
  if (printer) set_into_program_section(w, u"PRTNAME:" + printer->device);
}

}  // namespace runcore

int32_t QTR1EFWP(const char16_t* face, const void*, uint32_t, intptr_t dialog_word) {
  using namespace runcore;
  auto dialog = reinterpret_cast<ui::WindowHandle>(dialog_word);
  uint32_t lists[2] = {kFaces, kSizes};
  // The printer dialog offers faces in both of its lists, any other dialog only in the first.
  int count = dialog_command(QTR1PCBD()) == kPrinterFont ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    if (ui::send_item_message(dialog, lists[i], ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(face)) < 0) {
      return 0;
    }
  }
  return 1;
}

intptr_t QTR1DFWP(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  return runcore::host_two_list_procedure(static_cast<platform::ui::WindowHandle>(window), message, first, second);
}

// Deals with help requests alone, whether they come as the help message or from the help button; 0
// reports any other message as not handled.
intptr_t QTR1PTHK(void*, uint32_t message, uintptr_t first, intptr_t) {
  using namespace runcore;
  bool help = message == ui::kHelpMessage || (message == ui::kCommandMessage && (first & 0xFFFF) == kHelpButton);
  if (!help) return 0;
  open_runtime_help(QTR1PCBD(), kPrinterHelp);
  return 1;
}
