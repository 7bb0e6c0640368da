// Index blocks: one level of one key's B-tree. The encoder, the decoder
// into an entry list (through the plain walk of index_entry_walk.h) and the
// changes made in a block's bytes in place; views are read in
// index_block_views.cc, leaves searched in place in index_leaf_search.cc.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/index_entry_walk.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

using Key = std::span<const uint8_t>;

// Every entry's key at its full length; entries that carry a shorter key
// are padded into `padded`, the others are used where they are.
std::vector<Key> full_keys(std::span<const IndexEntry> entries, const IndexLayout& layout,
                           std::vector<std::vector<uint8_t>>& padded) {
  std::vector<Key> keys;
  keys.reserve(entries.size());
  padded.reserve(entries.size());
  for (const IndexEntry& entry : entries) {
    if (entry.key.size() == layout.key_length) {
      keys.emplace_back(entry.key);
      continue;
    }
    padded.push_back(entry.key);
    padded.back().resize(layout.key_length, layout.pad_char);
    keys.emplace_back(padded.back());
  }
  return keys;
}

uint32_t common_prefix(Key a, Key b) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  // Eight bytes at a time; the lowest differing byte of the little-endian
  // words is the first differing byte of the keys.
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return static_cast<uint32_t>(i + std::countr_zero(x ^ y) / 8);
  }
  while (i < n && a[i] == b[i]) ++i;
  return static_cast<uint32_t>(i);
}

uint32_t without_trailing_pad(Key key, uint8_t pad) {
  uint32_t n = static_cast<uint32_t>(key.size());
  while (n > 0 && key[n - 1] == pad) --n;
  return n;
}

// The shared and stored byte counts of `key` between the keys before and
// after it in a block (null at the block's ends).
struct StoredPart {
  uint32_t shared = 0;
  uint32_t stored = 0;
};

// `shared` is the common prefix with the key before (0 for the first),
// `with_next` the one with the key after (0 for the last).
StoredPart stored_part(uint32_t shared, Key key, uint32_t with_next, const IndexLayout& layout) {
  if (!layout.front_compressed) return {0, layout.key_length};
  // Under front compression an entry shares its leading bytes with the one
  // before; trailing pad bytes are left out unless the next entry shares them.
  uint32_t end = std::max({without_trailing_pad(key, layout.pad_char), with_next, shared});
  return {shared, end - shared};
}

uint32_t entry_size(const StoredPart& part, const IndexLayout& layout, uint8_t level) {
  return pointer_size(layout, level) + (layout.front_compressed ? 2 : 0) + part.stored;
}

// Writes one entry at `p` in the encoder's form; answers its size.
uint32_t put_entry(uint8_t* p, const IndexLayout& layout, uint8_t level, uint32_t child, uint8_t slot,
                   uint32_t serial, Key key, const StoredPart& part) {
  uint8_t* start = p;
  put_be32(p, child);
  p += 4;
  if (level == 0) *p++ = slot;
  if (layout.duplicates) {
    put_be32(p, serial);
    p += 4;
  }
  if (layout.front_compressed) {
    *p++ = static_cast<uint8_t>(part.shared);
    *p++ = static_cast<uint8_t>(part.stored);
  }
  copy_short(p, key.data() + part.shared, part.stored);
  return static_cast<uint32_t>(p - start) + part.stored;
}

// An index block's header: key number, type, right link, used length, level.
void put_index_header(uint8_t* data, uint8_t key_number, uint32_t next, uint32_t used, uint8_t level) {
  data[0] = key_number;
  data[1] = kIndexBlockType;
  put_be32(data + 2, next);
  put_be16(data + 6, used);
  data[8] = 0;
  data[9] = level;
}

}  // namespace

// Sizes a view's arrays for `n` entries. Storage that must grow for them
// gets room for some insertions as well, so that the first entry added to
// a freshly encoded block does not move all five arrays again.
void size_view_arrays(IndexView& view, size_t n) {
  size_t room = n + n / 4 + 8;
  size_t key_length = view.layout.key_length;
  view.keys.resize_in_room(n * key_length, room * key_length);
  view.blocks.resize_in_room(n, room);
  view.slots.resize_in_room(n, room);
  view.serials.resize_in_room(n, room);
  view.offsets.resize_in_room(n, room);
}

