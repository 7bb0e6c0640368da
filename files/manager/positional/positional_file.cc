// The positional organization: a file as a plain array of fixed-length
// records without headers, opened exclusively, read by number or next (one
// record, or a run of records with the span option) and written by number.
// It keeps the relative organization's state (the slot size is the record
// length) and uses its slot access layer, CLOSE and UNREGISTER.
#include <algorithm>
#include <cstring>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/relative/relative_operations.h"
#include "files/manager/relative/slot_access.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::positional {
namespace {

using namespace filekeeper::relative;

const int kPositionalDispatcher = 0;

constexpr uint32_t kBlockLength = 512;
constexpr uint32_t kPoolLimit = 256;  // longer reads go to the file directly
constexpr uint32_t kAccessRights = 0x3C00;
constexpr uint32_t kReadOnly = 0x0800;
constexpr uint32_t kWriteAndRead = 0x2800;
constexpr uint32_t kFlagVariable = 0x400000;
constexpr uint32_t kSpanRecords = 0x01;

constexpr FmResultCode kFmBadFlags = 0x2194;
constexpr FmResultCode kFmLengthsInconsistent = 0x2294;
constexpr FmResultCode kFmLengthMissing = 0x2394;
constexpr FmResultCode kFmBelowMinimum = 0x0397;
constexpr FmResultCode kFmAboveMaximum = 0x0497;
constexpr FmResultCode kFmWriteOfZero = 0x0124;

FmResultCode check_open(uint32_t flags, uint32_t& length) {
  uint32_t access = flags & kAccessRights;
  bool write_and_read = access == kWriteAndRead && (flags & kFlagOutput);
  if (!(flags & kFlagExclusive) || (access != kReadOnly && !write_and_read)) return kFmBadFlags;
  auto max = number_parameter(kParmMaxRecord);
  // A record length of 0 would make every record number name byte 0.
  if (!max || *max > kLongestRecord || *max == 0) return kFmLengthMissing;
  length = *max;
  if (flags & kFlagVariable) return kFmLengthsInconsistent;
  if (auto min = number_parameter(kParmMinRecord); min && *min != length) return kFmLengthsInconsistent;
  std::optional<uint32_t> unused;
  return read_block_parameters(length, unused);
}

FmResultCode open_after_common(uint32_t flags, uint32_t length, uint32_t result_flags) {
  bool created = (result_flags & kOpenedCreatedFile) != 0;
  if (FmResultCode code = attach_file_state(); code != kFmOk) return code;
  FmFile& file = this_file();
  RelativeFile& state = file_state();
  state.max_record = state.min_record = state.slot_size = length;
  file.os.lockable_limit = kLockableLimit;
  file.flags |= kFileRecordNumbered;
  file.block_length = kBlockLength;
  uint64_t size = 0;
  if (!created) {
    if (FmResultCode code = os_file_size(file.os, size); code != kFmOk) return code;
  }
  if (FmResultCode code = register_open(flags); code != kFmOk) return code;
  if (FmResultCode code = attach_open_state(); code != kFmOk) return code;
  this_open().state = kPositioned;
  if (flags & kFlagWriteRight) {
    if (!(this_open().flags & (kOpenWrite | kOpenRewrite | kOpenDelete))) return kFmNoRight;
    if (!created) {
      if (FmResultCode code = empty_file(); code != kFmOk) return code;
    }
    size = 0;
  }
  if (pool_geometry(1) != kFmOk) return kFmNoMemoryForOpen;
  file.record_format |= kFormatShortBlocks;
  state.record_count = size / length;
  return kFmOk;
}

FmResultCode open_positional_file(void*) {
  current_file().open = nullptr;
  current_file().file = nullptr;
  char name[kMaxName];
  name[0] = 0;
  uint32_t name_length = 0, length = 0;
  uint32_t flags = number_parameter(kParmOpenFlags).value_or(0);
  if (FmResultCode code = check_open(flags, length); code != kFmOk) return answered_failure(code, name, name_length);
  uint32_t result_flags = 0;
  FmResultCode code =
      common_open(flags, name, &kPositionalDispatcher, kOrgPositional, 0, result_flags, name_length);
  if (code != kFmOk) return answered_failure(code, name, name_length);
  current_file().open = nullptr;
  code = open_after_common(flags, length, result_flags);
  if (code != kFmOk) {
    undo_open(result_flags);
    return answered_failure(code, name, name_length);
  }
  answer(kFmOk);
  answer_name(name, name_length);
  open_answer();
  BldNumParm(kParmRecordNumber, static_cast<uint32_t>(std::min<uint64_t>(file_state().record_count, UINT32_MAX)));
  return kFmOk;
}

// Copies up to `wanted` bytes from `offset` on; `returned` tells how many
// the file held. Short reads within one block come through the pool.
FmResultCode transfer(uint8_t* area, uint64_t offset, uint32_t wanted, uint32_t& returned) {
  auto block = static_cast<uint32_t>(offset / kBlockLength);
  auto inside = static_cast<uint32_t>(offset % kBlockLength);
  bool pooled = wanted <= kPoolLimit && inside + wanted <= kBlockLength && (inside < kPoolLimit || block_cached(block));
  if (!pooled) {
    auto count = static_cast<uint16_t>(wanted);
    FmResultCode code = os_read_at(this_file().os, offset, area, count);
    returned = count;
    return code;
  }
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(block, data); code != kFmOk) return code;
  uint32_t valid = valid_length(data);
  returned = inside < valid ? std::min(wanted, valid - inside) : 0;
  std::memcpy(area, data + inside, returned);
  if (inside < kPoolLimit) {
    give_back(data);
  } else {
    drop_block(data);
  }
  return kFmOk;
}

