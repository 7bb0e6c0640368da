// QTR6SOMG: the start, the end of input and the end of a SORT or MERGE.
#include <cstring>

#include "sort/statements/statement_context.h"

namespace sortstatements {
namespace {

constexpr char kSysout[8] = {'S', 'Y', 'S', 'O', 'U', 'T', ' ', '\0'};
constexpr char kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr uint8_t kDestinationBlank = 0x01;
constexpr uint8_t kDestinationSysout = 0x02;

int32_t fail(const Statement& s, int32_t status, uint32_t lock_error = 0) {
  if (SortWorkArea* work = s.work()) work->status = status;
  report_failure(s, status, lock_error);
  return status;
}

bool is_sort(const Statement& s) { return (s.block->flags & kSortIsSort) != 0; }
bool program_input(const Statement& s) { return (s.keys().flags & kSortKeyProgramInput) != 0; }

const SortFileEntry& sort_file_entry(const Statement& s) {
  int16_t n = s.record().entry_count;
  return *reinterpret_cast<const SortFileEntry*>(reinterpret_cast<const uint8_t*>(s.block->record_description) +
                                                 sizeof(SortRecordDescription) + 8 * (n > 0 ? n : 0));
}

void fill_parameters(const Statement& s, SortWorkArea* work, bool registry_library) {
  SortParameterBlock& p = work->parameters;
  const SortKeyDescription& keys = s.keys();
  p.record_length = s.record().record_length;
  int32_t inputs = keys.merge_inputs > 0 ? keys.merge_inputs : 0;
  p.merge_inputs = is_sort(s) && program_input(s) ? 0 : static_cast<uint32_t>(inputs);
  if (is_sort(s)) {
    p.kind = 's';
    p.unused7 = 19;
  } else {
    p.kind = 'm';
  }
  p.format = s.fixed() ? 'f' : 'v';
  if (keys.flags & kSortKeyKeepOrder) p.options |= kSortOptionKeepOrder;
  if (program_input(s)) p.sort_check = 3;
  p.code_kind = s.ebcdic() ? 236 : (s.unicode() && registry_library ? 240 : 237);
  if (registry_library) {
    const SortStatusArea* status = s.block->status_area;
    uint32_t size = status ? status->memory_size : 0;
    if (size == 0) size = s.pcb()->sort_memory_size;
    if (size == 0) size = sort_file_entry(s).memory_size;
    p.memory_size = size;
  }
  // The message destination: the status area's name, else the sort file's.
  const char* name = s.block->status_area ? s.block->status_area->destination : kSpaces;
  if (std::memcmp(name, kSpaces, 8) == 0) {
    name = sort_file_entry(s).destination;
    if (std::memcmp(name, kSpaces, 8) == 0) p.unused9 |= kDestinationBlank;
  }
  if (std::memcmp(name, kSysout, 8) == 0) {
    p.options |= kSortOptionMessages;
    p.unused9 |= kDestinationSysout;
  }
}

int32_t start(const Statement& s) {
  SortStatementBlock* block = s.block;
  if (block->flags & kSortActive) {
    report_failure(s, kStatusAlreadyActive);
    return kStatusAlreadyActive;
  }
  block->flags = static_cast<uint8_t>((block->flags | kSortActive) & ~kSortStartRequest);
  auto* work = static_cast<SortWorkArea*>(run_unit_memory(s.rcb(), sizeof(SortWorkArea)));
  block->work_area = work;
  if (work == nullptr) return fail(s, kStatusNoMemory);
  std::memcpy(work->eye_catcher, "SWA ", 4);
  work->flags = kSortNotOpen;
  work->result_block = &work->result;
  work->block = block;
  work->interface_word = s.ebcdic() ? kInterfaceEbcdic : kInterfaceOther;
  enlist_active(s);

  PCB* pcb = s.pcb();
  if (!pcb->single_thread) {
    uint32_t error = 0;
    int32_t locked = take_statement_lock(pcb, &error);
    if (locked == 0 || locked == kStatusLockAbandoned) work->lock_held = 1;
    if (locked != 0) return fail(s, locked, error);
  }
  if (int32_t bound = bind_sort_library(s); bound != 0) return fail(s, bound);
  SortLibraryBinding* binding = s.binding();
  const bool registry_library = (binding->flags & kSortFromRegistry) != 0;

  const uint32_t record_length = s.record().record_length;
  if (!s.own_area() || !s.fixed()) {
    work->record_buffer = static_cast<uint8_t*>(run_unit_memory(s.rcb(), record_length ? record_length : 1));
    if (work->record_buffer == nullptr) return fail(s, kStatusNoMemory);
    if (!s.own_area()) block->record_area = work->record_buffer;
  }
  if (s.fixed()) block->record_length = record_length;
  block->flags &= static_cast<uint8_t>(~kSortFailed);
  block->failed_file = nullptr;
  if (is_sort(s)) {
    block->records_in = &QTR6RELS;
    block->records_out = &QTR6RETN;
  } else {
    block->records_in = &QTR6MRGP;
    block->records_out = &QTR6MOUT;
    block->next_input = 0;
  }
  block->merge_flags = !is_sort(s) && !program_input(s) ? 0x80 : 0;

  fill_parameters(s, work, registry_library);
  if (!program_input(s)) {
    int32_t inputs = s.keys().merge_inputs > 0 ? s.keys().merge_inputs : 0;
    work->merge_input_list = static_cast<uint32_t*>(run_unit_memory(s.rcb(), 4 + 4 * static_cast<uint32_t>(inputs)));
    if (work->merge_input_list == nullptr) return fail(s, kStatusNoMemory);
    work->merge_input_list[0] = static_cast<uint32_t>(inputs);
  }
  work->key_list = build_key_list(s, registry_library);
  if (work->key_list == nullptr) return fail(s, kStatusNoMemory);

  int32_t opened = binding->open(work->interface_word, &work->entries, &work->parameters, &work->result,
                                 work->key_list, &work->merge_input_list, &work->extra_zero);
  if (opened != 0) {
    const int32_t code = work->result.result != 0 ? static_cast<int32_t>(work->result.result) : opened;
    // -1 leaves the session held: close it now, or its slot is lost.
    if (opened == -1) binding->close(work->interface_word, &work->entries, &work->parameters, &work->result);
    work->result.result = static_cast<uint32_t>(code);
    return fail(s, code);
  }
  work->flags &= static_cast<uint8_t>(~kSortNotOpen);
  if (binding->put == nullptr) {
    binding->put = work->entries.put;
    binding->get = work->entries.get;
    binding->merge = work->entries.merge;
  }
  if (!binding->put || !binding->get || !binding->merge) return fail(s, kStatusNoLibrary);
  if (program_input(s)) {
    work->state = kSortStateReleasing;
  } else if (s.keys().flags & kSortKeyReturn) {
    work->state = kSortStateReturning;
  }
  if (s.status_mode()) s.set_sort_status(0);
  if (registry_library && binding->thread_safe && work->lock_held) {
    work->lock_held = 0;
    uint32_t error = 0;
    if (int32_t released = release_statement_lock(pcb, &error); released != 0) return fail(s, released, error);
  }
  return 0;
}

int32_t end_of_input(const Statement& s) {
  SortStatementBlock* block = s.block;
  SortWorkArea* work = s.work();
  block->flags &= static_cast<uint8_t>(~kSortFailed);
  // After a failed RELEASE the sort library is still asked: it decides
  // whether the input can end. Only a session that never opened has no
  // entry to call.
  if (work == nullptr || (work->flags & kSortNotOpen)) {
    block->flags &= static_cast<uint8_t>(~kSortEndOfInput);
    report_failure(s, work ? work->status : kStatusNoRelease);
    return -1;
  }
  work->result.record_type = kSortEnd;
  int32_t answer;
  if (is_sort(s)) {
    answer = work->entries.put(&work->result);
  } else {
    answer = work->entries.merge(&work->result);
    block->next_input = static_cast<uint32_t>(work->result.merge_input) * 4;
  }
  block->flags &= static_cast<uint8_t>(~kSortEndOfInput);
  if (s.keys().flags & kSortKeyReturn) work->state = kSortStateReturning;
  work->merge_end = answer;
  if (answer < 0) fail(s, static_cast<int32_t>(work->result.result));
  return answer;
}

void release_work_area(RCB* rcb, SortWorkArea* work) {
  delist_active(rcb, work);
  free_run_unit_memory(rcb, work->key_list);
  free_run_unit_memory(rcb, work->merge_input_list);
  free_run_unit_memory(rcb, work->record_buffer);
  free_run_unit_memory(rcb, work);
}

int32_t end(const Statement& s) {
  SortStatementBlock* block = s.block;
  block->flags &= static_cast<uint8_t>(~(kSortActive | kSortFailed | kSortEndRequest));
  SortWorkArea* work = s.work();
  if (work == nullptr) return 0;
  work->flags |= kSortReleaseArea;
  SortLibraryBinding* binding = s.binding();
  if (work->status != -2 && work->status != kStatusNoMemory && !(work->flags & kSortNotOpen) && binding) {
    binding->close(work->interface_word, &work->entries, &work->parameters, &work->result);
    work->flags |= kSortNotOpen;
  }
  work->status = 0;
  int32_t result = 0;
  if (work->lock_held) {
    work->lock_held = 0;
    uint32_t error = 0;
    if (int32_t released = release_statement_lock(s.pcb(), &error); released != 0) result = fail(s, released, error);
  }
  if (block->failed_file != nullptr) result = fail(s, kStatusFailedFile);
  release_work_area(s.rcb(), work);
  return result;
}

}  // namespace

}  // namespace sortstatements

extern "C" int32_t QTR6SOMG(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block) {
  using namespace sortstatements;
  Statement s{area, block};
  if (block->flags & kSortStartRequest) return start(s);
  if (block->flags & kSortEndRequest) return end(s);
  if (block->flags & kSortEndOfInput) return end_of_input(s);
  return 0;
}
