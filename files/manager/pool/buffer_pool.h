// The process-wide buffer pool. The blocks of every disk file are cached in
// one pool of 512-byte units: read on demand, written back when given back
// modified or when their space is needed, evicted least recently used first.
// A write-back that fails during eviction is not lost: the file keeps the
// error and its next give-back-modified or flush answers it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper {

inline constexpr uint32_t kDefaultPoolSize = 256000;
inline constexpr uint32_t kMinimumPoolSize = 512;
inline constexpr uint32_t kChunkSize = 65488;
inline constexpr uint32_t kUnitSize = 512;
inline constexpr uint32_t kHashChains = 128;  // the least; a large pool has more

// FmFile flags that concern the pool.
inline constexpr uint32_t kFileRecordNumbered = 0x0100;  // block numbers count blocks, not bytes
inline constexpr uint32_t kFileCachedOnly = 0x2000;
// Record-format flag: blocks may be short (their valid length is what was read).
inline constexpr uint32_t kFormatShortBlocks = 0x20;

inline constexpr FmResultCode kFmNoBuffer = 0x3498;
inline constexpr FmResultCode kFmNotCached = 0x3998;
inline constexpr FmResultCode kFmBlockBeyondFile = 0x2898;
inline constexpr FmResultCode kFmShortBlock = 0x498;

// Where block `number` of the file starts: block numbers of files numbered
// by blocks count blocks, the others' are byte offsets.
inline uint64_t block_offset(const FmFile& file, uint32_t number) {
  return (file.flags & kFileRecordNumbered) ? uint64_t{number} * file.block_length : number;
}

// Flush bits.
inline constexpr uint32_t kFlushWrite = 0x01;
inline constexpr uint32_t kFlushCommitIfWritten = 0x02;
inline constexpr uint32_t kFlushCommit = 0x04;

FmResultCode build_pool(uint32_t size);
FmResultCode free_pool();
bool pool_built();
uint32_t pool_units();

// All of these work on the current FmFile.
FmResultCode pool_geometry(uint32_t buffers);
FmResultCode read_block(uint32_t number, uint8_t*& data);
FmResultCode new_block(uint32_t number, uint8_t*& data);
// read_block for a sequential reader that has read the block `old` (in use
// by it, of the current file) to its end and moves on to block `number`:
// an unmodified `old` leaves the pool and `number` is read into its space,
// as if `old` were evicted for it, instead of taking room from blocks that
// are used again (a load reading its input of 4 KiB blocks through a pool
// full of its 1 KiB index blocks evicted index blocks, many of them changed,
// until an aligned hole of 4 KiB opened, for every input block). Otherwise
// (`old` modified, `number` cached already, a file served from the pool
// only) `old` is given back as give_back_read_through does and `number` read
// as read_block reads it. On a failure `old` is no longer in use either.
FmResultCode read_block_in_place_of(uint8_t* old, uint32_t number, uint8_t*& data);
// Writes `count` consecutive new blocks from `number` with one write call
// (`bytes` holds them back to back) and keeps them in the pool unchanged,
// as new_block and a give-back that writes at once would leave them. After
// a failed write none of them is in the pool.
FmResultCode write_new_blocks(uint32_t number, uint32_t count, const uint8_t* bytes);
void give_back(uint8_t* data);
// give_back for a block a sequential reader has read to its end and will
// not want again soon: an unmodified block becomes the least recently used,
// so that the next block needing room takes its place instead of pushing
// out blocks that are used again (see read_block_in_place_of). A modified
// block is given back as give_back does.
void give_back_read_through(uint8_t* data);
// Whether a block in use holds changes not yet written to the file (false:
// its bytes are the file's, as far as this process knows).
bool block_changed(const uint8_t* data);
// A count that moves whenever a unit of the pool takes a block or lets one
// go (read in, made new, evicted, dropped) and when the pool is freed. While
// it stands, the bytes a block in use had lie at the same address, held for
// the same block, after it is given back: a reader that keeps the address
// beside the count may read the block's bytes there again without looking
// it up (the pool's memory is large pages). Changes of the bytes themselves
// do not move it: such a reader keeps what else tells it of them.
uint64_t block_placements();
// A block in use given back changed. `mode` 0 keeps it in the pool to be
// written later, 1 writes it at once when the file is shared with other
// processes, 2 writes it at once, 3 writes it at once and drops it from the
// pool (a block whose write failed stays, to be written again later), 4
// the same but drops the block whose write failed too (a buffer that holds
// only the change its writer is refused then).
inline constexpr uint32_t kModeWriteIfShared = 1;
inline constexpr uint32_t kModeWriteNow = 2;
inline constexpr uint32_t kModeWriteAndDrop = 3;
inline constexpr uint32_t kModeWriteAndDropAlways = 4;
FmResultCode give_back_modified(uint8_t* data, uint32_t mode);
// give_back_modified for a block its writer is done with (a data block
// that leaves the free-space chain full takes no more records): once its
// mode has written it, it becomes the least recently used, as
// give_back_read_through leaves a block, so that the blocks changed again
// and again (the index) keep their room; a load into a pool smaller than
// its file otherwise pushed index blocks out for the full data blocks and
// read them back. A block the mode keeps modified is given back as the
// newest, as give_back_modified gives it back.
FmResultCode give_back_finished(uint8_t* data, uint32_t mode);
void drop_block(uint8_t* data);
void drop_index_blocks(uint8_t key_number);
void drop_data_blocks();
void drop_all_blocks();
FmResultCode flush_blocks(uint32_t bits);
uint16_t valid_length(const uint8_t* data);
// A block of a file with short blocks that now holds `length` valid bytes
// (a write into it reached that far); the write-back writes that many.
void set_valid_length(const uint8_t* data, uint16_t length);

