// QTR6RELS, QTR6RETN, QTR6MRGP and QTR6MOUT: records into and out of an
// active SORT or MERGE.
#include <algorithm>
#include <cstring>

#include "sort/statements/statement_context.h"

namespace sortstatements {
namespace {

int32_t fail(const Statement& s, int32_t status) {
  if (SortWorkArea* work = s.work()) work->status = status;
  report_failure(s, status);
  return status;
}

// An earlier failure in status mode: this call fails at once and reports
// the failure again; the sort status stays 16.
bool refused_after_failure(const Statement& s) {
  if (!s.failed_before()) return false;
  SortWorkArea* work = s.work();
  report_failure(s, work != nullptr && work->status != 0 ? work->status : kStatusNoMemory);
  return true;
}

// Gives one record to the put or merge entry: a variable record of a program
// that supplies its own area goes through the work area's buffer.
int32_t give_record(const Statement& s, SortRecordEntry entry, const void* record) {
  SortWorkArea* work = s.work();
  uint32_t length = s.block->record_length;
  const uint32_t largest = s.record().record_length;
  if (s.own_area() && !s.fixed() && length <= largest && record != nullptr) {
    std::memcpy(work->record_buffer, record, length);
    record = work->record_buffer;
  }
  work->result.record = record;
  work->result.record_length = length;
  work->result.record_type = kSortRecord;
  return entry(&work->result);
}

// The record the sort library handed out: in place when the runtime supplies
// the record area and the program allows it, else copied into the area.
void* hand_out(const Statement& s, const void* record, uint32_t length) {
  s.block->record_length = length;
  if (!s.own_area() && (s.keys().flags & kSortKeyInPlace)) return const_cast<void*>(record);
  std::memcpy(s.block->record_area, record, std::min(length, s.record().record_length));
  return s.block->record_area;
}

bool session_open(const Statement& s) { return s.work() != nullptr && !(s.work()->flags & kSortNotOpen); }

}  // namespace
}  // namespace sortstatements

using namespace sortstatements;

extern "C" int32_t QTR6RELS(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block, const void* record) {
  Statement s{area, block};
  block->flags &= static_cast<uint8_t>(~kSortFailed);
  if (refused_after_failure(s)) return -1;
  if (!session_open(s) || s.work()->state != kSortStateReleasing) return fail(s, kStatusNoRelease);
  int32_t answer = give_record(s, s.work()->entries.put, record);
  if (answer != 0) fail(s, static_cast<int32_t>(s.work()->result.result));
  return answer;
}

extern "C" void* QTR6RETN(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block) {
  Statement s{area, block};
  block->flags &= static_cast<uint8_t>(~kSortFailed);
  if (refused_after_failure(s)) return nullptr;
  SortWorkArea* work = s.work();
  int32_t state = session_open(s) ? work->state : 0;
  if (state == kSortStateEnded) {
    fail(s, kStatusReturnAfterEnd);
    return nullptr;
  }
  if (state != kSortStateReturning) {
    fail(s, kStatusNoReturn);
    return nullptr;
  }
  int32_t answer = work->entries.get(&work->result);
  if (answer == 1) {
    work->state = kSortStateEnded;
    return nullptr;
  }
  if (answer != 0) {
    fail(s, static_cast<int32_t>(work->result.result));
    return nullptr;
  }
  return hand_out(s, work->result.record, work->result.record_length);
}

extern "C" int32_t QTR6MRGP(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block, const void* record) {
  Statement s{area, block};
  block->flags &= static_cast<uint8_t>(~kSortFailed);
  if (refused_after_failure(s)) return -1;
  if (!session_open(s)) return fail(s, kStatusNoRelease);
  SortWorkArea* work = s.work();
  int32_t answer = give_record(s, work->entries.merge, record);
  work->merge_end = answer;
  if (answer < 0) {
    fail(s, static_cast<int32_t>(work->result.result));
    return answer;
  }
  block->next_input = static_cast<uint32_t>(work->result.merge_input) * 4;
  return answer;
}

extern "C" void* QTR6MOUT(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block) {
  Statement s{area, block};
  SortWorkArea* work = s.work();
  if (s.failed_before() || !session_open(s)) {
    block->flags |= kSortFailed;
    return nullptr;
  }
  void* record = nullptr;
  if ((s.keys().flags & kSortKeyProgramInput) && block->merge_input_routine != nullptr) {
    // The routine gives one record (or the end of one input) and returns;
    // until the merge has an output record it is called again.
    work->result.merge_record = nullptr;
    while (work->merge_end != -1 && work->merge_end != 1) {
      block->merge_input_routine(area, block);
      if (work->merge_end == 1 || work->merge_end == -1) break;
      if (work->result.merge_record != nullptr) {
        record = hand_out(s, work->result.merge_record, work->result.merge_record_length);
        break;
      }
    }
  }
  if (work->result.result != 0) {
    block->flags |= kSortFailed;
    return nullptr;
  }
  if (s.status_mode()) s.set_sort_status(0);
  return record;
}