namespace {

bool all_full_length(std::span<const IndexEntry> entries, const IndexLayout& layout) {
  return std::all_of(entries.begin(), entries.end(),
                     [&](const IndexEntry& entry) { return entry.key.size() == layout.key_length; });
}

// Calls `each(i, part)` with the stored part of every entry. Entries whose
// keys are already full length (all that the engine makes) are used where
// they are; otherwise the keys are padded into a copy first.
template <typename Each>
void for_each_stored_part(std::span<const IndexEntry> entries, const IndexLayout& layout, Each&& each) {
  std::vector<std::vector<uint8_t>> padded;
  std::vector<Key> copies;
  bool direct = all_full_length(entries, layout);
  if (!direct) copies = full_keys(entries, layout, padded);
  auto key = [&](size_t i) { return direct ? Key(entries[i].key) : copies[i]; };
  size_t n = entries.size();
  uint32_t shared = 0;
  for (size_t i = 0; i < n; ++i) {
    Key here = key(i);
    uint32_t with_next = layout.front_compressed && i + 1 < n ? common_prefix(here, key(i + 1)) : 0;
    each(i, here, stored_part(shared, here, with_next, layout));
    shared = with_next;
  }
}

}  // namespace

uint32_t index_range_size(std::span<const IndexEntry> entries, const IndexLayout& layout, uint8_t level) {
  uint32_t size = kIndexBlockHeader;
  if (!layout.front_compressed) {
    return size + static_cast<uint32_t>(entries.size()) * (pointer_size(layout, level) + layout.key_length);
  }
  for_each_stored_part(entries, layout,
                       [&](size_t, Key, const StoredPart& part) { size += entry_size(part, layout, level); });
  return size;
}

IndexRangeSizes::IndexRangeSizes(std::span<const IndexEntry> entries, const IndexLayout& layout, uint8_t level)
    : entries_(entries), layout_(layout), level_(level) {
  direct_ = layout.front_compressed && all_full_length(entries, layout);
  if (!direct_) return;
  size_t n = entries.size();
  prefix_.assign(n + 1, 0);
  for (size_t i = 1; i < n; ++i) prefix_[i] = common_prefix(entries[i - 1].key, entries[i].key);
  // inner_[i]: the sizes of entries 0 .. i-1 as entries with neighbours on
  // both sides (the ends are corrected in size()).
  inner_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    uint32_t with_next = i + 1 < n ? prefix_[i + 1] : 0;
    inner_[i + 1] = inner_[i] + entry_size(stored_part(prefix_[i], entries[i].key, with_next, layout), layout, level);
  }
}

uint32_t IndexRangeSizes::size(size_t first, size_t last) const {
  if (!direct_) return index_range_size(entries_.subspan(first, last - first), layout_, level_);
  if (first >= last) return kIndexBlockHeader;
  auto one = [&](size_t i, uint32_t shared, uint32_t with_next) {
    return entry_size(stored_part(shared, entries_[i].key, with_next, layout_), layout_, level_);
  };
  if (last - first == 1) return kIndexBlockHeader + one(first, 0, 0);
  uint32_t size = kIndexBlockHeader + one(first, 0, prefix_[first + 1]) + one(last - 1, prefix_[last - 1], 0);
  return size + inner_[last - 1] - inner_[first + 1];
}

FmResultCode encode_index_block(const IndexBlock& index, const IndexLayout& layout,
                                uint32_t block_length, Block& out) {
  return encode_index_block(index, layout, block_length, out, nullptr);
}