// Run before the pool writes the bytes [offset, offset + length) of a file
// (write-backs, flushes, evictions and new blocks alike), so that an
// organization can keep what the write replaces; a failure stops the write
// and is answered as the write's. None is installed until one is set.
using WriteGuard = FmResultCode (*)(FmFile& file, uint64_t offset, uint32_t length);
void set_write_guard(WriteGuard guard);
// Run before a flush writes the file's changed blocks (their numbers, in
// the order they are written), so that an organization can keep what the
// flush replaces in one step rather than block by block; the write guard
// still runs for each write. Its failure is not answered here: each write's
// guard meets it again. None is installed until one is set.
using FlushGuard = FmResultCode (*)(FmFile& file, std::span<const uint32_t> blocks);
void set_flush_guard(FlushGuard guard);
// Asked after the guard let a write of the file go ahead: whether a write
// the process's end cuts part-way is undone by the next user of the file
// (the guard kept what it replaces, or it lies beyond what is cut off). Such
// writes are copied into the file's view instead of made with a system call
// (os_write_through_view); the others keep the write call, which a process's
// end does not cut inside a page. None is installed until one is set.
using TornWriteUndone = bool (*)(const FmFile& file);
void set_torn_write_undone(TornWriteUndone undone);
// Run whenever a block of a file is given back changed (before the pool
// writes anything of it), with its number, so that an organization can
// count the blocks changed since its file was last whole. None is
// installed until one is set.
using ChangeNote = void (*)(FmFile& file, uint32_t number);
void set_change_note(ChangeNote note);

// Something decoded from a block's bytes, kept beside them in the pool so
// that a block read again need not be decoded again. It lives exactly as
// long as the pool's copy of the bytes: new_block, give_back_modified,
// dropping and eviction destroy it, so bytes changed here or read afresh
// after another process changed the file never meet an old decoding.
// `kind` tells the decodings apart without a run-time type test.
enum class AttachmentKind : uint8_t { kOther, kIndexView, kDataSlots };
struct BlockAttachment {
  explicit BlockAttachment(AttachmentKind kind = AttachmentKind::kOther) : kind(kind) {}
  virtual ~BlockAttachment() = default;
  // Called when the pool lets go of it; an attachment may keep itself for
  // reuse instead of being deleted.
  virtual void discard() { delete this; }
  const AttachmentKind kind;
};
// The attachment of a block in use (read_block), or null.
BlockAttachment* block_attachment(const uint8_t* data);
// Gives a block in use its attachment (the pool owns it from then on).
void attach_to_block(const uint8_t* data, BlockAttachment* attachment);
// give_back_modified for a block whose bytes and decoding were changed
// together: `attachment` (owned by the pool from then on) becomes the
// block's decoding, unless the mode drops the block, which discards it.
FmResultCode give_back_changed(uint8_t* data, uint32_t mode, BlockAttachment* attachment);
// A block of the current file that the pool holds and nobody has in use,
// changed where it lies, without handing it out: `change` gets its bytes
// and attachment, answers whether it changed them and, when it did, says
// how the block goes back (`how`): as give_back_changed gives a block back
// under that mode, with the attachment it has as its decoding, or as
// give_back_modified without it; `oldest` as give_back_finished. `change`
// must not use the pool. `changed` false, with nothing changed, when
// `change` declines (kFmOk), the pool does not hold the block (kFmNotCached)
// or the block is in use (kFmNoBuffer).
struct GiveBack {
  uint32_t mode = 0;
  bool keep_attachment = true;
  bool oldest = false;
};
using ChangeWhereItLies = bool (*)(void* context, uint8_t* data, BlockAttachment* attachment, GiveBack& how);
FmResultCode change_cached_block(uint32_t number, ChangeWhereItLies change, void* context, bool& changed);
// Takes a block's attachment back from the pool (the caller owns it), for
// one that changes the bytes and its decoding together.
BlockAttachment* take_attachment(const uint8_t* data);

// Read-ahead hints for block `number` of the current file, about to be
// read: they change nothing and answer nothing. A scan gives them in stages
// for blocks some records ahead, so that the cache misses of several
// records overlap instead of following one another: stage 0 fetches the
// block's hash chain, stage 1 its descriptor, stage 2 (found through the
// two) its first bytes, its attachment and its neighbours in the use list.
void prefetch_block(uint32_t number, int stage);
// Fetches the cache lines of `bytes` bytes from `start`, for reading or,
// with kForWrite, for changing.
template <bool kForWrite = false>
inline void prefetch_range(const void* start, size_t bytes) {
  auto line = reinterpret_cast<uintptr_t>(start) & ~uintptr_t{63};
  for (uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes; line < end; line += 64) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), kForWrite ? 1 : 0);
  }
}
// The data and attachment of a cached block not in use, without using it
// (nothing moves), for read-ahead hints only; false when it is not cached.
bool peek_cached_block(uint32_t number, const uint8_t*& data, const BlockAttachment*& attachment);
// The data and attachment of a cached block not in use, the block counted
// as read and given back just now (its places in the use list and among its
// file's blocks as read_block and give_back leave them) without handing it
// out: for a reader done with it before the pool is used again, such as a
// search in the block's view. False when it is not cached or is in use.
bool use_cached_block(uint32_t number, const uint8_t*& data, BlockAttachment*& attachment);

// For tests and diagnosis: whether the current file's block is cached, and
// the unit index of a block's data within its chunk.
bool block_cached(uint32_t number);
uint32_t unit_index_of(const uint8_t* data);

}  // namespace filekeeper
