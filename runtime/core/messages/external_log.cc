// The external log library `applogbridge` (QTR1MCLG): copies of the runtime
// messages, of DISPLAY UPON SYSOUT and CONSOLE and of the SYSERR texts go to
// the log handles each run unit opens with the values of the
// @ZEV_COMPOSER_... options.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

// Loads a logging library on demand and passes runtime text to up to four logs in it. Function 0
// stores the option values and the library's entry points in a block shared by the process;
// function 1 opens handles from those values and keeps them in a record on the run unit. Functions
// 2 to 5 print through both, function 6 closes the handles and frees the record, and function 7
// releases the shared block. A log without an option value keeps handle -1, and prints to it do
// nothing.
constexpr uint32_t kLogFailed = 254;
constexpr int32_t kOptionBytes = 1025;
constexpr const char* kLibrary = "applogbridge.dll";

enum : int32_t {
  kReadOptions = 0,
  kOpenHandles = 1,
  kPrintSyserr = 2,
  kPrintSysout = 3,
  kPrintConsole = 4,
  kPrintMessage = 5,
  kCloseHandles = 6,
  kUnload = 7,
};

// The four logs, in the order of the options and of the block's values.
enum Log { kSyserr = 0, kSysout = 1, kConsole = 2, kMess = 3 };
// Indexed by Log, as are kLogNames and the block's values, so the three must change together.
constexpr const char* kOptions[] = {"@ZEV_COMPOSER_SYSERR", "@ZEV_COMPOSER_SYSOUT", "@ZEV_COMPOSER_CONSOLE",
                                    "@ZEV_COMPOSER_MESS"};
constexpr const char* kLogNames[] = {"SYSERR", "SYSOUT", "CONSOLE", "MESS"};

using OpenRoutine = int32_t (*)(const char* value);
using PrintRoutine = int32_t (*)(int32_t handle, int32_t level, const char* text);
using CloseRoutine = int32_t (*)(int32_t handle);

// The process's block (PCB external_log).
struct EXTERNAL_LOG_BLOCK {
  void* library;
  // Null means the option was not set. The copies belong to the block and are freed when replaced
  // or in unload.
  char* values[4];
  OpenRoutine open;
  PrintRoutine print;
  CloseRoutine close;
};

// Message 254 takes four inserts: "U" comes first and missing ones are filled with empty strings,
// so list[0] to list[3] exist even when a caller passes fewer than three. The inserts are plain
// pointers and must stay valid until the message is issued.
[[noreturn]] void log_failed(PCB* pcb, std::initializer_list<const char*> inserts) {
  std::vector<const char*> list{"U"};
  list.insert(list.end(), inserts);
  list.resize(4, "");
  issue_message(pcb, kLogFailed, {list[0], list[1], list[2], list[3]});
  abnormal_end(pcb, 0, static_cast<int32_t>(kLogFailed));
}

std::string error_code(int32_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "ERRCODE=%d", code);
  return text;
}

// Does not return null: a failed allocation ends the run through log_failed, with what as its
// first insert. The block comes back zeroed, which callers rely on for null pointers and string
// terminators.
void* process_memory(PCB* pcb, uint32_t size, const char* what) {
  void* block = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, size) != 0 || block == nullptr) {
    log_failed(pcb, {what, "ENOMEM", error_code(-1).c_str()});
  }
  return block;
}

EXTERNAL_LOG_BLOCK* load_block(PCB* pcb) {
  void* library = platform::os::load_library(kLibrary);
  if (library == nullptr) {
    std::string reason = platform::os::last_library_error();
    log_failed(pcb, {"apfw_log", "LOAD-FAIL applogbridge.dll", reason.c_str()});
  }
  // The library is searched for name, while a failure is reported under the second name. The order
  // of the entries fixes the casts of found[0] to found[2] below.
  struct Entry {
    const char* name;
    const char* reported;
  } entries[] = {{"mclog_open", "apfw_log_open"}, {"mclog_print", "apfw_log_print"}, {"mclog_close", "apfw_log_close"}};
  void* found[3] = {};
  for (int i = 0; i < 3; ++i) {
    found[i] = platform::os::find_symbol(library, entries[i].name);
    if (found[i] == nullptr) {
      // The reason is fetched before free_library, since that call may replace the last library
      // error.
      std::string reason = platform::os::last_library_error();
      platform::os::free_library(library);
      log_failed(pcb, {entries[i].reported, "NOT-SYMBOL", reason.c_str()});
    }
  }
  auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(process_memory(pcb, sizeof(EXTERNAL_LOG_BLOCK), "apfw_log"));
  block->library = library;
  block->open = reinterpret_cast<OpenRoutine>(found[0]);
  block->print = reinterpret_cast<PrintRoutine>(found[1]);
  block->close = reinterpret_cast<CloseRoutine>(found[2]);
  return block;
}