FmResultCode encode_index_block(const IndexBlock& index, const IndexLayout& layout, uint32_t block_length, Block& out,
                                IndexView* view) {
  // The view's arrays are sized for every entry at once and filled by
  // index; a block that does not fit leaves them empty.
  size_t n = index.entries.size();
  if (view != nullptr) {
    view->layout = layout;
    view->key_number = index.key_number;
    view->next = index.next;
    view->level = index.level;
    view->count = 0;
    view->canonical = false;
    size_view_arrays(*view, n);
  }
  out.assign(block_length, 0);
  if (block_length < kIndexBlockHeader) return kIndexEntryDoesNotFit;
  put_index_header(out.data(), index.key_number, index.next, 0, index.level);

  uint32_t position = kIndexBlockHeader;
  bool fits = true;
  for_each_stored_part(index.entries, layout, [&](size_t i, Key key, const StoredPart& part) {
    const IndexEntry& entry = index.entries[i];
    uint32_t size = entry_size(part, layout, index.level);
    if (!fits || position + size > block_length || position + size > 0xFFFF) {
      fits = false;
      return;
    }
    if (view != nullptr) {
      copy_short(view->keys.data() + i * layout.key_length, key.data(), layout.key_length);
      view->blocks[i] = entry.block;
      view->slots[i] = index.level == 0 ? entry.slot : 0;
      view->serials[i] = layout.duplicates ? entry.serial : 0;
      view->offsets[i] = static_cast<uint16_t>(position);
    }
    position += put_entry(out.data() + position, layout, index.level, entry.block, entry.slot, entry.serial, key, part);
  });
  if (!fits) {
    if (view != nullptr) size_view_arrays(*view, 0);
    return kIndexEntryDoesNotFit;
  }
  put_be16(out.data() + 6, position);  // the used length, known now
  if (view != nullptr) {
    view->count = static_cast<uint32_t>(n);
    view->used = position;
    view->canonical = true;
  }
  return kFmOk;
}

FmResultCode decode_index_block(std::span<const uint8_t> block, const IndexLayout& layout,
                                IndexBlock& index) {
  // The entries and their keys are filled in place, so a block decoded
  // again into the same IndexBlock allocates nothing.
  uint32_t used = 0;
  FmResultCode code = read_index_header(block, index.key_number, index.next, index.level, used);
  size_t count = 0;
  if (code == kFmOk) {
    code = walk_entries(block, layout, index.level, used,
                        [&](uint32_t child, uint8_t slot, uint32_t serial, std::span<const uint8_t> key, uint32_t) {
                          if (count == index.entries.size()) index.entries.emplace_back();
                          IndexEntry& entry = index.entries[count++];
                          entry.block = child;
                          entry.slot = slot;
                          entry.serial = serial;
                          entry.key.assign(key.begin(), key.end());
                        });
  } else {
    index = IndexBlock{};
  }
  index.entries.resize(count);
  return code;
}

namespace {

// One entry of a window of entries being re-encoded.
// Always made whole ({child, slot, serial, key}): no member defaults, so
// that window_around's array of them is not cleared at every change.
struct WindowEntry {
  uint32_t child;
  uint8_t slot;
  uint32_t serial;
  Key key;
};

using Window = IndexWindow;

uint32_t offset_of(const IndexView& view, uint32_t i) { return i < view.count ? view.offsets[i] : view.used; }

void encode_window(const IndexView& view, uint32_t first, uint32_t old_count, std::span<const WindowEntry> entries,
                   Window& window) {
  const IndexLayout& layout = view.layout;
  window.first = first;
  window.old_count = old_count;
  window.old_begin = offset_of(view, first);
  window.old_end = offset_of(view, first + old_count);
  uint32_t after = first + old_count;
  uint32_t shared = layout.front_compressed && first > 0 && !entries.empty()
                        ? common_prefix(view.key(first - 1), entries[0].key)
                        : 0;
  window.length = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    Key key = entries[i].key;
    uint32_t with_next = 0;
    if (layout.front_compressed) {
      if (i + 1 < entries.size()) with_next = common_prefix(key, entries[i + 1].key);
      else if (after < view.count) with_next = common_prefix(key, view.key(after));
    }
    StoredPart part = stored_part(shared, key, with_next, layout);
    window.sizes[i] = put_entry(window.out + window.length, layout, view.level, entries[i].child, entries[i].slot,
                                entries[i].serial, key, part);
    window.length += window.sizes[i];
    shared = with_next;
  }
  window.new_used = view.used - (window.old_end - window.old_begin) + window.length;
}

WindowEntry entry_at(const IndexView& view, uint32_t i) {
  return {view.blocks[i], view.slots[i], view.serials[i], view.key(i)};
}

