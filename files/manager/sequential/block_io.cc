#include "files/manager/sequential/block_io.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "files/manager/os/devices.h"
#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/clients.h"
#include "files/manager/sequential/sequential_state.h"
#include "platform/os/files/file.h"

namespace filekeeper::sequential {
namespace {

namespace os = platform::os;

// Unblocked files name a buffer by the byte position it starts at.
FmResultCode buffer_number(uint64_t position, uint32_t& number) {
  if (position > UINT32_MAX) return kFmBlockBeyondFile;
  number = static_cast<uint32_t>(position);
  return kFmOk;
}

FmResultCode write_device(const uint8_t* bytes, uint32_t count) {
  FmFile& file = this_file();
  uint32_t chunk = std::max<uint32_t>(file.block_length, 1);
  for (uint32_t done = 0; done < count;) {
    auto n = static_cast<uint16_t>(std::min({count - done, chunk, uint32_t{0xFFFF}}));
    if (FmResultCode code = os_device_write(file.os, bytes + done, n); code != kFmOk) return code;
    done += n;
  }
  return kFmOk;
}

// One block of a blocked file: the bytes from `offset` in block `number`.
FmResultCode write_in_block(uint32_t number, uint32_t offset, const uint8_t* bytes, uint32_t count) {
  FmFile& file = this_file();
  uint64_t block_start = uint64_t{number} * file.block_length;
  uint8_t* data = nullptr;
  bool inside_data = block_start < file_state().end_of_file;
  FmResultCode code = (offset == 0 && !inside_data) ? new_block(number, data) : read_block(number, data);
  if (code != kFmOk) return code;
  std::memcpy(data + offset, bytes, count);
  uint32_t reached = offset + count;
  set_valid_length(data, static_cast<uint16_t>(std::max<uint32_t>(valid_length(data), reached)));
  bool full = reached == file.block_length;
  return give_back_modified(data, full ? kModeWriteNow : kModeWriteIfShared);
}

// One buffer of an unblocked file, starting at `position`.
FmResultCode write_in_buffer(uint64_t position, const uint8_t* bytes, uint32_t count, bool rewrite) {
  uint32_t number = 0;
  if (FmResultCode code = buffer_number(position, number); code != kFmOk) return code;
  uint8_t* data = nullptr;
  FmResultCode code = rewrite ? read_block(number, data) : new_block(number, data);
  if (code != kFmOk) return code;
  std::memcpy(data, bytes, count);
  set_valid_length(data, static_cast<uint16_t>(std::max<uint32_t>(rewrite ? valid_length(data) : 0, count)));
  // The buffer holds this record alone: it goes from the pool even when its
  // write fails, so that no later flush writes the refused record.
  return give_back_modified(data, kModeWriteAndDropAlways);
}

// A REWRITE of a blocked file: every block the record touches is read
// before any is changed, so that a block that cannot be read leaves the
// record as it was.
FmResultCode rewrite_in_blocks(uint64_t position, const uint8_t* bytes, uint32_t count) {
  uint32_t block_length = this_file().block_length;
  auto first = static_cast<uint32_t>(position / block_length);
  auto last = static_cast<uint32_t>((position + count - 1) / block_length);
  std::vector<uint8_t*> blocks;
  for (uint32_t number = first; number <= last; ++number) {
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(number, data); code != kFmOk) {
      for (uint8_t* held : blocks) give_back(held);
      return code;
    }
    blocks.push_back(data);
  }
  FmResultCode result = kFmOk;
  for (uint32_t done = 0, i = 0; i < blocks.size(); ++i) {
    uint64_t at = position + done;
    auto offset = static_cast<uint32_t>(at % block_length);
    uint32_t n = std::min(count - done, block_length - offset);
    std::memcpy(blocks[i] + offset, bytes + done, n);
    set_valid_length(blocks[i], static_cast<uint16_t>(std::max<uint32_t>(valid_length(blocks[i]), offset + n)));
    FmResultCode code = give_back_modified(blocks[i], kModeWriteIfShared);
    if (result == kFmOk) result = code;
    done += n;
  }
  return result;
}

// An unblocked file writes each record at once: a write that fails
// part-way (the device filled up inside the record) leaves no piece of the
// refused record behind it for a READ to deliver as a record. A shared
// file's WRITE holds the lock at the end of the file, so no other process
// appended meanwhile.
void cut_back_to(uint64_t position) {
  uint64_t size = 0;
  if (os_file_size(this_file().os, size) == kFmOk && size > position) truncate_file(position);
}

}  // namespace