// Function 0: the options the run unit sets, copied into the process's
// block (loaded once, under its lock: run units start side by side).
void read_options(PCB* pcb) {
  lock_process(pcb, LOCK_EXTERNAL_LOG);
  for (int log = kSyserr; log <= kMess; ++log) {
    auto value = read_option(pcb, kOptions[log], kOptionBytes);
    // An unset or empty option leaves alone a value stored by an earlier run unit, and if none of
    // the four is set the library is not loaded at all.
    if (!value || value->empty()) continue;
    if (pcb->external_log == nullptr) pcb->external_log = load_block(pcb);
    auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(pcb->external_log);
    std::string what = std::string("apfw_log(") + kLogNames[log] + ")";
    // One byte more than the value, already zero, ends the string: "abc" takes 4 bytes, of which 3
    // are copied.
    auto* copy = static_cast<char*>(process_memory(pcb, static_cast<uint32_t>(value->size() + 1), what.c_str()));
    std::memcpy(copy, value->data(), value->size());
    // The old value is released after its replacement has been allocated and filled.
    if (block->values[log] != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, reinterpret_cast<void**>(&block->values[log]), 0);
    block->values[log] = copy;
  }
  unlock_process(pcb, LOCK_EXTERNAL_LOG);
}

// Returns a reference, so the open and close loops can set a handle through it as well as read it.
int32_t& handle_of(EXTERNAL_LOG_HANDLES* handles, int log) {
  switch (log) {
    case kSyserr: return handles->syserr;
    case kSysout: return handles->sysout;
    case kConsole: return handles->console;
    default: return handles->mess;
  }
}

void free_handles(PCB* pcb, RCB* rcb) {
  void* record = rcb->external_log;
  // The free call gets the address of a local copy, so the run unit's own pointer is cleared
  // separately. A second close then finds null and returns at once.
  if (record != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &record, 0);
  rcb->external_log = nullptr;
}

// Function 6: close what is open; a failed close is reported and the run
// goes on.
void close_handles(PCB* pcb, RCB* rcb, bool report) {
  auto* handles = static_cast<EXTERNAL_LOG_HANDLES*>(rcb->external_log);
  auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(pcb->external_log);
  if (handles == nullptr) return;
  // MESS has the highest index and closes last, so a failed close of the other three is reported
  // while MESS may still be open.
  for (int log = kSyserr; log <= kMess; ++log) {
    int32_t& handle = handle_of(handles, log);
    // With the shared block gone there is no close routine left to call; the handles are skipped
    // and just the record is freed.
    if (handle < 0 || block == nullptr) continue;
    int32_t result = block->close(handle);
    // Marked closed before the failure is reported, so print_text skips this log if the report
    // leads back to it.
    handle = -1;
    if (log == kMess) handles->mess_state = -1;
    if (result != 0 && report) {
      std::string where = std::string("apfw_log_close(") + kLogNames[log] + ")";
      issue_message(pcb, kLogFailed, {"E", where.c_str(), "FUNCTION", error_code(result).c_str()});
    }
  }
  free_handles(pcb, rcb);
}

// Function 1: the run unit's handles, MESS first.
void open_handles(PCB* pcb, RCB* rcb) {
  auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(pcb->external_log);
  void* record = nullptr;
  pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &record, sizeof(EXTERNAL_LOG_HANDLES));
  auto* handles = static_cast<EXTERNAL_LOG_HANDLES*>(record);
  *handles = {-1, -1, -1, -1, -1};
  // Attached before the first open, because close_handles finds the record through the run unit
  // when an open fails. The record starts with -1 in all its fields, since the zero it was
  // allocated with would count as an open handle.
  rcb->external_log = handles;
  if (block == nullptr) return;
  for (int log : {kMess, kSyserr, kSysout, kConsole}) {
    if (block->values[log] == nullptr) continue;
    int32_t handle = block->open(block->values[log]);
    if (handle < 0) {
      // Handles opened so far are closed without reports, so the failed open is the one error the
      // user sees. If SYSOUT fails, for example, MESS and SYSERR are closed first.
      close_handles(pcb, rcb, false);
      std::string where = std::string("apfw_log_open(") + kLogNames[log] + ")";
      log_failed(pcb, {where.c_str(), "FUNCTION", error_code(handle).c_str()});
    }
    handle_of(handles, log) = handle;
    if (log == kMess) handles->mess_state = 0;
  }
}

