// The walk down a key's B-tree: blocks of the current key read and written
// through the codec, the search inside one block, the descent from the root
// to a leaf, the step to the next leaf and the prime key's highest key.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/byte_order.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

constexpr uint8_t kMaskLess = 4;
constexpr uint8_t kMaskLessOrEqual = 6;
constexpr uint8_t kAnyLevel = 0xFF;

// The key's tree height and root.
uint32_t height() { return key_descriptor().height; }
uint32_t root() { return key_descriptor().root; }

// The decoded view of an index block, kept with the block in the pool.
// Views the pool lets go of are kept (a bounded number) with their storage
// for the next decoding.
struct ViewAttachment final : BlockAttachment {
  ViewAttachment() : BlockAttachment(AttachmentKind::kIndexView) {}
  vxkf::IndexView view;
  void discard() override;
  // In the views' large pages, as the view's arrays are.
  static void* operator new(size_t bytes) { return view_memory_allocate(bytes); }
  static void operator delete(void* memory, size_t bytes) noexcept { view_memory_free(memory, bytes); }
};

// Never destroyed: the pool lets go of views when the library ends, which
// runs after the destructors of static objects at a normal exit. What it
// holds stays reachable to the end.
std::vector<std::unique_ptr<ViewAttachment>>& spare_views() {
  static auto* spares = new std::vector<std::unique_ptr<ViewAttachment>>;
  return *spares;
}

void ViewAttachment::discard() {
  constexpr size_t kSpareViews = 64;
  if (spare_views().size() < kSpareViews) spare_views().emplace_back(this);
  else delete this;
}

std::unique_ptr<ViewAttachment> new_view() {
  auto& spares = spare_views();
  if (spares.empty()) return std::make_unique<ViewAttachment>();
  std::unique_ptr<ViewAttachment> view = std::move(spares.back());
  spares.pop_back();
  return view;
}

// The four bytes of a layout compared as one word.
bool same_layout(const vxkf::IndexLayout& a, const vxkf::IndexLayout& b) {
  static_assert(sizeof(vxkf::IndexLayout) == 4 && std::has_unique_object_representations_v<vxkf::IndexLayout>);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Block `number`'s bit of a file held by one process (one bit per block
// number), and setting or clearing it; a file others may write keeps none.
bool block_bit(const std::vector<uint64_t>& bits, uint32_t number) {
  return held_by_one_process() && number / 64 < bits.size() && (bits[number / 64] >> (number % 64) & 1) != 0;
}
void set_block_bit(std::vector<uint64_t>& bits, uint32_t number, bool set) {
  if (!held_by_one_process()) {
    bits.clear();
    return;
  }
  if (number / 64 >= bits.size()) {
    if (!set) return;
    bits.resize(number / 64 + 1);
  }
  uint64_t bit = uint64_t{1} << (number % 64);
  bits[number / 64] = set ? bits[number / 64] | bit : bits[number / 64] & ~bit;
}

// Whether block `number` of a file held by one process is known to be in
// the encoder's form (IndexedFileState::encoder_form), and noting that it
// is or is not.
bool known_in_encoder_form(uint32_t number) { return block_bit(file_state().encoder_form, number); }
void note_encoder_form(uint32_t number, bool in_form) { set_block_bit(file_state().encoder_form, number, in_form); }

// `any` when it is a view decoded with the current key's layout, else null.
ViewAttachment* current_view(BlockAttachment* any) {
  if (any == nullptr || any->kind != AttachmentKind::kIndexView) return nullptr;
  auto* attached = static_cast<ViewAttachment*>(any);
  return same_layout(attached->view.layout, current_key().layout) ? attached : nullptr;
}

// The view of block `number` in use (`data`), decoded and attached when it
// has none; the block stays in use.
FmResultCode view_of(uint32_t number, uint8_t* data, ViewAttachment*& result) {
  const vxkf::IndexLayout& layout = current_key().layout;
  ViewAttachment* attached = current_view(block_attachment(data));
  if (attached == nullptr) {
    std::span<const uint8_t> bytes(data, file_state().header.block_length);
    if (vxkf::block_type(bytes) != vxkf::kIndexBlockType) return kBadPathBlock;
    std::unique_ptr<ViewAttachment> fresh = new_view();
    if (FmResultCode code = vxkf::decode_index_view(bytes, layout, fresh->view, known_in_encoder_form(number));
        code != kFmOk) {
      fresh.release()->discard();
      return code;
    }
    note_encoder_form(number, fresh->view.canonical);
    attached = fresh.get();
    attach_to_block(data, fresh.release());
  }
  result = attached;
  return kFmOk;
}

// The last view read and the bytes of its block, for prefetch_change.
const vxkf::IndexView* last_view = nullptr;
const uint8_t* last_view_bytes = nullptr;

// The view of index block `number`, decoded once and then kept until the
// block's bytes change or leave the pool. The view stays valid only until
// the pool is used again.
FmResultCode read_view(uint32_t number, const vxkf::IndexView*& view) {
  // A block the pool holds with its view: nothing to hand out and take back.
  const uint8_t* bytes = nullptr;
  BlockAttachment* any = nullptr;
  ViewAttachment* attached = use_cached_block(number, bytes, any) ? current_view(any) : nullptr;
  if (attached == nullptr) {
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
    FmResultCode code = view_of(number, data, attached);
    give_back(data);
    if (code != kFmOk) return code;
    bytes = data;
  }
  view = &attached->view;
  last_view = view;
  last_view_bytes = bytes;
  return kFmOk;
}

bool view_fits(const vxkf::IndexView& view, uint8_t level) {
  return view.key_number == current_key().number && (level == kAnyLevel || view.level == level);
}

}  // namespace