bool truncate_file(uint64_t size) {
  FmFile& file = this_file();
  drop_all_blocks();
  drop_view(file.os);
  if (os::file_truncate(file.os.handle, size)) return true;
  os::FileHandle writer = os::file_open(file_name(), os::kAccessReadWrite, os::kShareReadWrite,
                                        os::Disposition::kOpenExisting);
  if (writer == os::kInvalidFile) return false;
  bool cut = os::file_truncate(writer, size);
  os::file_close(writer);
  return cut;
}

void give_back_room_beyond_end() {
  if (!is_device() && !shared_with_others()) os_give_back_room(this_file().os, file_state().room_end);
}

ByteReader::ByteReader(uint64_t position) : position_(position) {}

ByteReader::~ByteReader() { let_go(); }

void ByteReader::move_to(uint64_t position) {
  if (is_device()) {
    SequentialFile& state = file_state();
    auto back = static_cast<int64_t>(position_) - static_cast<int64_t>(position);
    state.device_next = static_cast<uint32_t>(static_cast<int64_t>(state.device_next) - back);
  }
  position_ = position;
}

void ByteReader::let_go() {
  if (block_ == nullptr) return;
  // An unblocked file's buffer is read afresh each time. A block read to
  // its end is not wanted again soon: it makes room first.
  if (is_blocked()) {
    if (position_ >= block_start_ + valid_) give_back_read_through(block_);
    else give_back(block_);
  } else {
    drop_block(block_);
  }
  block_ = nullptr;
  valid_ = 0;
}

bool ByteReader::fill() {
  if (error_ != kFmOk) return false;
  FmFile& file = this_file();
  if (is_device()) {
    SequentialFile& state = file_state();
    if (state.device_next < state.device_used) return true;
    // A READ reads the device once, when the buffer is used up at its
    // start, and never looks beyond what that read gave.
    if (device_read_done_) return false;
    device_read_done_ = true;
    auto room = static_cast<uint16_t>(std::min<uint32_t>(file.block_length, 0xFFFF));
    state.device_used = state.device_next = 0;
    error_ = os_device_read(file.os, state.device_buffer, room);
    if (error_ != kFmOk) return false;
    state.device_used = room;
    return room != 0;
  }
  if (block_ != nullptr && position_ >= block_start_ && position_ < block_start_ + valid_) return true;
  // A block read to its end gives its space to the next one.
  uint8_t* read_through = nullptr;
  if (block_ != nullptr && is_blocked() && position_ >= block_start_ + valid_) std::swap(read_through, block_);
  let_go();
  uint32_t number = 0;
  if (is_blocked()) {
    number = static_cast<uint32_t>(position_ / file.block_length);
    block_start_ = uint64_t{number} * file.block_length;
  } else {
    if ((error_ = buffer_number(position_, number)) != kFmOk) return false;
    block_start_ = position_;
  }
  if (position_ >= file_state().end_of_file && is_blocked() && !shared_with_others()) {
    if (read_through != nullptr) give_back_read_through(read_through);
    return false;
  }
  error_ = read_through != nullptr ? read_block_in_place_of(read_through, number, block_) : read_block(number, block_);
  if (error_ != kFmOk) {
    block_ = nullptr;
    return false;
  }
  valid_ = valid_length(block_);
  return position_ < block_start_ + valid_;
}