// Adds `delta` to `count` entry offsets, eight at a time (each sum taken
// modulo 2^16, as the one-by-one cast to 16 bits takes it): the optimized
// build does not vectorize the plain loop, and every change in place of a
// leaf shifts about half of its offsets.
void shift_offsets(uint16_t* offsets, uint32_t count, int32_t delta) {
  uint32_t i = 0;
  __m128i add = _mm_set1_epi16(static_cast<int16_t>(delta));
  for (; i + 8 <= count; i += 8) {
    auto* p = reinterpret_cast<__m128i*>(offsets + i);
    _mm_storeu_si128(p, _mm_add_epi16(_mm_loadu_si128(p), add));
  }
  for (; i < count; ++i) offsets[i] = static_cast<uint16_t>(offsets[i] + delta);
}

// Puts the window's bytes into the block and its entries' offsets into the
// view, whose entry arrays already hold the new entries.
void apply_window(std::span<uint8_t> block, IndexView& view, const Window& window, uint32_t new_count) {
  uint8_t* data = block.data();
  uint32_t tail = view.used - window.old_end;
  std::memmove(data + window.old_begin + window.length, data + window.old_end, tail);
  std::memcpy(data + window.old_begin, window.out, window.length);
  if (window.new_used < view.used) std::memset(data + window.new_used, 0, view.used - window.new_used);
  put_be16(data + 6, window.new_used);
  int32_t delta = static_cast<int32_t>(window.new_used) - static_cast<int32_t>(view.used);
  uint32_t new_window = new_count;  // entries the window holds now
  uint32_t position = window.old_begin;
  for (uint32_t i = 0; i < new_window; ++i) {
    view.offsets[window.first + i] = static_cast<uint16_t>(position);
    position += window.sizes[i];
  }
  uint32_t behind = window.first + new_window;  // the first entry behind the window
  if (behind < view.count) shift_offsets(view.offsets.data() + behind, view.count - behind, delta);
  view.used = window.new_used;
}

// Whether the bytes of entry `i` may depend on the key after it: under
// front compression a key keeps the trailing pad bytes the next key shares,
// and only a key that ends in a pad byte has any.
bool ends_in_pad(const IndexView& view, uint32_t i) {
  Key key = view.key(i);
  return !key.empty() && key.back() == view.layout.pad_char;
}

// The window around `position`, where `replaced` (0 or 1) entries give way
// to `added` (none or one), with the neighbours whose bytes the change
// alters: the entry before when its bytes may depend on the key after it,
// the entry after when the prefix it shares with the key before it changes
// (the key after it stays). Without front compression no entry's bytes
// depend on its neighbours.
void window_around(const IndexView& view, uint32_t position, uint32_t replaced, std::span<const WindowEntry> added,
                   Window& window) {
  uint32_t after = position + replaced;
  bool with_before = false, with_after = false;
  if (view.layout.front_compressed) {
    with_before = position > 0 && ends_in_pad(view, position - 1);
    if (after < view.count) {
      Key next = view.key(after);
      uint32_t shared_now = after > 0 ? common_prefix(view.key(after - 1), next) : 0;
      uint32_t shared_then = !added.empty() ? common_prefix(added.back().key, next)
                             : position > 0 ? common_prefix(view.key(position - 1), next)
                                            : 0;
      with_after = shared_now != shared_then;
    }
  }
  WindowEntry entries[3];
  size_t n = 0;
  uint32_t first = with_before ? position - 1 : position;
  if (with_before) entries[n++] = entry_at(view, position - 1);
  for (const WindowEntry& entry : added) entries[n++] = entry;
  if (with_after) entries[n++] = entry_at(view, after);
  encode_window(view, first, after - first + (with_after ? 1 : 0), std::span(entries, n), window);
}

void insertion_window(const IndexView& view, uint32_t position, const WindowEntry& added, Window& window) {
  window_around(view, position, 0, std::span(&added, 1), window);
}

void removal_window(const IndexView& view, uint32_t position, Window& window) {
  window_around(view, position, 1, {}, window);
}

void replacement_window(const IndexView& view, uint32_t position, const WindowEntry& replacement, Window& window) {
  window_around(view, position, 1, std::span(&replacement, 1), window);
}

}  // namespace