bool held_by_one_process() {
  return (current_file().file->flags & (kFileHeldExclusively | kFileExclusiveOpen)) != 0;
}

bool known_whole_leaf(uint32_t number) {
  if (!held_by_one_process()) return false;
  const IndexedFileState& state = file_state();
  return block_bit(state.encoder_form, number) || block_bit(state.whole_leaves, number);
}
void note_whole_leaf(uint32_t number) { set_block_bit(file_state().whole_leaves, number, true); }

void fill_index_block(const vxkf::IndexView& view, IndexBlock& block) {
  block.key_number = view.key_number;
  block.next = view.next;
  block.level = view.level;
  // Keys of entries a shorter block does not need wait for a longer one, so
  // that a block filled again and again stops allocating.
  static std::vector<std::vector<uint8_t>> spare_keys;
  auto& entries = block.entries;
  while (entries.size() > view.count) {
    if (spare_keys.size() < 4096) spare_keys.push_back(std::move(entries.back().key));
    entries.pop_back();
  }
  entries.reserve(view.count);
  while (entries.size() < view.count) {
    entries.emplace_back();
    if (!spare_keys.empty()) {
      entries.back().key = std::move(spare_keys.back());
      spare_keys.pop_back();
    }
  }
  uint32_t length = view.layout.key_length;
  const uint8_t* keys = view.keys.data();
  for (uint32_t i = 0; i < view.count; ++i, keys += length) {
    IndexEntry& entry = entries[i];
    entry.block = view.blocks[i];
    entry.slot = view.slots[i];
    entry.serial = view.serials[i];
    copy_short(entry.key, {keys, length});
  }
}

const vxkf::IndexView* peek_index_view(uint32_t number, const uint8_t** bytes) {
  const uint8_t* data = nullptr;
  const BlockAttachment* attached = nullptr;
  if (!peek_cached_block(number, data, attached) || attached == nullptr || attached->kind != AttachmentKind::kIndexView) {
    return nullptr;
  }
  if (bytes != nullptr) *bytes = data;
  return &static_cast<const ViewAttachment*>(attached)->view;
}

const vxkf::IndexView* held_index_view(uint32_t number, uint8_t level) {
  const vxkf::IndexView* view = peek_index_view(number);
  if (view == nullptr || !same_layout(view->layout, current_key().layout) || !view_fits(*view, level)) return nullptr;
  return view;
}

FmResultCode load_index_view(uint32_t number, uint8_t level, const vxkf::IndexView*& view) {
  if (FmResultCode code = read_view(number, view); code != kFmOk) return code;
  return view_fits(*view, level) ? kFmOk : kBadPathBlock;
}

