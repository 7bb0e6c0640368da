// Damaged blocks: every structure fault the engine detects is answered with
// its own code, and the verifier reports what is wrong.
#include <gtest/gtest.h>

#include <functional>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

class IndexDamageTest : public IndexedFileTest {
 protected:
  void SetUp() override {
    IndexedFileTest::SetUp();
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, false}, {{{4, 2, false}}, true}};
    spec.block_length = 128;
    spec.compressed_keys = true;
    ASSERT_EQ(create(spec), kFmOk);
    for (int i = 0; i < 60; ++i) {
      char record[16];
      std::snprintf(record, sizeof record, "%04dg%d", i * 2, i % 3);
      ASSERT_EQ(write(record), kFmOk);
    }
    ASSERT_EQ(height(0), 2u);
    select_key(0);
    ASSERT_EQ(load_index(key_descriptor().root, 1, root_), kFmOk);
    ASSERT_GE(root_.entries.size(), 3u);
    RecordAddress address;
    vxkf::DataEntry entry;
    ASSERT_EQ(find("0000", address, entry), kFmOk);
    data_ = address;
  }
  // Changes the bytes of a block on its way through the pool.
  void poke(uint32_t number, const std::function<void(uint8_t*)>& change) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk);
    change(data);
    ASSERT_EQ(give_back_modified(data, 0), kFmOk);
  }
  void replace(uint32_t number, const Block& bytes) {
    poke(number, [&](uint8_t* data) { std::copy(bytes.begin(), bytes.end(), data); });
  }
  FmResultCode search(const char* key) {
    select_key(0);
    Found found;
    return descend(2, bytes_of(key), found);
  }
  uint32_t leaf(size_t i) const { return root_.entries[i].block; }

  IndexBlock root_;
  RecordAddress data_;
};

TEST_F(IndexDamageTest, SearchFaults) {
  // A leaf turned into a free block under the path.
  replace(leaf(0), vxkf::encode_free_block(0, 128));
  EXPECT_EQ(search("0000"), kBadPathBlock);
  EXPECT_NE(verify_file().problem, "");
}

TEST_F(IndexDamageTest, LeafEntryRunningPastTheUsedLength) {
  poke(leaf(1), [](uint8_t* data) { put_be16(data + 6, get_be16(data + 6) - 1); });
  select_key(0);
  Found found;
  EXPECT_EQ(descend(2, bytes_of(text_of(root_.entries[1].key).c_str()), found), vxkf::kIndexEntryPastEnd);
}

TEST_F(IndexDamageTest, SharedCountLongerThanTheKey) {
  // The second entry of a leaf: pointer (5 bytes) and serial-free key part.
  poke(leaf(0), [](uint8_t* data) {
    uint32_t first_entry = 10, first_size = 5 + 2 + data[10 + 6];
    data[first_entry + first_size + 5] = 9;
  });
  EXPECT_EQ(search("0000"), vxkf::kIndexKeyTooLong);
}

TEST_F(IndexDamageTest, RightLinkToABlockThatIsNotALeaf) {
  select_key(0);
  Found found;
  ASSERT_EQ(descend(2, bytes_of("0000"), found), kFmOk);
  IndexBlock first = found.block;
  first.next = data_.block;
  ASSERT_EQ(store_index(found.leaf, first), kFmOk);
  found.position = static_cast<uint32_t>(found.block.entries.size() - 1);
  found.block.next = data_.block;
  EXPECT_EQ(next_leaf_entry(found), kBadNextLeaf);
  EXPECT_NE(verify_file().problem, "");
}

TEST_F(IndexDamageTest, RightmostPathWithALink) {
  IndexBlock last;
  ASSERT_EQ(load_index(root_.entries.back().block, 0, last), kFmOk);
  last.next = leaf(0);
  ASSERT_EQ(store_index(root_.entries.back().block, last), kFmOk);
  EXPECT_EQ(read_highest_key(), kBadRightmostPath);
}