bool ByteReader::peek(uint8_t& byte) {
  if (!fill()) return false;
  if (is_device()) {
    SequentialFile& state = file_state();
    byte = state.device_buffer[state.device_next];
    return true;
  }
  byte = block_[position_ - block_start_];
  return true;
}

uint32_t ByteReader::take(uint8_t* out, uint32_t count) {
  uint32_t done = 0;
  while (done < count && fill()) {
    uint32_t n;
    const uint8_t* from;
    if (is_device()) {
      SequentialFile& state = file_state();
      n = std::min(count - done, state.device_used - state.device_next);
      from = state.device_buffer + state.device_next;
      state.device_next += n;
    } else {
      uint64_t in_block = position_ - block_start_;
      n = static_cast<uint32_t>(std::min<uint64_t>(count - done, valid_ - in_block));
      from = block_ + in_block;
    }
    if (out != nullptr) std::memcpy(out + done, from, n);
    done += n;
    position_ += n;
  }
  return done;
}

FmResultCode rewrite_bytes(uint64_t position, const uint8_t* bytes, uint32_t count) {
  if (is_device()) return write_device(bytes, count);
  if (count == 0) return kFmOk;
  if (is_blocked()) return rewrite_in_blocks(position, bytes, count);
  uint32_t block_length = std::max<uint32_t>(this_file().block_length, 1);
  for (uint32_t done = 0; done < count;) {
    uint32_t n = std::min(count - done, block_length);
    if (FmResultCode code = write_in_buffer(position + done, bytes + done, n, true); code != kFmOk) return code;
    done += n;
  }
  return kFmOk;
}

FmResultCode write_tail_at_checkpoint() {
  SequentialFile& state = file_state();
  int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  if (now - state.tail_written < int64_t{process_settings().checkpoint_ms} * 1000000) return kFmOk;
  uint32_t block_length = this_file().block_length;
  auto number = static_cast<uint32_t>(state.end_of_file / block_length);
  auto in_block = static_cast<uint16_t>(state.end_of_file % block_length);
  if (in_block != 0) {
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
    FmResultCode code = os_write_at(this_file().os, uint64_t{number} * block_length, data, in_block);
    give_back(data);
    if (code != kFmOk) return code;
  }
  state.tail_written = now;
  return kFmOk;
}

FmResultCode write_bytes(uint64_t position, const uint8_t* bytes, uint32_t count) {
  FmFile& file = this_file();
  SequentialFile& state = file_state();
  if (is_device()) return write_device(bytes, count);
  uint32_t block_length = std::max<uint32_t>(file.block_length, 1);
  // A blocked file held by this process alone keeps its records in the
  // pool's block until the block is full or the checkpoint comes, and
  // answers each WRITE before: the room of the record's bytes is reserved
  // first, so that a device that fills up refuses the record that does not
  // fit instead of the block's write, later, losing the records already
  // answered. (A shared one writes its block at every WRITE.)
  if (is_blocked() && !shared_with_others()) {
    if (FmResultCode code = os_reserve_ahead(file.os, state.room_end, state.end_of_file, position + count);
        code != kFmOk) {
      return code;
    }
  }
  for (uint32_t done = 0; done < count;) {
    uint64_t at = position + done;
    uint32_t n;
    FmResultCode code;
    if (is_blocked()) {
      auto offset = static_cast<uint32_t>(at % block_length);
      n = std::min(count - done, block_length - offset);
      code = write_in_block(static_cast<uint32_t>(at / block_length), offset, bytes + done, n);
    } else {
      n = std::min(count - done, block_length);
      code = write_in_buffer(at, bytes + done, n, false);
    }
    if (code != kFmOk) {
      if (!is_blocked()) cut_back_to(position);
      return code;
    }
    done += n;
    state.end_of_file = std::max(state.end_of_file, at + n);
  }
  return kFmOk;
}

}  // namespace filekeeper::sequential