namespace {

// The serial, in an array of its own, is read only when it decides: in a
// cold block every array read is a cache miss.
uint8_t compare_at(const vxkf::IndexView& view, uint32_t i, std::span<const uint8_t> value) {
  bool serial_decides = false;
  uint8_t result = compare_key_bytes(view.key(i), value, serial_decides);
  return serial_decides ? compare_serial(view.serials[i], value) : result;
}

// A key of one or two 8-byte words as one number in byte order.
template <size_t kWords>
unsigned __int128 key_number(const uint8_t* key) {
  uint64_t word;
  std::memcpy(&word, key, 8);
  unsigned __int128 number = static_cast<unsigned __int128>(__builtin_bswap64(word)) << 64;
  if constexpr (kWords == 2) {
    std::memcpy(&word, key + 8, 8);
    number |= __builtin_bswap64(word);
  }
  return number;
}

// The first entry that qualifies (its order at or below `mode`; entries
// ascend, so the entries that qualify form a tail), or the count, with
// `result` the order of the value against it. While one key is compared,
// the keys the next step may compare are fetched (and their serials, where
// `serials_compared`), so that the cache misses of a cold block overlap.
// `stride` is the key length, a constant where the caller knows it.
template <typename OrderAt, typename Stride>
uint32_t first_qualifying(const vxkf::IndexView& view, uint8_t mode, OrderAt order_at, Stride stride,
                          bool serials_compared, uint8_t& result) {
  const uint8_t* keys = view.keys.data();
  uint32_t low = 0, high = view.count;
  auto step = [&] {
    uint32_t middle = (low + high) / 2;
    uint32_t below = (low + middle) / 2, above = (middle + 1 + high) / 2;
    __builtin_prefetch(keys + below * stride);
    __builtin_prefetch(keys + above * stride);
    if (serials_compared) {
      __builtin_prefetch(view.serials.data() + below);
      __builtin_prefetch(view.serials.data() + above);
    }
    bool qualifies = order_at(middle) <= mode;
    high = qualifies ? middle : high;
    low = qualifies ? low : middle + 1;
  };
  while (high - low > 16) step();
  // Once the entry lies among sixteen, its pointer and slot (arrays of
  // their own, read right after the search) are fetched beside the last
  // comparisons.
  if (low < high) {
    __builtin_prefetch(view.blocks.data() + low);
    __builtin_prefetch(view.blocks.data() + high - 1);
    __builtin_prefetch(view.slots.data() + low);
  }
  while (low < high) step();
  result = low < view.count ? order_at(low) : kValueAbove;
  return low;
}

bool numeric_keys(const vxkf::IndexView& view) { return view.layout.key_length == 8 || view.layout.key_length == 16; }

// The same for keys of 8 or 16 bytes compared as one number in byte order:
// `order` answers from the wanted number (the value's first key length of
// bytes), the entry's and the entry's index.
template <typename Order>
uint32_t first_qualifying_by_number(const vxkf::IndexView& view, uint8_t mode, std::span<const uint8_t> value,
                                    Order order, bool serials_compared, uint8_t& result) {
  const uint8_t* keys = view.keys.data();
  auto with_words = [&](auto words) {
    constexpr size_t kWords = decltype(words)::value;
    constexpr size_t kLength = kWords * 8;
    unsigned __int128 wanted = key_number<kWords>(value.data());
    return first_qualifying(
        view, mode, [&](uint32_t i) { return order(wanted, key_number<kWords>(keys + size_t{i} * kLength), i); },
        std::integral_constant<size_t, kLength>{}, serials_compared, result);
  };
  return view.layout.key_length == 8 ? with_words(std::integral_constant<size_t, 1>{})
                                     : with_words(std::integral_constant<size_t, 2>{});
}

uint32_t search_view(const vxkf::IndexView& view, uint8_t mode, std::span<const uint8_t> value, uint8_t& result) {
  const uint8_t* keys = view.keys.data();
  size_t length = view.layout.key_length;
  bool duplicates = view.layout.duplicates;
  bool numeric = numeric_keys(view);
  // A value as long as the key, without duplicates, compares by its bytes
  // alone (compare_key_bytes answers the same without the pad and serial):
  // as numbers without a branch to mispredict.
  if (!duplicates && value.size() == length) {
    if (numeric) {
      return first_qualifying_by_number(
          view, mode, value,
          [](unsigned __int128 wanted, unsigned __int128 key, uint32_t) {
            static_assert(kValueBelow == 1 && kValueEqual == 2 && kValueAbove == 4);
            return static_cast<uint8_t>(kValueBelow + (wanted >= key) + 2 * (wanted > key));
          },
          false, result);
    }
    return first_qualifying(
        view, mode,
        [&](uint32_t i) {
          int sign = compare_bytes(value.data(), keys + size_t{i} * length, static_cast<uint32_t>(length));
          return sign < 0 ? kValueBelow : sign > 0 ? kValueAbove : kValueEqual;
        },
        length, false, result);
  }
  // A value of a key with duplicates with its serial behind it (the search
  // for one entry, as changes search): the serial read only when the keys
  // are equal, as compare_at answers.
  if (duplicates && value.size() == length + 4 && numeric) {
    uint32_t wanted_serial = get_be32(value.data() + length);
    const uint32_t* serials = view.serials.data();
    return first_qualifying_by_number(
        view, mode, value,
        [&](unsigned __int128 wanted, unsigned __int128 key, uint32_t i) {
          if (wanted != key) return wanted < key ? kValueBelow : kValueAbove;
          uint32_t serial = serials[i];
          return wanted_serial == serial ? kValueEqual : wanted_serial < serial ? kValueBelow : kValueAbove;
        },
        true, result);
  }
  return first_qualifying(
      view, mode, [&](uint32_t i) { return compare_at(view, i, value); }, length, duplicates, result);
}

// The place of a new entry of a key with duplicates in a leaf: the first
// entry at or above the value (its key and serial). A new entry's serial is
// above those stored (the file gives them out in order), so the place is
// mostly behind every entry of its key: the keys alone find the end of the
// key's run, without the serials every step of a search in a run of equal
// keys would read, and where the leaf's last insertion went to the same
// run, as it mostly did, its place is checked first and no search is made.
// The run's last serial, its highest, then says whether the place lies
// there; only when it does not (a file whose counter fell behind its
// serials) are the serials searched.
uint32_t search_new_entry_place(const vxkf::IndexView& view, std::span<const uint8_t> value, uint8_t& result) {
  size_t length = view.layout.key_length;
  if (!view.layout.duplicates || value.size() != length + 4 || !numeric_keys(view)) {
    return search_view(view, 3, value, result);
  }
  const uint8_t* keys = view.keys.data();
  auto number_of = [&](const uint8_t* key) { return length == 8 ? key_number<1>(key) : key_number<2>(key); };
  unsigned __int128 wanted = number_of(value.data());
  auto key_at = [&](uint32_t i) { return number_of(keys + size_t{i} * length); };
  // The leaf's last insertion mostly went to the same run's end, just before
  // this place: the keys on either side of it tell.
  uint32_t place = view.insertion_hint;
  if (place > 0 && place <= view.count && key_at(place - 1) <= wanted &&
      (place == view.count || key_at(place) > wanted)) {
    result = place < view.count ? kValueBelow : kValueAbove;
  } else {
    place = first_qualifying_by_number(
        view, 3, value,
        [](unsigned __int128 wanted, unsigned __int128 key, uint32_t) { return wanted < key ? kValueBelow : kValueAbove; },
        false, result);
  }
  if (place == 0 || key_at(place - 1) != wanted || view.serials[place - 1] < get_be32(value.data() + length)) {
    return place;
  }
  return search_view(view, 3, value, result);
}

// Goes down the last entries from `number` at `level` to a leaf, recording
// the path from `depth` on.
FmResultCode rightmost_leaf_below(uint32_t number, uint32_t level, uint32_t depth, Found& found) {
  SearchPath& path = current_key().path;
  for (;;) {
    if (depth >= kMaxLevels) return kPathTooDeep;
    path.blocks[depth] = number;
    path.depth = depth + 1;
    const vxkf::IndexView* view = nullptr;
    if (load_index_view(number, static_cast<uint8_t>(level), view) != kFmOk) return kBadPathBlock;
    if (level == 0) {
      found.leaf = number;
      found.position = view->count == 0 ? 0 : view->count - 1;
      fill_index_block(*view, found.block);
      return kFmOk;
    }
    if (view->count == 0) return kBadPathBlock;
    path.positions[depth] = static_cast<uint16_t>(view->count - 1);
    number = view->blocks[view->count - 1];
    --level;
    ++depth;
  }
}

}  // namespace

