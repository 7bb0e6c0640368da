/*
 * Writes the summary of a failure and, unless the event is a missing response, the detail with
 * registers, instruction bytes and call stack. The StackStart passed through is filled by
 * write_thread_head and read by the steps after it, so the thread head must come first. Memory of
 * the failed process is read through the current attachment. Most facts that cannot be obtained
 * are replaced by a notice or UNKNOWN, and the report goes on.
 */
#include "diagnostics/faultreport/snapshot/summary_section.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "diagnostics/faulthook/fault_info_layout.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report/report_date.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/exception_names.h"
#include "diagnostics/faultreport/snapshot/process_texts.h"
#include "diagnostics/faultreport/stack/call_stack.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/debuggee/debuggee_mappings.h"
#include "platform/os/debuggee/debuggee_threads.h"

namespace faultreport {
namespace {

// The offsets start at column 17, after 16 address digits and a blank, to stand over the bytes
// that byte_row produces.
constexpr char kRowHeader[] = "Address          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +a +b +c +d +e +f\r\n";

struct ModuleFacts {
  std::string path;
  bool known = false;  // time and size were read
  platform::os::LocalTime written{};
  uint64_t size = 0;
};

// The result has three grades: an empty path without a module name, a bare name without a folder,
// and a full path whose time and size may be known. Folder and name are joined without a
// separator, so the folder has to end in one.
ModuleFacts module_facts(const AddressDescriptor& where) {
  ModuleFacts facts;
  if (where.module_name.empty()) return facts;
  if (where.module_folder.empty()) {
    facts.path = where.module_name;
    return facts;
  }
  facts.path = where.module_folder + where.module_name;
  struct stat info {};
  if (stat(facts.path.c_str(), &info) == 0 && local_time_of(info.st_mtime, facts.written)) {
    facts.known = true;
    facts.size = static_cast<uint64_t>(info.st_size);
  }
  return facts;
}

void append_date_time_line(const char* head, const platform::os::LocalTime& when) {
  ReportDateTime text = format_report_date_time(when, report_state().language);
  append_report_text("%s%s(%s)\r\n", head, text.date.c_str(), text.time.c_str());
}

// A text of the failed process, or the conversion notice when it is not
// valid UTF-8 (the report stays UTF-8 throughout).
void append_process_text(const char* head, const std::string& text, const char* tail = "") {
  append_report_text("%s", head);
  std::u16string wide;
  // The conversion serves only as a validity test: the original bytes are printed, not the wide
  // text. A negative result is treated as memory shortage, and an empty wide text takes the notice
  // branch, where neither `text` nor `tail` appears.
  int converted = widen_text(NarrowForm::kUtf8, text, wide);
  if (converted < 0) fatal_out_of_memory();
  if (converted == 0 && !wide.empty()) {
    append_report_text("%s%s\r\n", text.c_str(), tail);
  } else {
    append_report_message(kMsgCodeConversion);
  }
}

void write_summary(const FailureEvent& event) {
  ReportState& state = report_state();
  append_report_text("<<Summary>>\r\n");
  append_report_text(event.kind == kFailureException     ? " The application error occurred:\r\n"
                     : event.kind == kFailureCobolNotice ? " The COBOL run-time message occurred:\r\n"
                                                         : " Diagnosed an application with no response:\r\n");
  char pid[24];
  std::snprintf(pid, sizeof pid, "(PID=%08X)", state.process_id);
  append_process_text("  Application       : ", state.application_folder + state.application_file_name, pid);
  if (event.kind == kFailureException) {
    append_report_text("  Exception Number  : %s(%08X)\r\n", exception_name(event.exception_code),
                       event.exception_code);
  } else if (event.kind == kFailureCobolNotice) {
    append_process_text("  Exception Number  : ", event.message_text);
  }
  append_date_time_line("  Generation Time   : ", state.start_time);
  // An event without a response is not tied to a module here, so the summary ends with the time.
  if (event.kind == kFailureNoResponse) return;

  ModuleFacts facts = module_facts(event.where);
  if (facts.path.empty()) {
    append_report_text("  Generation Module : UNKNOWN\r\n");
  } else {
    append_process_text("  Generation Module : ", facts.path);
  }
  if (facts.known) {
    append_date_time_line("  Time Stamp        : ", facts.written);
    append_report_text("  File Size         : %" PRIu64 "bytes\r\n", facts.size);
  } else {
    append_report_text("  Time Stamp        : UNKNOWN\r\n  File Size         : UNKNOWN\r\n");
  }
  if (event.kind == kFailureCobolNotice && event.area_broken) {
    faulthook::BrokenArea record{};
    // Copied into a local record instead of being read through a cast pointer, which avoids any
    // alignment requirement on the event's bytes. The event must hold at least sizeof record bytes
    // there.
    std::memcpy(&record, event.broken_area, sizeof record);
    DestroyedArea area = destroyed_area_of(record.broken, record.neighbour);
    write_destroyed_area(record.broken, area.start, area.length);
  }
}

void write_registers(const platform::os::DebuggeeRegisters& r) {
  append_report_text("  Register     : RAX=%016llX  RBX=%016llX  RCX=%016llX  RDX=%016llX\r\n", r.rax, r.rbx,
                     r.rcx, r.rdx);
  append_report_text("               : RSI=%016llX  RDI=%016llX  RBP=%016llX  RSP=%016llX\r\n", r.rsi, r.rdi,
                     r.rbp, r.rsp);
  append_report_text("               : R8 =%016llX  R9 =%016llX  R10=%016llX  R11=%016llX\r\n", r.r8, r.r9, r.r10,
                     r.r11);
  append_report_text("               : R12=%016llX  R13=%016llX  R14=%016llX  R15=%016llX\r\n", r.r12, r.r13,
                     r.r14, r.r15);
  append_report_text("               : RIP=%016llX  EFL=%08llX\r\n", r.rip, r.eflags);
  append_report_text("               : CS=%04llX  SS=%04llX  DS=%04llX  ES=%04llX  FS=%04llX  GS=%04llX\r\n", r.cs,
                     r.ss, r.ds, r.es, r.fs, r.gs);
}

void write_detail(const FailureEvent& event, StackStart& start) {
  append_report_text("\r\n<<Detail>>\r\n");
  write_thread_head(event.thread_id, start);
  write_instruction_bytes(start.instruction);
  // The node from write_position is handed on to write_call_stack. It is null when the event has
  // no failure address, and then no position is written.
  debugengine::prg_node* nested = event.where.address != 0 ? write_position(event.where, start.frame_pointer) : nullptr;
  write_call_stack(start.frame_pointer, start.instruction, start.stack_pointer, nested);
  append_report_text("\r\n");
}

// Reads exactly 16 bytes, so the caller must have that many from the pointer on. Each becomes a
// blank and two digits, which with the terminator just fills `hex`; the row is 48 characters long.
std::string byte_row(const unsigned char* bytes) {
  std::string row;
  char hex[4];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    row += hex;
  }
  return row;
}

}  // namespace

