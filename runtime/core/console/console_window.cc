// The console window service (QTR1CNSL): each run unit's console window is
// made on its first DISPLAY UPON CONSOLE or ACCEPT FROM CONSOLE, takes the
// characters written as character messages, reads one line typed into it
// (pumping the thread's messages until Enter ends the input) and is closed
// at STOP RUN. On a terminal the window is also shown there.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/errors/system_error.h"
#include "platform/ui/terminal/terminal_presenter.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/console/console_options.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/console/statement_operands.h"
#include "runtime/core/console/console_window.h"
#include "runtime/core/console/console_ymk.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::ui::WindowHandle;

enum : int32_t { kClose = 4, kWrite = 8, kRead = 16, kUnregister = 32 };
constexpr char16_t kClassName[] = u"CnslWindowClassOfCOBOL";
constexpr uint16_t kTitleText = 68;
constexpr uint16_t kCloseText = 70;
constexpr uint16_t kColumnsCorrectedBefore = 73;
constexpr uint16_t kColumnsCorrectedAfter = 74;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;
constexpr int kDefaultLines = 100;
constexpr int kStorageLimit = 65000;

WindowHandle handle(CONSOLE_WINDOW* console) { return static_cast<WindowHandle>(console->window); }

// Storage comes zeroed, and create relies on that: mode, cursor position, scroll counters and the
// title's terminator are not set there.
template <typename T>
T* allocate(RCB* rcb, size_t bytes) {
  void* storage = nullptr;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, static_cast<uint32_t>(bytes));
  if (storage == nullptr) out_of_memory(rcb->pcb);
  return static_cast<T*>(storage);
}

// Null is skipped. The service gets the address of the local copy, so the caller's own pointer
// keeps its old value and must be reset by the caller where it is used again.
void release(RCB* rcb, void* storage) {
  if (storage != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &storage, 0);
}

// The name in UTF-8, or empty when the run unit has none or it does not convert.
std::string program_name(const RCB* rcb) {
  if (rcb->first_program_name == nullptr) return {};
  return platform::os::utf16_to_utf8(rcb->first_program_name).value_or("");
}

