// COUNT's control (QTR7CONT) and its counting entry (QTR7CNTC). The control
// layer tells COUNT of program entries, CANCELs, the ends of initial
// programs and of the run unit; COUNT keeps one entry per counted program
// and has the listing printed into SYSCOUNT.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/checks/core_services.h"
#include "runtime/checks/count/count_blocks.h"
#include "runtime/checks/control/debug_control.h"
#include "runtime/checks/little_endian.h"

namespace runchecks {
namespace {

constexpr int32_t kLockCount = 27;
constexpr int32_t kCountFailed = 16;
constexpr int32_t kPrintEntry = 0;
constexpr int32_t kPrintSummary = 4;
constexpr uint8_t kPointCounts = 0x40;
constexpr uint8_t kPointNumberAtEight = 0x80;

struct CountRequest {
  PCB* pcb;
  RCB* rcb;
  DBGC_BLOCK* control;
  CNTC_BLOCK* block;
};

// The program on top of the run unit's stack; null when the stack is empty.
DEBUG_NEST_ENTRY* current_entry(DBGC_BLOCK* control) {
  if (control->top == nullptr || DebugStack(control).empty()) return nullptr;
  return control->top;
}

bool tagged(const char (&tag)[4], const char* text) { return std::memcmp(tag, text, 4) == 0; }

// Walks the active entries and their units before a request touches them; the ended list is not
// walked. A mismatch does not return: it ends the run with 704 and a code for the kind of block.
void check_blocks(const CountRequest& r) {
  if (!tagged(r.block->tag, "CNTC") || !tagged(r.block->trailer, "ECNT")) {
    damaged_count_block(r.rcb, r.control, kDamagedCountControl);
  }
  for (CNTE_ENTRY* entry = r.block->active; entry != nullptr; entry = entry->next) {
    if (!tagged(entry->tag, "CNTE") || !tagged(entry->trailer, "ECNT")) {
      damaged_count_block(r.rcb, r.control, kDamagedCountEntry);
    }
    if (entry->debug_header.bytes == nullptr || std::memcmp(entry->debug_header.bytes, "DBUG", 4) != 0) {
      damaged_count_block(r.rcb, r.control, kDamagedCountTables);
    }
    for (CNTI_ENTRY* unit = entry->units; unit != nullptr; unit = unit->next) {
      if (!tagged(unit->tag, "CNTI") || !tagged(unit->trailer, "ECNT")) {
        damaged_count_block(r.rcb, r.control, kDamagedCountUnit);
      }
    }
  }
}

// Starts COUNT for the run unit: the control block and the listing file.
bool start_count(const CountRequest& r) {
  auto* block = static_cast<CNTC_BLOCK*>(run_unit_storage(r.rcb, sizeof(CNTC_BLOCK)));
  if (block == nullptr) {
    issue(r.pcb, kMessageNoMemory, {"COUNT"});
    return false;
  }
  std::memcpy(block->tag, "CNTC", 4);
  std::memcpy(block->trailer, "ECNT", 4);
  block->control = r.control;
  // Linked before the open call, so a failed open has to undo both the storage and the link. With
  // count_block null, the later run unit end finds nothing to release.
  r.control->count_block = block;
  int32_t opened = static_cast<int32_t>(
      r.pcb->vector.QTR1SSCT(reinterpret_cast<intptr_t>(r.rcb), SSCT_OPEN, 0, 0, 0, 0, 0, 0));
  if (opened == 0) return true;
  uint32_t message = opened == SSCT_NOT_ASSIGNED ? 726 : opened == SSCT_NO_MEMORY ? 727
                     : opened == SSCT_UTF16_FILE ? 725 : 724;
  issue(r.pcb, message, {"SYSCOUNT", "COUNT"});
  free_run_unit_storage(r.rcb, block);
  r.control->count_block = nullptr;
  return false;
}

void stamp_date_and_time(CNTC_BLOCK* block) {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // The fields hold exactly 10 and 8 characters with no terminating null, so the text is formatted
  // here and copied without it.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000, local.tm_mon + 1, local.tm_mday);
  std::memcpy(block->date, text, 10);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  std::memcpy(block->time, text, 8);
}

bool same(const char* a, uint16_t a_length, const char* b, uint16_t b_length) {
  return a_length == b_length && std::memcmp(a, b, a_length) == 0;
}

bool matches(const CNTE_ENTRY* entry, const CNTC_BLOCK* block, char kind) {
  if (entry->kind != kind) return false;
  bool names = same(entry->name, entry->name_length, block->name, block->name_length);
  bool classes = same(entry->class_name, entry->class_name_length, block->class_name, block->class_name_length);
  // What identifies an entry depends on its kind: 'E' the program name, 'C' the class name, 'P'
  // both. Methods M1 and M2 of class CLS therefore share a single 'C' entry, and with it one set
  // of counters.
  return kind == 'E' ? names : kind == 'C' ? classes : names && classes;
}

bool print(const CountRequest& r, int32_t request, CNTE_ENTRY* entry) {
  auto word = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
  return r.pcb->vector.QTR7CNTP(word(r.rcb), request, word(r.control), word(r.block), word(entry), 0, 0, 0) == 0;
}

// Turns the request and its event into the block's event, subject, end kind and names, from which
// serve picks the action. An event of an unlisted kind leaves the end kind blank, and serve then
// does nothing more.
void record_event(const CountRequest& r, int32_t request, const COUNT_EVENT* event) {
  CNTC_BLOCK* block = r.block;
  const PROGRAM_NAME_RECORD* name = event != nullptr ? event->name : nullptr;
  block->end_kind = ' ';
  switch (request) {
    case CONT_PROGRAM_START:
      block->event = 'O';
      block->subject = name != nullptr && (name->kind == 'C' || name->kind == 'P') ? name->kind : 'E';
      break;
    case CONT_RUN_UNIT_END: block->event = 'C'; block->subject = 'R'; break;
    case CONT_EVENT: block->event = 'P'; break;
    case CONT_PROGRAM_EXIT: block->event = 'C'; block->subject = 'E'; break;
    default: internal_error(r.rcb, kDetailCountBadRequest);
  }
  if (event != nullptr && event->header != nullptr && block->event == 'P') {
    uint16_t kind = event->header->kind;
    block->end_kind = kind == COUNT_EVENT_CANCEL             ? 'C'
                      : kind == COUNT_EVENT_EXIT             ? 'I'
                      : kind == COUNT_EVENT_RUN_UNIT_END     ? 'R'
                                                             : ' ';
  }
  if (name != nullptr) {
    // Names are cut to the field size. A kind 'E' name sets the class length to 0, so that no
    // class name from an earlier request stays in force.
    block->name_length = std::min<uint16_t>(name->name_length, PROGRAM_NAME_BYTES);
    std::memcpy(block->name, name->name, block->name_length);
    block->class_name_length = name->kind == 'E' ? 0 : std::min<uint16_t>(name->class_name_length, PROGRAM_NAME_BYTES);
    std::memcpy(block->class_name, name->class_name, block->class_name_length);
  }
}

// Finds the program's entry or makes one. A program started again finds its active entry, so its
// counts add up over its starts.
int32_t enter_program(const CountRequest& r) {
  CNTC_BLOCK* block = r.block;
  CNTE_ENTRY* entry = block->active;
  while (entry != nullptr && !matches(entry, block, block->subject)) entry = entry->next;
  if (entry == nullptr) {
    // The control area is taken from the top of the stack, so the program must have been pushed
    // before COUNT is told of its start.
    DEBUG_NEST_ENTRY* top = current_entry(r.control);
    const PROGRAM_CONTROL_AREA* area = top != nullptr ? top->control_area : nullptr;
    entry = area != nullptr ? make_count_entry(r.rcb, block, area, block->subject) : nullptr;
    if (entry == nullptr) {
      // Without an entry COUNT stops for this run unit; the block stays linked so that the run
      // unit's end can release it.
      r.control->count_state = 'I';
      return kCountFailed;
    }
  }
  // QTR7CNTC takes the entry from the stack top at each counting point and does not search the
  // list.
  if (DEBUG_NEST_ENTRY* top = current_entry(r.control)) top->count_entry = entry;
  return 0;
}

int32_t print_program(const CountRequest& r) {
  CNTC_BLOCK* block = r.block;
  CNTE_ENTRY* entry = block->active;
  auto wanted = [block](const CNTE_ENTRY* e) {
    return e->kind == 'E' && same(e->name, e->name_length, block->name, block->name_length);
  };
  while (entry != nullptr && !wanted(entry)) entry = entry->next;
  if (entry == nullptr) {
    // A CANCEL may name a program that was never counted, which is no error. An initial program
    // that ends must have its entry.
    if (block->end_kind == 'I') internal_error(r.rcb, kDetailInitialNotFound);
    return 0;
  }
  stamp_date_and_time(block);
  if (!print(r, kPrintEntry, entry)) return kCountFailed;
  // Retiring frees the counters, so it has to follow the print; after a failed print the entry
  // stays active.
  retire_count_entry(r.rcb, block, entry, block->end_kind);
  return 0;
}

int32_t print_run_unit(const CountRequest& r) {
  stamp_date_and_time(r.block);
  // Entries are printed but stay active; CONT_RUN_UNIT_END, a request of its own, releases them.
  for (CNTE_ENTRY* entry = r.block->active; entry != nullptr; entry = entry->next) {
    if (!print(r, kPrintEntry, entry)) return kCountFailed;
  }
  return print(r, kPrintSummary, nullptr) ? 0 : kCountFailed;
}

int32_t serve(CountRequest& r, int32_t request, const COUNT_EVENT* event) {
  char& state = r.control->count_state;
  // A stopped COUNT ignores requests, except the run unit's end while a block exists: after a
  // failed enter_program the blocks still have to be freed.
  if (state == 'I' && !(request == CONT_RUN_UNIT_END && r.block != nullptr)) return 0;
  if (state == 'N') {
    if (request != CONT_PROGRAM_START) internal_error(r.rcb, kDetailCountNotStarted);
    if (!start_count(r)) {
      state = 'I';
      return kCountFailed;
    }
    state = 'A';
    // The request was built while count_block was still null, so it is refreshed before
    // check_blocks reads it.
    r.block = static_cast<CNTC_BLOCK*>(r.control->count_block);
  }
  check_blocks(r);
  record_event(r, request, event);
  CNTC_BLOCK* block = r.block;
  if (block->event == 'O') return enter_program(r);
  if (block->event == 'P' && (block->end_kind == 'C' || block->end_kind == 'I')) return print_program(r);
  if (block->event == 'P' && block->end_kind == 'R') return print_run_unit(r);
  if (block->event == 'C' && block->subject == 'R') {
    release_count_blocks(r.rcb, block);
    // Back to 'N', so the next program start goes through start_count again.
    state = 'N';
  }
  return 0;
}

}  // namespace
}  // namespace runchecks

