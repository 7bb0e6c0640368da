// QTR7TRCE: TRACE's lines. A program compiled with TRACE reports its entry
// and exit, its procedures and its statements; the run unit keeps a stack
// of what is active, writes the trace file's heading when it first traces,
// and holds the line of where execution continues after a return, so that
// it is written only when something follows.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/processes/process.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/positions/debug_tables.h"
#include "runtime/checks/exception_filters/filter_chain.h"
#include "runtime/checks/little_endian.h"
#include "runtime/checks/text_forms.h"
#include "runtime/checks/trace/trace_stack.h"

namespace runchecks {
namespace {

// Turns trace requests into numbered lines of the process's trace file and keeps a stack per run
// unit of the programs, methods and procedures that are active. QTR7TRCE sorts the requests; those
// about programs and procedures pass through program_request, which checks the blocks first, while
// statements take a shorter way. The first program entry creates the TRCC block and opens the
// file, and until then the other requests write nothing. Leaving something pops the stack and
// holds a line with the new top, which QTR1SSTR puts out before the next line written. Once a run
// unit is marked RCB_TRACE_UNAVAILABLE, its program requests are ignored.
constexpr int32_t kDone = 0;
constexpr int32_t kUnavailable = 4;

std::string thread_part() { return "TID=" + hex8(platform::os::thread_id()); }

bool utf8_names(const PROGRAM_CONTROL_AREA* area) { return area->format_level >= FORMAT_UTF8_NAMES; }
// Only the low five bits hold the code set; the upper three are masked off before comparing.
uint8_t code_set(const PROGRAM_CONTROL_AREA* area) { return area->code_set & 0x1F; }
bool is_method(const PROGRAM_CONTROL_AREA* area) { return (area->method_flags & PCA_METHOD) != 0; }

// A name from the ANSI code page in UTF-8; unchanged when it is not valid
// there.
std::string name_in_utf8(std::string_view text) { return ansi_to_utf8(text).value_or(std::string(text)); }

std::string program_name(const PROGRAM_CONTROL_AREA* area) {
  return std::string(area->program_name != nullptr ? area->program_name : "", area->name_length);
}

// The program's name as its entry shows it: class name "[" name "]" for a
// method of a class.
std::string entry_name(const PROGRAM_CONTROL_AREA* area) {
  if (!is_method(area)) return program_name(area);
  return std::string(area->class_name != nullptr ? area->class_name : "", area->class_name_length) + "[" +
         program_name(area) + "]";
}

void write(RCB* rcb, int32_t request, uint8_t kind, uint8_t encoding, const std::string& text) {
  // The record's length has 16 bits, so a text of 40000 bytes is passed as 32767. The record
  // points into text, which has to live until QTR1SSTR returns; a held line is copied there.
  TRACE_REQUEST_RECORD record{kind, encoding, static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
                              text.data(), 0};
  QTR1SSTR(rcb, request, &record);
}

// Stops tracing for this run unit only. It leaves the TRCC block alone, so a caller that wants it
// gone must destroy it.
void unavailable(RCB* rcb) {
  rcb->debugging_flags |= RCB_TRACE_UNAVAILABLE;
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_TRACE);
}

void install_filter_once(PCB* pcb) {
  // Testing and setting the bit have to be one step, or two run units starting together could both
  // install the filter.
  ProcessLock lock(pcb, kLockTraceSetUp);
  if (pcb->services_used & PCB_USED_TRACE_OUTPUT) return;
  if (QTR7EFLT(pcb, EFLT_INSTALL, reinterpret_cast<intptr_t>(&interruption_filter),
               reinterpret_cast<intptr_t>(&pcb->trace_filter_handle), 0) != 0) {
    issue(pcb, kMessageNoMemory, {"TRACE"});
  }
  // Set even when the installation failed: tracing goes on without the filter, and process_end
  // relies on this bit to close the file.
  pcb->services_used |= PCB_USED_TRACE_OUTPUT;
}

// The heading: "Quorvane DEBUG INFORMATION", then from column 48 the date
// and time the run unit began tracing and the process id; 92 characters.
std::string heading(const TRCC_BLOCK* control, const PCB* pcb) {
  // Room for the 92 characters and the closing NUL.
  char line[96];
  std::snprintf(line, sizeof line, "%-48sDATE %.10s  TIME %.8s  PID=%08X", "Quorvane DEBUG INFORMATION", control->date,
                control->time, pcb->process_id);
  return line;
}

bool open_file(RCB* rcb, TRCC_BLOCK* control) {
  std::string text = heading(control, rcb->pcb);
  TRACE_REQUEST_RECORD record{TRACE_LINE_HEADING, TRACE_ANSI, static_cast<int16_t>(text.size()), text.data(), 0};
  // Sent once by each new TRCC block. If the process already has the file open, the answer is
  // SSTR_DONE and this heading is not used.
  int32_t result = QTR1SSTR(rcb, SSTR_OPEN, &record);
  if (result == SSTR_DONE) {
    control->file_letter = 'N';
    return true;
  }
  if (result == SSTR_FILE_ERROR) {
    char code[24];
    std::snprintf(code, sizeof code, "ERRCD=0x%X", record.system_error);
    issue(rcb->pcb, kMessageTraceFileFailed, {"TRACE", code});
  } else {
    issue(rcb->pcb, kMessageNoMemory, {"TRACE"});
  }
  // The block is freed here, so the caller must not touch control after a false result.
  TraceStack::destroy(control);
  rcb->trace_control = nullptr;
  unavailable(rcb);
  return false;
}

// "DATE yyyy-mm-dd  TIME hh:mm:ss  " from the DBUG block's compile time.
std::string compile_stamp(const DBUG_BLOCK* block) {
  // Fourteen digits at fixed places: "20090625101112" gives "DATE 2009-06-25  TIME 10:11:12  ".
  const char* c = block->compiled;
  return "DATE " + std::string(c, 4) + "-" + std::string(c + 4, 2) + "-" + std::string(c + 6, 2) + "  TIME " +
         std::string(c + 8, 2) + ":" + std::string(c + 10, 2) + ":" + std::string(c + 12, 2) + "  ";
}

int32_t program_entered(PROGRAM_CONTROL_AREA* area) {
  RCB* rcb = area->rcb;
  TRCC_BLOCK* control = trace_control_of(rcb);
  if (control == nullptr) {
    control = TraceStack::create(rcb);
    if (control == nullptr) {
      issue(area->pcb, kMessageNoMemory, {"TRACE"});
      unavailable(rcb);
      return kDone;
    }
    rcb->trace_control = control;
    // Comes before the file is opened, so that process_end also releases the file state left by a
    // failed open.
    install_filter_once(area->pcb);
  }
  // 'U' marks a block whose file has not been asked for; open_file changes it to 'N'.
  if (control->file_letter == 'U' && !open_file(rcb, control)) return kDone;
  rcb->services_used |= RCB_USED_TRACE;
  std::string line = entry_name(area);
  if (const auto* block = static_cast<const DBUG_BLOCK*>(area->debug_block)) {
    line += "    " + compile_stamp(block);
  } else if (!is_method(area)) {
    line += " ";
  }
  line += thread_part();
  uint8_t encoding = utf8_names(area) ? TRACE_UTF8 : TRACE_ANSI;
  write(rcb, SSTR_WRITE, TRACE_LINE_PROGRAM, encoding, line);
  // Pushes the bare name without stamp or thread, since hold_position later builds its line from
  // it.
  TraceStack(control).push(area, is_method(area) ? TRACE_ENTRY_METHOD : TRACE_ENTRY_PROGRAM, entry_name(area),
                           encoding);
  return kDone;
}

// Holds the line of the entry now at the top: where execution goes on.
void hold_position(PROGRAM_CONTROL_AREA* area, TRCC_BLOCK* control) {
  TraceStack stack(control);
  const TRACE_NEST_ENTRY* top = stack.top();
  // The outermost program has left, so there is no place to go on from and no new line is held.
  if (top == nullptr) return;
  uint8_t encoding = utf8_names(area) ? TRACE_UTF8 : TRACE_ANSI;
  std::string text;
  if (top->kind == TRACE_ENTRY_PROCEDURE) {
    // A procedure's entry stores just its own name; the program's comes from the entry beneath,
    // giving for instance "PAYROLL(PARA-2)".
    const TRACE_NEST_ENTRY* program = stack.program_below_top();
    std::string name = program ? std::string(program->name, program->name_length) : std::string();
    encoding = program ? program->encoding : TRACE_ANSI;
    if (encoding == TRACE_UTF8 && !utf8_names(area)) name = name_in_utf8(name);
    text = name + "(" + std::string(top->name, top->name_length) + ")";
  } else {
    text.assign(top->name, top->name_length);
  }
  write(area->rcb, SSTR_HOLD, TRACE_LINE_PROGRAM, encoding, text + " " + thread_part());
}

int32_t program_left(PROGRAM_CONTROL_AREA* area, TRCC_BLOCK* control) {
  auto* block = static_cast<const DBUG_BLOCK*>(area->debug_block);
  if (block != nullptr && std::memcmp(block->eye_catcher, "DBUG", 4) != 0) {
    // Recorded before the request is ended, so the cause can still be read from the block. The
    // entry has not been popped at this point.
    control->error_letter = 'B';
    control->error_code = DBGC_DAMAGED_DEBUG_BLOCK;
    issue_and_end(area->pcb, kMessageDamagedBlock);
  }
  TraceStack(control).pop();
  hold_position(area, control);
  return kDone;
}

int32_t procedure_entered(PROGRAM_CONTROL_AREA* area, TRCC_BLOCK* control, uint32_t number) {
  // Program name and procedure name can differ in encoding but share one line. With the Unicode
  // code set an ANSI program name is converted; with UTF-8 names and another code set the
  // procedure name is. If neither applies, both stay ANSI.
  bool unicode = code_set(area) == CODE_SET_UNICODE;
  std::string program = program_name(area);
  if (unicode && !utf8_names(area)) program = name_in_utf8(program);
  std::string procedure;
  if (const auto* block = static_cast<const DBUG_BLOCK*>(area->debug_block)) {
    // Without a debug block or a name for this number the procedure stays empty and the line shows
    // "()".
    if (auto name = DebugTables(area, block).name(number)) procedure.assign(*name);
  }
  std::string shown = utf8_names(area) && !unicode ? name_in_utf8(procedure) : procedure;
  uint8_t encoding = unicode || utf8_names(area) ? TRACE_UTF8 : TRACE_ANSI;
  write(area->rcb, SSTR_WRITE, TRACE_LINE_PROGRAM, encoding, program + "(" + shown + ") " + thread_part());
  // In a method the class and method name is pushed in place of the procedure's, so a later return
  // shows "CLS[M1]".
  bool pushed = is_method(area) ? TraceStack(control).push(area, TRACE_ENTRY_METHOD, entry_name(area), encoding)
                                : TraceStack(control).push(area, TRACE_ENTRY_PROCEDURE, procedure, encoding);
  // A stack that missed an entry would pop the wrong one later, so tracing stops; the block
  // remains for run_unit_end.
  if (!pushed) unavailable(area->rcb);
  return kDone;
}

// The statement line: the line number ending in column 11, a copy-book
// number and "-" in front of it, "." and the statement number from column
// 12 on, then the thread.
int32_t statement(RCB* rcb, const LINE_POSITION* position) {
  uint32_t line = read_u24(position->line);
  char number[32];
  if (position->copy_book != 0) std::snprintf(number, sizeof number, "%u-%u", position->copy_book, line);
  else std::snprintf(number, sizeof number, "%u", line);
  char text[160];
  // Right-aligned, so "125" gets nine blanks and "3-17" eight, and the statement number starts in
  // the same column. The longest form, "65535-16777215", has 14 characters and widens the field
  // without being cut.
  int length = std::snprintf(text, sizeof text, "%12s", number);
  if (position->statement != 0) length += std::snprintf(text + length, sizeof text - length, ".%u", position->statement);
  std::snprintf(text + length, sizeof text - length, " %s", thread_part().c_str());
  write(rcb, SSTR_WRITE, TRACE_LINE_STATEMENT, TRACE_ANSI, text);
  return kDone;
}

int32_t run_unit_end(RCB* rcb) {
  check_run_unit(rcb);
  TRCC_BLOCK* control = trace_control_of(rcb);
  if (control == nullptr) return kDone;
  TraceStack(control).check(true);
  // Written while the file still takes lines; a position still held is put out before it.
  write(rcb, SSTR_WRITE, TRACE_LINE_STATEMENT, TRACE_ANSI, "  EXIT-THREAD " + thread_part());
  QTR1SSTR(rcb, SSTR_FLUSH, nullptr);
  TraceStack::destroy(control);
  // A program entered after this starts with a new block and an empty stack, while the file and
  // its numbering go on.
  rcb->trace_control = nullptr;
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_TRACE);
  return kDone;
}

