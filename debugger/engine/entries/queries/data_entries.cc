// DBQ_GMLT, DBQ_GRCN, DBQ_GFCI: the members of a group item, the record
// names of files and a file's control information, from the data
// description records of a program the front end names.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/entries/queries/program_query.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kNameNotInProgram = 33;
constexpr uint16_t kAmbiguousName = 4380;
constexpr uint16_t kBadRecordKind = 53259;
constexpr uint16_t kNoSuchFile = 53260;
// The two attribute codes is_group accepts; an item with any other code has no member list.
constexpr uint16_t kGroupCodes[] = {0xC0, 0xE0};

// Blocks of pool 3 the data lists hand out, freed when the hold goes out
// of scope (also when the call leaves through its exit).
struct block_hold {
  // Null blocks may be kept, since the destructor skips them. Callers can therefore hand over a
  // pointer before they test the answer that came with it.
  std::vector<void*> blocks;
  block_hold() = default;
  block_hold(const block_hold&) = delete;
  block_hold& operator=(const block_hold&) = delete;
  ~block_hold() {
    for (void* block : blocks)
      if (block != nullptr) svc_free(block);
  }
  void keep(void* block) { blocks.push_back(block); }
};

// A name array of the data lists: its names and the array itself.
void hold_names(block_hold* hold, uint32_t count, name_record** names) {
  // The entries are read out now, so it does not matter that the array itself is freed too;
  // `names` must not be null.
  for (uint32_t i = 0; i < count; ++i) hold->keep(names[i]);
  hold->keep(names);
}

void refuse_text(uint16_t number, const char* text) {
  svc_add_message(number, "%.*s", static_cast<int>(std::strlen(text)), text);
}

// The data lists' answers: 100 leaves the call, an answer the query does
// not know is internal error `code`.
uint16_t checked(uint16_t answer, std::initializer_list<uint16_t> known, uint16_t code) {
  // Tested before the known answers, so callers need not list 100. With {0, 8, 12, 14} and code
  // 19070, an answer of 8 is returned and an answer of 5 aborts with 19070.
  if (answer == kDataNoMemory) leave_call(-3);
  for (uint16_t k : known)
    if (answer == k) return answer;
  svc_abort(code);
}

// The names as a counted list of strings in the caller's memory; null for
// none.
counted_list<char*>* caller_names(uint32_t count, name_record* const* names) {
  if (count == 0) return nullptr;
  using list = counted_list<char*>;
  const uint16_t entries = qry_list_count(count);
  auto* out = static_cast<list*>(alloc_or_leave(static_cast<uint32_t>(list_size<list>(count)), kCallerPool, 1, 0));
  out->count = entries;
  for (uint32_t i = 0; i < count; ++i) out->entries[i] = qry_caller_copy(name_bytes(names[i]), names[i]->length);
  return out;
}

// The MLT entry of a data description record.
mlt_entry member_entry(const uint8_t* record) {
  mlt_entry entry{dd_level(record), nullptr, 0};
  if (dd_name_length(record) != 0)
    entry.name = qry_caller_copy(reinterpret_cast<const char*>(dd_name(record)), dd_name_length(record));
  const uint8_t* occurs = dd_occurs(record);
  // Both the 0x8000 bit of the record's first halfword and an occurs part are needed; otherwise
  // the repetition stays 0, which tells the front end the item has none.
  if ((get_u16(record) & 0x8000) != 0 && occurs != nullptr) entry.repetition = get_u16(occurs);
  return entry;
}

bool is_group(const uint8_t* record) {
  const uint16_t code = dd_attribute(record);
  return code == kGroupCodes[0] || code == kGroupCodes[1];
}

int16_t members(const program_name_record* program_name, prg_node* program, uint32_t thread, const char* data_name,
                MLT** mlt) {
  qry_data_name name;
  const int parsed = qry_parse_data_name(data_name, &name);
  // Only 100 leaves the call; for other failures qry_parse_data_name has its message out already,
  // so none is added here.
  if (parsed == 100) leave_call(-3);
  if (parsed != 0) return 1;
  uint8_t* group = nullptr;
  prg_node* owner = nullptr;
  const uint16_t resolved = checked(rec_resolve_name(program, name.reference, 0, nullptr, qry_thread(thread), &group, &owner),
                                    {0, 8, 12, 14}, 19070);
  block_hold hold;
  // Kept before the answer is examined, so the refusals below free the record as well if there is
  // one.
  hold.keep(group);
  if (resolved == 8) {
    char* program_text = qry_program_text(program_name);
    if (program_text == nullptr) leave_call(-3);
    svc_add_message(kNameNotInProgram, "%.*s%.*s", static_cast<int>(std::strlen(program_text)), program_text,
                    static_cast<int>(std::strlen(data_name)), data_name);
    // Freed by hand because this text is not in the hold.
    svc_free(program_text);
    return 1;
  }
  if (resolved == 12) {
    refuse_text(kAmbiguousName, data_name);
    return 1;
  }
  // Answer 14 and an item that is not a group both succeed without a message, and the caller's
  // list pointer stays null.
  if (resolved == 14 || !is_group(group)) return 0;
  // The group, then its members in description order.
  std::vector<const uint8_t*> records{group};
  // Each step asks for the member after `at`, with the group's level as the bound, until the
  // answer is 1. For 01 A with 05 B and 05 C the steps give B, C and then 1, so three records are
  // listed, A first. Moving `at` on is what ends the loop.
  for (dbi_ref at = dd_self(group);;) {
    uint8_t* member = nullptr;
    if (checked(rec_member_list(owner, at, dd_level(group), &member), {0, 1}, 19071) == 1) break;
    hold.keep(member);
    records.push_back(member);
    at = dd_self(member);
  }
  const uint16_t entries = qry_list_count(records.size());
  auto* out = static_cast<MLT*>(alloc_or_leave(static_cast<uint32_t>(list_size<MLT>(entries)), kCallerPool, 1, 0));
  out->count = entries;
  // The names are copied to the caller's memory here, while the hold still owns the records; they
  // are gone once this method returns.
  for (size_t i = 0; i < records.size(); ++i) out->entries[i] = member_entry(records[i]);
  *mlt = out;
  return 0;
}