void IndexSplice::add_run(const IndexView& view, std::span<const uint8_t> bytes, uint32_t first, uint32_t last) {
  if (first >= last) return;
  Piece& piece = pieces_.at(piece_count_++);
  piece = Piece{};
  piece.view = &view;
  piece.bytes = bytes.data();
  piece.first = first;
  piece.last = last;
  piece.start = count_;
  count_ += last - first;
}

void IndexSplice::add_entry(uint32_t child, uint8_t slot, uint32_t serial, std::span<const uint8_t> key) {
  Piece& piece = pieces_.at(piece_count_++);
  // As the decoder reads them: no slot above the leaves, no serial without duplicates.
  piece = Piece{};
  piece.start = count_;
  piece.child = child;
  piece.slot = level_ == 0 ? slot : 0;
  piece.serial = layout_.duplicates ? serial : 0;
  piece.key = key;
  count_ += 1;
}

const IndexSplice::Piece& IndexSplice::piece_of(uint32_t i, uint32_t& at) const {
  uint32_t p = 0;
  while (p + 1 < piece_count_ && pieces_[p + 1].start <= i) ++p;
  const Piece& piece = pieces_[p];
  at = piece.view != nullptr ? piece.first + (i - piece.start) : 0;
  return piece;
}

bool IndexSplice::overlap(const Piece& piece, uint32_t first, uint32_t last, uint32_t& from, uint32_t& to) {
  uint32_t end = piece.start + (piece.view != nullptr ? piece.last - piece.first : 1);
  from = std::max(first, piece.start);
  to = std::min(last, end);
  return from < to;
}

std::span<const uint8_t> IndexSplice::key(uint32_t i) const {
  uint32_t at = 0;
  const Piece& piece = piece_of(i, at);
  return piece.view != nullptr ? piece.view->key(at) : piece.key;
}

uint32_t IndexSplice::serial(uint32_t i) const {
  uint32_t at = 0;
  const Piece& piece = piece_of(i, at);
  return piece.view != nullptr ? piece.view->serials[at] : piece.serial;
}

namespace {

// Entry i's stored part in a block of the splice's entries [first, last),
// behind an entry of key `before` when it is not empty.
StoredPart part_in_block(const IndexSplice& splice, const IndexLayout& layout, uint32_t i, uint32_t first,
                         uint32_t last, Key before = {}) {
  if (!layout.front_compressed) return StoredPart{0, layout.key_length};
  Key here = splice.key(i);
  uint32_t shared = i > first ? common_prefix(splice.key(i - 1), here) : before.empty() ? 0 : common_prefix(before, here);
  uint32_t with_next = i + 1 < last ? common_prefix(here, splice.key(i + 1)) : 0;
  return stored_part(shared, here, with_next, layout);
}

}  // namespace

uint32_t IndexSplice::entry_bytes(uint32_t i, uint32_t first, uint32_t last) const {
  return entry_size(part_in_block(*this, layout_, i, first, last), layout_, level_);
}

uint32_t IndexSplice::put(uint8_t* p, uint32_t i, uint32_t first, uint32_t last, Key before) const {
  uint32_t at = 0;
  const Piece& piece = piece_of(i, at);
  Key here = key(i);
  StoredPart part = part_in_block(*this, layout_, i, first, last, before);
  if (piece.view == nullptr) return put_entry(p, layout_, level_, piece.child, piece.slot, piece.serial, here, part);
  const IndexView& view = *piece.view;
  return put_entry(p, layout_, level_, view.blocks[at], view.slots[at], view.serials[at], here, part);
}

void IndexSplice::measure() const {
  uint32_t before = 0;
  for (uint32_t p = 0; p < piece_count_; ++p) {
    const Piece& piece = pieces_[p];
    PieceBytes& bytes = piece_bytes_[p];
    bytes.before = before;
    bytes.first = entry_bytes(piece.start, 0, count_);
    if (piece.view == nullptr || piece.last - piece.first == 1) {
      bytes.last = bytes.first;
      before += bytes.first;
      continue;
    }
    uint32_t end = piece.start + (piece.last - piece.first);
    bytes.last = entry_bytes(end - 1, 0, count_);
    before += bytes.first + bytes.last + (piece.view->offsets[piece.last - 1] - piece.view->offsets[piece.first + 1]);
  }
  list_bytes_ = before;
  measured_pieces_ = piece_count_;
}