// Fills `start` only with what could be obtained. When the registers cannot be read, the three
// pointers keep the caller's values, and a zero stack pointer then skips the mapping lookup as
// well. The commit size is the length of the mapping that holds the stack pointer: one from
// 0x7FFC00000000 to 0x7FFC00021000 shows 0x21000.
void write_thread_head(uint32_t thread_id, StackStart& start) {
  append_report_text("  Thread ID    : %08X\r\n", thread_id);
  platform::os::DebuggeeRegisters registers{};
  if (thread_id != 0 && platform::os::get_debuggee_registers(thread_id, registers)) {
    write_registers(registers);
    start.frame_pointer = registers.rbp;
    start.stack_pointer = registers.rsp;
    start.instruction = registers.rip;
  } else {
    append_report_text("  [Could not refer to the register information.]\r\n");
  }
  platform::os::DebuggeeMapping stack;
  if (start.stack_pointer != 0 &&
      platform::os::debuggee_mapping_of(report_state().process_id, start.stack_pointer, stack)) {
    const uint64_t top = stack.end, base = stack.start;
    append_report_text("  Stack Commit : %016" PRIX64 " (Top:%016" PRIX64 ", Base:%016" PRIX64 ")\r\n", top - base,
                       top, base);
    start.stack_top = top;
  } else {
    append_report_text("  [Could not get the committing size.]\r\n");
  }
}