FmResultCode load_index(uint32_t number, uint8_t level, IndexBlock& block) {
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = read_view(number, view); code != kFmOk) return code;
  fill_index_block(*view, block);
  return view_fits(*view, level) ? kFmOk : kBadPathBlock;
}

FmResultCode change_index_in_place(uint32_t number, const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change,
                                   bool& done) {
  done = false;
  // Mostly the block lies in the pool with its canonical view: changed
  // there, without handing it out and taking it back.
  struct Change {
    const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change;
    uint32_t length;
  } where{change, file_state().header.block_length};
  auto with_view = [](void* context, uint8_t* data, BlockAttachment* any, GiveBack& how) {
    ViewAttachment* attached = current_view(any);
    if (attached == nullptr || !attached->view.canonical) return false;
    const Change& in = *static_cast<const Change*>(context);
    in.change(std::span<uint8_t>(data, in.length), attached->view);
    how.mode = index_write_mode();
    return true;
  };
  // Only a block still in the pool: its bytes are the ones the change was
  // planned on.
  FmResultCode code = change_cached_block(number, with_view, &where, done);
  if (code == kFmNotCached) return kFmOk;
  if (done || code != kFmOk) return code;
  // Held without a canonical view: decoded now when it has none at all,
  // the block handed out for that. The pool's cached-only mode keeps the
  // lookup to the blocks it holds.
  FmFile& file = *current_file().file;
  uint32_t cached_only = file.flags & kFileCachedOnly;
  file.flags |= kFileCachedOnly;
  uint8_t* data = nullptr;
  FmResultCode read = read_block(number, data);
  file.flags = (file.flags & ~kFileCachedOnly) | cached_only;
  if (read == kFmNotCached) return kFmOk;
  if (read != kFmOk) return read;
  ViewAttachment* attached = nullptr;
  if (view_of(number, data, attached) != kFmOk || !attached->view.canonical) {
    give_back(data);
    return kFmOk;
  }
  done = true;
  return change_held_index(data, change);
}