FmResultCode read_at_index(void* area, uint32_t index) {
  uint32_t length = file_state().slot_size;
  uint64_t offset = uint64_t{index} * length;
  if (offset > UINT32_MAX) return kFmBadParameter;
  auto wanted = number_parameter(kParmRecordLength);
  if (!wanted) return kFmBadParameter;
  uint32_t count = *wanted > kLongestRecord ? kLongestRecord / length * length : *wanted;
  if (!(number_parameter(kParmReadOptions).value_or(0) & kSpanRecords)) count = std::min(count, length);
  if (this_open().flags & kOpenWrite) flush_blocks(kFlushWrite);
  uint32_t returned = 0;
  if (FmResultCode code = transfer(static_cast<uint8_t*>(area), offset, count, returned); code != kFmOk) return code;
  work().record_length = returned;
  return kFmOk;
}

FmResultCode read_answer(FmResultCode result) {
  FmOpen& open = this_open();
  answer(result);
  if (result != kFmOk) {
    open.state = kNoPosition;
    return result;
  }
  open.state = kPositionalRead;
  uint32_t returned = work().record_length;
  uint32_t length = file_state().slot_size;
  open_state().current_index += (returned + length - 1) / length;
  BldNumParm(kParmRecordLength, returned);
  return kFmOk;
}

bool may_read(uint32_t access) { return (this_open().flags & (kOpenRead | access)) == (kOpenRead | access); }

FmResultCode read_by_number(void* area) {
  FmResultCode result = [&] {
    if (!may_read(kOpenRandom)) return kFmNotAllowed;
    auto number = number_parameter(kParmRecordNumber);
    if (!number) return kFmBadParameter;
    if (*number == 0) return kFmNoRecord;
    open_state().current_index = *number - 1;
    if (*number - 1 >= file_state().record_count) return kFmNoRecord;
    return read_at_index(area, *number - 1);
  }();
  return read_answer(result);
}

FmResultCode read_next(void* area) {
  FmResultCode result = [&] {
    if (!may_read(kOpenSequential)) return kFmNotAllowed;
    if (this_open().state == kNoPosition) return kFmNoValidPosition;
    uint32_t index = open_state().current_index;
    if (index >= file_state().record_count) return kFmEndOfData;
    return read_at_index(area, index);
  }();
  return read_answer(result);
}

FmResultCode write_by_number(void* area) {
  FmResultCode result = [&] {
    uint32_t flags = this_open().flags;
    if ((flags & (kOpenWrite | kOpenRandom)) != (kOpenWrite | kOpenRandom)) {
      return (flags & (kOpenWrite | kOpenRewrite)) ? kFmNotAllowed : kFmNoRight;
    }
    RelativeFile& state = file_state();
    auto length = number_parameter(kParmRecordLength);
    if (!length) return kFmBadParameter;
    if (*length > kLongestRecord || *length > state.slot_size) return kFmAboveMaximum;
    if (*length < state.slot_size) return kFmBelowMinimum;
    auto number = number_parameter(kParmRecordNumber);
    if (!number) return kFmBadParameter;
    if (*number == 0) return kFmWriteOfZero;
    uint32_t index = *number - 1;
    bool appends = index >= state.record_count;
    slot_release();
    if (slot_position(index) != kFmOk) return kFmNotAllowed;
    FmResultCode code = slot_put(static_cast<const uint8_t*>(area), state.slot_size, appends ? kPutFreshBlock : 0);
    if (code == kFmOk) {
      code = slot_finish_put(0);
    } else {
      slot_release();
    }
    if (code == kFmOk) state.record_count = std::max<uint64_t>(state.record_count, *number);
    return code;
  }();
  answer(result);
  return result;
}

FmResultCode rewrite_by_number(void*) {
  FmResultCode code = (this_open().flags & (kOpenWrite | kOpenRewrite)) ? kFmNotAllowed : kFmNoRight;
  answer(code);
  return code;
}

FmResultCode unregister_positional(void*) {
  close_every_open(kOrgPositional);
  answer(kFmOk);
  return kFmOk;
}

const bool installed_at_load = [] {
  install_slot(kOrgPositional, kFnOpen, open_positional_file);
  install_slot(kOrgPositional, kFnClose, close_relative);
  install_slot(kOrgPositional, kFnReadRandom, read_by_number);
  install_slot(kOrgPositional, kFnReadNext, read_next);
  install_slot(kOrgPositional, kFnWriteRandom, write_by_number);
  install_slot(kOrgPositional, kFnRewriteRandom, rewrite_by_number);
  install_slot(kOrgPositional, kFnUnregister, unregister_positional);
  return true;
}();

}  // namespace
}  // namespace filekeeper::positional
