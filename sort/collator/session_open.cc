// rnoxopen and rnoxclse: a session's caller blocks checked and translated
// into the engine's four blocks, the engine opened, and at the end closed
// and the session released.
#include <algorithm>
#include <new>

#include "sort/collator/key_kinds.h"
#include "sort/collator/sort_session.h"
#include "sort/recordcollator.h"

namespace recordcollator {
namespace {

constexpr uint32_t kMaxRecordLength = 21484;
// A larger memory request is cut to this size, not refused: 100000 becomes 73728.
constexpr uint32_t kMemoryCap = 73728;
constexpr uint32_t kMergeAreaLimit = 65536;

uint32_t set_result(SortResultBlock* result, uint32_t code) { return result->result = code; }

// Steps that fill the I/O, master and file blocks; a result code or 0.
uint32_t translate_parameters(SortSession& session, const SortParameterBlock& parameters) {
  SortIoBlock& io = session.io;
  io.request = kRequestOpen;
  if (parameters.kind == 's') {
    if (parameters.sort_check != 3) return kSortBadSortCheck;
    if (parameters.merge_inputs != 0) return kSortBadInputCount;
    io.kind = kKindSort;
  } else if (parameters.kind == 'm') {
    io.kind = kKindMerge;
    session.merge = true;
    if (parameters.merge_inputs == 0) return kSortBadParameter;
    if (parameters.merge_inputs > 16) return kSortBadInputCount;
    io.merge_inputs = static_cast<uint16_t>(parameters.merge_inputs);
    session.open_inputs = parameters.merge_inputs;
    io.merge_input = 0x100;
  } else {
    return kSortBadParameter;
  }

  SortMasterBlock& master = session.master;
  master.keep_order = (parameters.options & kSortOptionKeepOrder) ? 0 : 1;
  master.messages = (parameters.options & kSortOptionMessages) ? 1 : 0;
  // A merge ignores both memory words. In a sort, memory_zero is read only when memory_size is 0,
  // and must then be 0 too.
  if (!session.merge && parameters.memory_size != 0) {
    master.memory_given = 1;
    uint32_t size = std::min(parameters.memory_size, kMemoryCap);
    std::fill(std::begin(master.memory_sizes), std::end(master.memory_sizes), size);
  } else if (!session.merge && parameters.memory_zero != 0) {
    return kSortMemoryWordSet;
  }
  master.work_file_mode = 2;

  SortFileBlock& file = session.file;
  uint32_t prefix;
  switch (parameters.format) {
    case 'f': prefix = 0; break;
    case 'v': prefix = 4; file.variable = 1; break;
    case 'r': return kSortRelativeFormat;
    default: return kSortBadParameter;
  }
  file.code_kind = engine_code_kind(parameters.code_kind);
  if (parameters.record_length == 0) return kSortBadParameter;
  if (parameters.record_length > kMaxRecordLength) return kSortBadLength;
  // The session keeps the caller's length while the engine gets it with the prefix: format 'v'
  // with length 100 gives 100 here and 104 in the file block.
  session.record_length = parameters.record_length;
  file.record_length = parameters.record_length + prefix;

  if (session.merge) {
    // Record length 21484 gives (21484 + 7) / 4 + 1 = 5373 words. Two inputs then need (5373 * 3 +
    // 8) * 4 = 64508 bytes and pass; three need 86016 and are refused, though the count itself is
    // below 16.
    uint64_t words = (uint64_t{parameters.record_length} + 7) / 4 + 1;
    uint64_t n = parameters.merge_inputs;
    if ((words * (n + 1) + 4 * n) * 4 > kMergeAreaLimit) return kSortBadInputCount;
  }
  return 0;
}

// Reads the format and record length from the session, so it must run after translate_parameters.
uint32_t translate_keys(SortSession& session, const SortKeyList* list) {
  if (list == nullptr || list->count > 64) return kSortBadKey;
  uint32_t prefix = session.variable() ? 4 : 0;
  SortKeyBlock& keys = session.keys;
  keys.count = static_cast<uint16_t>(list->count);
  for (uint32_t i = 0; i < list->count; ++i) {
    const SortKeyEntry& entry = list->keys[i];
    SortKeyBlockEntry& key = keys.keys[i];
    const KeyKindInfo* info = kind_of_type_code(entry.type);
    if (info == nullptr) return kSortBadKey;
    if (entry.order != 0x10 && entry.order != 0x20) return kSortBadKey;
    if (entry.offset >= session.record_length) return kSortBadKey;
    key.kind = info->kind;
    key.descending = entry.order == 0x20 ? 1 : 0;
    key.mode = 1;
    // Callers count offsets from the start of their own data, the engine from the length prefix:
    // offset 10 becomes 14 in a variable record. The offset is below 21484, so the sum fits 16
    // bits.
    key.offset = static_cast<uint16_t>(entry.offset + prefix);
    // For this type the entry's length field carries a mask, not a length, and the key covers one
    // byte.
    if (entry.type == 193) {
      if (entry.length < 1 || entry.length > 255) return kSortBadKey;
      key.length = 1;
      key.mask = static_cast<uint8_t>(entry.length);
    } else {
      if (entry.length > session.record_length) return kSortBadKey;
      key.length = static_cast<uint16_t>(entry.length);
    }
    if (entry.type == 202) key.collating_table = entry.collating_table;
    // Measured in the caller's record, without the prefix: offset 10 and length 5 end at 15.
    // give_record zero-fills short records up to here.
    session.highest_key_end = std::max(session.highest_key_end, key.length + entry.offset);
  }
  return 0;
}

uint32_t open_failure_code(const SortIoBlock& io) {
  if (io.status == kStatusBadBlock) return io.detail == kKeyBlock ? kSortBadKey : kSortBadParameter;
  if (io.status == kStatusNoMemory) return kSortNoMemory;
  return kSortEngineFailure;
}

}  // namespace
}  // namespace recordcollator