namespace {

// Puts encoded bytes into the pool as block `number`, with their view.
FmResultCode place_index(uint32_t number, const Block& bytes, std::unique_ptr<ViewAttachment> view) {
  uint8_t* data = nullptr;
  if (FmResultCode code = new_block(number, data); code != kFmOk) {
    view.release()->discard();
    return code;
  }
  std::copy(bytes.begin(), bytes.end(), data);
  note_encoder_form(number, view->view.canonical);
  return give_back_changed(data, index_write_mode(), view.release());
}

}  // namespace

FmResultCode store_index_encoded(uint32_t number, const Block& bytes, vxkf::IndexView& view) {
  std::unique_ptr<ViewAttachment> fresh = new_view();
  std::swap(fresh->view, view);
  return place_index(number, bytes, std::move(fresh));
}

FmResultCode hold_index_view(uint32_t number, uint8_t level, const uint8_t*& data, const vxkf::IndexView*& view) {
  uint8_t* held = nullptr;
  if (FmResultCode code = read_block(number, held); code != kFmOk) return code;
  ViewAttachment* attached = nullptr;
  FmResultCode code = view_of(number, held, attached);
  if (code == kFmOk && !view_fits(attached->view, level)) code = kBadPathBlock;
  if (code != kFmOk) {
    give_back(held);
    return code;
  }
  data = held;
  view = &attached->view;
  return kFmOk;
}

void release_index_block(const uint8_t* data) { give_back(const_cast<uint8_t*>(data)); }

FmResultCode change_held_index(const uint8_t* data, const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change) {
  auto* bytes = const_cast<uint8_t*>(data);
  ViewAttachment* attached = current_view(block_attachment(bytes));
  if (attached == nullptr || !attached->view.canonical) {
    give_back(bytes);
    return kBadPathBlock;
  }
  take_attachment(bytes);
  change(std::span<uint8_t>(bytes, file_state().header.block_length), attached->view);
  return give_back_changed(bytes, index_write_mode(), attached);
}

FmResultCode store_index(uint32_t number, const IndexBlock& block) {
  // Encoded aside first, so that a block that does not fit leaves the
  // pool's copy as it was; the view comes out of the encoding.
  static Block bytes;
  std::unique_ptr<ViewAttachment> view = new_view();
  if (FmResultCode code = vxkf::encode_index_block(block, current_key().layout, file_state().header.block_length, bytes,
                                                   &view->view);
      code != kFmOk) {
    view.release()->discard();
    return code;
  }
  return place_index(number, bytes, std::move(view));
}

