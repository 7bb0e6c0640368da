// The walk down a key's B-tree: blocks of the current key read and written
// through the codec, the search inside one block, the descent from the root
// to a leaf, the step to the next leaf and the prime key's highest key.
#include <algorithm>

#include "files/manager/buffer_pool.h"
#include "files/manager/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

constexpr uint8_t kMaskLess = 4;
constexpr uint8_t kMaskLessOrEqual = 6;
constexpr uint8_t kAnyLevel = 0xFF;

// The key's tree height and root.
uint32_t height() { return key_descriptor().height; }
uint32_t root() { return key_descriptor().root; }

// Goes down the last entries from `number` at `level` to a leaf, recording
// the path from `depth` on.
FmResultCode rightmost_leaf_below(uint32_t number, uint32_t level, uint32_t depth, Found& found) {
  SearchPath& path = current_key().path;
  for (;;) {
    if (depth >= kMaxLevels) return kPathTooDeep;
    path.blocks[depth] = number;
    path.depth = depth + 1;
    IndexBlock block;
    if (load_index(number, static_cast<uint8_t>(level), block) != kFmOk) return kBadPathBlock;
    if (level == 0) {
      found.leaf = number;
      found.position = block.entries.empty() ? 0 : static_cast<uint32_t>(block.entries.size() - 1);
      found.block = std::move(block);
      return kFmOk;
    }
    if (block.entries.empty()) return kBadPathBlock;
    number = block.entries.back().block;
    --level;
    ++depth;
  }
}

}  // namespace

FmResultCode load_index(uint32_t number, uint8_t level, IndexBlock& block) {
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
  std::span<const uint8_t> bytes(data, file_state().header.block_length);
  FmResultCode code = vxkf::block_type(bytes) == vxkf::kIndexBlockType
                          ? vxkf::decode_index_block(bytes, current_key().layout, block)
                          : kBadPathBlock;
  give_back(data);
  if (code != kFmOk) return code;
  if (block.key_number != current_key().number || (level != kAnyLevel && block.level != level)) {
    return kBadPathBlock;
  }
  return kFmOk;
}

FmResultCode store_index(uint32_t number, const IndexBlock& block) {
  Block bytes;
  if (FmResultCode code = vxkf::encode_index_block(block, current_key().layout, file_state().header.block_length, bytes);
      code != kFmOk) {
    return code;
  }
  uint8_t* data = nullptr;
  if (FmResultCode code = new_block(number, data); code != kFmOk) return code;
  std::copy(bytes.begin(), bytes.end(), data);
  return give_back_modified(data, index_write_mode());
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

FmResultCode descend(uint8_t mode, std::span<const uint8_t> value, Found& found) {
  SearchPath& path = current_key().path;
  path = SearchPath{};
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
    IndexBlock block;
    if (FmResultCode code = load_index(number, static_cast<uint8_t>(levels - 1 - depth), block); code != kFmOk) {
      return code;
    }
    uint8_t result = kValueAbove;
    uint32_t position = search_block(block, in_block, value, result);
    if (block.level != 0) {
      if (result == kValueAbove) {
        // Only a value of all 0xFF bytes searched for strictly greater
        // passes the rightmost separator; it leads to the rightmost leaf,
        // where nothing is greater.
        if (block.next != 0 || block.entries.empty() || compare_entry(block.entries.back(), value) != kValueEqual) {
          return kBadPathBlock;
        }
        position = static_cast<uint32_t>(block.entries.size() - 1);
      }
      if (position > 0) {
        remembered = depth;
        remembered_previous = position - 1;
      }
      number = block.entries[position].block;
      continue;
    }
    found.leaf = number;
    found.position = position;
    found.result = result;
    found.block = std::move(block);
    if (mode != kMaskLess && mode != kMaskLessOrEqual) return kFmOk;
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
    IndexBlock upper;
    uint32_t upper_level = levels - 1 - *remembered;
    if (load_index(path.blocks[*remembered], static_cast<uint8_t>(upper_level), upper) != kFmOk) return kBadPathBlock;
    uint32_t child = upper.entries[remembered_previous].block;
    FmResultCode code = rightmost_leaf_below(child, upper_level - 1, *remembered + 1, found);
    found.result = kValueAbove;
    return code;
  }
}

FmResultCode next_leaf_entry(Found& found) {
  if (found.position + 1 < found.block.entries.size()) {
    ++found.position;
    return kFmOk;
  }
  uint32_t next = found.block.next;
  if (next == 0) return kEndOfFile;
  IndexBlock block;
  if (load_index(next, 0, block) != kFmOk || block.entries.empty()) return kBadNextLeaf;
  found.leaf = next;
  found.block = std::move(block);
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
    path = SearchPath{};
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
