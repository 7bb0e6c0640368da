// The failure report of every statement entry: the failure flag, sort
// status 16, the numbered message with the severity letter, and outside
// status mode the end of the run unit. Also the lock and memory calls the
// entries make through the routine vector.
#include <algorithm>
#include <cstdio>
#include <string>

#include "sort/statements/statement_context.h"

namespace sortstatements {
namespace {

constexpr size_t kFileNameLimit = 1015;

// The message shown and the number the run unit ends with; they differ for 612 and 613, which both
// end with 601.
struct MessageChoice {
  uint32_t number;
  uint32_t abend_number;
};

MessageChoice message_for(int32_t status) {
  switch (status) {
    case kStatusReturnAfterEnd: return {612, 601};
    case kStatusNoMemory: return {600, 600};
    case kStatusLockError: case kStatusLockTimeout: return {615, 615};
    case kStatusLockAbandoned: return {616, 616};
    case kStatusAlreadyActive: return {614, 614};
    case kStatusNoLibrary: return {613, 601};
    case kStatusNoRelease: return {608, 608};
    case kStatusNoReturn: return {609, 609};
    default: return {601, 601};
  }
}

// The failed file's name as the message shows it: an EBCDIC program's name
// converted to the ANSI code through the core's conversion libraries, the
// unconverted name when that fails.
std::string failed_file_name(const Statement& s) {
  const SortFailedFile* file = s.block->failed_file;
  if (file == nullptr || file->name == nullptr) return {};
  // The length bounds the copy, so the name needs no end byte.
  std::string name(file->name, std::min<size_t>(file->name_length, kFileNameLimit));
  if (!s.ebcdic()) return name;
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(s.pcb()->conversion_library_table);
  // All three routines must be there before the first is called, since an opened conversion also
  // has to be closed.
  if (table == nullptr || !table->entries[CONVERSION_FROM_YMK_OPEN] || !table->entries[CONVERSION_FROM_YMK] ||
      !table->entries[CONVERSION_FROM_YMK_CLOSE]) {
    return name;
  }
  auto open = reinterpret_cast<YmkOpenRoutine>(table->entries[CONVERSION_FROM_YMK_OPEN]);
  auto convert = reinterpret_cast<YmkConvertRoutine>(table->entries[CONVERSION_FROM_YMK]);
  auto close = reinterpret_cast<YmkCloseRoutine>(table->entries[CONVERSION_FROM_YMK_CLOSE]);
  if (open(s.code_set() == CODE_SET_MAKER ? 1 : 0, 0) != 0) return name;
  std::string converted(kFileNameLimit, '\0');
  int32_t produced = 0;
  int32_t code = convert(name.data(), static_cast<int32_t>(name.size()), converted.data(),
                         static_cast<int32_t>(converted.size()), &produced);
  // close stands first in the condition so that it runs even when the conversion failed.
  if (close() != 0 || code != 0) return name;
  // The reported length is held between 0 and the buffer's size, so an odd answer cannot stretch
  // the name.
  converted.resize(std::clamp<int32_t>(produced, 0, static_cast<int32_t>(kFileNameLimit)));
  return converted;
}

// Picks the inserts by status: the lock and library failures have their own texts, and the other
// statuses get the severity alone unless their number is 601, which adds a FILE= or CODE= text.
void issue_message(const Statement& s, int32_t status, uint32_t number, uint32_t lock_error) {
  PCB* pcb = s.pcb();
  const char* severity = s.status_mode() ? "I" : "U";
  char detail[32];
  std::string text;
  switch (status) {
    case kStatusLockAbandoned:
      pcb->vector.QTR1MESS(pcb, number, 0, 0);
      return;
    case kStatusLockError:
      // Shown as a signed number: 0xFFFFFFFF reads CODE=-1.
      std::snprintf(detail, sizeof detail, "CODE=%-ld", static_cast<long>(static_cast<int32_t>(lock_error)));
      pcb->vector.QTR1MESS(pcb, number, 0, 2, severity, detail);
      return;
    case kStatusLockTimeout:
      pcb->vector.QTR1MESS(pcb, number, 0, 2, severity, "TIMEOUT");
      return;
    case kStatusNoLibrary: {
      const SortLibraryBinding* binding = s.binding();
      const char* name = binding && binding->error_text ? binding->error_text : "";
      detail[0] = '\0';
      // The system error is added only while kSortBindingFailed is clear; otherwise the third
      // insert stays empty.
      if (binding && !(binding->flags & kSortBindingFailed)) {
        std::snprintf(detail, sizeof detail, "CODE= %u", binding->system_error);
      }
      pcb->vector.QTR1MESS(pcb, number, 0, 3, severity, name, detail);
      return;
    }
    default: break;
  }
  if (number != 601) {
    pcb->vector.QTR1MESS(pcb, number, 0, 1, severity);
    return;
  }
  if (status == kStatusFailedFile) {
    text = "FILE=" + failed_file_name(s);
  } else {
    std::snprintf(detail, sizeof detail, "CODE=%d", status);
    text = detail;
  }
  // A Unicode program's text goes through QTR1MESM when the vector has it, else through QTR1MESS.
  MessageRoutine routine = s.unicode() && pcb->vector.QTR1MESM ? pcb->vector.QTR1MESM : pcb->vector.QTR1MESS;
  routine(pcb, number, 0, 2, severity, text.c_str());
}

}  // namespace

// Marks the block and sets the sort status before the message goes out, so both are in place by
// then. In status mode it returns to the caller, except after an abandoned lock, which leads to
// the abend call in either mode.
void report_failure(const Statement& s, int32_t status, uint32_t lock_error) {
  PCB* pcb = s.pcb();
  s.block->flags |= kSortFailed;
  s.set_sort_status(16);
  MessageChoice choice = message_for(status);
  issue_message(s, status, choice.number, lock_error);
  // Comes after the message, which still reads the binding's error text and system error.
  if (status == kStatusNoLibrary) release_failed_binding(pcb);
  if (s.status_mode() && status != kStatusLockAbandoned) return;
  SortWorkArea* work = s.work();
  if (work != nullptr && work->lock_held) {
    // Cleared before the unlock, so end_run_unit, which releases locks still marked held, does not
    // release this one a second time.
    work->lock_held = 0;
    pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_SORT_MERGE, nullptr);
  }
  pcb->vector.QTR1ABND(pcb, 0, static_cast<int32_t>(choice.abend_number));
}

void* run_unit_memory(RCB* rcb, uint32_t size) {
  void* block = nullptr;
  // Asks for zeroed memory and a null answer on exhaustion, so callers must test the result.
  if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, size) != 0) return nullptr;
  return block;
}

void free_run_unit_memory(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

namespace {
// Turns the answer of both the lock and the unlock call into a statement status; a value other
// than 0, -1 and -2 counts as a general lock error.
int32_t lock_status(int32_t answer) {
  switch (answer) {
    case 0: return 0;
    case -1: return kStatusLockAbandoned;
    case -2: return kStatusLockTimeout;
    default: return kStatusLockError;
  }
}
}  // namespace

int32_t take_statement_lock(PCB* pcb, uint32_t* error) {
  *error = 0;
  return lock_status(pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, LOCK_SORT_MERGE, error));
}

int32_t release_statement_lock(PCB* pcb, uint32_t* error) {
  *error = 0;
  return lock_status(pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, LOCK_SORT_MERGE, error));
}

}  // namespace sortstatements