void print_text(PCB* pcb, RCB* rcb, int log, const char* text, int32_t level) {
  auto* handles = static_cast<EXTERNAL_LOG_HANDLES*>(rcb->external_log);
  auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(pcb->external_log);
  // Covers a run unit without a record, a process without the library, and a log that was not
  // opened or is closed.
  if (handles == nullptr || block == nullptr || handle_of(handles, log) < 0) return;
  block->print(handle_of(handles, log), level, text);
}

// Functions 3 and 4: a DISPLAY's operands (a count, then address and signed
// length each; a negative length marks a national operand) joined as the
// program's code set asks: UTF-8 for Unicode programs, the bytes for ANSI.
void print_operands(PCB* pcb, RCB* rcb, int log, const void* list, int32_t level) {
  auto* area = static_cast<const PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  uint8_t code_set = area ? area->code_set & 0x1F : CODE_SET_ANSI;
  struct Operand {
    const char* data;
    int32_t length;
  };
  const auto* count = static_cast<const int32_t*>(list);
  // The operands start one pointer size after the list's start, not right after the count: with
  // 8-byte pointers, 4 bytes of count and 4 of padding come first.
  const auto* operands = reinterpret_cast<const Operand*>(static_cast<const char*>(list) + sizeof(void*));
  std::string text;
  for (int32_t i = 0; i < *count; ++i) {
    const Operand& operand = operands[i];
    bool national = operand.length < 0;
    // The sign bit is a flag, not a negation, so it is masked off: 0x80000006 is a national
    // operand of 6 bytes, or 3 UTF-16 units.
    size_t bytes = static_cast<uint32_t>(operand.length) & 0x7FFFFFFFu;
    if (code_set != CODE_SET_UNICODE && code_set != CODE_SET_ANSI) {
      log_failed(pcb, {"INVALID CODE", national ? "JP" : "EN", "INTERNAL-ERROR"});
    }
    if (national && code_set == CODE_SET_UNICODE) {
      std::u16string wide(bytes / 2, u'\0');
      // Copied rather than read in place, as the operand's address need not be aligned for
      // char16_t.
      std::memcpy(wide.data(), operand.data, wide.size() * 2);
      text += platform::os::utf16_to_utf8(wide).value_or("");
    } else {
      text.append(operand.data, bytes);
    }
  }
  print_text(pcb, rcb, log, text.c_str(), level);
}

void unload(PCB* pcb) {
  auto* block = static_cast<EXTERNAL_LOG_BLOCK*>(pcb->external_log);
  if (block == nullptr) return;
  if (block->library != nullptr) platform::os::free_library(block->library);
  for (char*& value : block->values) {
    if (value != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, reinterpret_cast<void**>(&value), 0);
  }
  // MEM_FREE takes the address of a pointer, so a local one stands in for the block. The values
  // had to go first, because their pointers live inside it.
  void* storage = block;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
  pcb->external_log = nullptr;
}

}  // namespace
}  // namespace runcore

// The first argument is the run unit's RCB, except for function 7, where it is the PCB to unload.
// Functions 3 and 4 take an operand list as text; 2 and 5 take a terminated string.
intptr_t QTR1MCLG(intptr_t block, intptr_t function, intptr_t text, intptr_t level, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  auto* rcb = reinterpret_cast<RCB*>(block);
  auto* data = reinterpret_cast<const char*>(text);
  switch (function) {
    case kReadOptions: read_options(pcb); return 0;
    case kOpenHandles: open_handles(pcb, rcb); return 0;
    case kPrintSyserr: print_text(pcb, rcb, kSyserr, data, static_cast<int32_t>(level)); return 0;
    case kPrintSysout: print_operands(pcb, rcb, kSysout, data, static_cast<int32_t>(level)); return 0;
    case kPrintConsole: print_operands(pcb, rcb, kConsole, data, static_cast<int32_t>(level)); return 0;
    case kPrintMessage: print_text(pcb, rcb, kMess, data, static_cast<int32_t>(level)); return 0;
    case kCloseHandles: close_handles(pcb, rcb, true); return 0;
    case kUnload: unload(reinterpret_cast<PCB*>(block)); return 0;
    default:
      // Needs no return value, since log_failed does not come back.
      log_failed(pcb, {"apfw_log", "OTHERH", "INTERNAL-ERROR"});
  }
}
