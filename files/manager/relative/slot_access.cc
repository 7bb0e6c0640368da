#include "files/manager/relative/slot_access.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/relative/redo_record.h"
#include "files/manager/requests/clients.h"
#include "platform/os/memory/reserved_range.h"

namespace filekeeper::relative {
namespace {

// Past the end of a block: blocked files go to the next block, slot mode
// to the byte after the last one used.
void step_block() {
  SlotWork& w = work();
  w.block += is_blocked() ? 1 : w.offset;
  w.offset = 0;
}

}  // namespace

FmResultCode slot_position(uint32_t index) {
  uint64_t offset = uint64_t{index} * file_state().slot_size;
  if (offset > UINT32_MAX) return kFmBadParameter;
  SlotWork& w = work();
  if (is_blocked()) {
    uint32_t block_length = this_file().block_length;
    w.block = static_cast<uint32_t>(offset / block_length);
    w.offset = static_cast<uint32_t>(offset % block_length);
  } else {
    w.block = static_cast<uint32_t>(offset);
    w.offset = 0;
  }
  return kFmOk;
}

uint64_t slot_offset() {
  const SlotWork& w = work();
  if (is_blocked()) return uint64_t{this_file().block_length} * w.block + w.offset;
  return uint64_t{w.block} + w.offset;
}

void slot_set_lock_range() {
  FmOpen& open = this_open();
  open.lock_offset = slot_offset();
  open.lock_length = file_state().slot_size;
}

FmResultCode slot_reposition(uint32_t index) {
  uint32_t before = work().block;
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  if (work().block != before) slot_release();
  return kFmOk;
}

FmResultCode refresh_count() {
  uint64_t size = 0;
  if (FmResultCode code = os_file_size(this_file().os, size); code != kFmOk) return code;
  RelativeFile& state = file_state();
  state.record_count = size / state.slot_size;
  return kFmOk;
}

FmResultCode refresh_count_if_shared() { return is_unshared() ? kFmOk : refresh_count(); }

namespace {

// The bytes [from, to) of the file as the pool holds them, into `bytes`.
FmResultCode gather_range(uint64_t from, uint64_t to, std::vector<uint8_t>& bytes) {
  uint32_t block_length = this_file().block_length;
  bytes.resize(to - from);
  for (uint64_t at = from; at < to;) {
    auto number = static_cast<uint32_t>(at / block_length);
    uint64_t block_end = std::min(to, (uint64_t{number} + 1) * block_length);
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
    std::memcpy(bytes.data() + (at - from), data + (at - uint64_t{number} * block_length), block_end - at);
    give_back(data);
    at = block_end;
  }
  return kFmOk;
}

// One write takes at most 65,535 bytes.
constexpr uint64_t kPiece = 65536 - 4096;

// Writes the bytes [from, to) of the file as the pool holds them: a long
// gap of empty slots goes in pieces, the last of which holds the record.
// Each piece ends the file inside a slot at worst, which the next OPEN
// cuts back.
FmResultCode write_range(uint64_t from, uint64_t to) {
  std::vector<uint8_t> bytes;
  for (uint64_t start = from; start < to; start += kPiece) {
    uint64_t end = std::min(to, start + kPiece);
    if (FmResultCode code = gather_range(start, end, bytes); code != kFmOk) return code;
    if (FmResultCode code =
            os_write_at(this_file().os, start, bytes.data(), static_cast<uint16_t>(bytes.size()));
        code != kFmOk) {
      return code;
    }
  }
  return kFmOk;
}

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The appended bytes of the last block, up to `end`: every block before it
// went out whole as it filled. One write may span pages, and a kill can
// cut it between two of them (the system checks for a fatal signal at each
// page): only bytes the file already holds and appends, in the order they
// were made, may be in it, so that a cut leaves the appends up to some
// point. A change within the file is therefore put in the pool only after
// the tail has gone out (write_pending_tail).
FmResultCode write_tail(uint64_t end) {
  RelativeFile& state = file_state();
  state.tail_pending = false;
  state.tail_written = now_ns();
  return write_range(end - end % this_file().block_length, end);
}

// The bytes [from, to) of a change within the file, a page at a time from
// the last page to the first. A write that spans a page boundary can be cut
// between the pages by a kill; written backwards, a cut leaves the slot's
// header, at its start, as it was: a record written into an empty slot is
// then either there whole or not at all, even for a reader that knows
// nothing of the redo record. A REWRITE or DELETE keeps its header (or has
// it cut itself), so only the redo record, in place before the first write,
// makes a cut one whole again: the next OPEN writes it in place.
FmResultCode write_change(uint64_t from, uint64_t to) {
  std::vector<uint8_t> bytes;
  if (FmResultCode code = gather_range(from, to, bytes); code != kFmOk) return code;
  const bool recorded = spans_pages(from, to) && put_redo_record(from, bytes);
  const uint64_t page = std::min<uint64_t>(platform::os::page_size(), kPiece);
  for (uint64_t end = to; end > from;) {
    uint64_t start = std::max(from, (end - 1) / page * page);
    if (FmResultCode code = os_write_at(this_file().os, start, bytes.data() + (start - from),
                                        static_cast<uint16_t>(end - start));
        code != kFmOk) {
      return code;
    }
    end = start;
  }
  if (recorded) void_redo_record();
  return kFmOk;
}

}  // namespace

FmResultCode write_pending_tail() {
  if (!is_blocked()) return kFmOk;
  RelativeFile& state = file_state();
  return state.tail_pending ? write_tail(state.record_count * state.slot_size) : kFmOk;
}

FmResultCode slot_get(uint8_t* out, uint32_t n) {
  SlotWork& w = work();
  while (n != 0) {
    if (w.buffer == nullptr) {
      if (FmResultCode code = read_block(w.block, w.buffer); code != kFmOk) {
        w.buffer = nullptr;
        return code;
      }
    }
    uint32_t valid = valid_length(w.buffer);
    if (valid == 0 || valid <= w.offset) return kFmEndOfData;
    uint32_t count = std::min(n, valid - w.offset);
    if (out != nullptr) {
      std::memcpy(out, w.buffer + w.offset, count);
      out += count;
    }
    w.offset += count;
    n -= count;
    if (w.offset < valid) return kFmOk;
    step_block();
    slot_release();
  }
  return kFmOk;
}

FmResultCode slot_put(const uint8_t* bytes, uint32_t n, uint32_t flags) {
  SlotWork& w = work();
  uint32_t block_length = this_file().block_length;
  if (!w.extends && n != 0 && file_state().tail_pending) {
    // The buffer in hand was only read so far; the tail's write may need it.
    slot_release();
    if (FmResultCode code = write_pending_tail(); code != kFmOk) return code;
  }
  if (is_blocked() && n != 0) {
    uint64_t from = slot_offset();
    w.stored_from = std::min(w.stored_from, from);
    w.stored_to = std::max(w.stored_to, from + n);
  }
  while (n != 0) {
    if (w.buffer == nullptr) {
      bool whole = w.offset == 0 && ((flags & (kPutWriteFull | kPutFreshBlock)) || file_state().slot_size == block_length);
      FmResultCode code = whole ? new_block(w.block, w.buffer) : read_block(w.block, w.buffer);
      if (code != kFmOk) {
        w.buffer = nullptr;
        return code;
      }
    }
    uint32_t count = std::min(n, block_length - w.offset);
    // Bytes between the end of the block's data and the first one stored
    // reach the file as zeros, never as what the buffer held before.
    if (uint32_t valid = valid_length(w.buffer); valid < w.offset) std::memset(w.buffer + valid, 0, w.offset - valid);
    if (bytes != nullptr) {
      std::memcpy(w.buffer + w.offset, bytes, count);
      bytes += count;
    } else {
      std::memset(w.buffer + w.offset, 0, count);
    }
    w.offset += count;
    n -= count;
    if (valid_length(w.buffer) < w.offset) set_valid_length(w.buffer, static_cast<uint16_t>(w.offset));
    if (w.offset == block_length) {
      uint8_t* full = w.buffer;
      w.buffer = nullptr;
      step_block();
      if (FmResultCode code = slot_release_modified(full, flags); code != kFmOk) return code;
    }
  }
  return kFmOk;
}

void slot_release() {
  SlotWork& w = work();
  if (w.buffer == nullptr) return;
  if (is_blocked()) {
    give_back(w.buffer);
  } else {
    drop_block(w.buffer);
  }
  w.buffer = nullptr;
}

// An unblocked file's buffer holds the one slot being written: it goes from
// the pool even when its write fails, so that no later flush writes the
// refused record. A full block whose write fails stays changed in the pool
// with the records it held before, to be written again.
FmResultCode slot_release_modified(uint8_t* buffer, uint32_t flags) {
  if (!is_blocked()) return give_back_modified(buffer, kModeWriteAndDropAlways);
  if (valid_length(buffer) >= this_file().block_length && (flags & kPutWriteFull)) {
    return give_back_modified(buffer, (flags & kPutDropFull) ? kModeWriteAndDrop : kModeWriteNow);
  }
  return give_back_modified(buffer, kModeWriteIfShared);
}

FmResultCode slot_finish_put(uint32_t flags) {
  SlotWork& w = work();
  if (w.buffer == nullptr) return kFmOk;
  uint8_t* buffer = w.buffer;
  w.buffer = nullptr;
  return slot_release_modified(buffer, flags);
}

FmResultCode slot_write_through(bool append) {
  SlotWork& w = work();
  if (!is_blocked()) return kFmOk;
  RelativeFile& state = file_state();
  uint64_t end = std::max(state.record_count * state.slot_size, w.stored_to);
  if (append) {
    state.tail_pending = true;
    int64_t interval = int64_t{process_settings().checkpoint_ms} * 1000000;
    return now_ns() - state.tail_written < interval ? kFmOk : write_tail(end);
  }
  if (state.tail_pending) {
    if (FmResultCode code = write_tail(end); code != kFmOk) return code;
  }
  return w.stored_to > w.stored_from ? write_change(w.stored_from, w.stored_to) : kFmOk;
}

SlotHeader decode_slot_header(const uint8_t* bytes) {
  return {static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)), bytes[2], bytes[3]};
}