int32_t QTR7CONT(void* first, int32_t request, DBGC_BLOCK* control, COUNT_EVENT* event) {
  using namespace runchecks;
  // The first argument is a PCB for this request and an RCB for the others, so the request is
  // tested before the cast; control is not touched here.
  if (request == CONT_PROCESS_END) {
    auto* pcb = static_cast<PCB*>(first);
    pcb->vector.QTR1SSCT(reinterpret_cast<intptr_t>(pcb), SSCT_CLOSE, 0, 0, 0, 0, 0, 0);
    return 0;
  }
  auto* rcb = static_cast<RCB*>(first);
  ProcessLock lock(rcb->pcb, kLockCount);
  CountRequest r{rcb->pcb, rcb, control, static_cast<CNTC_BLOCK*>(control->count_block)};
  return serve(r, request, event);
}

// Adds one to the counter that the point's number selects. When the run unit, an active COUNT or a
// program on the stack is missing, the call returns without a message.
void QTR7CNTC(PROGRAM_CONTROL_AREA* area, const uint8_t* point) {
  using namespace runchecks;
  RCB* rcb = area->rcb;
  if (rcb == nullptr || (rcb->debugging_flags & RCB_DEBUGGING_UNAVAILABLE) != 0) return;
  if ((point[0] & kPointCounts) == 0) return;
  DBGC_BLOCK* control = debug_control_of(rcb);
  if (control == nullptr || control->count_state != 'A') return;
  DEBUG_NEST_ENTRY* top = current_entry(control);
  if (top == nullptr) return;
  auto* entry = static_cast<CNTE_ENTRY*>(top->count_entry);
  // The first byte says where the number is: 0xC0 means a word at offset 8, 0x40 a word at offset
  // 1.
  uint32_t number = (point[0] & kPointNumberAtEight) ? read_at<uint32_t>(point + 8) : read_at<uint32_t>(point + 1);
  // A number outside 1..N or a program without its entry counts nothing.
  if (entry == nullptr || number == 0 || number > entry->counter_count) return;
  // Numbers start at 1: number 1 goes to counters[0], number N to the last counter.
  ++entry->counters[number - 1];
}