uint32_t IndexSplice::bytes_in_list(uint32_t i) const {
  uint32_t at = 0;
  const Piece& piece = piece_of(i, at);
  const PieceBytes& bytes = piece_bytes_[&piece - pieces_.data()];
  if (i == piece.start) return bytes.first;
  if (at + 1 == piece.last) return bytes.last;
  return piece.view->offsets[at + 1] - piece.view->offsets[at];
}

uint32_t IndexSplice::bytes_before(uint32_t i) const {
  if (i >= count_) return list_bytes_;
  uint32_t at = 0;
  const Piece& piece = piece_of(i, at);
  const PieceBytes& bytes = piece_bytes_[&piece - pieces_.data()];
  if (i == piece.start) return bytes.before;
  // The run's first entry, then those after it up to i, which are inside the run.
  return bytes.before + bytes.first + (piece.view->offsets[at] - piece.view->offsets[piece.first + 1]);
}

// A block of [first, last) holds the entries' bytes in the whole list but
// at its ends, whose neighbours outside it are gone: those two are taken
// again, unless the list ends there too (its first entry shares nothing
// with one before either way, its last shares nothing with one after).
// The binary search for a cut asks this a dozen times a balancing, always
// for a block at one end of the list.
uint32_t IndexSplice::size(uint32_t first, uint32_t last) const {
  if (first >= last) return kIndexBlockHeader;
  if (measured_pieces_ != piece_count_) measure();
  uint32_t size = kIndexBlockHeader + bytes_before(last) - bytes_before(first);
  bool single = last - first == 1;
  if (first > 0 || single) size += entry_bytes(first, first, last) - bytes_in_list(first);
  if (!single && last < count_) size += entry_bytes(last - 1, first, last) - bytes_in_list(last - 1);
  return size;
}

uint32_t IndexSplice::half_point() const {
  if (count_ < 2) return count_;
  if (measured_pieces_ != piece_count_) measure();
  uint32_t low = 1, high = count_ - 1;
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    if (2 * bytes_before(middle) >= list_bytes_) high = middle;
    else low = middle + 1;
  }
  return low;
}

uint32_t IndexSplice::put_range(uint8_t* data, uint32_t position, IndexView& view, uint32_t base, uint32_t first,
                               uint32_t last, Key before) const {
  uint32_t length = layout_.key_length;
  for (uint32_t p = 0; p < piece_count_; ++p) {
    const Piece& piece = pieces_[p];
    uint32_t from = 0, to = 0;
    if (!overlap(piece, first, last, from, to)) continue;
    uint32_t slot = base + (from - first);  // where the stretch goes in the view
    if (piece.view == nullptr) {
      copy_short(view.keys.data() + size_t{slot} * length, piece.key.data(), length);
      view.blocks[slot] = piece.child;
      view.slots[slot] = piece.slot;
      view.serials[slot] = piece.serial;
      view.offsets[slot] = static_cast<uint16_t>(position);
      position += put(data + position, from, first, last, before);
      continue;
    }
    const IndexView& source = *piece.view;
    uint32_t at = piece.first + (from - piece.start), count = to - from;
    std::memcpy(view.keys.data() + size_t{slot} * length, source.keys.data() + size_t{at} * length,
                size_t{count} * length);
    std::copy_n(source.blocks.begin() + at, count, view.blocks.begin() + slot);
    std::copy_n(source.slots.begin() + at, count, view.slots.begin() + slot);
    std::copy_n(source.serials.begin() + at, count, view.serials.begin() + slot);
    view.offsets[slot] = static_cast<uint16_t>(position);
    position += put(data + position, from, first, last, before);
    if (count == 1) continue;
    uint32_t inner_begin = source.offsets[at + 1], inner_end = source.offsets[at + count - 1];
    std::memcpy(data + position, piece.bytes + inner_begin, inner_end - inner_begin);
    int32_t delta = static_cast<int32_t>(position) - static_cast<int32_t>(inner_begin);
    if (count > 2) {
      std::memcpy(view.offsets.data() + slot + 1, source.offsets.data() + at + 1, (count - 2) * sizeof(uint16_t));
      shift_offsets(view.offsets.data() + slot + 1, count - 2, delta);
    }
    position += inner_end - inner_begin;
    view.offsets[slot + count - 1] = static_cast<uint16_t>(position);
    position += put(data + position, to - 1, first, last, before);
  }
  return position;
}

