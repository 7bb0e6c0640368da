// READ by number, READ next and previous, and START of relative files: the
// read position an open keeps between requests, the locks reads take, and
// the answer every read shares.
#include <algorithm>

#include "files/manager/relative/relative_operations.h"
#include "files/manager/relative/slot_access.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::relative {
namespace {

// Not a usable slot index: its 1-based number would wrap to 0, so the highest index a read may
// reach is 0xFFFFFFFE.
constexpr uint32_t kLastIndex = 0xFFFFFFFF;

constexpr uint8_t kFirst = 0x00;
constexpr uint8_t kGreater = 0x10;
constexpr uint8_t kEqual = 0x20;
constexpr uint8_t kNotLess = 0x30;
constexpr uint8_t kLess = 0x40;
constexpr uint8_t kNotGreater = 0x60;
constexpr uint8_t kLast = 0x70;
// Set in kLess (0x40), kNotGreater (0x60) and kLast (0x70), the relations whose search runs
// towards the start of the file.
constexpr uint8_t kBackwardBit = 0x40;

// The low byte groups related codes: 0x2B98 and 0x2D98 both give 0x98.
uint8_t result_class(FmResultCode code) { return static_cast<uint8_t>(code & 0xFF); }

bool has_rights(uint32_t access) {
  uint32_t needed = kOpenRead | access;
  return (this_open().flags & needed) == needed;
}

// The header check of the reads: an empty slot is not an error; a record
// shorter than the minimum is read with information 0x0597.
FmResultCode read_header(bool& present) {
  uint8_t bytes[kSlotHeader];
  if (FmResultCode code = slot_get(bytes, kSlotHeader); code != kFmOk) return code;
  SlotHeader header = decode_slot_header(bytes);
  if (header.zero != 0 || header.presence > kSlotPresent) return kFmDamagedSlot;
  if (header.presence == kSlotEmpty) {
    present = false;
    // An empty slot that still carries a length counts as damaged.
    return header.length == 0 ? kFmOk : kFmDamagedSlot;
  }
  RelativeFile& state = file_state();
  // A stored length above the file's maximum fails the read; copy_out uses the same code as mere
  // information beside kFmOk.
  if (header.length > state.max_record) return kFmRecordCut;
  if (header.length < state.min_record) work().information = kFmBelowMinimumInfo;
  work().record_length = header.length;
  present = true;
  return kFmOk;
}

// Copies the record whose header was just read into the caller's area.
FmResultCode copy_out(void* area, uint32_t index) {
  SlotWork& w = work();
  auto room = number_parameter(kParmRecordLength);
  if (!room || *room > kLongestRecord) return kFmBadParameter;
  // A record of 200 bytes read into room for 80 still succeeds: 80 bytes are copied, 80 is the
  // length answered, and 0x0697 replaces information set by read_header.
  if (w.record_length > *room) {
    w.record_length = *room;
    w.information = kFmRecordCut;
  }
  FmResultCode code = slot_get(static_cast<uint8_t*>(area), w.record_length);
  if (code == kFmEndOfData) return code;
  if (code != kFmOk) return kFmDataCutShort;
  FmOpen& open = this_open();
  open_state().current_index = index;
  open.state = kRecordRead;
  // A record read with information, cut or below the minimum, becomes the position but not the
  // current record; begin_read has already cleared the flag.
  if (w.information == kFmOk) open.flags |= kOpenCurrentRecord;
  return kFmOk;
}

// Resets what the previous request left in the shared work area, so it has to run before the
// position or the locks are touched. Without the options parameter the read locks in mode 1 and
// waits; options 0x0A lock in mode 2 without waiting, and 0x80 turns locking off.
void begin_read() {
  SlotWork& w = work();
  slot_release();
  w.information = kFmOk;
  w.lock_held = false;
  w.record_length = 0;
  uint32_t options = number_parameter(kParmReadOptions).value_or(0);
  w.lock_wanted = !(options & 0x80);
  w.lock_mode = (options & 0x08) ? 2 : 1;
  w.wait = (options & 0x02) ? LockWait::kNoWait : LockWait::kWait;
  this_open().flags &= ~kOpenCurrentRecord;
}

// Locks the slot at the position unless this open holds it already.
FmResultCode lock_slot() {
  slot_set_lock_range();
  FmOpen& open = this_open();
  // lock_held stays false for a lock the open had before, so that neither a failed read nor a scan
  // passing an empty slot gives it up.
  if (find_record_lock(&open, open.lock_offset) != nullptr) return kFmOk;
  FmResultCode code = lock_current_record(work().lock_mode, work().wait);
  if (code == kFmOk) work().lock_held = true;
  return code;
}

// Common end of the reads: lets go of the buffer, answers, and settles the locks. On failure it
// undoes just the lock this request took and leaves an earlier single lock in place.
FmResultCode read_answer(FmResultCode result, bool with_number) {
  SlotWork& w = work();
  FmOpen& open = this_open();
  slot_release();
  if (result != kFmOk) {
    answer(result);
    if (w.lock_held) unlock_current_record();
    return result;
  }
  answer(kFmOk, (w.information & 0xFF) ? w.information : 0);
  // The earlier single lock goes when this read wants no lock or has moved to another slot;
  // reading the same slot again with a lock keeps it.
  if (!w.lock_wanted || (open.single_in_use && open.single_offset != open.lock_offset)) release_single_lock();
  // A mode 1 lock is remembered so that a later read elsewhere can release it; a mode 2 lock is
  // not, and so outlasts the next read.
  if (w.lock_wanted && w.lock_mode == 1) remember_single_lock();
  BldNumParm(kParmRecordLength, w.record_length);
  if (with_number) BldNumParm(kParmRecordNumber, w.index + 1);
  return kFmOk;
}

FmResultCode find_by_number(void* area) {
  if (!has_rights(kOpenRandom)) return kFmNotAllowed;
  auto number = number_parameter(kParmRecordNumber);
  if (!number) return kFmBadParameter;
  if (*number == 0) return kFmNoRecord;
  uint32_t index = *number - 1;
  work().index = index;
  // The count in memory may lag behind another process's appends, so it is refreshed before the
  // number is refused: with 10 slots known, number 11 (index 10) leads to a new look at the file
  // size.
  if (index >= file_state().record_count) {
    if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
    if (index >= file_state().record_count) return kFmNoRecord;
  }
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  // The lock comes before the header, so that the record found present is the one protected. If
  // the slot proves empty, read_answer drops the lock again.
  if (work().lock_wanted) {
    if (FmResultCode code = lock_slot(); code != kFmOk) return code;
  }
  bool present = false;
  if (FmResultCode code = read_header(present); code != kFmOk) return code;
  if (!present) return kFmNoRecord;
  return copy_out(area, index);
}

FmResultCode read_by_number(void* area) {
  begin_read();
  FmResultCode result = find_by_number(area);
  // A failure costs the open its position, except when the record was locked: then the state and
  // current index stay, and a sequential read can go on from there.
  if (result_class(result) >= 0x10 && result != kFmRecordLocked) this_open().state = kNoPosition;
  return read_answer(result, false);
}

// One step of a scan: the next slot in the direction, or the end.
FmResultCode step(uint32_t& index) {
  if (!work().backward) {
    if (++index == kLastIndex) return kFmEndOfData;
  } else {
    if (index == 0) return kFmEndOfData;
    --index;
  }
  return slot_reposition(index);
}

// Finds the first present record from `index` on in the scan's direction,
// its header read (under its lock when one is wanted).
FmResultCode scan(uint32_t& index) {
  SlotWork& w = work();
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  for (;;) {
    bool present = false;
    // With locks wanted, each candidate is locked and then checked. If index 3 is empty, its lock
    // is dropped, 4 and 5 are looked at unlocked, and if 5 holds a record the loop comes round to
    // lock it and read its header again. On success the work area stands just behind the header,
    // where copy_out goes on.
    if (w.lock_wanted) {
      if (FmResultCode code = lock_slot(); code != kFmOk) return code;
      if (FmResultCode code = read_header(present); code != kFmOk) return code;
      if (present) return kFmOk;
      if (w.lock_held) unlock_current_record();
      // Cleared so that read_answer does not unlock the same slot a second time if the search
      // fails later.
      w.lock_held = false;
    } else {
      if (FmResultCode code = slot_reposition(index); code != kFmOk) return code;
      slot_set_lock_range();
      if (FmResultCode code = read_header(present); code != kFmOk) return code;
      if (present) return kFmOk;
    }
    do {
      if (FmResultCode code = step(index); code != kFmOk) return code;
      if (FmResultCode code = read_header(present); code != kFmOk) return code;
    } while (!present);
    if (!w.lock_wanted) {
      slot_set_lock_range();
      return kFmOk;
    }
    // Read the header again under the lock: the record may go meanwhile.
    slot_release();
    // Reading the header moved the offset past it; this sets it back to the slot's start, which
    // lock_slot takes as the lock's offset.
    if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  }
}

// Where READ next or previous starts, by the open's position state; the
// answers given here leave the state as it was.
FmResultCode starting_index(uint32_t& index, bool& answered) {
  FmOpen& open = this_open();
  bool backward = work().backward;
  answered = true;
  switch (open.state) {
    case kRecordRead:
      if (!backward && index == kLastIndex - 1) return kFmEndOfData;
      if (backward && index == 0) return kFmEndOfData;
      index = backward ? index - 1 : index + 1;
      break;
    // START leaves its record unread, so the next read in either direction begins at that index
    // itself, not beside it.
    case kPositionalRead:
    case kPositioned:
      break;
    case kEndReached:
      // The read that ran into the end answered 0x0010; another one forward answers 0x0096 and
      // gives up the position.
      if (!backward) {
        open.state = kNoPosition;
        return kFmNoValidPosition;
      }
      if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
      if (file_state().record_count == 0) return kFmEndOfData;
      // Turning back from the end begins at the last slot: with 10 slots, index 9.
      index = static_cast<uint32_t>(std::min<uint64_t>(file_state().record_count - 1, kLastIndex - 1));
      break;
    case kBeginningReached:
      if (backward) {
        open.state = kNoPosition;
        return kFmNoValidPosition;
      }
      index = 0;
      break;
    case kJustOpened:
      // The state stays kJustOpened, so a READ next after this still begins at the first slot.
      if (backward) return kFmEndOfData;
      index = 0;
      break;
    default:
      return kFmNoValidPosition;
  }
  answered = false;
  return kFmOk;
}

FmResultCode read_in_direction(void* area, bool backward) {
  begin_read();
  SlotWork& w = work();
  w.backward = backward;
  uint32_t index = open_state().current_index;
  w.index = index;
  if (!has_rights(kOpenSequential)) return read_answer(kFmNotAllowed, true);
  bool answered = false;
  FmResultCode result = starting_index(index, answered);
  if (!answered) {
    result = scan(index);
    w.index = index;
    if (result == kFmOk) result = copy_out(area, index);
    // Running out of slots is remembered by direction. Other failures, such as a locked record,
    // leave state and current index alone, so that the same read can be repeated.
    if (result_class(result) == 0x10) this_open().state = backward ? kBeginningReached : kEndReached;
  }
  return read_answer(result, true);
}

FmResultCode read_next(void* area) { return read_in_direction(area, false); }
FmResultCode read_previous(void* area) { return read_in_direction(area, true); }

// The index START looks at first, by its relation and number.
FmResultCode start_index(uint8_t relation, uint32_t n, uint64_t& index) {
  // n is a 1-based number and index is 0-based. For n = 7, greater begins at index 7 (number 8),
  // equal, not less and not greater at 6, and less at 5.
  switch (relation) {
    case kFirst: index = 0; return kFmOk;
    case kGreater: index = n; return kFmOk;
    case kEqual:
      if (n == 0) return kFmNoRecord;
      index = n - 1;
      return kFmOk;
    case kNotLess:
    case kNotGreater: index = n == 0 ? 0 : n - 1; return kFmOk;
    case kLess:
      if (n == 1) return kFmNoRecord;
      index = n == 0 ? 0 : n - 2;
      return kFmOk;
    // Lies beyond the count on purpose; find_start brings it down to the last slot.
    case kLast: index = UINT64_MAX; return kFmOk;
    default: return kFmBadParameter;
  }
}

FmResultCode find_start(uint64_t& index) {
  auto relation_parameter = number_parameter(kParmStartRelation);
  auto number = number_parameter(kParmRecordNumber);
  if (!relation_parameter || !number) return kFmBadParameter;
  auto relation = static_cast<uint8_t>(*relation_parameter);
  bool backward = (relation & kBackwardBit) != 0;
  if (FmResultCode code = start_index(relation, *number, index); code != kFmOk) return code;
  if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
  uint64_t count = file_state().record_count;
  // A backward search from past the end begins at the last slot: less than 50 among 10 slots moves
  // from index 48 to 9. A forward one finds no record.
  if (index >= count && backward && count != 0) index = count - 1;
  for (;;) {
    if (index >= count || index >= kLastIndex) return kFmNoRecord;
    if (FmResultCode code = slot_reposition(static_cast<uint32_t>(index)); code != kFmOk) return code;
    uint8_t presence = 0;
    if (FmResultCode code = slot_check_header(presence); code != kFmOk) return code;
    if (presence == kSlotPresent) return kFmOk;
    if (backward) {
      if (index == 0) return kFmNoRecord;
      --index;
    } else {
      // Equal looks at one slot; the other relations walk on past empty ones.
      if (relation == kEqual) return kFmNoRecord;
      ++index;
    }
  }
}

FmResultCode start(void*) {
  FmOpen& open = this_open();
  slot_release();
  if (open.flags & kOpenSingleLock) release_single_lock();
  open.flags &= ~(kOpenSingleLock | kOpenCurrentLock | kOpenCurrentRecord);
  // Given up before the search, so a START that fails leaves the open without a position.
  open.state = kNoPosition;
  uint64_t index = 0;
  FmResultCode result = has_rights(kOpenSequential) ? find_start(index) : kFmNotAllowed;
  slot_release();
  if (result == kFmOk) {
    open.state = kPositioned;
    open_state().current_index = static_cast<uint32_t>(index);
  }
  answer(result);
  if (result == kFmOk) BldNumParm(kParmRecordNumber, static_cast<uint32_t>(index + 1));
  return result;
}

}  // namespace

void install_read_slots(bool on) {
  install_slot(kOrgRelative, kFnReadRandom, on ? read_by_number : nullptr);
  install_slot(kOrgRelative, kFnReadNext, on ? read_next : nullptr);
  install_slot(kOrgRelative, kFnReadPrevious, on ? read_previous : nullptr);
  install_slot(kOrgRelative, kFnStart, on ? start : nullptr);
}

}  // namespace filekeeper::relative
