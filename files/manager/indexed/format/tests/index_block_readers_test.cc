// Every faster reader of index blocks against the plain walk of the
// entries (decode_index_block): the view decoders, checked and trusted, and
// the search of a leaf in place. The blocks are the encoder's, for a table
// of layouts, and the same blocks damaged at random (a byte changed, a
// shared or stored count moved, the used length moved, a byte put in), all
// from fixed seeds. What the encoder's form is, is answered by the encoder
// itself: bytes are in its form when encoding their entries again gives
// them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

using Bytes = std::vector<uint8_t>;

struct Case {
  IndexLayout layout;
  uint8_t level;
};

// Short keys (the vector path, up to 16 bytes) and long, leaves and upper
// levels, with and without duplicates and front compression, pad space or 0.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (uint8_t length : {1, 5, 8, 16, 17, 40}) {
    for (bool front : {true, false}) {
      for (bool duplicates : {false, true}) {
        for (uint8_t level : {0, 1}) {
          all.push_back({IndexLayout{length, duplicates, front, static_cast<uint8_t>(length % 2 ? ' ' : 0)}, level});
        }
      }
    }
  }
  return all;
}

// Keys of few letters and pad bytes, so that entries share prefixes and
// trailing pads as real keys do.
Bytes random_key(std::mt19937& random, const IndexLayout& layout) {
  const uint8_t letters[] = {'A', 'A', 'B', layout.pad_char, layout.pad_char, 'C'};
  Bytes key(layout.key_length);
  for (uint8_t& byte : key) byte = letters[random() % std::size(letters)];
  return key;
}

// A block of sorted random entries as the encoder writes it.
Block encoded_block(std::mt19937& random, const Case& c, uint32_t block_length) {
  IndexBlock index;
  index.key_number = 2;
  index.level = c.level;
  index.next = random() % 5000;
  uint32_t count = random() % 60;
  for (uint32_t i = 0; i < count; ++i) {
    index.entries.push_back({static_cast<uint32_t>(random() % 100000),
                             static_cast<uint8_t>(c.level == 0 ? random() % 256 : 0),
                             c.layout.duplicates ? static_cast<uint32_t>(random()) : 0,
                             random_key(random, c.layout)});
  }
  std::sort(index.entries.begin(), index.entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return std::tie(a.key, a.serial) < std::tie(b.key, b.serial);
  });
  Block bytes;
  while (encode_index_block(index, c.layout, block_length, bytes) != kFmOk) index.entries.pop_back();
  return bytes;
}

// The same bytes damaged in one of the ways a torn or foreign block is.
Block damaged(std::mt19937& random, Block bytes, const Case& c) {
  uint32_t used = get_be16(bytes.data() + 6);
  uint32_t pointer = (c.level == 0 ? 5 : 4) + (c.layout.duplicates ? 4 : 0);
  switch (random() % 4) {
    case 0:  // a byte of the header or the entries changed
      bytes[random() % std::min<size_t>(used + 4, bytes.size())] = static_cast<uint8_t>(random());
      break;
    case 1: {  // a count of the first entries moved, or a key byte changed
      uint32_t at = kIndexBlockHeader + pointer + random() % 3;
      if (at < bytes.size()) bytes[at] = static_cast<uint8_t>(bytes[at] + (random() % 2 ? 1 : -1));
      break;
    }
    case 2:  // the used length moved
      put_be16(bytes.data() + 6, static_cast<uint32_t>(used + random() % 9 - 4));
      break;
    default:  // a byte put in among the entries
      bytes.insert(bytes.begin() + kIndexBlockHeader + random() % (used - kIndexBlockHeader + 1),
                   static_cast<uint8_t>(random()));
      bytes.pop_back();
      break;
  }
  return bytes;
}

// Whether the bytes are the encoder's own form: their entries encoded
// again give them back (the block type aside, which no reader checks).
bool in_encoder_form(const Block& bytes, const IndexBlock& decoded, const IndexLayout& layout) {
  Block again;
  if (encode_index_block(decoded, layout, static_cast<uint32_t>(bytes.size()), again) != kFmOk) return false;
  again[1] = bytes[1];
  return again == bytes;
}