std::vector<uint8_t> high_key(const IndexBlock& block, uint32_t& serial) {
  serial = 0;
  if (block.entries.empty()) return {};
  serial = block.entries.back().serial;
  return block.entries.back().key;
}

uint32_t search_block(const IndexBlock& block, uint8_t mode, std::span<const uint8_t> value, uint8_t& result) {
  // Entries ascend, so the entries that qualify (result <= mode) form a tail.
  uint32_t low = 0, high = static_cast<uint32_t>(block.entries.size());
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    if (compare_entry(block.entries[middle], value) <= mode) high = middle;
    else low = middle + 1;
  }
  result = low < block.entries.size() ? compare_entry(block.entries[low], value) : kValueAbove;
  return low;
}

namespace {

// The view of the leaf the last descent ended in, or none.
const vxkf::IndexView* descended_leaf = nullptr;

// The descent; the leaf is copied into `found.block` only when `fill_leaf`.
FmResultCode walk_down(uint8_t mode, std::span<const uint8_t> value, Found& found, bool fill_leaf,
                       bool new_entry = false) {
  SearchPath& path = current_key().path;
  path.clear();
  descended_leaf = nullptr;
  uint8_t in_block = std::min<uint8_t>(mode, 3);
  uint32_t number = root();
  uint32_t levels = height();
  std::optional<uint32_t> remembered;  // depth whose followed entry had one before it
  uint32_t remembered_previous = 0;
  for (uint32_t depth = 0;; ++depth) {
    if (depth >= kMaxLevels) return kPathTooDeep;
    if (depth >= levels) return kBadPathBlock;
    path.blocks[depth] = number;
    path.depth = depth + 1;
    const vxkf::IndexView* view = nullptr;
    if (FmResultCode code = load_index_view(number, static_cast<uint8_t>(levels - 1 - depth), view); code != kFmOk) {
      return code;
    }
    uint8_t result = kValueAbove;
    uint32_t position = new_entry && view->level == 0 ? search_new_entry_place(*view, value, result)
                                                      : search_view(*view, in_block, value, result);
    if (view->level != 0) {
      if (result == kValueAbove) {
        // Only a value of all 0xFF bytes searched for strictly greater
        // passes the rightmost separator; it leads to the rightmost leaf,
        // where nothing is greater.
        if (view->next != 0 || view->count == 0 || compare_at(*view, view->count - 1, value) != kValueEqual) {
          return kBadPathBlock;
        }
        position = view->count - 1;
      }
      if (position > 0) {
        remembered = depth;
        remembered_previous = position - 1;
      }
      path.positions[depth] = static_cast<uint16_t>(position);
      number = view->blocks[position];
      continue;
    }
    found.leaf = number;
    found.position = position;
    found.result = result;
    if (fill_leaf) fill_index_block(*view, found.block);
    if (mode != kMaskLess && mode != kMaskLessOrEqual) {
      descended_leaf = view;
      return kFmOk;
    }
    if (mode == kMaskLessOrEqual && result == kValueEqual) return kFmOk;
    if (position > 0) {
      found.position = position - 1;
      found.result = kValueAbove;
      return kFmOk;
    }
    if (!remembered) {
      found.result = kValueBelow;  // nothing lies below the value
      return kFmOk;
    }
    const vxkf::IndexView* upper = nullptr;
    uint32_t upper_level = levels - 1 - *remembered;
    if (load_index_view(path.blocks[*remembered], static_cast<uint8_t>(upper_level), upper) != kFmOk) return kBadPathBlock;
    uint32_t child = upper->blocks[remembered_previous];
    FmResultCode code = rightmost_leaf_below(child, upper_level - 1, *remembered + 1, found);
    found.result = kValueAbove;
    return code;
  }
}

}  // namespace

const vxkf::IndexView* descended_leaf_view() { return descended_leaf; }

