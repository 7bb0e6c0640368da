// Bytes of a sequential file moved through its buffers. Disk files go
// through the buffer pool: a blocked file in blocks of its block length
// (block numbers count blocks), an unblocked one in one buffer that starts
// at the position it serves (block numbers are byte positions) and is
// written and dropped at once, so that another process's appends are seen
// at the next READ. A device file works on its one private buffer.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

namespace filekeeper::sequential {

// Reads the data from a position on, byte by byte or in runs. The block in
// hand is given back when the reader ends.
class ByteReader {
 public:
  explicit ByteReader(uint64_t position);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The next byte without taking it; false at the end of the data or on a
  // failure (error() tells which).
  bool peek(uint8_t& byte);
  // Goes back (or forth) to a position, to read from there next.
  // A device file's buffer goes back as far as the position does.
  void move_to(uint64_t position);
  // Takes up to `count` bytes (into `out`, or skipped when it is null);
  // answers how many there were before the end of the data.
  uint32_t take(uint8_t* out, uint32_t count);
  uint64_t position() const { return position_; }
  FmResultCode error() const { return error_; }

 private:
  bool fill();
  void let_go();

  uint64_t position_;
  uint8_t* block_ = nullptr;
  uint64_t block_start_ = 0;
  uint32_t valid_ = 0;
  bool device_read_done_ = false;
  FmResultCode error_ = kFmOk;
};

// Writes `count` bytes at `position` through the file's buffers and moves
// the end of file along when the bytes pass it (WRITE).
FmResultCode write_bytes(uint64_t position, const uint8_t* bytes, uint32_t count);
// A blocked file held by this process alone keeps its last block in the
// pool while full blocks go to the file as they fill. After each WRITE the
// last block's bytes go to the file too, once the checkpoint interval
// (SetCheckpointInterval; 0: every WRITE) has passed since they last did:
// a killed process then loses at most the records of one interval, and
// leaves at most a record cut at the file's end (torn_tail.h).
FmResultCode write_tail_at_checkpoint();
// Cuts the file to `size` bytes, the pool's blocks of it and its view
// dropped first; through the file's handle, or one opened for writing when
// the OPEN's handle may not write. False when the cut could not be made.
bool truncate_file(uint64_t size);
// At the file's last CLOSE: the room a blocked file held by this process
// alone reserved beyond its end (write_bytes) goes back to the device. No
// other process may be appending then, so the truncation to the file's
// size cuts nothing but that room.
void give_back_room_beyond_end();
// Writes a record again where it stands (REWRITE): in a blocked file every
// block the record touches is read before any is changed.
FmResultCode rewrite_bytes(uint64_t position, const uint8_t* bytes, uint32_t count);

}  // namespace filekeeper::sequential