FmResultCode IndexSplice::encode(uint32_t first, uint32_t last, uint8_t key_number, uint32_t next,
                                 uint32_t block_length, Block& out, IndexView& view) const {
  uint32_t used = size(first, last);
  if (used > block_length || used > 0xFFFF) return kIndexEntryDoesNotFit;
  uint32_t n = last - first;
  view.layout = layout_;
  view.key_number = key_number;
  view.next = next;
  view.level = level_;
  view.count = n;
  view.used = used;
  view.canonical = true;
  size_view_arrays(view, n);
  out.resize(block_length);
  uint8_t* data = out.data();
  put_index_header(data, key_number, next, used, level_);
  uint32_t position = put_range(data, kIndexBlockHeader, view, 0, first, last, {});
  std::memset(data + position, 0, block_length - position);
  return kFmOk;
}

bool IndexSplice::append_in_place(std::span<uint8_t> block, IndexView& view, uint32_t first, uint32_t last) const {
  if (first >= last) return true;
  const IndexLayout& layout = layout_;
  uint32_t count = view.count;
  Key head = key(first);
  // The block's last entry keeps the trailing pad bytes the key after it
  // shares: encoded again when its key ends in a pad byte.
  bool again = layout.front_compressed && count > 0 && ends_in_pad(view, count - 1);
  uint32_t start = again ? offset_of(view, count - 1) : view.used;
  uint8_t last_entry[13 + 256];
  uint32_t last_size = 0;
  if (again) {
    Key tail = view.key(count - 1);
    uint32_t shared = count > 1 ? common_prefix(view.key(count - 2), tail) : 0;
    StoredPart part = stored_part(shared, tail, common_prefix(tail, head), layout);
    last_size = put_entry(last_entry, layout, level_, view.blocks[count - 1], view.slots[count - 1],
                          view.serials[count - 1], tail, part);
  }
  // The run's bytes as a block of its own, but for its first entry, which
  // now shares its prefix with the block's last key.
  uint8_t before[256];
  Key before_key;
  if (count > 0) {
    copy_short(before, view.key(count - 1).data(), layout.key_length);
    before_key = Key(before, layout.key_length);
  }
  uint32_t head_alone = entry_bytes(first, first, last);
  uint32_t head_behind = entry_size(part_in_block(*this, layout, first, first, last, before_key), layout, level_);
  uint32_t used = start + last_size + (size(first, last) - kIndexBlockHeader) - head_alone + head_behind;
  if (used > block.size() || used > 0xFFFF) return false;
  uint8_t* data = block.data();
  if (again) std::memcpy(data + start, last_entry, last_size);
  uint32_t n = last - first;
  size_view_arrays(view, count + n);
  uint32_t position = put_range(data, start + last_size, view, count, first, last, before_key);
  put_be16(data + 6, position);
  view.count = count + n;
  view.used = position;
  return true;
}

uint32_t used_after_replace(const IndexView& view, uint32_t position, uint32_t serial, std::span<const uint8_t> key) {
  Window window;
  replacement_window(view, position, {view.blocks[position], view.slots[position], serial, key}, window);
  return window.new_used;
}

void replace_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t serial,
                      std::span<const uint8_t> key) {
  Window window;
  replacement_window(view, position, {view.blocks[position], view.slots[position], serial, key}, window);
  std::copy(key.begin(), key.end(), view.keys.begin() + size_t{position} * view.layout.key_length);
  view.serials[position] = view.layout.duplicates ? serial : 0;
  apply_window(block, view, window, window.old_count);
}

uint32_t used_after_insert(const IndexView& view, uint32_t position, std::span<const uint8_t> key) {
  Window window;
  insertion_window(view, position, {0, 0, 0, key}, window);
  return window.new_used;
}

uint32_t used_after_remove(const IndexView& view, uint32_t position) {
  Window window;
  removal_window(view, position, window);
  return window.new_used;
}