// Shows the message with the system error as its insert, then ends the run unit with the same
// number; control does not come back to the caller.
[[noreturn]] void window_failure(PCB* pcb, uint32_t number) {
  std::string title = runtime_text(pcb, kTitleText);
  pcb->vector.QTR1MESS(pcb, number, 0, 2, title.c_str(), system_error_insert().c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

// An ANSI window under the maker's code set or on a system outside the NT
// family; a wide window otherwise.
bool wide_window(const PCB* pcb) {
  bool maker_code_set = (pcb->process_code_set_kind & 0x80) != 0;
  return !maker_code_set && pcb->not_nt_family == 0;
}

// The mode must already be set, since it selects the member of the title that is filled. Neither
// copy writes a terminator; the zeroed storage after the text serves as one.
void make_title(CONSOLE_WINDOW* console, PCB* pcb) {
  std::string title = runtime_text(pcb, kTitleText) + " : " + program_name(console->rcb);
  if (console->mode & CONSOLE_MODE_WIDE) {
    std::u16string wide = platform::os::utf8_to_utf16(title).value_or(u"");
    wide.resize(std::min<size_t>(wide.size(), 127));
    std::memcpy(console->title.wide, wide.data(), wide.size() * sizeof(char16_t));
  } else {
    std::string ansi = to_ansi_with_default(platform::os::utf8_to_utf16(title).value_or(u""), '?');
    std::memcpy(console->title.ansi, ansi.data(), std::min<size_t>(ansi.size(), 383));
  }
}

void register_class(PCB* pcb) {
  lock_process(pcb, LOCK_CONSOLE_CLASS);
  // The flag is tested and set under the lock, so two run units making their first window at once
  // cannot both register the class.
  if ((pcb->services_used & PCB_USED_CONSOLE_CLASS) == 0) {
    platform::ui::WindowClass window_class;
    window_class.name = kClassName;
    window_class.procedure = reinterpret_cast<platform::ui::WindowProcedure>(&QTR1WCNP);
    // Room for the pointer to the console record, which create stores at window word 0 and
    // console_of reads back.
    window_class.window_extra = 8;
    window_class.instance = pcb->main_module;
    if (!platform::ui::register_class(window_class)) window_failure(pcb, 92);
    pcb->services_used |= PCB_USED_CONSOLE_CLASS;
  }
  unlock_process(pcb, LOCK_CONSOLE_CLASS);
}

// The font's cell, from @CnslFont or the stock fixed font.
void choose_font(CONSOLE_WINDOW* console, PCB* pcb) {
  platform::ui::FontMetrics metrics = platform::ui::stock_fixed_font();
  if (auto value = read_option(pcb, "@CnslFont", 129)) {
    if (auto font = parse_console_font(*value)) {
      // Sizes are rounded down to even, 13 becoming 12; a size of 1 would become 0 that way and is
      // raised to 2 first.
      int size = font->size == 1 ? 2 : font->size;
      metrics = platform::ui::fixed_pitch_font(size & ~1);
    }
  }
  console->char_width = metrics.average_width;
  console->char_height = metrics.height;
}

// Columns and rows from @CnslWinSize, fitted between the smallest window
// and the screen; a box tells of columns raised to the smallest window.
void choose_size(CONSOLE_WINDOW* console, PCB* pcb, int* width, int* height) {
  using platform::ui::Metric;
  using platform::ui::system_metric;
  // The cell size must be known by now, as the fitting below multiplies and divides by it.
  int columns = kDefaultColumns;
  int rows = kDefaultRows;
  if (auto value = read_option(pcb, "@CnslWinSize", 64)) {
    if (auto size = parse_console_size(*value)) {
      columns = size->columns;
      rows = size->rows;
    }
  }
  int horizontal = system_metric(Metric::kVerticalScrollWidth) + 2 * system_metric(Metric::kFrameWidth);
  int vertical = system_metric(Metric::kCaptionHeight) + 2 * system_metric(Metric::kFrameHeight);
  if (columns * console->char_width + horizontal < system_metric(Metric::kMinimumWidth)) {
    // The division rounds down, so one column is added to reach the minimum. With a cell 8 wide,
    // 20 for borders and scroll bar and a minimum of 136, 10 columns give 100, which is too
    // narrow; 116 / 8 + 1 makes 15, and the window is 140 wide.
    columns = (system_metric(Metric::kMinimumWidth) - horizontal) / console->char_width + 1;
    char text[1024];
    std::snprintf(text, sizeof text, "%s%d%s", runtime_text(pcb, kColumnsCorrectedBefore).c_str(), columns,
                  runtime_text(pcb, kColumnsCorrectedAfter).c_str());
    char caption[600];
    std::snprintf(caption, sizeof caption, "%s:%s", "COBOL", program_name(console->rcb).c_str());
    platform::os::message_box(text, caption, {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kNone, true});
  } else if (columns * console->char_width + horizontal > system_metric(Metric::kScreenWidth)) {
    // Here rounding down is what is wanted, as a part of a column would pass the edge of the
    // screen.
    columns = (system_metric(Metric::kScreenWidth) - horizontal) / console->char_width;
  }
  // Rows are fitted the same way as columns, but without a box.
  if (rows * console->char_height + vertical < system_metric(Metric::kMinimumHeight)) {
    rows = (system_metric(Metric::kMinimumHeight) - vertical) / console->char_height + 1;
  } else if (rows * console->char_height + vertical > system_metric(Metric::kScreenHeight)) {
    rows = (system_metric(Metric::kScreenHeight) - vertical) / console->char_height;
  }
  console->columns = columns;
  console->rows = rows;
  *width = columns * console->char_width + horizontal;
  *height = rows * console->char_height + vertical;
}

// The screen buffer: lines kept from @CnslBufLine, never fewer than the
// rows, within 65,000 bytes of text; a ring of blank lines.
void make_buffer(CONSOLE_WINDOW* console, PCB* pcb) {
  int lines = kDefaultLines;
  if (auto value = read_option(pcb, "@CnslBufLine", 64)) lines = parse_buffer_lines(*value).value_or(kDefaultLines);
  lines = std::max(lines, console->rows);
  bool wide = (console->mode & CONSOLE_MODE_WIDE) != 0;
  // Each line has room for one unit more than its columns: 162 bytes for 80 columns in a wide
  // window, 81 in an ANSI one.
  int per_line = wide ? 2 * console->columns + 2 : console->columns + 1;
  int storage = lines * per_line;
  if (storage > kStorageLimit) {
    storage = kStorageLimit;
    // Only whole lines are kept. For 1000 wide lines of 80 columns, 162,000 bytes are over the
    // limit, and 65,000 / 162 leaves 401 lines.
    lines = kStorageLimit / per_line;
  }
  console->line_count = lines;
  console->lines = allocate<CONSOLE_LINE>(console->rcb, static_cast<size_t>(lines) * sizeof(CONSOLE_LINE));
  console->text_storage = allocate<char>(console->rcb, static_cast<size_t>(storage));
  // Attributes take one byte per column in both kinds of window, so in a wide one the lines use
  // only about half of this storage.
  console->attribute_storage = allocate<uint8_t>(console->rcb, static_cast<size_t>(storage));
  for (int i = 0; i < lines; ++i) {
    CONSOLE_LINE& line = console->lines[i];
    line.next = &console->lines[(i + 1) % lines];
    line.previous = &console->lines[(i + lines - 1) % lines];
    line.text = static_cast<char*>(console->text_storage) + static_cast<size_t>(i) * static_cast<size_t>(per_line);
    line.attributes = console->attribute_storage + static_cast<size_t>(i) * static_cast<size_t>(console->columns + 1);
    for (int column = 0; column < console->columns; ++column) {
      if (wide) static_cast<char16_t*>(line.text)[column] = u' ';
      else static_cast<char*>(line.text)[column] = static_cast<char>(console_blank(console));
    }
  }
  console->oldest_line = console->top_line = console->cursor_line = &console->lines[0];
}

// Builds the window in steps that depend on each other: the mode before the title, the font before
// the size, the size before the buffer, and all of them before the window is shown.
CONSOLE_WINDOW* create(RCB* rcb) {
  PCB* pcb = rcb->pcb;
  auto* console = allocate<CONSOLE_WINDOW>(rcb, sizeof(CONSOLE_WINDOW));
  // The record is attached to the run unit before the steps that can fail, so it can be reached
  // from there if one does.
  rcb->console_window = console;
  console->rcb = rcb;
  if (wide_window(pcb)) console->mode |= CONSOLE_MODE_WIDE;
  make_title(console, pcb);
  register_class(pcb);
  std::u16string title = (console->mode & CONSOLE_MODE_WIDE)
                             ? std::u16string(console->title.wide)
                             : platform::os::ansi_to_utf16(console->title.ansi).value_or(u"");
  auto* window = platform::ui::create_window(
      kClassName, title,
      platform::ui::kStyleCaption | platform::ui::kStyleVerticalScroll | platform::ui::kStyleSystemMenu |
          platform::ui::kStyleMinimizeBox,
      pcb->main_module);
  if (window == nullptr) window_failure(pcb, 93);
  console->window = window;
  // Columns, rows and buffer are fixed once here, so the commands that would change the window's
  // size are taken out of its menu.
  platform::ui::remove_system_menu_item(window, platform::ui::kSizeCommand);
  platform::ui::remove_system_menu_item(window, platform::ui::kMaximizeCommand);
  auto* host = static_cast<const HOST_RECORD*>(pcb->host_record);
  if (host != nullptr && (host->flags & 0x40)) platform::ui::remove_system_menu_item(window, platform::ui::kCloseCommand);
  // From here on console_of finds the record from the window handle alone.
  platform::ui::set_window_word(window, 0, reinterpret_cast<intptr_t>(console));
  choose_font(console, pcb);
  platform::ui::set_scroll_range(window, 0, 1);
  platform::ui::set_scroll_position(window, 0);
  int width = 0;
  int height = 0;
  choose_size(console, pcb, &width, &height);
  // Must come before the window is shown, because paint starts at top_line and follows the ring.
  make_buffer(console, pcb);
  platform::ui::Rect rect{0, 0, width, height};
  auto position = read_option(pcb, "@ZEV_CONSOLE_POSITION", 10);
  // Only the beginning is compared, so a longer value starting with CENTER counts too. On a screen
  // 1920 wide, a window of 660 gets left 630 and right 1290. Otherwise the window stays at the top
  // left corner.
  if (position && position->rfind("CENTER", 0) == 0) {
    rect.left = (platform::ui::system_metric(platform::ui::Metric::kScreenWidth) - width) / 2;
    rect.top = (platform::ui::system_metric(platform::ui::Metric::kScreenHeight) - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  }
  platform::ui::set_window_rect(window, rect);
  platform::ui::set_cell_size(window, console->char_width, console->char_height);
  platform::ui::present_in_terminal(window);
  platform::ui::show_window(window, platform::ui::kShowNormal);
  platform::ui::invalidate(window);
  platform::ui::update_window(window);
  platform::ui::set_focus(window);
  place_caret(console);
  rcb->services_used |= RCB_USED_CONSOLE_WINDOW;
  QTR1MSLP(pcb, 0);
  return console;
}

// Called on each write and read, so the mode follows the run unit's current code set. The wide
// bit, chosen when the window was made, is not touched.
void set_program_mode(CONSOLE_WINDOW* console) {
  if (unicode_program(console->rcb)) console->mode |= CONSOLE_MODE_UNICODE_PROGRAM;
  else console->mode &= static_cast<uint8_t>(~CONSOLE_MODE_UNICODE_PROGRAM);
}

// Sent rather than posted, so the character does not go through the queue that
// dispatch_waiting_messages empties.
void send_character(CONSOLE_WINDOW* console, uint16_t unit) {
  platform::ui::send_message(handle(console), platform::ui::kCharMessage, unit, 0);
}

// The request's data as UTF-16 for a wide window.
std::u16string wide_data(CONSOLE_WINDOW* console, const CONSOLE_REQUEST* request) {
  PCB* pcb = console->rcb->pcb;
  const char* data = static_cast<const char*>(request->data);
  // The top-level length also carries the UTF-16 mark; without it the rest is a count of bytes.
  size_t length = request->length & ~CONSOLE_DATA_UTF16;
  // Data of a program that is not Unicode is taken as ANSI, and the mark is not looked at.
  if ((console->mode & CONSOLE_MODE_UNICODE_PROGRAM) == 0) {
    return ansi_to_utf16_by_character(pcb, std::string_view(data, length));
  }
  auto* area = static_cast<const PROGRAM_CONTROL_AREA*>(console->rcb->program_control_area);
  return unicode_operand_utf16(pcb, area, {std::string_view(data, length), (request->length & CONSOLE_DATA_UTF16) != 0});
}

// Handles what is already queued and returns at once when nothing is left, unlike the loop in
// read, which waits.
void dispatch_waiting_messages() {
  while (auto message = platform::ui::peek_message()) platform::ui::dispatch_message(*message);
}

void write(RCB* rcb, CONSOLE_REQUEST* request) {
  CONSOLE_WINDOW* console = static_cast<CONSOLE_WINDOW*>(rcb->console_window);
  if (console == nullptr) console = create(rcb);
  set_program_mode(console);
  // Output belongs at the bottom of the history. cell_y adds the lines scrolled back, so with the
  // view 10 lines up the cursor row would be drawn 10 rows too low.
  scroll_to_bottom(console);
  console->writing = 1;
  if (console->mode & CONSOLE_MODE_WIDE) {
    std::u16string text = wide_data(console, request);
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t unit = text[i];
      // A pair is used up in one pass: for D83D DE00 the loop posts DE00, steps past it and then
      // sends D83D. A surrogate without its partner is sent alone.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        // The low surrogate waits in the queue behind the high one.
        platform::ui::post_message(handle(console), platform::ui::kCharMessage, text[++i], 0);
      }
      send_character(console, unit);
    }
  } else {
    auto* bytes = static_cast<const unsigned char*>(request->data);
    // An ANSI window gets single bytes, so a double-byte character arrives as two messages.
    for (uint32_t i = 0; i < (request->length & ~CONSOLE_DATA_UTF16); ++i) send_character(console, bytes[i]);
  }
  // Every DISPLAY starts outside a shift run.
  console->shift_out = 'N';
  if (ymk_console(console)) console->double_byte_pending = 0;
  // The line ends once per statement: for DISPLAY A B, only the request for B carries the
  // last-operand mark. Character 13 makes echo_character return to column 0 and feed a line.
  if ((request->flags & CONSOLE_NO_LINE_END) == 0 && (request->operand & CONSOLE_LAST_OPERAND)) {
    send_character(console, 13);
  }
  // Cleared before the queue is emptied, so messages handled there no longer find the console
  // writing.
  console->writing = 0;
  dispatch_waiting_messages();
  QTR1MSLP(rcb->pcb, 0);
}

void read(RCB* rcb, CONSOLE_REQUEST* request) {
  auto* console = static_cast<CONSOLE_WINDOW*>(rcb->console_window);
  // A window that has been destroyed since its last use is replaced by a new one.
  if (console == nullptr || !platform::ui::is_window(handle(console))) console = create(rcb);
  set_program_mode(console);
  console->reading = 1;
  // The input state is set before messages are pumped, since the typing is handled through the
  // console record while the loop runs.
  console->input_length = 0;
  console->completion = request->word_0;
  console->read_flags = request->flags;
  bool wide = (console->mode & CONSOLE_MODE_WIDE) != 0;
  int32_t field = std::max(request->size, 0);
  if (wide) {
    // The capacity is in bytes, two for each byte of the field: a field of 10 gets 20. The cap is
    // even, so it never cuts a unit in half.
    console->input_capacity = static_cast<uint16_t>(std::min(2 * field, 0xFFFE));
    console->input_buffer = allocate<char>(rcb, console->input_capacity + 2u);
  } else {
    console->input_capacity = static_cast<uint16_t>(std::min(field, 0xFFFF));
    // An ANSI window takes the typing straight into the program's field, so nothing is copied back
    // afterwards.
    console->input_buffer = request->data;
  }
  // Blanks left here pad an input shorter than the field. This must precede the typing, because in
  // an ANSI window the field is the input buffer itself.
  std::memset(request->data, console_blank(console), static_cast<size_t>(field));
  if (ymk_console(console)) ymk_begin_input(console);
  scroll_to_bottom(console);
  platform::ui::show_caret(handle(console));
  platform::ui::Message message{};
  // Messages for the thread's other windows are dispatched too; only the user message of this
  // window ends the input. The loop also stops when get_message returns false, and what was typed
  // so far is then used.
  while (platform::ui::get_message(message)) {
    platform::ui::dispatch_message(message);
    if (message.message == platform::ui::kUserMessage && message.window == console->window) break;
  }
  platform::ui::hide_caret(handle(console));
  if (wide) {
    // input_length counts bytes, so half of it is the number of units.
    std::u16string typed(static_cast<const char16_t*>(console->input_buffer), console->input_length / 2);
    std::string converted;
    if (console->mode & CONSOLE_MODE_UNICODE_PROGRAM) {
      auto utf8 = platform::os::utf16_to_utf8(typed);
      if (!utf8) conversion_failed(rcb->pcb, 0);
      converted = *utf8;
    } else {
      // Characters without an ANSI form become underscores, whereas a Unicode program gets UTF-8.
      converted = to_ansi_with_default(typed, '_');
    }
    std::memcpy(request->data, converted.data(), std::min<size_t>(converted.size(), static_cast<size_t>(field)));
    release(rcb, console->input_buffer);
  }
  if (ymk_console(console)) ymk_end_input(console);
  // The pointer is dropped only after ymk_end_input has run.
  console->input_buffer = nullptr;
  console->reading = 0;
}

void close(RCB* rcb) {
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_CONSOLE_WINDOW);
  auto* console = static_cast<CONSOLE_WINDOW*>(rcb->console_window);
  if (console == nullptr) return;
  PCB* pcb = rcb->pcb;
  if (platform::ui::is_window(handle(console))) {
    // Grayed first, so the close command cannot be chosen while the box below is waiting.
    platform::ui::gray_system_menu_item(handle(console), platform::ui::kCloseCommand);
    auto close_message = read_option(pcb, "@WinCloseMsg", 512);
    // Only the value OFF suppresses the box; a missing option shows it.
    if (!close_message || *close_message != "OFF") {
      platform::os::message_box(runtime_text(pcb, kCloseText), console_caption(console, " : "),
                                {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kInformation, true});
    }
    // The window goes before its storage, as its word 0 still points to the record.
    platform::ui::destroy_window(handle(console));
  }
  release(rcb, console->lines);
  release(rcb, console->text_storage);
  release(rcb, console->attribute_storage);
  // The record goes last because it holds the pointers released above.
  release(rcb, console);
  // A later write or read then makes a new window, and a second close returns early.
  rcb->console_window = nullptr;
  QTR1MSLP(pcb, 0);
}