void encode_slot_header(uint8_t* bytes, uint16_t length, uint8_t presence) {
  bytes[0] = static_cast<uint8_t>(length);
  bytes[1] = static_cast<uint8_t>(length >> 8);
  bytes[2] = 0;
  bytes[3] = presence;
}

bool slot_header_valid(const SlotHeader& header, uint32_t max_record) {
  if (header.zero != 0 || header.presence > kSlotPresent) return false;
  if (header.presence == kSlotEmpty) return header.length == 0;
  return header.length <= max_record;
}

FmResultCode slot_check_header(uint8_t& presence) {
  uint8_t bytes[kSlotHeader];
  if (FmResultCode code = slot_get(bytes, kSlotHeader); code != kFmOk) return code;
  SlotHeader header = decode_slot_header(bytes);
  if (!slot_header_valid(header, file_state().max_record)) return kFmDamagedSlot;
  presence = header.presence;
  return kFmOk;
}

FmResultCode slot_store_record(const uint8_t* record, uint32_t length) {
  uint32_t flags = work().extends ? kPutWriteFull : 0;
  uint8_t header[kSlotHeader];
  encode_slot_header(header, static_cast<uint16_t>(length), kSlotPresent);
  if (FmResultCode code = slot_put(header, kSlotHeader, flags); code != kFmOk) return code;
  if (FmResultCode code = slot_put(record, length, flags); code != kFmOk) return code;
  return slot_put(nullptr, file_state().max_record - length, flags);
}

FmResultCode slot_make_room(uint32_t index) {
  if (!is_blocked()) return kFmOk;
  RelativeFile& state = file_state();
  return os_reserve_ahead(this_file().os, state.room_end, state.record_count * state.slot_size,
                          (uint64_t{index} + 1) * state.slot_size);
}

void slot_give_back_room() { os_give_back_room(this_file().os, file_state().room_end); }

}  // namespace filekeeper::relative