uint32_t plan_insert(const IndexView& view, uint32_t position, uint32_t child, uint8_t slot, uint32_t serial,
                     std::span<const uint8_t> key, IndexWindow& window) {
  insertion_window(view, position, {child, slot, serial, key}, window);
  window.view_used = view.used;
  window.view_count = view.count;
  return window.new_used;
}

void insert_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot,
                     uint32_t serial, std::span<const uint8_t> key) {
  Window window;
  plan_insert(view, position, child, slot, serial, key, window);
  insert_planned(block, view, position, child, slot, serial, key, window);
}

void insert_planned(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot,
                    uint32_t serial, std::span<const uint8_t> key, const IndexWindow& planned) {
  Window again;
  bool same = planned.view_used == view.used && planned.view_count == view.count;
  if (!same) insertion_window(view, position, {child, slot, serial, key}, again);
  const Window& window = same ? planned : again;
  uint32_t length = view.layout.key_length;
  view.keys.insert(view.keys.begin() + size_t{position} * length, key.begin(), key.end());
  // As the decoder reads them: no slot above the leaves, no serial without duplicates.
  view.blocks.insert(view.blocks.begin() + position, child);
  // Slots above the leaves and serials without duplicates are all 0: a 0
  // put in anywhere leaves the same array as one put at its end, and the
  // array's tail stays where it is.
  if (view.level == 0) view.slots.insert(view.slots.begin() + position, slot);
  else view.slots.push_back(0);
  if (view.layout.duplicates) view.serials.insert(view.serials.begin() + position, serial);
  else view.serials.push_back(0);
  view.offsets.insert(view.offsets.begin() + position, 0);
  ++view.count;
  view.insertion_hint = position + 1;
  apply_window(block, view, window, window.old_count + 1);
}

void remove_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position) {
  Window window;
  plan_remove(view, position, window);
  remove_planned(block, view, position, window);
}

uint32_t plan_remove(const IndexView& view, uint32_t position, IndexWindow& window) {
  removal_window(view, position, window);
  window.view_used = view.used;
  window.view_count = view.count;
  return window.new_used;
}

namespace {

// The view's entries [first, first + count) removed and the window that
// encodes the entries beside them put into the block.
void remove_entries(std::span<uint8_t> block, IndexView& view, uint32_t first, uint32_t count, const Window& window) {
  size_t length = view.layout.key_length;
  auto key_begin = view.keys.begin() + first * length;
  view.keys.erase(key_begin, key_begin + count * length);
  view.blocks.erase(view.blocks.begin() + first, view.blocks.begin() + first + count);
  // All 0 above the leaves and without duplicates: the last ones go.
  if (view.level == 0) view.slots.erase(view.slots.begin() + first, view.slots.begin() + first + count);
  else view.slots.resize(view.slots.size() - count);
  if (view.layout.duplicates) view.serials.erase(view.serials.begin() + first, view.serials.begin() + first + count);
  else view.serials.resize(view.serials.size() - count);
  view.offsets.erase(view.offsets.begin() + first, view.offsets.begin() + first + count);
  view.count -= count;
  apply_window(block, view, window, window.old_count - count);
}

}  // namespace

void remove_planned(std::span<uint8_t> block, IndexView& view, uint32_t position, const IndexWindow& planned) {
  Window again;
  bool same = planned.view_used == view.used && planned.view_count == view.count;
  if (!same) removal_window(view, position, again);
  remove_entries(block, view, position, 1, same ? planned : again);
}

void remove_run_in_place(std::span<uint8_t> block, IndexView& view, uint32_t first, uint32_t count) {
  if (count == 0) return;
  Window window;
  window_around(view, first, count, {}, window);
  remove_entries(block, view, first, count, window);
}

void set_index_next(std::span<uint8_t> block, IndexView& view, uint32_t next) {
  put_be32(block.data() + 2, next);
  view.next = next;
}

void repoint_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot) {
  uint8_t* p = block.data() + view.offsets[position];
  put_be32(p, child);
  if (view.level == 0) p[4] = slot;
  view.blocks[position] = child;
  view.slots[position] = view.level == 0 ? slot : 0;
}

}  // namespace filekeeper::vxkf
