#include "files/manager/pool/buffer_pool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "files/manager/library/cells.h"
#include "files/manager/pool/large_pages.h"

namespace filekeeper {
namespace {

// Doubly linked circular lists through links embedded in the descriptors;
// a list head is a lone link.
struct Link {
  Link* next;
  Link* prev;
};

void list_init(Link& head) { head.next = head.prev = &head; }
void list_remove(Link& node) {
  node.prev->next = node.next;
  node.next->prev = node.prev;
  node.next = node.prev = &node;
}
void list_push_back(Link& head, Link& node) {
  node.prev = head.prev;
  node.next = &head;
  head.prev->next = &node;
  head.prev = &node;
}
void list_push_front(Link& head, Link& node) {
  node.next = head.next;
  node.prev = &head;
  head.next->prev = &node;
  head.next = &node;
}

// Diagnostic tags of the last operation on a block.
enum Tag : uint16_t {
  kTagFresh = 0x4E55, kTagRead = 0x5244, kTagNew = 0x494E, kTagGivenBackModified = 0x5742,
  kTagFlushed = 0x464C, kTagDropped = 0x4442,
};

// Unit states and positions.
constexpr uint8_t kUnitFree = 0x02;
constexpr uint8_t kUnitOnFileList = 0x04;
constexpr uint8_t kUnitHashed = 0x10;
constexpr uint8_t kUnitModified = 0x20;
constexpr uint8_t kUnitInUse = 0x40;
constexpr uint8_t kFirstOfChunk = 0x80;
constexpr uint8_t kLastOfChunk = 0x40;
constexpr uint8_t kFirstOfPool = 0x20;
constexpr uint8_t kLastOfPool = 0x10;

// A descriptor starts a cache line and fills two, so that looking a block
// up and using it touches two lines, never three. The first line holds what
// a lookup and the use of a cached block where it lies read and write (the
// hash link, owner, number, state, attachment, the stamps and where its
// bytes are), the second what hand-outs, eviction, the free extents and
// the file's list need.
struct alignas(64) PoolUnit {
  Link hash;
  FmFile* owner;
  BlockAttachment* attachment;  // decoded from the bytes; goes when they change or go
  uint8_t* chunk;  // the chunk's bytes
  uint64_t last_use;  // when the block was last given back (see use_list_ordered)
  uint64_t file_stamp;  // when it last became the newest of its file's blocks (see link_to_file)
  uint32_t block_number;
  uint16_t unit_index;
  uint8_t state;
  uint8_t position;
  Link use;       // use list, or free-extent list while free
  uint8_t* data;  // set while the block is in use
  Link file;      // the owning file's block list
  uint32_t extent_length;  // bytes: in the first and last unit of a free extent, the first of a block
  uint16_t valid_length;
  uint16_t tag;
  uint16_t chunk_units;    // units of the chunk (the last one may be partial)
  uint8_t block_type;
  uint8_t block_kind;
  uint32_t chunk_bytes;
  uint32_t index;  // of the unit in the pool (see unit_at)
};
static_assert(offsetof(PoolUnit, use) == 64, "a lookup's fields fill the first line");
static_assert(std::is_standard_layout_v<PoolUnit>);
static_assert(sizeof(PoolUnit) == 128);

PoolUnit* from_use(Link* link) { return reinterpret_cast<PoolUnit*>(reinterpret_cast<char*>(link) - offsetof(PoolUnit, use)); }
PoolUnit* from_hash(Link* link) { return reinterpret_cast<PoolUnit*>(reinterpret_cast<char*>(link) - offsetof(PoolUnit, hash)); }
PoolUnit* from_file(Link* link) { return reinterpret_cast<PoolUnit*>(reinterpret_cast<char*>(link) - offsetof(PoolUnit, file)); }

struct PoolHeader {
  Link use_list;     // least recently used first
  Link free_list;
  Link chunk_ends;   // free extents too short for a block of two units at a chunk's end (see chunk_end_piece)
  Link* chains;       // behind the units, in the same allocation
  uint32_t chain_mask;
  uint32_t units;
  uint32_t chunks;
};

PoolHeader* pool = nullptr;
// Counts every time a unit takes a block or lets one go, and every time the
// pool's memory goes: while it stands, the bytes of every block stay where
// they were (see block_placements).
uint64_t placements = 1;
// A search of the free-extent list that found nothing is not repeated for
// the same request while no free extent has been made since: a pool whose
// chunks end in pieces too small for any block would otherwise walk them all
// at every miss.
uint64_t free_extents_made = 0;
// How many free extents of each length in whole units the free list holds,
// so that a search for an exact fit does not walk a list that has none. An
// extent that ends in a chunk's partial last unit counts one unit less: it
// cannot hold a block of its length in units when the block's length is a
// whole number of units.
std::array<uint32_t, 129> free_extents_of_length{};
void count_extent(uint32_t bytes, int change) {
  uint32_t length = bytes / kUnitSize;
  if (length >= free_extents_of_length.size()) return;
  if (change > 0) ++free_extents_of_length[length];
  else --free_extents_of_length[length];
}
struct FailedSearch {
  uint64_t made = ~uint64_t{0};
  uint32_t count = 0, block_length = 0, mask = 0;
} failed_search;

// The descriptors, behind the header in the same allocation. Unit i (the
// units of chunk c are c * 128 to c * 128 + 127) lies at row i % 128, column
// i / 128 of a table with a column per chunk: the first units of blocks of
// 4 KiB, every eighth unit, then lie side by side for neighbouring chunks.
// Laid out in unit order they were 1 KiB apart, and their two lines of every
// sixteen met only an eighth of the sets of the processor's caches.
PoolUnit* unit_storage = nullptr;
uint32_t unit_columns = 0;  // the pool's chunks
constexpr uint32_t kChunkUnits = (kChunkSize + kUnitSize - 1) / kUnitSize;
PoolUnit& unit_at(uint32_t i) { return unit_storage[size_t{i % kChunkUnits} * unit_columns + i / kChunkUnits]; }

// The use list is kept in least-recently-used order only from the first
// eviction on. Until then nothing reads its order, so giving a block back
// only stamps it with the use clock instead of moving it to the newest end:
// the move touches the descriptors of two blocks met in random order, two
// cache misses per block read in a scan of a pool that holds the whole file.
// The first eviction sorts the list by the stamps, which gives exactly the
// order the moves would have made (a block given back goes behind every
// block given back before it), and from then on every give-back moves.
uint64_t use_clock = 0;
bool use_list_ordered = false;

Link* merge_by_last_use(Link* a, Link* b) {
  Link head{};
  Link* tail = &head;
  while (a != nullptr && b != nullptr) {
    Link*& smaller = from_use(b)->last_use < from_use(a)->last_use ? b : a;
    tail->next = smaller;
    tail = smaller;
    smaller = smaller->next;
  }
  tail->next = a != nullptr ? a : b;
  return head.next;
}

// Sorts the `count` links from `cursor` on (a list ended by null) by their
// stamps, stable, and leaves `cursor` behind them.
Link* sort_by_last_use(Link*& cursor, size_t count) {
  if (count == 1) {
    Link* one = cursor;
    cursor = cursor->next;
    one->next = nullptr;
    return one;
  }
  Link* left = sort_by_last_use(cursor, count / 2);
  Link* right = sort_by_last_use(cursor, count - count / 2);
  return merge_by_last_use(left, right);
}

void order_use_list() {
  use_list_ordered = true;
  Link& head = pool->use_list;
  if (head.next == &head) return;
  size_t count = 0;
  for (Link* l = head.next; l != &head; l = l->next) ++count;
  head.prev->next = nullptr;
  Link* cursor = head.next;
  Link* sorted = sort_by_last_use(cursor, count);
  Link* previous = &head;
  for (Link* l = sorted; l != nullptr; l = l->next) {
    l->prev = previous;
    previous->next = l;
    previous = l;
  }
  previous->next = &head;
  head.prev = previous;
}

uint8_t* unit_data(const PoolUnit& unit) { return unit.chunk + kUnitSize * unit.unit_index; }
uint32_t index_of(const PoolUnit* unit) { return unit->index; }
constexpr uint32_t units_for(uint32_t bytes) { return (bytes + kUnitSize - 1) / kUnitSize; }

// The chunks by the address of their data, with the index of their first
// unit, so that an address handed out finds its unit by binary search.
std::vector<std::pair<const uint8_t*, uint32_t>> chunks_by_address;

// The chunks of a pool in large pages lie in one mapping, each 64 bytes
// further from a 64 KiB boundary than the one before (on 64 places in
// turn): blocks of 4 KiB would otherwise all start on the same cache sets,
// and the first lines of the blocks a scan fetches ahead pushed one another
// out of the processor's cache before use.
constexpr size_t kChunkStride = (size_t{64} << 10) + 64;
// Chunk c of that mapping lies c strides from the first and its first unit
// is c times the units of a full chunk, so an address finds its unit by a
// division instead of the binary search, which a large pool (4,000 chunks
// at 256 MB) made a dozen hard-to-predict steps for every give-back of a
// block handed out before the last one. Null for a pool of far cells.
const uint8_t* strided_chunks = nullptr;
uint32_t strided_count = 0;

void index_chunks() {
  chunks_by_address.clear();
  for (uint32_t i = 0; i < pool->units; i += unit_at(i).chunk_units) {
    chunks_by_address.emplace_back(unit_at(i).chunk, i);
  }
  std::sort(chunks_by_address.begin(), chunks_by_address.end());
}

// The block's first unit for an address handed out, when it is a block in use.
// The last block handed out: its give-back follows at once, mostly.
PoolUnit* last_handed_out = nullptr;

// The unit handed out with `data`, which lies `within` bytes into the chunk
// whose first unit is `first`; null when no block handed out starts there.
PoolUnit* handed_out_in_chunk(uint32_t first, size_t within, const uint8_t* data) {
  if (within >= unit_at(first).chunk_bytes) return nullptr;
  PoolUnit* unit = &unit_at(first + static_cast<uint32_t>(within / kUnitSize));
  return (unit->state & kUnitInUse) && unit->data == data ? unit : nullptr;
}

PoolUnit* unit_of(const uint8_t* data) {
  if (pool == nullptr || data == nullptr) return nullptr;
  if (PoolUnit* last = last_handed_out; last != nullptr && last->data == data && (last->state & kUnitInUse)) return last;
  if (strided_chunks != nullptr) {
    if (data < strided_chunks) return nullptr;
    auto offset = static_cast<size_t>(data - strided_chunks);
    size_t c = offset / kChunkStride;
    if (c >= strided_count) return nullptr;
    return handed_out_in_chunk(static_cast<uint32_t>(c) * kChunkUnits, offset - c * kChunkStride, data);
  }
  auto after = std::upper_bound(chunks_by_address.begin(), chunks_by_address.end(), data,
                                [](const uint8_t* address, const auto& chunk) { return address < chunk.first; });
  if (after == chunks_by_address.begin()) return nullptr;
  auto [base, i] = *(after - 1);
  return handed_out_in_chunk(i, static_cast<size_t>(data - base), data);
}

// Every free extent also hangs in the list of its length in units, through
// its first unit's hash link (a free unit is in no hash chain), in the order
// of the free list: a stamp taken when it joined the free list (kept in
// last_use, which a free unit does not use otherwise) orders both, since
// the free list only grows at its end. An exact fit then looks only at the
// extents of its length, and still takes the one the free list meets
// first: without them a large pool walked thousands of longer extents at
// every miss to reach the one of the right length.
//
// An extent that ends in a full chunk's partial last unit is 48 bytes short
// of its units, and a block of as many units rarely fits it: such extents
// have lists of their own. They are all equally short, so whether the first
// of a list holds a block tells it for the whole list, and an exact fit for
// a block they cannot hold no longer walks every chunk's tail (a 128 MB
// pool has 2,000 of them) at every miss.
std::array<Link, units_for(kChunkSize) + 1> extents_of_units{};
std::array<Link, units_for(kChunkSize) + 1> short_extents_of_units{};
uint64_t free_list_clock = 0;

void file_extent(uint32_t first) {
  PoolUnit& unit = unit_at(first);
  uint32_t count = units_for(unit.extent_length);
  Link& head = unit.extent_length % kUnitSize != 0 ? short_extents_of_units[count] : extents_of_units[count];
  Link* after = head.prev;
  while (after != &head && from_hash(after)->last_use > unit.last_use) after = after->prev;
  unit.hash.next = after->next;
  unit.hash.prev = after;
  after->next->prev = &unit.hash;
  after->next = &unit.hash;
}

// Takes the free extent beginning at `first` off the free list.
void unlist_extent(uint32_t first) {
  list_remove(unit_at(first).use);
  list_remove(unit_at(first).hash);
}

// A full chunk ends in a partial unit, so that when blocks of two units
// and more have filled it, a piece of less than two units is left at its
// end that holds no such block and cannot grow behind (the extent before it
// can still join it). A pool has one per chunk (a 32 MB pool 512 of them),
// and first fits walked them all, from the front of the free list where
// they stay, at every search once the chunks were used up. They are listed
// apart and walked only for blocks shorter than two units.
constexpr uint32_t kChunkEndPieceBelow = 2 * kUnitSize;
bool chunk_end_piece(uint32_t last, uint32_t bytes) {
  return (unit_at(last).position & kLastOfChunk) && bytes < kChunkEndPieceBelow;
}

void make_unit_free(PoolUnit& unit) {
  unit.state = kUnitFree;
  unit.owner = nullptr;
  unit.data = nullptr;
  unit.extent_length = 0;
  list_init(unit.use);
  list_init(unit.hash);
  list_init(unit.file);
}

// With `units_free`, the units are the rest of a free extent a block was
// carved from: all of them are free already, and only the two ends, which
// take the extent's length and the first its places in the lists, change.
// (Each 4 KiB block carved from a fresh chunk otherwise set up again every
// descriptor of the chunk's rest, some 60 on average, 7 KiB of descriptors
// written for every block a growing file took.) Inside an extent only the
// state of a unit is read, never its length.
void make_free_extent(uint32_t first, uint32_t count, bool units_free = false) {
  if (units_free) {
    make_unit_free(unit_at(first));
    make_unit_free(unit_at(first + count - 1));
  } else {
    for (uint32_t i = 0; i < count; ++i) make_unit_free(unit_at(first + i));
  }
  // An extent that ends with a chunk's partial last unit is that much shorter.
  const PoolUnit& last = unit_at(first + count - 1);
  uint32_t bytes = count * kUnitSize;
  if (last.position & kLastOfChunk) bytes -= last.chunk_units * kUnitSize - last.chunk_bytes;
  unit_at(first).extent_length = bytes;
  unit_at(first + count - 1).extent_length = bytes;
  list_push_back(chunk_end_piece(first + count - 1, bytes) ? pool->chunk_ends : pool->free_list, unit_at(first).use);
  unit_at(first).last_use = ++free_list_clock;
  file_extent(first);
  count_extent(bytes, +1);
  ++free_extents_made;
}

uint32_t extent_units(uint32_t first) { return units_for(unit_at(first).extent_length); }
// Whether a block of `block_length` bytes starting at unit `start` fits the
// free extent that begins at `first`.
bool block_fits(uint32_t first, uint32_t start, uint32_t block_length) {
  return (start - first) * kUnitSize + block_length <= unit_at(first).extent_length;
}

bool aligned(uint32_t index, uint32_t mask) { return (unit_at(index).unit_index & mask) == 0; }

// What the last carve left free of its extent: the units before the block
// and the piece behind it.
struct Leftovers {
  uint32_t before = 0;
  uint32_t after_first = 0, after_count = 0;
} last_carve;

// Takes `count` units at `start` out of the free extent beginning at `first`.
void carve(uint32_t first, uint32_t start, uint32_t count) {
  uint32_t length = extent_units(first);
  count_extent(unit_at(first).extent_length, -1);
  unlist_extent(first);
  last_carve = {start - first, start + count, first + length - start - count};
  if (start > first) make_free_extent(first, start - first, true);
  if (first + length > start + count) make_free_extent(start + count, first + length - start - count, true);
  for (uint32_t i = 0; i < count; ++i) {
    unit_at(start + i).state = 0;
    unit_at(start + i).extent_length = 0;
  }
  unit_at(start).extent_length = count * kUnitSize;
}

// The first extent of a list of free extents of one length that is aligned
// and holds the block, or null.
PoolUnit* first_holding(Link& head, uint32_t block_length, uint32_t mask) {
  for (Link* l = head.next; l != &head; l = l->next) {
    uint32_t first = index_of(from_hash(l));
    if (aligned(first, mask) && block_fits(first, first, block_length)) return &unit_at(first);
  }
  return nullptr;
}

// The extent the free list meets first of those of `count` units that are
// aligned and hold the block: both lists of that length are in free-list
// order, so the earlier of their first candidates.
bool exact_fit(uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found) {
  if (count < free_extents_of_length.size() && free_extents_of_length[count] == 0) return false;
  if (count >= extents_of_units.size()) return false;
  PoolUnit* taken = first_holding(extents_of_units[count], block_length, mask);
  Link& shorts = short_extents_of_units[count];
  if (shorts.next != &shorts && from_hash(shorts.next)->extent_length >= block_length) {
    PoolUnit* short_one = first_holding(shorts, block_length, mask);
    if (short_one != nullptr && (taken == nullptr || short_one->last_use < taken->last_use)) taken = short_one;
  }
  if (taken == nullptr) return false;
  found = index_of(taken);
  carve(found, found, count);
  return true;
}

// Tries the free extent that begins at `first`, coalesced with the free
// extents that follow it within the chunk.
bool fit_in_extent(uint32_t first, uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found) {
  PoolUnit* unit = &unit_at(first);
  for (;;) {
    uint32_t end = first + extent_units(first);
    if (unit_at(end - 1).position & kLastOfChunk) break;
    PoolUnit& next = unit_at(end);
    if (!(next.state & kUnitFree) || next.extent_length == 0) break;
    uint32_t merged = unit->extent_length + next.extent_length;
    count_extent(next.extent_length, -1);
    count_extent(unit->extent_length, -1);
    count_extent(merged, +1);
    unlist_extent(end);
    next.extent_length = 0;
    list_remove(unit->hash);
    unit->extent_length = merged;
    unit_at(first + units_for(merged) - 1).extent_length = merged;
    file_extent(first);
  }
  uint32_t length = extent_units(first);
  uint32_t start = first;
  while (start < first + length && !aligned(start, mask)) ++start;
  if (start < first + length && block_fits(first, start, block_length)) {
    carve(first, start, count);
    found = start;
    return true;
  }
  return false;
}

bool first_fit_in(Link& list, uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found) {
  for (Link* l = list.next; l != &list;) {
    uint32_t first = index_of(from_use(l));
    if (fit_in_extent(first, count, block_length, mask, found)) return true;
    l = unit_at(first).use.next;  // coalescing may have taken the extents after it off the list
  }
  return false;
}

bool first_fit(uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found) {
  return first_fit_in(pool->free_list, count, block_length, mask, found) ||
         (block_length < kChunkEndPieceBelow && first_fit_in(pool->chunk_ends, count, block_length, mask, found));
}

// After an eviction dropped the block at `freed` and the freed space with
// what follows it could not take the block: only the free extent right
// before it, joined to it, can newly hold the block. Every other free
// extent was tried by the search that led to the eviction (a first fit,
// which joins each extent with the free extents behind it) and has not
// changed since, so walking the whole free list again, as the eviction
// did after each drop, gives the same answer at a cost that grew with every
// block dropped.
bool fit_with_extent_before(uint32_t freed, uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found) {
  if ((unit_at(freed).position & kFirstOfChunk) || !(unit_at(freed - 1).state & kUnitFree)) return false;
  uint32_t first = freed - extent_units(freed - 1);
  return fit_in_extent(first, count, block_length, mask, found);
}

// Whether the free extent at `first` alone holds an aligned run for a block.
bool extent_holds(uint32_t first, uint32_t block_length, uint32_t mask) {
  uint32_t length = extent_units(first);
  uint32_t start = first;
  while (start < first + length && !aligned(start, mask)) ++start;
  return start < first + length && block_fits(first, start, block_length);
}

bool search_failed_before(uint32_t count, uint32_t block_length, uint32_t mask) {
  const FailedSearch& f = failed_search;
  return f.made == free_extents_made && f.count == count && f.block_length == block_length && f.mask == mask;
}

FmResultCode write_unit(PoolUnit& unit);

void detach(PoolUnit& unit) {
  if (unit.attachment != nullptr) unit.attachment->discard();
  unit.attachment = nullptr;
}

void forget(PoolUnit& unit) {
  ++placements;
  detach(unit);
  uint32_t first = index_of(&unit);
  uint32_t count = units_for(unit.extent_length);
  list_remove(unit.hash);
  list_remove(unit.use);
  FmFile* owner = unit.owner;
  if (owner != nullptr && (unit.state & kUnitOnFileList)) {
    Link* head = static_cast<Link*>(owner->blocks);
    if (head == &unit.file) owner->blocks = unit.file.next == &unit.file ? nullptr : unit.file.next;
    list_remove(unit.file);
  }
  unit.tag = kTagDropped;
  make_free_extent(first, count);
}

// Eviction: walk the use list from its least recently used end. The first
// walk leaves modified blocks of files whose write-back already failed; the
// second takes anything not in use, losing a block whose write fails (its
// file remembers that). `in_freed` tells whether the block went into the
// space of the block evicted last.
bool evict_and_fit(uint32_t count, uint32_t block_length, uint32_t mask, uint32_t& found, bool& in_freed) {
  in_freed = false;
  if (!use_list_ordered) order_use_list();
  for (int walk = 0; walk < 2; ++walk) {
    Link* l = pool->use_list.next;
    while (l != &pool->use_list) {
      PoolUnit& unit = *from_use(l);
      l = l->next;
      if (unit.state & kUnitInUse) continue;
      FmFile* owner = unit.owner;
      if (unit.state & kUnitModified) {
        if (walk == 0 && (owner->flags & kFileWriteBackReported)) continue;
        if (FmResultCode code = write_unit(unit); code != kFmOk) {
          owner->deferred_error = code;
          if (walk == 0) {
            owner->flags |= kFileWriteBackReported;
            continue;
          }
          owner->flags |= kFileWriteBackError;
        }
      }
      // The space just freed is tried first: the walk before found nothing.
      uint32_t freed = index_of(&unit);
      forget(unit);
      if (fit_in_extent(freed, count, block_length, mask, found)) {
        in_freed = true;
        return true;
      }
      if (fit_with_extent_before(freed, count, block_length, mask, found)) return true;
      l = pool->use_list.next;  // the list changed: start again from the oldest
    }
  }
  return false;
}

uint64_t offset_of(const FmFile& file, uint32_t number, bool& overflow) {
  overflow = false;
  return block_offset(file, number);
}

WriteGuard write_guard = nullptr;
FlushGuard flush_guard = nullptr;
TornWriteUndone torn_write_undone = nullptr;
ChangeNote change_note = nullptr;

// A pool smaller than its file writes back a changed block for nearly every
// block it reads: where a write cut short would be undone, the bytes go into
// the file's pages through its view, without a system call per block.
FmResultCode guarded_write(FmFile& file, uint64_t offset, const void* bytes, uint32_t length) {
  if (write_guard != nullptr) {
    if (FmResultCode code = write_guard(file, offset, length); code != kFmOk) return code;
  }
  if (torn_write_undone != nullptr && torn_write_undone(file)) {
    return os_write_through_view(file.os, offset, bytes, static_cast<uint16_t>(length));
  }
  return os_write_at(file.os, offset, bytes, static_cast<uint16_t>(length));
}

FmResultCode write_unit(PoolUnit& unit) {
  FmFile& file = *unit.owner;
  bool overflow;
  uint64_t offset = offset_of(file, unit.block_number, overflow);
  uint32_t length = file.block_length;
  if ((file.record_format & kFormatShortBlocks) && file.organization != kOrgIndexed) length = unit.valid_length;
  FmResultCode code = guarded_write(file, offset, unit_data(unit), length);
  if (code == kFmOk) unit.state &= ~kUnitModified;
  if (!(unit.state & kUnitInUse)) unit.data = nullptr;
  return code;
}

// Makes the unit the newest of the file's blocks. Which is newest shows only
// in the order a flush writes the modified blocks in (newest first), so a
// block that is not modified stays as it is: every modified block was made
// the newest when it was last touched (its change touched it). A block
// joins the file's list at its head; one already on it is not moved but
// stamped from a clock, and the flush writes by the stamps: moving it
// touched the descriptors of its two neighbours in the list, blocks met in
// random order, two cache misses per lookup of a changed block (most
// lookups of a file being loaded).
uint64_t file_clock = 0;

void link_to_file(FmFile& file, PoolUnit& unit) {
  if (unit.state & kUnitOnFileList) {
    if (unit.state & kUnitModified) unit.file_stamp = ++file_clock;
    return;
  }
  unit.file_stamp = ++file_clock;
  Link* head = static_cast<Link*>(file.blocks);
  if (head == nullptr) {
    list_init(unit.file);
  } else {
    list_push_back(*head, unit.file);  // before the old head: newest first
  }
  file.blocks = &unit.file;
  unit.state |= kUnitOnFileList;
}

void unlink_from_file(FmFile& file, PoolUnit& unit) {
  if (!(unit.state & kUnitOnFileList)) return;
  if (file.blocks == &unit.file) file.blocks = unit.file.next == &unit.file ? nullptr : unit.file.next;
  list_remove(unit.file);
  unit.state &= ~kUnitOnFileList;
}

// A block given back: the newest of the use list (stamped while the list
// is not kept in order) and the newest of its file's blocks. With
// `oldest`, an unmodified block goes to the oldest end instead (stamped 0
// while the list is not kept in order, which the first eviction's sort puts
// before every block given back the usual way).
void stamp_given_back(PoolUnit& unit, bool oldest) {
  if (oldest && !(unit.state & kUnitModified)) {
    unit.last_use = 0;
    if (use_list_ordered) {
      list_remove(unit.use);
      list_push_front(pool->use_list, unit.use);
    }
  } else {
    unit.last_use = ++use_clock;
    if (use_list_ordered) {
      list_remove(unit.use);
      list_push_back(pool->use_list, unit.use);
    }
  }
  link_to_file(*unit.owner, unit);
}

// A block no longer in use, stamped as given back.
void give_back_unit(PoolUnit& unit, bool oldest = false) {
  stamp_given_back(unit, oldest);
  unit.state &= ~kUnitInUse;
  unit.data = nullptr;
}

// The hash chain of a block number. Record-numbered files count their
// blocks 0, 1, 2...: such numbers take consecutive chains, which keeps the
// chain heads of neighbouring blocks together. Other files count in bytes:
// multiples of their block length, whose low bits are all zero, would meet
// only a few chains of a large pool (a 256 MB pool walked hundreds of a
// sequential file's blocks per lookup). Folding the higher bits in spreads
// them and leaves runs of 4,096 consecutive numbers consecutive.
Link& chain_of(uint32_t number) {
  return pool->chains[(number ^ (number >> 12) ^ (number >> 24)) & pool->chain_mask];
}

PoolUnit* cached(const FmFile& file, uint32_t number) {
  Link& chain = chain_of(number);
  for (Link* l = chain.next; l != &chain; l = l->next) {
    PoolUnit* unit = from_hash(l);
    if (unit->owner == &file && unit->block_number == number) return unit;
  }
  return nullptr;
}

FmResultCode get_unit(FmFile& file, uint32_t number, PoolUnit*& result, bool& was_cached) {
  if (pool == nullptr) return kFmNoBuffer;
  if (PoolUnit* unit = cached(file, number)) {
    if (unit->state & kUnitInUse) return kFmNoBuffer;
    unit->data = unit_data(*unit);
    link_to_file(file, *unit);
    unit->state |= kUnitInUse;
    result = unit;
    was_cached = true;
    return kFmOk;
  }
  if (file.flags & kFileCachedOnly) return kFmNotCached;
  uint32_t length = file.block_length == 0 ? 1 : file.block_length;
  uint32_t count = units_for(length);
  uint32_t found = 0;
  bool fitted = false;
  if (!search_failed_before(count, length, file.block_mask)) {
    fitted = exact_fit(count, length, file.block_mask, found) || first_fit(count, length, file.block_mask, found);
    if (!fitted) failed_search = {free_extents_made, count, length, file.block_mask};
  }
  if (!fitted) {
    uint64_t before = free_extents_made;
    bool in_freed = false;
    if (!evict_and_fit(count, length, file.block_mask, found, in_freed)) return kFmNoBuffer;
    // One block freed and the new one placed at its start: what is left of
    // its space (with the free units behind it, such as a chunk's tail too
    // small for a block, which were joined to it and are split off again)
    // cannot hold a block of this size either, so the free list can serve
    // the next such request no better than the failed search found. The
    // search is then not repeated at every miss of a scan.
    const Leftovers& left = last_carve;
    bool piece_useless = left.after_count == 0 || !extent_holds(left.after_first, length, file.block_mask);
    uint64_t pieces = left.after_count != 0 ? 1 : 0;
    if (failed_search.made == before && in_freed && left.before == 0 && piece_useless &&
        free_extents_made == before + 1 + pieces) {
      failed_search.made = free_extents_made;
    }
  }
  PoolUnit& unit = unit_at(found);
  list_init(unit.hash);
  list_init(unit.file);
  list_push_front(pool->use_list, unit.use);
  unit.data = unit_data(unit);
  unit.block_number = 0;
  unit.valid_length = 0;
  unit.tag = kTagFresh;
  unit.owner = &file;
  unit.state = kUnitInUse;
  result = &unit;
  was_cached = false;
  return kFmOk;
}

// An indexed file's block carries its type and kind in its first two
// bytes; the pool keeps them to drop blocks by kind without reading them.
void note_kind(const FmFile& file, PoolUnit& unit) {
  if (file.organization != kOrgIndexed) return;
  const uint8_t* data = unit_data(unit);
  unit.block_type = data[0];
  unit.block_kind = data[1];
}

void hash_in(PoolUnit& unit) {
  ++placements;
  list_remove(unit.hash);
  list_push_front(chain_of(unit.block_number), unit.hash);
  unit.state |= kUnitHashed;
}

// The current file's block `number` when it is cached and not in use, for
// read-ahead hints, which look at it without using it.
PoolUnit* idle_cached(uint32_t number) {
  FmFile* file = current_file().file;
  PoolUnit* unit = pool == nullptr || file == nullptr ? nullptr : cached(*file, number);
  return unit == nullptr || (unit->state & kUnitInUse) ? nullptr : unit;
}

// The deferred error rule: a lost block, or a failure while a write-back had
// already failed, answers the file's stored error once.
FmResultCode deferred(FmFile& file, FmResultCode result) {
  if ((file.flags & kFileWriteBackError) || (result != kFmOk && (file.flags & kFileWriteBackReported))) {
    file.flags &= ~(kFileWriteBackError | kFileWriteBackReported);
    return file.deferred_error;
  }
  file.flags &= ~kFileWriteBackReported;
  return result;
}

FmFile& current() { return *current_file().file; }

template <typename Predicate>
void drop_where(Predicate&& wanted) {
  FmFile& file = current();
  while (file.blocks != nullptr) {
    Link* head = static_cast<Link*>(file.blocks);
    PoolUnit* victim = nullptr;
    Link* l = head;
    do {
      PoolUnit* unit = from_file(l);
      if (wanted(*unit)) {
        victim = unit;
        break;
      }
      l = l->next;
    } while (l != head);
    if (victim == nullptr) return;
    unlink_from_file(file, *victim);
    forget(*victim);
  }
}

}  // namespace

namespace {

// A pool of this size or more keeps its descriptors, hash chains and chunks
// in large pages (large_pages.h): a lookup and a read of a block met at
// random touch the chain, the descriptor and the bytes, three pages of a
// memory of hundreds of megabytes. Smaller pools take them from the
// library's cells as before.
constexpr uint32_t kLargePagePool = 4u << 20;
// The mapping of a large pool's chunks (kChunkStride above).
void* chunk_mapping = nullptr;
bool descriptors_mapped = false;

// The memory of the pool's chunks: one mapping for a large pool, else a far
// cell each. `bytes` of chunk `c`; null when memory is short.
uint8_t* allocate_chunk(uint32_t c, uint32_t bytes) {
  if (chunk_mapping != nullptr) {
    auto start = reinterpret_cast<uintptr_t>(chunk_mapping);
    return reinterpret_cast<uint8_t*>((start + 63) / 64 * 64) + c * kChunkStride;
  }
  FmCell* cell = nullptr;
  return allocate_far_cell(bytes, &cell) == kFmOk ? far_cell_data(cell) : nullptr;
}

}  // namespace

FmResultCode build_pool(uint32_t size) {
  if (pool != nullptr) return kFmOk;
  if (size == 0) size = kDefaultPoolSize;
  if (size < kMinimumPoolSize) size = kMinimumPoolSize;
  uint32_t full_chunks = size / kChunkSize;
  uint32_t remainder = units_for(size % kChunkSize) * kUnitSize;
  uint32_t chunk_count = full_chunks + (remainder != 0 ? 1 : 0);
  // A full chunk has 128 units, the last one partial (65,488 bytes).
  uint32_t unit_count = full_chunks * units_for(kChunkSize) + remainder / kUnitSize;
  void* memory;
  // At least 128 hash chains, more for a large pool, so that a lookup walks
  // a few descriptors whatever the pool's size.
  uint32_t chain_count = kHashChains;
  while (chain_count < unit_count / 2) chain_count <<= 1;
  constexpr size_t kAlignment = alignof(PoolUnit);
  // A descriptor for every unit of a full chunk in each column (unit_at).
  size_t descriptor_slots = size_t{chunk_count} * units_for(kChunkSize);
  size_t descriptor_bytes = sizeof(PoolHeader) + kAlignment + sizeof(PoolUnit) * descriptor_slots + sizeof(Link) * chain_count;
  descriptors_mapped = false;
  chunk_mapping = nullptr;
  if (size >= kLargePagePool) {
    memory = map_large_pages(descriptor_bytes);
    chunk_mapping = memory == nullptr ? nullptr : map_large_pages(size_t{chunk_count} * kChunkStride + 64);
    if (chunk_mapping == nullptr) {
      unmap_large_pages(memory);
      memory = nullptr;
    }
    descriptors_mapped = memory != nullptr;
  }
  if (!descriptors_mapped) {
    if (FmResultCode code = ALLOCATE_MEMORY(static_cast<uint32_t>(descriptor_bytes), kOwnerBufferPool, &memory);
        code != kFmOk) {
      return code;
    }
  }
  pool = new (memory) PoolHeader{};
  use_clock = 0;
  use_list_ordered = false;
  free_extents_of_length.fill(0);
  for (Link& head : extents_of_units) list_init(head);
  for (Link& head : short_extents_of_units) list_init(head);
  free_list_clock = 0;
  auto behind_header = reinterpret_cast<uintptr_t>(pool + 1);
  unit_storage = reinterpret_cast<PoolUnit*>((behind_header + kAlignment - 1) & ~uintptr_t{kAlignment - 1});
  unit_columns = chunk_count;
  pool->chains = reinterpret_cast<Link*>(unit_storage + descriptor_slots);
  pool->chain_mask = chain_count - 1;
  pool->units = unit_count;
  pool->chunks = chunk_count;
  list_init(pool->use_list);
  list_init(pool->free_list);
  list_init(pool->chunk_ends);
  for (uint32_t c = 0; c < chain_count; ++c) list_init(pool->chains[c]);
  uint32_t next = 0;
  for (uint32_t c = 0; c < chunk_count; ++c) {
    uint32_t bytes = c < full_chunks ? kChunkSize : remainder;
    uint8_t* chunk = allocate_chunk(c, bytes);
    if (chunk == nullptr) {
      free_pool();
      return kFmMemoryFault;
    }
    uint32_t count = units_for(bytes);
    for (uint32_t i = 0; i < count; ++i) {
      PoolUnit& unit = unit_at(next + i);
      unit = PoolUnit{};
      unit.index = next + i;
      unit.chunk = chunk;
      unit.unit_index = static_cast<uint16_t>(i);
      unit.chunk_units = static_cast<uint16_t>(count);
      unit.chunk_bytes = bytes;
    }
    unit_at(next).position |= kFirstOfChunk;
    unit_at(next + count - 1).position |= kLastOfChunk;
    make_free_extent(next, count);
    next += count;
  }
  unit_at(0).position |= kFirstOfPool;
  unit_at(unit_count - 1).position |= kLastOfPool;
  index_chunks();
  if (chunk_mapping != nullptr) {
    strided_chunks = allocate_chunk(0, kChunkSize);
    strided_count = chunk_count;
  }
  return kFmOk;
}

FmResultCode free_pool() {
  if (pool == nullptr) return kFmOk;
  ++placements;
  uint8_t* last = nullptr;
  for (uint32_t i = 0; i < pool->units; ++i) {
    detach(unit_at(i));
    if (unit_at(i).chunk != nullptr && unit_at(i).chunk != last) {
      last = unit_at(i).chunk;
      if (chunk_mapping == nullptr) free_far_cell(far_cell_of(last));
    }
  }
  // Files forget their cached blocks with the pool.
  for (FmFile* file = first_fm_file(); file != nullptr; file = file->next) file->blocks = nullptr;
  unmap_large_pages(chunk_mapping);
  chunk_mapping = nullptr;
  if (descriptors_mapped) unmap_large_pages(pool);
  else DEALLOCATE_MEMORY(pool);
  descriptors_mapped = false;
  pool = nullptr;
  last_handed_out = nullptr;
  unit_storage = nullptr;
  unit_columns = 0;
  chunks_by_address.clear();
  strided_chunks = nullptr;
  strided_count = 0;
  return kFmOk;
}

bool pool_built() { return pool != nullptr; }
uint32_t pool_units() { return pool == nullptr ? 0 : pool->units; }

FmResultCode pool_geometry(uint32_t buffers) {
  FmFile& file = current();
  uint32_t per_block = file.block_length < kUnitSize ? 1 : file.block_length / kUnitSize;
  uint32_t alignment = 1;
  while (alignment < per_block) alignment <<= 1;
  file.block_mask = alignment - 1;
  uint32_t stride = kUnitSize * alignment;
  uint32_t full_chunks = 0, remainder = 0;
  for (uint32_t i = 0; pool != nullptr && i < pool->units; i += unit_at(i).chunk_units) {
    if (unit_at(i).chunk_bytes == kChunkSize) ++full_chunks;
    else remainder = unit_at(i).chunk_bytes;
  }
  auto fits = [&](uint32_t bytes) { return bytes / stride + (bytes % stride >= file.block_length ? 1 : 0); };
  file.block_capacity = full_chunks * fits(kChunkSize) + (remainder != 0 ? fits(remainder) : 0);
  return file.block_capacity < buffers ? kFmNoMemoryForOpen : kFmOk;
}

namespace {

// Reads block `number` of the file from the disk into `unit`, in use and
// holding no block; a unit whose read fails goes back to the free space.
FmResultCode fill_unit(FmFile& file, PoolUnit& unit, uint32_t number) {
  unit.block_number = number;
  unit.tag = kTagRead;
  hash_in(unit);
  link_to_file(file, unit);
  bool overflow = false;
  uint64_t offset = offset_of(file, number, overflow);
  uint16_t count = static_cast<uint16_t>(file.block_length);
  FmResultCode code = overflow ? kFmBlockBeyondFile : os_read_at(file.os, offset, unit.data, count);
  if (code == kFmOk) {
    if (file.record_format & kFormatShortBlocks) unit.valid_length = count;
    else if (count < file.block_length) code = kFmShortBlock;
  }
  if (code != kFmOk) {
    unlink_from_file(file, unit);
    forget(unit);
    return code;
  }
  note_kind(file, unit);
  last_handed_out = &unit;
  return kFmOk;
}

}  // namespace

FmResultCode read_block(uint32_t number, uint8_t*& data) {
  FmFile& file = current();
  PoolUnit* unit = nullptr;
  bool was_cached = false;
  if (FmResultCode code = get_unit(file, number, unit, was_cached); code != kFmOk) return code;
  if (!was_cached) {
    if (FmResultCode code = fill_unit(file, *unit, number); code != kFmOk) return code;
  }
  data = unit->data;
  last_handed_out = unit;
  return kFmOk;
}

FmResultCode read_block_in_place_of(uint8_t* old, uint32_t number, uint8_t*& data) {
  FmFile& file = current();
  PoolUnit* unit = unit_of(old);
  if (unit == nullptr || unit->owner != &file || (unit->state & kUnitModified) || (file.flags & kFileCachedOnly) ||
      cached(file, number) != nullptr) {
    if (unit != nullptr) give_back_unit(*unit, true);
    return read_block(number, data);
  }
  // The old block leaves the pool as an eviction would drop it, and its
  // space (the same length: the same file) is taken at once.
  detach(*unit);
  unit->valid_length = 0;
  if (FmResultCode code = fill_unit(file, *unit, number); code != kFmOk) return code;
  data = unit->data;
  return kFmOk;
}

FmResultCode new_block(uint32_t number, uint8_t*& data) {
  FmFile& file = current();
  PoolUnit* unit = nullptr;
  bool was_cached = false;
  if (FmResultCode code = get_unit(file, number, unit, was_cached); code != kFmOk) return code;
  detach(*unit);
  unit->block_number = number;
  unit->state |= kUnitModified;
  unit->valid_length = 0;
  unit->tag = kTagNew;
  unit->block_type = unit->block_kind = 0;
  hash_in(*unit);
  link_to_file(file, *unit);
  data = unit->data;
  last_handed_out = unit;
  return kFmOk;
}

FmResultCode write_new_blocks(uint32_t number, uint32_t count, const uint8_t* bytes) {
  FmFile& file = current();
  uint32_t length = file.block_length;
  bool overflow = false;
  uint64_t offset = offset_of(file, number, overflow);
  uint64_t total = uint64_t{count} * length;
  if (pool == nullptr) return kFmNoBuffer;
  if (overflow || total > 0xFFFF) return kFmBlockBeyondFile;
  // A cached copy of one of them, which the write makes stale, goes first.
  for (uint32_t i = 0; i < count; ++i) {
    if (PoolUnit* unit = cached(file, number + i)) {
      if (unit->state & kUnitInUse) return kFmNoBuffer;
      unlink_from_file(file, *unit);
      forget(*unit);
    }
  }
  // A write-back error an eviction kept is left for the next give-back
  // modified or flush to answer, as the caller may still retry block by block.
  if (FmResultCode code = guarded_write(file, offset, bytes, static_cast<uint32_t>(total)); code != kFmOk) return code;
  for (uint32_t i = 0; i < count; ++i) {
    PoolUnit* unit = nullptr;
    bool was_cached = false;
    // A block that finds no room is only not cached: it is on the disk.
    if (get_unit(file, number + i, unit, was_cached) != kFmOk) continue;
    detach(*unit);
    std::memcpy(unit->data, bytes + uint64_t{i} * length, length);
    unit->block_number = number + i;
    unit->valid_length = 0;
    unit->tag = kTagGivenBackModified;
    note_kind(file, *unit);
    hash_in(*unit);
    give_back_unit(*unit);
  }
  return kFmOk;
}

void set_write_guard(WriteGuard guard) { write_guard = guard; }
void set_flush_guard(FlushGuard guard) { flush_guard = guard; }
void set_torn_write_undone(TornWriteUndone undone) { torn_write_undone = undone; }
void set_change_note(ChangeNote note) { change_note = note; }

void give_back(uint8_t* data) {
  if (PoolUnit* unit = unit_of(data)) give_back_unit(*unit);
}

void give_back_read_through(uint8_t* data) {
  if (PoolUnit* unit = unit_of(data)) give_back_unit(*unit, true);
}

FmResultCode give_back_modified(uint8_t* data, uint32_t mode) { return give_back_changed(data, mode, nullptr); }

namespace {

// A changed unit given back under `mode` with `attachment` as its
// decoding (its old one is discarded), in use or not.
FmResultCode give_back_changed(PoolUnit& unit, uint32_t mode, BlockAttachment* attachment, bool oldest) {
  FmFile& file = *unit.owner;
  if (change_note != nullptr) change_note(file, unit.block_number);
  detach(unit);
  unit.state |= kUnitModified;
  unit.tag = kTagGivenBackModified;
  note_kind(file, unit);
  FmResultCode result = kFmOk;
  bool held = (file.flags & (kFileHeldExclusively | kFileExclusiveOpen)) != 0;
  if (mode >= kModeWriteNow || (mode == kModeWriteIfShared && !held)) result = write_unit(unit);
  if (mode >= kModeWriteAndDrop) {
    if (attachment != nullptr) attachment->discard();
    attachment = nullptr;
  }
  // Mode 4 drops the block even when its write failed: its bytes are the
  // one change its writer has just been refused, which a later flush must
  // not write after all.
  if ((mode == kModeWriteAndDrop && result == kFmOk) || mode == kModeWriteAndDropAlways) {
    unit.state &= ~kUnitInUse;
    unlink_from_file(file, unit);
    forget(unit);
  } else {
    unit.attachment = attachment;
    give_back_unit(unit, oldest);
  }
  return deferred(file, result);
}

FmResultCode give_back_changed_unit(uint8_t* data, uint32_t mode, BlockAttachment* attachment, bool oldest) {
  PoolUnit* unit = unit_of(data);
  if (unit == nullptr) {
    if (attachment != nullptr) attachment->discard();
    return kFmNoBuffer;
  }
  return give_back_changed(*unit, mode, attachment, oldest);
}

}  // namespace

FmResultCode give_back_changed(uint8_t* data, uint32_t mode, BlockAttachment* attachment) {
  return give_back_changed_unit(data, mode, attachment, false);
}

FmResultCode change_cached_block(uint32_t number, ChangeWhereItLies change, void* context, bool& changed) {
  changed = false;
  if (pool == nullptr) return kFmNoBuffer;
  PoolUnit* unit = cached(current(), number);
  if (unit == nullptr) return kFmNotCached;
  if (unit->state & kUnitInUse) return kFmNoBuffer;
  GiveBack how;
  if (!change(context, unit_data(*unit), unit->attachment, how)) return kFmOk;
  changed = true;
  BlockAttachment* attachment = how.keep_attachment ? unit->attachment : nullptr;
  if (how.keep_attachment) unit->attachment = nullptr;
  return give_back_changed(*unit, how.mode, attachment, how.oldest);
}

FmResultCode give_back_finished(uint8_t* data, uint32_t mode) {
  return give_back_changed_unit(data, mode, nullptr, true);
}

void drop_block(uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  if (unit == nullptr) return;
  unit->state &= ~kUnitInUse;
  unlink_from_file(*unit->owner, *unit);
  forget(*unit);
}

void drop_index_blocks(uint8_t key_number) {
  drop_where([&](const PoolUnit& unit) {
    return !(unit.state & kUnitInUse) && unit.block_kind == 5 && unit.block_type == key_number;
  });
}

void drop_data_blocks() {
  drop_where([](const PoolUnit& unit) {
    return !(unit.state & kUnitInUse) && unit.block_kind >= 6 && unit.block_kind <= 8;
  });
}

void drop_all_blocks() {
  if (pool == nullptr || current_file().file == nullptr) return;
  drop_where([](const PoolUnit&) { return true; });
}

FmResultCode flush_blocks(uint32_t bits) {
  FmFile& file = current();
  FmResultCode first_error = kFmOk;
  if ((bits & kFlushWrite) && file.blocks != nullptr && pool != nullptr) {
    // The modified blocks, newest first (see link_to_file). The list outlives
    // the static objects: the library's end at exit flushes too.
    static std::vector<PoolUnit*>& modified = *new std::vector<PoolUnit*>;
    modified.clear();
    Link* head = static_cast<Link*>(file.blocks);
    Link* l = head;
    do {
      PoolUnit* unit = from_file(l);
      if ((unit->state & kUnitModified) && !(unit->state & kUnitInUse)) modified.push_back(unit);
      l = l->next;
    } while (l != head);
    std::sort(modified.begin(), modified.end(),
              [](const PoolUnit* a, const PoolUnit* b) { return a->file_stamp > b->file_stamp; });
    if (flush_guard != nullptr && !modified.empty()) {
      static std::vector<uint32_t>& numbers = *new std::vector<uint32_t>;
      numbers.clear();
      for (const PoolUnit* unit : modified) numbers.push_back(unit->block_number);
      flush_guard(file, numbers);
    }
    for (PoolUnit* unit : modified) {
      unit->tag = kTagFlushed;
      FmResultCode code = write_unit(*unit);
      if (first_error == kFmOk) first_error = code;
    }
  }
  if ((bits & kFlushCommit) || ((bits & kFlushCommitIfWritten) && (file.os.flags & kOsUnflushed))) {
    FmResultCode code = os_commit(file.os, false);
    if (first_error == kFmOk) first_error = code;
  }
  return deferred(file, first_error);
}

uint16_t valid_length(const uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  return unit == nullptr ? 0 : unit->valid_length;
}

void set_valid_length(const uint8_t* data, uint16_t length) {
  if (PoolUnit* unit = unit_of(data)) unit->valid_length = length;
}

BlockAttachment* block_attachment(const uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  return unit == nullptr ? nullptr : unit->attachment;
}

void attach_to_block(const uint8_t* data, BlockAttachment* attachment) {
  PoolUnit* unit = unit_of(data);
  if (unit == nullptr) {
    attachment->discard();
    return;
  }
  detach(*unit);
  unit->attachment = attachment;
}

BlockAttachment* take_attachment(const uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  if (unit == nullptr) return nullptr;
  BlockAttachment* attachment = unit->attachment;
  unit->attachment = nullptr;
  return attachment;
}

void prefetch_block(uint32_t number, int stage) {
  if (pool == nullptr) return;
  Link& chain = chain_of(number);
  if (stage == 0) {
    __builtin_prefetch(&chain);
    return;
  }
  if (stage == 1) {
    if (chain.next != &chain) prefetch_range(from_hash(chain.next), sizeof(PoolUnit));
    return;
  }
  PoolUnit* unit = idle_cached(number);
  if (unit == nullptr) return;
  // A block with an attachment is read through it, mostly.
  if (unit->attachment != nullptr) __builtin_prefetch(unit->attachment);
  else __builtin_prefetch(unit_data(*unit));
  // Giving the block back moves it to the newest end of the use list, once
  // the list is kept in order.
  if (use_list_ordered) {
    __builtin_prefetch(unit->use.prev, 1);
    __builtin_prefetch(unit->use.next, 1);
  }
}

bool peek_cached_block(uint32_t number, const uint8_t*& data, const BlockAttachment*& attachment) {
  PoolUnit* unit = idle_cached(number);
  if (unit == nullptr) return false;
  data = unit_data(*unit);
  attachment = unit->attachment;
  return true;
}

bool use_cached_block(uint32_t number, const uint8_t*& data, BlockAttachment*& attachment) {
  PoolUnit* unit = idle_cached(number);
  if (unit == nullptr) return false;
  stamp_given_back(*unit, false);  // not in use: nothing else to give back
  data = unit_data(*unit);
  attachment = unit->attachment;
  return true;
}

uint64_t block_placements() { return placements; }

bool block_changed(const uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  return unit == nullptr || (unit->state & kUnitModified) != 0;
}

bool block_cached(uint32_t number) { return pool != nullptr && cached(current(), number) != nullptr; }

uint32_t unit_index_of(const uint8_t* data) {
  PoolUnit* unit = unit_of(data);
  return unit == nullptr ? 0xFFFFFFFF : unit->unit_index;
}

}  // namespace filekeeper