void write_instruction_bytes(uint64_t address) {
  if (address == 0) {
    append_report_text("  [Could not output the machine language code.]\r\n");
    return;
  }
  const AttachHandle* handle = current_attachment();
  unsigned char bytes[32] = {};
  for (int i = 0; i < 32 && handle != nullptr; ++i) {
    // Reading one byte at a time lets the readable bytes appear even when the range crosses into
    // unmapped memory. An unreadable byte is shown as 00, so a 00 in these rows does not prove
    // that the memory held zero.
    if (read_process_data(*handle, address - 16 + i, &bytes[i], 1) != 0) bytes[i] = 0;
  }
  append_report_text("  Instruction  : %s", kRowHeader);
  append_report_text("                 %016" PRIX64 "%s\r\n", address - 16, byte_row(bytes).c_str());
  // The second row starts exactly at the faulting instruction: for 0x401000 the rows begin at
  // 0x400FF0 and 0x401000.
  append_report_text("         FAULT ->%016" PRIX64 "%s\r\n", address, byte_row(bytes + 16).c_str());
}

// Begins the dump at the neighbour only if that lies below the broken address and within
// kDestroyedAreaReach; otherwise it begins at the broken address itself. The length is rounded up
// to whole rows of 16, so 37 bytes become 48. The start is not aligned.
DestroyedArea destroyed_area_of(uint64_t broken, uint64_t neighbour) {
  uint64_t start = broken;
  if (neighbour != 0 && neighbour < broken && broken - neighbour <= kDestroyedAreaReach) start = neighbour;
  uint64_t end = broken + kBytesPastBroken;
  return {start, (end - start + 15) / 16 * 16};
}

void write_destroyed_area(uint64_t location, uint64_t area_start, uint64_t area_length) {
  append_report_text("\r\n<<Destroyed Area>>\r\n  Location : %016" PRIX64 "\r\n", location);
  const AttachHandle* handle = current_attachment();
  std::vector<unsigned char> area(area_length);
  // The area is read in one call, so a failure anywhere in it leaves only the notice and no
  // partial dump. A zero length is caught here too.
  if (handle == nullptr || area_length == 0 ||
      read_process_data(*handle, area_start, area.data(), area.size()) != 0) {
    append_report_text("  [Could not refer to the content of the dumped area.]\r\n");
    return;
  }
  append_report_text("  Contents : %s", kRowHeader);
  // Prints full rows only; a remainder below 16 bytes would be left out. Lengths from
  // destroyed_area_of are multiples of 16 and lose nothing.
  for (uint64_t row = 0; row + 16 <= area_length; row += 16) {
    char characters[17] = {};
    for (int i = 0; i < 16; ++i) {
      unsigned char c = area[row + i];
      // Anything outside printable ASCII becomes a dot, which keeps control characters and stray
      // bytes out of the UTF-8 report. The zeroed 17th character ends the string.
      characters[i] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '.';
    }
    append_report_text("             %016" PRIX64 "%s %s\r\n", area_start + row, byte_row(&area[row]).c_str(),
                       characters);
  }
}

// For an event without a response `start` is left as the caller passed it, since the detail that
// would fill it is skipped.
int32_t write_summary_and_detail(const FailureEvent& event, StackStart& start) {
  write_summary(event);
  if (event.kind != kFailureNoResponse) write_detail(event, start);
  return 0;
}

}  // namespace faultreport