void prefetch_change(const vxkf::IndexView& view, uint32_t position) {
  if (&view != last_view || position > view.count || view.count == 0) return;
  size_t length = view.layout.key_length;
  bool duplicates = view.layout.duplicates;
  // First what is read before anything moves: the entries on either side
  // of the place, encoded again around the change (the one before is the
  // last entry, whose key the parent's separator takes, when the new one
  // goes behind it).
  uint32_t before = position > 0 ? position - 1 : 0, at = std::min(position, view.count - 1);
  for (uint32_t i : {before, at}) {
    prefetch_range<true>(view.keys.data() + i * length, length);
    __builtin_prefetch(view.blocks.data() + i, 1);
    __builtin_prefetch(view.offsets.data() + i, 1);
    if (duplicates) __builtin_prefetch(view.serials.data() + i, 1);
  }
  if (position == view.count) return;
  // Then what an insertion moves: the block's bytes from the entry on, the
  // offsets behind it (each one shifted) and the slots behind it (an array
  // without room in front), and the shorter side of the keys, pointers and
  // serials, the side they move while they have room there. A key without
  // duplicates adds its serial at the end.
  uint32_t offset = view.offsets[position];
  if (offset < view.used) prefetch_range<true>(last_view_bytes + offset, view.used - offset);
  size_t rest = view.count - position;
  prefetch_range<true>(view.offsets.data() + position, rest * sizeof(uint16_t));
  prefetch_range<true>(view.slots.data() + position, rest);
  size_t first = position < rest ? 0 : position, moved = std::min<size_t>(position, rest);
  prefetch_range<true>(view.keys.data() + first * length, moved * length);
  prefetch_range<true>(view.blocks.data() + first, moved * sizeof(uint32_t));
  if (duplicates) prefetch_range<true>(view.serials.data() + first, moved * sizeof(uint32_t));
}

FmResultCode descend(uint8_t mode, std::span<const uint8_t> value, Found& found) {
  return walk_down(mode, value, found, true);
}

FmResultCode descend_to_position(uint8_t mode, std::span<const uint8_t> value, Found& found) {
  return walk_down(mode, value, found, mode == kMaskLess || mode == kMaskLessOrEqual);
}

FmResultCode descend_to_new_entry(std::span<const uint8_t> value, Found& found) {
  return walk_down(3, value, found, false, true);
}

namespace {

size_t run_end_index(std::span<const uint8_t> key) {
  uint64_t hash = 0;
  for (size_t i = 0; i < key.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + i, std::min<size_t>(8, key.size() - i));
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  }
  return hash >> (64 - RunEndLeaves::kSlotBits);
}

// The slot of the run of `key` in the current key's table, made at the
// first note.
size_t run_end_slot(std::span<const uint8_t> key, RunEndLeaves*& table) {
  IndexedFileState& state = file_state();
  uint32_t number = current_key().number;
  if (state.run_end_leaves.size() <= number) state.run_end_leaves.resize(number + 1);
  table = &state.run_end_leaves[number];
  if (table->runs.empty()) table->runs.assign(size_t{1} << RunEndLeaves::kSlotBits, RunEndLeaves::Run{});
  return run_end_index(key);
}

}  // namespace

bool new_entry_in_run_end_leaf(std::span<const uint8_t> key, std::span<const uint8_t> value, Found& found,
                               const vxkf::IndexView*& view) {
  uint32_t levels = height();
  if (!held_by_one_process() || levels < 2 || levels > kMaxLevels) return false;
  RunEndLeaves* table = nullptr;
  size_t slot = run_end_slot(key, table);
  uint32_t leaf = table->runs[slot].leaf;
  const vxkf::IndexView* held = leaf == 0 ? nullptr : held_index_view(leaf, 0);
  if (held == nullptr || !held->canonical || !takes_entry_in_place(*held)) return false;
  uint8_t result = kValueAbove;
  uint32_t place = search_new_entry_place(*held, value, result);
  // Entries on both sides: the place is the tree's, and the leaf's last
  // entry (its parent's separator) stays.
  if (place == 0 || place >= held->count || result == kValueEqual) return false;
  // A leaf of the key that the pool holds with its view is in the key's
  // tree: a block leaving the tree goes to the free chain, and its view
  // with its bytes. Only the leaf is known of the path; the levels above
  // are left unknown, and a change that needs them descends.
  SearchPath& path = current_key().path;
  path.clear();
  path.depth = levels;
  path.blocks[levels - 1] = leaf;
  descended_leaf = held;
  found.leaf = leaf;
  found.position = place;
  found.result = result;
  view = held;
  return true;
}

