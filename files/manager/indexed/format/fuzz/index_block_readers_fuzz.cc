// libFuzzer target of the readers of index blocks: the input's first two
// bytes choose the key's layout and the level the block is read for, the
// rest is the block. The views, checked and trusted, must answer the plain
// walk's code and entries; the checked view must find the encoder's form
// exactly where encoding the entries again gives the bytes back; the leaf
// search may answer only for bytes the walk reads, and then the entry a
// search of the walk's sorted keys finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "files/manager/indexed/format/indexed_format.h"

namespace {

using namespace filekeeper;
using namespace filekeeper::vxkf;

void expect(bool holds) {
  if (!holds) std::abort();
}

void expect_view_holds(const IndexView& view, const IndexBlock& decoded) {
  expect(view.count == decoded.entries.size());
  for (uint32_t i = 0; i < view.count; ++i) {
    const IndexEntry& entry = decoded.entries[i];
    expect(std::equal(entry.key.begin(), entry.key.end(), view.key(i).begin()));
    expect(view.blocks[i] == entry.block && view.slots[i] == entry.slot && view.serials[i] == entry.serial);
  }
}

bool in_encoder_form(std::span<const uint8_t> bytes, const IndexBlock& decoded, const IndexLayout& layout) {
  Block again;
  if (encode_index_block(decoded, layout, static_cast<uint32_t>(bytes.size()), again) != kFmOk) return false;
  again[1] = bytes[1];
  return std::equal(again.begin(), again.end(), bytes.begin());
}

// Anchors are made only of leaves whose entries the walk reads in
// ascending order, and lead the search where the search of a leaf known
// whole goes.
void check_anchored_search(std::span<const uint8_t> block, const IndexLayout& layout,
                           const std::vector<uint8_t>& value, bool found, const LeafPlace& split) {
  std::vector<LeafAnchor> anchors(block.size() / (7 * kLeafAnchorStride) + 1);
  std::vector<uint8_t> keys(anchors.size() * layout.key_length);
  uint32_t used = 0;
  uint32_t count = anchor_leaf(block, block[0], layout, anchors.data(), keys.data(),
                               static_cast<uint32_t>(anchors.size()), used);
  if (count == 0) return;
  IndexBlock decoded;
  expect(decode_index_block(block, layout, decoded) == kFmOk && decoded.level == 0);
  for (size_t i = 1; i < decoded.entries.size(); ++i) expect(decoded.entries[i - 1].key < decoded.entries[i].key);
  LeafPlace from;
  bool anchored = search_leaf_from_anchors(block, block[0], layout, LeafAnchors{anchors.data(), keys.data(), count, used},
                                           value.data(), from);
  expect(anchored == found);
  if (anchored) expect(from.position == split.position && from.equal == split.equal && from.block == split.block);
}

void check_leaf_search(std::span<const uint8_t> block, const IndexLayout& layout, const IndexBlock& decoded,
                       bool decodes) {
  if (layout.duplicates) return;
  std::vector<uint8_t> value(layout.key_length, 0);
  // The value: the last bytes of the block, so that some equal a key.
  size_t take = std::min<size_t>(value.size(), block.size());
  std::memcpy(value.data(), block.data() + block.size() - take, take);
  LeafPlace place;
  bool answered = search_leaf_in_place(block, block[0], layout, value.data(), place);
  // The same search with the entries behind the place checked apart.
  LeafPlace split;
  bool found = search_leaf_in_place(block, block[0], layout, value.data(), split, true);
  expect((found && leaf_whole_behind(block, layout, split)) == answered);
  check_anchored_search(block, layout, value, found, split);
  if (!answered) return;
  expect(split.position == place.position);
  expect(decodes && decoded.level == 0 && block[1] == kIndexBlockType);
  auto by_key = [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; };
  if (!std::is_sorted(decoded.entries.begin(), decoded.entries.end(), by_key)) return;
  auto at = std::lower_bound(decoded.entries.begin(), decoded.entries.end(), value,
                             [](const IndexEntry& entry, const std::vector<uint8_t>& v) { return entry.key < v; });
  expect(at != decoded.entries.end());
  expect(place.position == static_cast<uint32_t>(at - decoded.entries.begin()));
  expect(place.equal == (at->key == value) && place.block == at->block && place.slot == at->slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 + kIndexBlockHeader) return 0;
  IndexLayout layout;
  layout.key_length = static_cast<uint8_t>(1 + data[0] % 64);
  layout.duplicates = (data[1] & 1) != 0;
  layout.front_compressed = (data[1] & 2) != 0;
  layout.pad_char = (data[1] & 4) != 0 ? 0 : ' ';
  std::span<const uint8_t> block(data + 2, size - 2);
  IndexBlock decoded;
  FmResultCode code = decode_index_block(block, layout, decoded);
  IndexView checked, trusted;
  expect(decode_index_view(block, layout, checked) == code);
  expect(decode_index_view(block, layout, trusted, true) == code);
  if (code == kFmOk) {
    expect_view_holds(checked, decoded);
    expect_view_holds(trusted, decoded);
    expect(trusted.offsets == checked.offsets);
    expect(checked.canonical == in_encoder_form(block, decoded, layout));
  }
  check_leaf_search(block, layout, decoded, code == kFmOk);
  return 0;
}
