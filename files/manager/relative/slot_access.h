// The slot access layer every relative record operation uses: the position
// of a slot in the file's blocks, bytes read and stored from a position on
// across block boundaries, the buffer in hand given back, the record count
// taken again from the file size, and the slot header checked.
#pragma once

#include <cstdint>

#include "files/manager/relative/relative_state.h"

namespace filekeeper::relative {

// Release flags of slot_put and slot_release_modified: bit 0, a full block
// is written at once (a WRITE that extends the file); bit 1, and dropped.
inline constexpr uint32_t kPutWriteFull = 0x01;
inline constexpr uint32_t kPutDropFull = 0x02;
// Bit 2: a block the bytes start at is taken fresh, without reading (an
// append); it goes back as any other.
inline constexpr uint32_t kPutFreshBlock = 0x04;

// The work area's position becomes the start of slot `index`; 0x0090 when
// its offset does not fit 32 bits.
FmResultCode slot_position(uint32_t index);
// The file offset of the work area's position.
uint64_t slot_offset();
// The open's lock range becomes the slot at the position.
void slot_set_lock_range();
// slot_position, and the buffer in hand goes when the block changes.
FmResultCode slot_reposition(uint32_t index);
// Record count = file size / slot size.
FmResultCode refresh_count();
// refresh_count unless the file is unshared.
FmResultCode refresh_count_if_shared();
// A file of `size` bytes that ends inside a slot (a writer killed while it
// appended) is cut back to its whole slots when no live process may be
// writing that slot; `size` becomes the size the file has after.
void cut_partial_slot(uint64_t& size);
// Copies `n` bytes from the position on (into `out`, or skips them when it
// is null); 0x0010 at the end of the data.
FmResultCode slot_get(uint8_t* out, uint32_t n);
// Stores `n` bytes (zeros when `bytes` is null) from the position on.
FmResultCode slot_put(const uint8_t* bytes, uint32_t n, uint32_t flags);
// Gives the buffer in hand back unchanged.
void slot_release();
// Gives `buffer` back changed (written at once in slot mode).
FmResultCode slot_release_modified(uint8_t* buffer, uint32_t flags);
// Gives back the buffer in hand after a change, if any.
FmResultCode slot_finish_put(uint32_t flags);
// A blocked file (one no other process uses) keeps its blocks in the pool,
// but what a change stored also goes to the file before the change is
// answered, a page at a time from its last page (a kill may cut a write
// between two pages, and a cut then leaves the slot's header as it was):
// a killed process loses no acknowledged change. The blocks stay as they
// are. An `append` (a WRITE that extends the file) only adds to the file's
// end, where a kill can cut nothing but the tail (the next OPEN cuts a
// partial slot back): its full blocks go out as they fill, and the tail of
// the last block is written at the checkpoint interval
// (SetCheckpointInterval) or before the next change that is no append puts
// its bytes in the pool (write_pending_tail, which slot_put calls).
FmResultCode slot_write_through(bool append);
// Writes the appends the checkpoint interval still holds back, if any.
FmResultCode write_pending_tail();
// Reads the header at the position; answers 0x2D98 for a damaged one,
// 0x0010 past the data, else success with `presence` set.
FmResultCode slot_check_header(uint8_t& presence);
// Stores the header (length, 0, 1), the record and zeros up to the slot's end.
FmResultCode slot_store_record(const uint8_t* record, uint32_t length);
// A blocked file keeps its slots in the pool's block until the block is
// full or the checkpoint comes, and answers each WRITE before: the room of
// the slots up to the end of slot `index` is reserved before a WRITE takes
// slots beyond the count, so that a device that fills up refuses that
// WRITE instead of a block's write, later, losing WRITEs already answered.
FmResultCode slot_make_room(uint32_t index);
// At the file's last CLOSE: the room reserved beyond its end goes back.
void slot_give_back_room();

// The header of a slot as it is stored, and its validity.
struct SlotHeader {
  uint16_t length;
  uint8_t zero;
  uint8_t presence;
};
SlotHeader decode_slot_header(const uint8_t* bytes);
void encode_slot_header(uint8_t* bytes, uint16_t length, uint8_t presence);
bool slot_header_valid(const SlotHeader& header, uint32_t max_record);

}  // namespace filekeeper::relative