void note_run_end_leaf(std::span<const uint8_t> key, uint32_t leaf, uint32_t position) {
  if (!held_by_one_process()) return;
  RunEndLeaves* table = nullptr;
  size_t slot = run_end_slot(key, table);
  RunEndLeaves::Run& run = table->runs[slot];
  run = {};
  run.leaf = leaf;
  // The run's next entry goes just behind this one.
  const uint8_t* bytes = nullptr;
  const vxkf::IndexView* held = peek_index_view(leaf, &bytes);
  if (held == nullptr) return;
  const vxkf::IndexView& view = *held;
  uint32_t next = position + 1;
  if (next >= view.count) return;
  run.lines[0] = &view;
  run.lines[1] = view.keys.data() + size_t{next} * view.layout.key_length;
  run.lines[2] = view.serials.data() + next;
  run.lines[3] = view.blocks.data() + next;
  run.lines[4] = view.offsets.data() + next;
  run.lines[5] = view.slots.data() + next;
  run.lines[6] = bytes + view.offsets[next];
}

void prefetch_new_entry_in_run_end_leaf(std::span<const uint8_t> key) {
  if (!held_by_one_process()) return;
  const IndexedFileState& state = file_state();
  uint32_t number = current_key().number;
  if (state.run_end_leaves.size() <= number || state.run_end_leaves[number].runs.empty()) return;
  const RunEndLeaves::Run& run = state.run_end_leaves[number].runs[run_end_index(key)];
  prefetch_block(run.leaf, 0);
  for (const void* line : run.lines) __builtin_prefetch(line, 1);
}

FmResultCode descend_into_leaf(uint32_t leaf, uint8_t mode, std::span<const uint8_t> value, Found& found) {
  descended_leaf = nullptr;
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = load_index_view(leaf, 0, view); code != kFmOk) return code;
  uint8_t result = kValueAbove;
  found.position = search_view(*view, std::min<uint8_t>(mode, 3), value, result);
  found.leaf = leaf;
  found.result = result;
  descended_leaf = view;
  return kFmOk;
}

FmResultCode descend_result(uint8_t mode, std::span<const uint8_t> value, uint8_t& result) {
  static Found found;
  bool fill = mode == kMaskLess || mode == kMaskLessOrEqual;
  FmResultCode code = walk_down(mode, value, found, fill);
  result = found.result;
  return code;
}

FmResultCode next_leaf_entry(Found& found) {
  if (found.position + 1 < found.block.entries.size()) {
    ++found.position;
    return kFmOk;
  }
  uint32_t next = found.block.next;
  if (next == 0) return kEndOfFile;
  // The next leaf is decoded into a spare block that then trades places
  // with the current one, so a scan reuses two blocks' storage throughout.
  static IndexBlock spare;
  if (load_index(next, 0, spare) != kFmOk || spare.entries.empty()) return kBadNextLeaf;
  found.leaf = next;
  std::swap(found.block, spare);
  found.position = 0;
  return kFmOk;
}

FmResultCode read_highest_key() {
  IndexedOpenState& open = open_state();
  select_key(0);
  open.last_key_valid = false;
  IndexBlock leaf;
  bool have_leaf = false;
  if (open.last_leaf != 0 && load_index(open.last_leaf, 0, leaf) == kFmOk && leaf.next == 0) have_leaf = true;
  if (!have_leaf) {
    SearchPath& path = current_key().path;
    path.clear();
    uint32_t number = root();
    uint32_t levels = height();
    for (uint32_t depth = 0;; ++depth) {
      if (depth >= kMaxLevels || depth >= levels) return kBadRightmostPath;
      path.blocks[depth] = number;
      path.depth = depth + 1;
      IndexBlock block;
      FmResultCode code = load_index(number, static_cast<uint8_t>(levels - 1 - depth), block);
      if (code != kFmOk && code != kBadPathBlock) return code == vxkf::kIndexEntryPastEnd ? kBadRightmostPath : code;
      if (code != kFmOk || block.next != 0) return kBadRightmostPath;
      if (block.level == 0) {
        open.last_leaf = number;
        leaf = std::move(block);
        break;
      }
      if (block.entries.empty()) return kBadRightmostPath;
      path.positions[depth] = static_cast<uint16_t>(block.entries.size() - 1);
      number = block.entries.back().block;
    }
  }
  if (!leaf.entries.empty()) {
    uint32_t serial = 0;
    open.last_key = high_key(leaf, serial);
    open.last_key_update = key_descriptor().update;
    open.last_key_valid = true;
  }
  return kFmOk;
}

}  // namespace filekeeper::indexed