// The file named `file_name` as a name record (pool 0): null when it names
// no file (refused with 53260).
name_record* file_of(const char* file_name) {
  // `file_name` must not be null or empty; both callers test that first and answer such a name
  // with success and no list.
  name_record* file = qry_work_name(file_name);
  if (file != nullptr) return file;
  if (qry_check_name(file_name) != 4) leave_call(-3);
  refuse_text(kNoSuchFile, file_name);
  return nullptr;
}

int16_t record_names(prg_node* program, uint16_t kind, const char* file_name, RCN** rcn) {
  uint32_t count = 0;
  name_record** names = nullptr;
  block_hold hold;
  if (kind == 1) {
    // Kind 1 asks for the whole program and ignores the file name. The only known answer is 0, so
    // anything but that or a memory failure aborts.
    checked(rec_record_names(program, 1, &count, &names), {0}, 19072);
  } else if (kind == 2) {
    if (file_name == nullptr || *file_name == '\0') return 0;
    name_record* file = file_of(file_name);
    if (file == nullptr) return 1;
    const uint16_t found = checked(rec_file_record_names(program, file, &count, &names), {0, 1}, 19073);
    // The file's name record is no longer needed once the lookup has answered, so it goes before
    // the branch and both outcomes share the free.
    nam_free(file);
    if (found == 1) {
      refuse_text(kNoSuchFile, file_name);
      return 1;
    }
  } else {
    svc_add_message(kBadRecordKind, "");
    return 1;
  }
  // Held before caller_names runs, since its allocations can leave the call and the engine's
  // arrays must still be freed then.
  if (names != nullptr) hold_names(&hold, count, names);
  *rcn = caller_names(count, names);
  return 0;
}

int16_t file_information(prg_node* program, const char* file_name, FCI** fci) {
  if (file_name == nullptr || *file_name == '\0') return 0;
  name_record* file = file_of(file_name);
  if (file == nullptr) return 1;
  uint32_t count = 0;
  uint16_t* codes = nullptr;
  name_record** texts = nullptr;
  const uint16_t found = checked(rec_file_info(program, file, &count, &codes, &texts), {0, 1}, 19074);
  nam_free(file);
  if (found == 1) {
    refuse_text(kNoSuchFile, file_name);
    return 1;
  }
  block_hold hold;
  // `codes` and `texts` are parallel arrays: codes[i] belongs to texts[i], and both have `count`
  // entries.
  hold.keep(codes);
  if (texts != nullptr) hold_names(&hold, count, texts);
  // Tested only after the arrays are held, so an empty answer frees them too and returns 0 with a
  // null list.
  if (count == 0) return 0;
  const uint16_t entries = qry_list_count(count);
  auto* out = static_cast<FCI*>(alloc_or_leave(static_cast<uint32_t>(list_size<FCI>(entries)), kCallerPool, 1, 0));
  out->count = entries;
  for (uint32_t i = 0; i < count; ++i)
    out->entries[i] = {codes[i], qry_caller_copy(name_bytes(texts[i]), texts[i]->length)};
  *fci = out;
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GMLT(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, const char* data_name, MLT** mlt) {
  return run_program_query(
      kQueryMembers, handle, err, mlt != nullptr, program, thread,
      [&](entry_trace& trace) { trace.value(kTraceString, data_name, "DataName"); },
      [&](prg_node* node) -> int16_t {
        *mlt = nullptr;
        // The result pointer is cleared just before this, so a refusal or an empty answer leaves
        // null rather than an old value of the caller's, and the closing trace reads a defined
        // pointer.
        return members(program, node, thread, data_name, mlt);
      },
      [&](entry_trace& trace) { trace.value(kTraceMlt, *mlt, "MLT"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GRCN(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, uint32_t kind_slot, const char* file_name, RCN** rcn) {
  // The kind arrives in a 32-bit slot and only its low 16 bits count: 0x00010002 is taken as kind
  // 2. The trace shows the narrowed value.
  const auto kind = static_cast<uint16_t>(kind_slot);
  return run_program_query(
      kQueryRecordNames, handle, err, rcn != nullptr, program, thread,
      [&](entry_trace& trace) {
        trace.value(kTraceWord, &kind, "RecordKind");
        trace.value(kTraceString, file_name, "FileName");
      },
      [&](prg_node* node) -> int16_t {
        *rcn = nullptr;
        return record_names(node, kind, file_name, rcn);
      },
      [&](entry_trace& trace) { trace.value(kTraceRcn, *rcn, "RCN"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GFCI(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, const char* file_name, FCI** fci) {
  return run_program_query(
      kQueryFileInformation, handle, err, fci != nullptr, program, thread,
      [&](entry_trace& trace) { trace.value(kTraceString, file_name, "FileName"); },
      [&](prg_node* node) -> int16_t {
        *fci = nullptr;
        // A null or empty file name is no error here: the answer is 0 and the list stays null.
        return file_information(node, file_name, fci);
      },
      [&](entry_trace& trace) { trace.value(kTraceFci, *fci, "FCI"); });
}

}  // namespace debugengine