using namespace recordcollator;

extern "C" int32_t rnoxopen(uint32_t, SortEntryVector* entries, const SortParameterBlock* parameters,
                            SortResultBlock* result, const SortKeyList* keys, void*, void*) {
  if (result == nullptr) return -2;
  // The handle is also an input: a block that still names a live session is refused, and that
  // session stays untouched. Handle 0 never matches one.
  if (find_session(result->handle) != nullptr) {
    set_result(result, kSortSessionLive);
    return -1;
  }
  uint32_t handle = 0;
  SortSession* session = add_session(&handle);
  // A full session table and a failed allocation both arrive here as null and get the same code.
  if (session == nullptr) {
    set_result(result, kSortNoMemory);
    return -2;
  }
  // Set before the parameters are checked, because a failed open leaves its session in the table:
  // the caller needs the handle to release it through rnoxclse.
  result->handle = handle;
  if (entries != nullptr) *entries = {rnoxput, rnoxget, rnoxmrge};
  result->input_count = result->output_count = 0;
  uint32_t code = parameters == nullptr ? kSortBadParameter : translate_parameters(*session, *parameters);
  if (code == 0) code = translate_keys(*session, keys);
  if (code == 0 && session->send(kRequestOpen) != 0) code = open_failure_code(session->io);
  if (code == 0 && session->variable()) {
    try {
      // Room for the longest record behind its 4-byte prefix. The catch keeps the allocation
      // failure from leaving a C function as an exception.
      session->variable_record.assign(size_t{session->record_length} + 4, 0);
    } catch (const std::bad_alloc&) {
      code = kSortNoMemory;
    }
  }
  if (code != 0) {
    set_result(result, code);
    return -1;
  }
  // Set only when every step has succeeded; put, get and merge calls refuse the session until
  // then.
  session->opened = true;
  set_result(result, kSortOk);
  return 0;
}

extern "C" int32_t rnoxclse(uint32_t, SortEntryVector*, const SortParameterBlock*, SortResultBlock* result) {
  if (result == nullptr) return -1;
  SortSession* session = find_session(result->handle);
  if (session == nullptr) {
    set_result(result, kSortUnknownHandle);
    return -1;
  }
  uint32_t code = kSortOk;
  // The engine gets a close request only if the output was not read to its end and the I/O block
  // is still marked open, so a session whose open failed early is just removed.
  if (!session->output_ended && session->io.open != 0 && session->send(kRequestClose) != 0) {
    code = session->io.status == kStatusIoError ? kSortWorkFileIo : kSortEngineFailure;
  }
  set_result(result, code);
  // The counts and the end flag must be read before remove_session destroys the session.
  result->input_count = session->io.input_count;
  result->output_count = session->io.output_count;
  bool read_to_end = session->output_ended;
  remove_session(result->handle);
  result->handle = 0;
  // Tells only whether the output was read to its end; a failed close shows in the result code,
  // with 1 returned.
  return read_to_end ? 0 : 1;
}