int32_t process_end(PCB* pcb) {
  if (pcb->services_used & PCB_USED_TRACE_OUTPUT) {
    // Cleared first, so a second request finds nothing to close. A line still held at this point
    // is dropped with the file state.
    pcb->services_used &= static_cast<uint16_t>(~PCB_USED_TRACE_OUTPUT);
    QTR1SSTR(pcb, SSTR_CLOSE, nullptr);
  }
  return kDone;
}

int32_t program_request(PROGRAM_CONTROL_AREA* area, int32_t request, intptr_t argument) {
  check_control_area(area);
  RCB* rcb = area->rcb;
  // Tested before the stack, because tracing may have been given up after a failed push.
  if (rcb->debugging_flags & RCB_TRACE_UNAVAILABLE) return kDone;
  TRCC_BLOCK* control = trace_control_of(rcb);
  if (control != nullptr) TraceStack(control).check(false);
  if (request == TRCE_PROGRAM_ENTERED) return program_entered(area);
  if (control == nullptr) return kDone;  // nothing traced yet in this run unit
  switch (request) {
    case TRCE_PROGRAM_LEFT: return program_left(area, control);
    case TRCE_PROCEDURE_ENTERED: return procedure_entered(area, control, static_cast<uint32_t>(argument));
    default:  // TRCE_PROCEDURE_LEFT
      TraceStack(control).pop();
      hold_position(area, control);
      return kDone;
  }
}

}  // namespace
}  // namespace runchecks