void expect_view_holds(const IndexView& view, const IndexBlock& decoded) {
  ASSERT_EQ(view.count, decoded.entries.size());
  for (uint32_t i = 0; i < view.count; ++i) {
    const IndexEntry& entry = decoded.entries[i];
    EXPECT_EQ(Bytes(view.key(i).begin(), view.key(i).end()), entry.key) << "entry " << i;
    EXPECT_EQ(view.blocks[i], entry.block);
    EXPECT_EQ(view.slots[i], entry.slot);
    EXPECT_EQ(view.serials[i], entry.serial);
  }
  EXPECT_EQ(view.key_number, decoded.key_number);
  EXPECT_EQ(view.next, decoded.next);
  EXPECT_EQ(view.level, decoded.level);
}

// The views read what the walk reads and answer its codes; the checked one
// finds the encoder's form exactly where the encoder does.
void expect_views_read_as_the_walk(const Block& bytes, const Case& c) {
  IndexBlock decoded;
  FmResultCode code = decode_index_block(bytes, c.layout, decoded);
  IndexView checked, trusted;
  ASSERT_EQ(decode_index_view(bytes, c.layout, checked), code);
  ASSERT_EQ(decode_index_view(bytes, c.layout, trusted, true), code);
  if (code != kFmOk) return;
  expect_view_holds(checked, decoded);
  expect_view_holds(trusted, decoded);
  EXPECT_TRUE(trusted.offsets == checked.offsets);
  EXPECT_EQ(checked.used, get_be16(bytes.data() + 6));
  EXPECT_EQ(checked.canonical, in_encoder_form(bytes, decoded, c.layout));
}

// Anchors made of a front-compressed leaf lead the search to the place the
// search of a leaf known whole finds.
uint32_t expect_anchored_search_as_the_known_whole(const Block& bytes, const Case& c, const Bytes& value, bool found,
                                                   const LeafPlace& split) {
  constexpr uint32_t kRoom = 80;
  LeafAnchor anchors[kRoom];
  std::vector<uint8_t> keys(size_t{kRoom} * c.layout.key_length);
  uint32_t used = 0;
  uint32_t count = anchor_leaf(bytes, 2, c.layout, anchors, keys.data(), kRoom, used);
  if (count == 0) return 0;
  EXPECT_EQ(used, get_be16(bytes.data() + 6));
  LeafPlace from;
  bool anchored = search_leaf_from_anchors(bytes, 2, c.layout, LeafAnchors{anchors, keys.data(), count, used},
                                           value.data(), from);
  EXPECT_EQ(anchored, found);
  if (anchored && found) {
    EXPECT_EQ(from.position, split.position);
    EXPECT_EQ(from.equal, split.equal);
    EXPECT_EQ(from.block, split.block);
    EXPECT_EQ(from.slot, split.slot);
  }
  // Anchors of another used length lead nowhere.
  EXPECT_FALSE(search_leaf_from_anchors(bytes, 2, c.layout, LeafAnchors{anchors, keys.data(), count, used + 1},
                                        value.data(), from));
  return count;
}