TEST_F(IndexDamageTest, ParentAndNeighbourFaults) {
  select_key(0);
  Found found;
  ASSERT_EQ(descend(2, bytes_of("0000"), found), kFmOk);
  SearchPath path = current_key().path;
  ASSERT_EQ(path.depth, 2u);
  // The parent no longer names the leaf.
  IndexBlock root = root_;
  root.entries[0].block = leaf(1);
  ASSERT_EQ(store_index(path.blocks[0], root), kFmOk);
  EXPECT_EQ(settle_block(1, found.leaf, found.block), kParentEntryMissing);
  // The block above the leaf is not an index block of the next level.
  current_key().path.blocks[0] = leaf(2);
  EXPECT_EQ(settle_block(1, found.leaf, found.block), kBadParent);
  // The neighbour an underfull leaf would share with is a data block.
  root = root_;
  root.entries[1].block = data_.block;
  current_key().path = path;
  ASSERT_EQ(store_index(path.blocks[0], root), kFmOk);
  IndexBlock underfull = found.block;
  underfull.entries.resize(1);
  EXPECT_EQ(settle_block(1, found.leaf, underfull), kBadNeighbour);
  // A root above the leaves left without entries.
  IndexBlock empty_root;
  empty_root.level = 1;
  EXPECT_EQ(settle_block(0, path.blocks[0], empty_root), kRootTooShort);
}

TEST_F(IndexDamageTest, EntriesThatAreMissingOrAlreadyThere) {
  select_key(0);
  EXPECT_EQ(delete_key_entry(bytes_of("0001"), data_, 0), kEntryToRemoveMissing);
  EXPECT_EQ(delete_key_entry(bytes_of("0000"), {data_.block, 99}, 0), kEntryToRemoveMissing);
  select_key(1);
  bool met = false;
  EXPECT_EQ(insert_key_entry(bytes_of("g0"), data_, 3, met), kDuplicateSerial);  // record 3's serial
}

TEST_F(IndexDamageTest, DataAndFreeChainFaults) {
  vxkf::IndexedFileHeader& header = file_state().header;
  RecordAddress address;
  // The free-space chain leads to an index block.
  uint32_t data_head = header.data_free_head;
  header.data_free_head = leaf(0);
  EXPECT_EQ(store_record(bytes_of("9999"), {{0}}, std::nullopt, address), kChainBlockNotData);
  header.data_free_head = data_head;
  // The free-block chain leads to a data block.
  uint32_t free_head = header.free_block_head;
  header.free_block_head = data_.block;
  uint32_t number = 0;
  EXPECT_EQ(take_free_block(number), vxkf::kBadFreeBlock);
  header.free_block_head = free_head;
  // Slots out of order in the block at the head of the free-space chain.
  vxkf::DataBlock block;
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(data_head, data), kFmOk);
  ASSERT_EQ(vxkf::decode_data_block(std::span<const uint8_t>(data, 128), 1, block), kFmOk);
  give_back(data);
  ASSERT_GE(block.entries.size(), 2u);
  block.entries[1].slot = block.entries[0].slot;
  Block bytes;
  ASSERT_EQ(vxkf::encode_data_block(block, 128, bytes), kFmOk);
  replace(data_head, bytes);
  EXPECT_EQ(store_record(bytes_of("9999"), {{0}}, std::nullopt, address), kSlotsOutOfOrder);
  EXPECT_EQ(verify_file().result, kSlotsOutOfOrder);
  // A record entry running past the used length.
  poke(data_.block, [](uint8_t* data) { put_be16(data + 6, get_be16(data + 6) - 1); });
  EXPECT_EQ(remove_record(data_), vxkf::kDataEntryPastEnd);
}

TEST_F(IndexDamageTest, VerifierFindsASeparatorThatIsNotTheHighKey) {
  expect_sound();
  select_key(0);
  IndexBlock root = root_;
  root.entries[0].key = bytes_of("0001");
  ASSERT_EQ(store_index(key_descriptor().root, root), kFmOk);
  EXPECT_NE(verify_file().problem.find("separator"), std::string::npos);
}

}  // namespace
}  // namespace filekeeper::indexed