// The type behind first depends on the request: a PROGRAM_CONTROL_AREA for programs, procedures
// and statements, an RCB for TRCE_QUERY and TRCE_RUN_UNIT_END, a PCB for TRCE_PROCESS_END. The
// argument is a procedure number for TRCE_PROCEDURE_ENTERED and a LINE_POSITION's address for
// TRCE_STATEMENT; the others ignore it.
int32_t QTR7TRCE(void* first, int32_t request, intptr_t argument) {
  using namespace runchecks;
  switch (request) {
    case TRCE_PROGRAM_ENTERED:
    case TRCE_PROGRAM_LEFT:
    case TRCE_PROCEDURE_ENTERED:
    case TRCE_PROCEDURE_LEFT:
      return program_request(static_cast<PROGRAM_CONTROL_AREA*>(first), request, argument);
    case TRCE_STATEMENT: {
      RCB* rcb = static_cast<PROGRAM_CONTROL_AREA*>(first)->rcb;
      // Statements neither change nor check the stack; they need only a run unit that is already
      // tracing.
      if ((rcb->debugging_flags & RCB_TRACE_UNAVAILABLE) || trace_control_of(rcb) == nullptr) return kDone;
      return statement(rcb, reinterpret_cast<const LINE_POSITION*>(argument));
    }
    case TRCE_QUERY: {
      auto* rcb = static_cast<RCB*>(first);
      check_run_unit(rcb);
      // The one request that tells its caller that tracing was given up; the others return 0 in
      // that state.
      if (rcb->debugging_flags & RCB_TRACE_UNAVAILABLE) return kUnavailable;
      if (TRCC_BLOCK* control = trace_control_of(rcb)) TraceStack(control).check(false);
      return kDone;
    }
    case TRCE_RUN_UNIT_END: return run_unit_end(static_cast<RCB*>(first));
    case TRCE_PROCESS_END: return process_end(static_cast<PCB*>(first));
    default: unknown_request();
  }
}