// The leaf search finds the entry the general search finds (the first at
// or above the value, the keys being sorted), and declines just the blocks
// it leaves to the general search.
void expect_leaf_search_as_the_walk(std::mt19937& random, const Block& bytes, const Case& c) {
  IndexBlock decoded;
  bool decodes = decode_index_block(bytes, c.layout, decoded) == kFmOk;
  bool sorted = std::is_sorted(decoded.entries.begin(), decoded.entries.end(),
                               [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
  // A leaf entry without duplicates: block, slot, then the shared count.
  bool first_shares = c.layout.front_compressed && !decoded.entries.empty() && bytes[kIndexBlockHeader + 5] != 0;
  bool searchable = decodes && bytes[0] == 2 && bytes[1] == kIndexBlockType && decoded.level == 0 && !first_shares;
  std::vector<Bytes> values;
  for (int i = 0; i < 6; ++i) values.push_back(random_key(random, c.layout));
  if (!decoded.entries.empty()) values.push_back(decoded.entries[random() % decoded.entries.size()].key);
  values.push_back(Bytes(c.layout.key_length, 0xFF));
  values.push_back(Bytes(c.layout.key_length, 0x00));
  for (const Bytes& value : values) {
    LeafPlace place;
    bool answered = search_leaf_in_place(bytes, 2, c.layout, value.data(), place);
    // The same search with the entries behind the place checked apart.
    LeafPlace split;
    bool found = search_leaf_in_place(bytes, 2, c.layout, value.data(), split, true);
    EXPECT_EQ(found && leaf_whole_behind(bytes, c.layout, split), answered);
    if (answered) {
      EXPECT_EQ(split.position, place.position);
    }
    expect_anchored_search_as_the_known_whole(bytes, c, value, found, split);
    if (!decodes || !sorted) {
      EXPECT_TRUE(!answered || searchable);
      continue;
    }
    auto at = std::lower_bound(decoded.entries.begin(), decoded.entries.end(), value,
                               [](const IndexEntry& entry, const Bytes& v) { return entry.key < v; });
    EXPECT_EQ(answered, searchable && at != decoded.entries.end());
    if (!answered || at == decoded.entries.end()) continue;
    EXPECT_EQ(place.position, static_cast<uint32_t>(at - decoded.entries.begin()));
    EXPECT_EQ(place.equal, at->key == value);
    EXPECT_EQ(place.block, at->block);
    EXPECT_EQ(place.slot, at->slot);
  }
}

TEST(IndexBlockReadersTest, ViewsReadWhatThePlainWalkReads) {
  std::mt19937 random(1907);
  for (const Case& c : cases()) {
    SCOPED_TRACE(::testing::Message() << "key " << int{c.layout.key_length} << " front " << c.layout.front_compressed
                                      << " duplicates " << c.layout.duplicates << " level " << int{c.level});
    for (int round = 0; round < 12; ++round) {
      // A roomy block, and one the entries fill to the last byte.
      Block bytes = encoded_block(random, c, round % 2 ? 512 : 160 + random() % 200);
      if (round % 3 == 0) bytes.resize(get_be16(bytes.data() + 6));
      expect_views_read_as_the_walk(bytes, c);
      for (int i = 0; i < 8; ++i) expect_views_read_as_the_walk(damaged(random, bytes, c), c);
    }
  }
}

TEST(IndexBlockReadersTest, LeavesSearchedInPlaceFindWhatTheGeneralSearchFinds) {
  std::mt19937 random(2203);
  for (const Case& c : cases()) {
    if (c.layout.duplicates || c.level != 0) continue;
    SCOPED_TRACE(::testing::Message() << "key " << int{c.layout.key_length} << " front " << c.layout.front_compressed);
    for (int round = 0; round < 12; ++round) {
      Block bytes = encoded_block(random, c, round % 2 ? 512 : 160 + random() % 200);
      if (round % 3 == 0) bytes.resize(get_be16(bytes.data() + 6));
      expect_leaf_search_as_the_walk(random, bytes, c);
      // A leaf of ascending keys as the encoder writes it is anchored.
      IndexBlock decoded;
      ASSERT_EQ(decode_index_block(bytes, c.layout, decoded), kFmOk);
      bool ascending = std::adjacent_find(decoded.entries.begin(), decoded.entries.end(),
                                          [](const IndexEntry& a, const IndexEntry& b) { return a.key >= b.key; }) ==
                       decoded.entries.end();
      if (c.layout.front_compressed && ascending && !decoded.entries.empty()) {
        LeafPlace place;
        Bytes low(c.layout.key_length, 0);
        bool found = search_leaf_in_place(bytes, 2, c.layout, low.data(), place, true);
        EXPECT_NE(expect_anchored_search_as_the_known_whole(bytes, c, low, found, place), 0u);
      }
      for (int i = 0; i < 8; ++i) expect_leaf_search_as_the_walk(random, damaged(random, bytes, c), c);
    }
  }
  // Another key's leaf, a block above the leaves and a key with duplicates
  // are left to the general search.
  Case leaf{IndexLayout{8, false, true, ' '}, 0};
  Block bytes = encoded_block(random, leaf, 512);
  Bytes low(8, 0);
  LeafPlace place;
  EXPECT_FALSE(search_leaf_in_place(bytes, 3, leaf.layout, low.data(), place));
  Block upper = bytes;
  upper[9] = 1;
  EXPECT_FALSE(search_leaf_in_place(upper, 2, leaf.layout, low.data(), place));
  EXPECT_FALSE(search_leaf_in_place(bytes, 2, IndexLayout{8, true, true, ' '}, low.data(), place));
}

}  // namespace
}  // namespace filekeeper::vxkf