void unregister(PCB* pcb) {
  lock_process(pcb, LOCK_CONSOLE_CLASS);
  if (pcb->services_used & PCB_USED_CONSOLE_CLASS) {
    platform::ui::unregister_class(kClassName, pcb->main_module);
    // With the flag cleared, register_class can register the class again.
    pcb->services_used &= static_cast<uint16_t>(~PCB_USED_CONSOLE_CLASS);
  }
  unlock_process(pcb, LOCK_CONSOLE_CLASS);
}

}  // namespace

// With " : " as joiner and a program MAIN1 this gives "COBOL : MAIN1"; without a program name the
// caption ends with the joiner.
std::string console_caption(CONSOLE_WINDOW* console, const char* joiner) {
  return std::string("COBOL") + joiner + program_name(console->rcb);
}

}  // namespace runcore

// The block is the run unit's RCB, except for kUnregister, where it is the PCB because the class
// belongs to the process. A read returns 1, the other services 0, and an unknown code ends the run
// unit.
int32_t QTR1CNSL(void* block, int32_t code, CONSOLE_REQUEST* request) {
  using namespace runcore;
  switch (code) {
    case kClose:
      close(static_cast<RCB*>(block));
      return 0;
    case kWrite:
      write(static_cast<RCB*>(block), request);
      return 0;
    case kRead:
      read(static_cast<RCB*>(block), request);
      return 1;
    case kUnregister:
      unregister(static_cast<PCB*>(block));
      return 0;
    default:
      abnormal_end(static_cast<RCB*>(block)->pcb, 0, 9999);
  }
}
