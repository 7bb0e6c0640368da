// The record slots of the sequential organization: READ next, WRITE,
// REWRITE of the record last read, and UNLOCK, with the record locks of
// the record-lock service. A WRITE to a file shared with other processes
// reserves the bytes at the end of the file with a lock and checks that the
// end did not move before it appends, so that two processes never write to
// the same end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/record_lock_service.h"
#include "files/manager/requests/request_parameters.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/record_reading.h"
#include "files/manager/sequential/sequential_operations.h"

namespace filekeeper::sequential {
namespace {

constexpr uint32_t kNoLock = 0x80;
constexpr uint32_t kKeptLock = 0x08;
constexpr uint32_t kDoNotWait = 0x02;
constexpr uint32_t kRewriteNoWait = 0x02;

std::optional<uint32_t> record_length_parameter() {
  auto length = number_parameter(kParmRecordLength);
  if (!length || *length > kLongestRecord) return std::nullopt;
  return length;
}

// The scratch a WRITE builds its bytes in, kept from one WRITE to the next:
// one per thread, because a device's wait lets other threads' requests run
// in the middle of a WRITE. Not inlined: the compiler would look the
// thread's copy up again at each use of it (five times a line).
[[gnu::noinline]] std::vector<uint8_t>& write_scratch() {
  thread_local std::vector<uint8_t> bytes;
  bytes.clear();
  return bytes;
}

bool has(uint32_t flags) { return (this_open().flags & flags) == flags; }

// The refusal of a change the open has no right or access for.
FmResultCode change_refusal() { return has(kOpenWrite) || has(kOpenRewrite) ? kFmNotAllowed : kFmNoRight; }
FmResultCode change_refused() { return refuse(change_refusal()); }

void drop_single_lock_of_request() {
  FmOpen& open = this_open();
  if (open.flags & kOpenSingleLock) {
    unlock_current_record();
    open.flags &= ~kOpenSingleLock;
  }
  open.flags &= ~kOpenCurrentLock;
}

RecordRead read_by_form(uint64_t position, uint8_t* area, uint32_t room) {
  if (file_state().form == kFormLine) return read_line(position, area, room);
  if (this_file().record_format & kFormatVariable) return read_variable(position, area, room);
  return read_fixed(position, area, room);
}

void pad_line(uint8_t* area, uint32_t from, uint32_t room) {
  if (unit_size() == 1) {
    std::memset(area + from, ' ', room - from);
    return;
  }
  bool msb = msb_first();
  for (uint32_t i = from; i + 1 < room; i += 2) {
    area[i] = msb ? 0 : ' ';
    area[i + 1] = msb ? ' ' : 0;
  }
}

// READ next from its values (the room for the record, nothing when the
// request has none or one beyond the longest record, and the read options):
// the short path's slot, which the message slot calls with its parameters'
// values. Answers without building an answer.
FmReadAnswer read_values(void* record_area, std::optional<uint32_t> room, uint32_t options) {
  if (!room || *room > kLongestRecord) return {kFmBadParameter, 0, 0};
  FmOpen& open = this_open();
  if (!has(kOpenRead | kOpenSequential)) return {kFmNotAllowed, 0, 0};
  open.flags &= ~kOpenCurrentRecord;
  if (open.state == kAtEnd) {
    open.state = kNoPosition;
    return {kFmEndOfFile, 0, 0};
  }
  if (open.state == kNoPosition) return {kFmNoValidPosition, 0, 0};
  SequentialOpen& state = open_state();
  bool want_lock = !(options & kNoLock);
  uint8_t mode = (options & kKeptLock) ? 2 : 1;
  open.lock_offset = state.position;
  open.lock_length = 1;
  bool locked = false;
  if (want_lock && !is_device()) {
    FmResultCode code = lock_current_record(mode, (options & kDoNotWait) ? LockWait::kNoWait : LockWait::kWait);
    if (code != kFmOk) return {code, 0, 0};
    locked = true;
  }
  RecordRead read = read_by_form(state.position, static_cast<uint8_t*>(record_area), *room);
  if (read.result != kFmOk) {
    if (locked) {
      unlock_current_record();
      open.flags &= ~kOpenSingleLock;
    }
    if (read.result == kFmEndOfFile) {
      if (read.end_of_data_mark) open.state = kAtEnd;
      state.position = std::max(state.position, read.next_position);
    } else {
      open.state = kNoPosition;
    }
    return {read.result, 0, 0};
  }
  if (!want_lock || (open.single_in_use && open.single_offset != open.lock_offset)) release_single_lock();
  if (want_lock && mode == 1 && locked) remember_single_lock();
  open.flags |= kOpenCurrentRecord;
  if (read.end_of_data_mark) open.state = kAtEnd;
  state.position = read.next_position;
  state.record_start = read.record_start;
  state.last_length = read.last_length;
  uint32_t length = read.length;
  if (file_state().form == kFormLine && (this_file().record_format & kFormatPad)) {
    pad_line(static_cast<uint8_t*>(record_area), length, *room);
    length = *room;
  }
  return {kFmOk, read.cut ? kFmRecordCut : 0, length};
}

// READ previous is not a sequential file's: answered as the message is.
FmReadAnswer short_read(void* record_area, uint32_t room, uint32_t options, bool previous) {
  if (previous) return {kFmNotSupported, 0, 0};
  return read_values(record_area, room, options);
}

FmResultCode read_next(void* record_area) {
  FmReadAnswer read =
      read_values(record_area, number_parameter(kParmRecordLength), number_parameter(kParmReadOptions).value_or(0));
  answer(read.result, read.information);
  if (read.result == kFmOk) BldNumParm(kParmRecordLength, read.length);
  return read.result;
}

// The bytes a WRITE appends, by the file's form.
FmResultCode record_bytes(const uint8_t* record, uint32_t length, uint32_t advancing, std::vector<uint8_t>& out) {
  if (file_state().form == kFormLine) return build_line(record, length, advancing, out);
  if (this_file().record_format & kFormatVariable) {
    uint8_t word[4];
    put_le32(word, length);
    out.insert(out.end(), word, word + 4);
    out.insert(out.end(), record, record + length);
    out.insert(out.end(), word, word + 4);
    return kFmOk;
  }
  out.assign(record, record + length);
  return kFmOk;
}

uint32_t reserved_length(uint32_t length, uint32_t advancing) {
  SequentialFile& state = file_state();
  if (state.form == kFormLine) return line_lock_length(length, advancing);
  return (this_file().record_format & kFormatVariable) ? state.max_record + kVariableFraming : state.max_record;
}

// Locks the bytes at the end of the file once the end stands still.
FmResultCode reserve_end_of_file(uint32_t lock_length) {
  FmOpen& open = this_open();
  SequentialFile& state = file_state();
  return retry_until_free(kFmRecordLocked, [&]() -> FmResultCode {
    drop_single_lock_of_request();
    uint64_t before = state.end_of_file;
    open.lock_offset = before;
    open.lock_length = lock_length;
    FmResultCode code = lock_current_record(1, LockWait::kNoWait);
    if (code != kFmOk && code != kFmRecordLocked) return code;
    if (FmResultCode size = refresh_end_of_file(); size != kFmOk) return size;
    if (code == kFmOk && state.end_of_file == before) return kFmOk;
    return kFmRecordLocked;
  });
}

// WRITE from its values (the record length, nothing when the request has
// none or one beyond the longest record, and the advancing): the short
// path's slot, which the message slot calls with its parameters' values.
// Answers the result without building an answer.
FmResultCode write_values(void* record_area, std::optional<uint32_t> length, uint32_t advancing) {
  drop_single_lock_of_request();
  FmOpen& open = this_open();
  if (!has(kOpenWrite | kOpenSequential)) return change_refusal();
  open.flags &= ~kOpenCurrentRecord;
  open.state = kAtEnd;
  if (!length || *length > kLongestRecord) return kFmBadParameter;
  SequentialFile& state = file_state();
  if (*length > state.max_record) return kFmAboveMaximum;
  if (*length < state.min_record) return kFmBelowMinimum;
  std::vector<uint8_t>& bytes = write_scratch();
  if (FmResultCode code = record_bytes(static_cast<const uint8_t*>(record_area), *length, advancing, bytes);
      code != kFmOk) {
    return code;
  }
  FmFile& file = this_file();
  if (shared_with_others()) {
    if (FmResultCode code = reserve_end_of_file(reserved_length(*length, advancing)); code != kFmOk) return code;
  }
  FmResultCode result = kFmOk;
  uint64_t start = state.end_of_file;
  if (start >= file.os.lockable_limit) result = kFmBeyondDisk;
  bool first_record = start == 0 && shared_with_others();
  if (result == kFmOk) result = write_bytes(start, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (result == kFmOk) state.sub_pending = false;
  if (result == kFmOk && first_record) result = flush_blocks(kFlushCommit);
  if (result == kFmOk && is_blocked() && !shared_with_others() && !is_device()) result = write_tail_at_checkpoint();
  if (result != kFmOk && !is_blocked() && !is_device()) state.end_of_file = start;
  open_state().position = state.end_of_file;
  drop_single_lock_of_request();
  return result;
}

FmResultCode short_write(void* record_area, uint32_t length, uint32_t advancing) {
  return write_values(record_area, length, advancing);
}

FmResultCode write_record(void* record_area) {
  return refuse(write_values(record_area, number_parameter(kParmRecordLength), requested_advancing()));
}

FmResultCode rewrite_record(void* record_area) {
  auto length = record_length_parameter();
  if (!length) return refuse(kFmBadParameter);
  FmOpen& open = this_open();
  if (!has(kOpenRewrite | kOpenSequential)) return change_refused();
  if (!(open.flags & kOpenCurrentRecord)) return refuse(kFmNoCurrentRecord);
  SequentialOpen& state = open_state();
  if (*length != state.last_length) return refuse(kFmRewriteLength);
  const auto* record = static_cast<const uint8_t*>(record_area);
  FmResultCode result = kFmOk;
  bool took_lock = false;
  if (*length != 0) {
    if (file_state().form == kFormLine && has_line_controls(record, *length)) return refuse(kFmControlInLine);
    if (find_record_lock(&open, open.lock_offset) == nullptr && !is_device()) {
      uint32_t options = number_parameter(kParmRewriteOptions).value_or(0);
      FmResultCode code = lock_current_record(1, (options & kRewriteNoWait) ? LockWait::kNoWait : LockWait::kWait);
      if (code != kFmOk) return refuse(code);
      took_lock = true;
    }
    result = rewrite_bytes(state.record_start, record, *length);
  }
  open.flags &= ~kOpenCurrentRecord;
  if (took_lock) drop_single_lock_of_request();
  if ((result & 0xFF) == 0) release_single_lock();
  return refuse(result);
}

FmResultCode unlock_records(void*) {
  FmFile& file = this_file();
  FmOpen& open = this_open();
  bool closed_with_error = !(file.os.state & kOsOpen) && file.deferred_error != kFmOk;
  if (!closed_with_error && open.lock_count != 0) {
    open.flags &= ~(kOpenCurrentLock | kOpenSingleLock);
    release_all_record_locks(true);
    open.single_in_use = false;
  }
  return refuse(kFmOk);
}

}  // namespace

void install_record_slots(bool on) {
  install_slot(kOrgSequential, kFnReadNext, on ? read_next : nullptr);
  install_slot(kOrgSequential, kFnWriteSequential, on ? write_record : nullptr);
  install_slot(kOrgSequential, kFnRewriteSequential, on ? rewrite_record : nullptr);
  install_slot(kOrgSequential, kFnUnlock, on ? unlock_records : nullptr);
  install_short_write(kOrgSequential, on ? short_write : nullptr);
  install_short_reads(kOrgSequential, on ? ShortReadSlots{short_read, nullptr} : ShortReadSlots{});
}

}  // namespace filekeeper::sequential
