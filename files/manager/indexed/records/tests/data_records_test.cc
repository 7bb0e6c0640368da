#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

// A device full at byte `device_end` of the file (nothing is written).
uint64_t device_end = 0;
int32_t filling_write(OsHandle, const void*, uint32_t count, uint32_t* done, void*) {
  uint64_t position = current_os_file()->cached_position;
  *done = static_cast<uint32_t>(std::min<uint64_t>(count, position < device_end ? device_end - position : 0));
  if (*done == count) return 1;
  set_os_last_error(28);
  return 0;
}

class DataRecordsTest : public IndexedFileTest {
 protected:
  void SetUp() override {
    IndexedFileTest::SetUp();
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, false}};
    spec.block_length = 4096;
    spec.max_record = 200;
    spec.growth = 8;
    ASSERT_EQ(create(spec), kFmOk);
  }
  vxkf::DataBlock data_block(uint32_t number) {
    uint8_t* data = nullptr;
    vxkf::DataBlock block;
    EXPECT_EQ(read_block(number, data), kFmOk);
    EXPECT_EQ(vxkf::decode_data_block(std::span<const uint8_t>(data, 4096), 0, block), kFmOk);
    give_back(data);
    return block;
  }
  RecordAddress store(const std::string& record) {
    RecordAddress address;
    EXPECT_EQ(store_record(bytes_of(record), {}, std::nullopt, address), kFmOk);
    return address;
  }
};

TEST_F(DataRecordsTest, FirstRecordHeadsTheFreeSpaceChain) {
  uint32_t free_head = file_state().header.free_block_head;
  RecordAddress address = store("0001 first");
  EXPECT_EQ(address.block, free_head);
  EXPECT_EQ(address.slot, 1);
  EXPECT_EQ(file_state().header.data_free_head, address.block);
  vxkf::DataBlock block = data_block(address.block);
  EXPECT_TRUE(block.on_free_chain);
  ASSERT_EQ(block.entries.size(), 1u);
  EXPECT_EQ(text_of(block.entries[0].stored), "0001 first");
  EXPECT_EQ(file_state().header.record_count, 1u);
}

TEST_F(DataRecordsTest, SlotsAreReusedAndABlockHoldsAtMost255Records) {
  std::vector<RecordAddress> addresses;
  for (int i = 0; i < 256; ++i) addresses.push_back(store("r"));
  EXPECT_EQ(addresses[254].block, addresses[0].block);
  EXPECT_EQ(addresses[254].slot, 255);
  EXPECT_NE(addresses[255].block, addresses[0].block);  // bytes are left, slots are not
  EXPECT_EQ(data_block(addresses[0].block).entries.size(), 255u);
  EXPECT_FALSE(data_block(addresses[0].block).on_free_chain);
  // Deleting from the full block puts it back at the head of the chain; its
  // slot is the next one used.
  ASSERT_EQ(remove_record(addresses[9]), kFmOk);
  EXPECT_EQ(file_state().header.data_free_head, addresses[0].block);
  RecordAddress again = store("again");
  EXPECT_EQ(again.block, addresses[0].block);
  EXPECT_EQ(again.slot, 10);
  vxkf::DataEntry entry;
  EXPECT_EQ(locate_record({addresses[0].block, 10}, entry), kFmOk);
  EXPECT_EQ(text_of(entry.stored), "again");
  ASSERT_EQ(remove_record({addresses[0].block, 10}), kFmOk);
  EXPECT_EQ(locate_record({addresses[0].block, 10}, entry), kRecordNotInBlock);
  file_state().lock_free_read = true;  // another process may have moved it
  EXPECT_EQ(locate_record({addresses[0].block, 10}, entry), kRecordMoved);
}

TEST_F(DataRecordsTest, PreferredPlaceIsKeptWhenTheRecordFits) {
  RecordAddress first = store("0001");
  store("0002");
  ASSERT_EQ(remove_record(first), kFmOk);
  RecordAddress address;
  ASSERT_EQ(store_record(bytes_of("0001 longer now"), {}, first, address), kFmOk);
  EXPECT_EQ(address.block, first.block);
  EXPECT_EQ(address.slot, first.slot);
}

// A file held by one process remembers where its last store left the chain
// head; every other change of the block in between must be seen.
TEST_F(DataRecordsTest, StoresIntoTheChainHeadGiveTheEncodersBytesAroundOtherChanges) {
  current_file().file->flags |= kFileExclusiveOpen;
  std::map<uint8_t, std::string> model;  // the chain head's records by slot
  uint32_t number = 0;
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    vxkf::DataBlock expected;
    expected.on_free_chain = true;
    for (const auto& [slot, record] : model) {
      vxkf::DataEntry entry;
      entry.slot = slot;
      entry.stored = bytes_of(record);
      expected.entries.push_back(entry);
    }
    vxkf::Block encoded;
    ASSERT_EQ(vxkf::encode_data_block(expected, 4096, encoded), kFmOk);
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk);
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), data));
    give_back(data);
  };
  auto add = [&](const std::string& record) {
    uint8_t slot = 1;
    while (model.count(slot) != 0) ++slot;
    RecordAddress address = store(record);
    if (number == 0) number = address.block;
    EXPECT_EQ(address.block, number);
    EXPECT_EQ(address.slot, slot) << record;
    model[slot] = record;
    return slot;
  };
  for (const char* record : {"0001 a", "0002 bb", "0003 ccc", "0004 dddd", "0005 e"}) add(record);
  check("in a row");
  ASSERT_EQ(remove_record({number, 3}), kFmOk);
  model.erase(3);
  add("0006 the gap");
  add("0007 behind");
  check("a removal's gap filled, then the end again");
  // A removal and a store of the same length leave the used length as it was.
  ASSERT_EQ(remove_record({number, 5}), kFmOk);
  model.erase(5);
  RecordAddress address;
  ASSERT_EQ(store_record(bytes_of("0005 x"), {}, RecordAddress{number, 5}, address), kFmOk);
  model[5] = "0005 x";
  uint8_t last = add("0008 end");
  check("a record put back in its place");
  ASSERT_EQ(remove_record({number, last}), kFmOk);
  model.erase(last);
  add("0009 end");
  check("the last record removed and its slot taken again");
  // A gap, and a record as long put in a slot past the end: the used length
  // is as the last store left it, the free slot is not.
  ASSERT_EQ(remove_record({number, 2}), kFmOk);
  model.erase(2);
  ASSERT_EQ(store_record(bytes_of("0010 bb"), {}, RecordAddress{number, 20}, address), kFmOk);
  model[20] = "0010 bb";
  add("0011 gap");
  check("a slot past the end taken by a rewrite");
}

// A block's slot map goes on through removals from its bytes: every read
// after them finds exactly the records left, as a map made afresh would.
// A block whose slots do not ascend (written elsewhere) is mapped afresh.
TEST_F(DataRecordsTest, ReadsAfterRemovalsFindTheRecordsLeft) {
  std::map<uint8_t, std::string> left;
  uint32_t number = 0;
  for (int i = 1; i <= 20; ++i) {
    std::string record = std::to_string(1000 + i) + std::string(static_cast<size_t>(i % 7), 'x');
    RecordAddress address = store(record);
    number = address.block;
    ASSERT_EQ(address.slot, i);
    left[address.slot] = record;
  }
  auto expect_left = [&] {
    for (uint8_t slot = 1; slot <= 21; ++slot) {
      vxkf::DataEntry entry;
      FmResultCode code = locate_record({number, slot}, entry);
      if (left.contains(slot)) {
        EXPECT_EQ(code, kFmOk) << int{slot};
        EXPECT_EQ(text_of(entry.stored), left[slot]) << int{slot};
      } else {
        EXPECT_EQ(code, kRecordNotInBlock) << int{slot};
      }
    }
  };
  expect_left();  // the map is made
  for (uint8_t slot : {10, 1, 20, 11, 9, 2, 19, 3}) {
    SCOPED_TRACE(int{slot});
    ASSERT_EQ(remove_record({number, slot}), kFmOk);
    left.erase(slot);
    expect_left();
  }
  EXPECT_EQ(remove_record({number, 10}), kRecordNotInBlock);
  // Slots 3, 1, 2 in that order: the walk for 1 or 2 stops at 3, so only 3
  // is there; once it goes, 1 and 2 are.
  vxkf::DataBlock block;
  block.on_free_chain = true;
  for (uint8_t slot : {3, 1, 2}) {
    vxkf::DataEntry entry;
    entry.slot = slot;
    entry.stored = bytes_of("slot " + std::to_string(slot));
    block.entries.push_back(entry);
  }
  vxkf::Block bytes;
  ASSERT_EQ(vxkf::encode_data_block(block, 4096, bytes), kFmOk);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(number, data), kFmOk);
  std::copy(bytes.begin(), bytes.end(), data);
  ASSERT_EQ(give_back_modified(data, 0), kFmOk);
  left = {{3, "slot 3"}};
  expect_left();
  ASSERT_EQ(remove_record({number, 3}), kFmOk);
  left = {{1, "slot 1"}, {2, "slot 2"}};
  expect_left();
}

TEST_F(DataRecordsTest, LengthsAndAreas) {
  std::vector<uint8_t> stored;
  file_state().header.min_record = 4;
  EXPECT_EQ(accept_record(bytes_of("abc"), stored), kRecordTooShort);
  EXPECT_EQ(accept_record(std::vector<uint8_t>(201, 'x'), stored), kRecordTooLong);
  EXPECT_EQ(accept_record(bytes_of("abcd"), stored), kFmOk);
  // An entry of more than the block length minus 8 is refused before anything changes.
  RecordAddress address;
  std::vector<uint8_t> huge(4096 - 8 - 4 + 1, 'h');
  EXPECT_EQ(store_record(huge, {}, std::nullopt, address), kRecordBiggerThanBlock);
  EXPECT_EQ(file_state().header.record_count, 0u);
  huge.pop_back();
  EXPECT_EQ(store_record(huge, {}, std::nullopt, address), kFmOk);
  // A 100-byte record read into 80 bytes.
  vxkf::DataEntry entry;
  entry.stored.assign(100, 'x');
  std::vector<uint8_t> area(80);
  uint32_t length = 0;
  EXPECT_EQ(read_record_bytes(entry, area, length), vxkf::kRecordCut);
  EXPECT_EQ(length, 80u);
}

TEST_F(DataRecordsTest, FileGrowsByTheGrowthIncrement) {
  vxkf::IndexedFileHeader& header = file_state().header;
  header.block_count = 10;  // pretend: blocks 3-9 belong to something else
  uint32_t old_head = header.free_block_head, free = header.free_block_count;
  ASSERT_EQ(extend_file(1), kFmOk);
  EXPECT_EQ(header.block_count, 16u);
  EXPECT_EQ(header.free_block_count, free + 6);
  EXPECT_EQ(header.free_block_head, 10u);
  uint32_t number = 0;
  for (uint32_t expected = 10; expected < 16; ++expected) {
    ASSERT_EQ(take_free_block(number), kFmOk);
    EXPECT_EQ(number, expected);
  }
  EXPECT_EQ(header.free_block_head, old_head);
  // Reservations follow the trees' heights.
  EXPECT_EQ(blocks_to_reserve(Change::kWrite), 1u + 2);
  EXPECT_EQ(blocks_to_reserve(Change::kDelete), 0u);
  header.growth = 0;
  header.free_block_head = 0;
  header.free_block_count = 0;
  EXPECT_EQ(take_free_block(number), kNoGrowth);
  header.growth = 8;
  header.block_count = static_cast<uint32_t>(file_state().largest_size / 4096) - 2;
  EXPECT_EQ(extend_file(1), kFileAtLargestSize);
}

TEST_F(DataRecordsTest, GrowthReachesTheDiskAsFreeBlocksAndAFullDeviceKeepsWhatWasWritten) {
  vxkf::IndexedFileHeader& header = file_state().header;
  header.growth = 40;  // more blocks than one write of a run holds
  uint32_t old_head = header.free_block_head, old_count = header.block_count;
  ASSERT_EQ(extend_file(1), kFmOk);
  ASSERT_EQ(header.block_count, 40u);
  // The blocks on the disk, read afresh, are the free-block chain.
  drop_all_blocks();
  for (uint32_t number = old_count; number < 40; ++number) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk);
    std::vector<uint8_t> bytes(data, data + 4096);
    give_back(data);
    ASSERT_EQ(bytes, vxkf::encode_free_block(number + 1 < 40 ? number + 1 : old_head, 4096)) << number;
  }
  // Growth on a device with room for three more blocks: they are kept, the
  // last linked to the chain the file had.
  header.free_block_head = old_count;
  uint32_t free = header.free_block_count;
  device_end = 43 * 4096;
  current_file().file->os.calls.write_file = filling_write;
  ASSERT_EQ(extend_file(1), kFmOk);
  EXPECT_EQ(header.block_count, 43u);
  EXPECT_EQ(header.free_block_count, free + 3);
  EXPECT_EQ(header.free_block_head, 40u);
  uint32_t number = 0;
  for (uint32_t expected : {40u, 41u, 42u, old_count}) {
    ASSERT_EQ(take_free_block(number), kFmOk);
    EXPECT_EQ(number, expected);
  }
  // The block that found the device full is not left in the pool, where it
  // would fail every later flush.
  EXPECT_FALSE(block_cached(43));
  EXPECT_EQ(flush_blocks(kFlushWrite), kFmOk);
  device_end = 0;
  header.free_block_count = 0;
  header.free_block_head = 0;
  EXPECT_EQ(extend_file(1), kFmShortWrite);  // nothing written: the failure as it is
  EXPECT_EQ(header.block_count, 43u);
}

// A removal changes the block's bytes in place when they are in the
// encoder's form, and decodes and encodes the block otherwise: every case
// must leave the bytes the general way makes (decoded, entry dropped, on the
// free-space chain, encoded), a block in another form normalized by it.
TEST_F(IndexedFileTest, ARecordRemovedLeavesTheBytesOfDecodingAndEncodingTheBlock) {
  FileSpec spec;
  spec.keys = {{{{0, 4, false}}, false}, {{{4, 2, false}}, true}};  // one serial per record
  spec.block_length = 4096;
  spec.max_record = 64;
  ASSERT_EQ(create(spec), kFmOk);
  std::vector<RecordAddress> addresses;
  for (uint32_t i = 0; i < 255; ++i) {  // a full block leaves the chain
    RecordAddress address;
    std::string record = std::to_string(1000 + i) + "ab" + std::string(i % 3, 'x');
    const uint32_t serials[] = {i * 7};
    ASSERT_EQ(store_record(bytes_of(record), serials, std::nullopt, address), kFmOk);
    addresses.push_back(address);
  }
  uint32_t number = addresses[0].block;
  ASSERT_EQ(addresses[254].block, number);
  auto block_bytes = [&] {
    uint8_t* data = nullptr;
    EXPECT_EQ(read_block(number, data), kFmOk);
    vxkf::Block bytes(data, data + 4096);
    give_back(data);
    return bytes;
  };
  auto change_bytes = [&](uint32_t at, uint8_t value) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk);
    data[at] = value;
    ASSERT_EQ(give_back_modified(data, 0), kFmOk);
  };
  struct Case {
    const char* what;
    uint8_t slot;
    int changed_at;  // a byte set to 0x5A first, or -1
    FmResultCode result;
  };
  const Case cases[] = {
      {"first entry, block off the chain", 1, -1, kFmOk},
      {"middle entry, block on the chain", 128, -1, kFmOk},
      {"last entry", 255, -1, kFmOk},
      {"slot no longer there", 128, -1, kRecordNotInBlock},
      {"byte 0 set", 2, 0, kFmOk},
      {"another entry's first byte set", 200, vxkf::kDataBlockHeader, kFmOk},
      {"a byte past the used length set", 4, 4000, kFmOk},
      {"the block's last byte set", 5, 4095, kFmOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.changed_at >= 0) change_bytes(static_cast<uint32_t>(c.changed_at), 0x5A);
    vxkf::IndexedFileHeader& header = file_state().header;
    vxkf::DataBlock expected;
    ASSERT_EQ(vxkf::decode_data_block(block_bytes(), 1, expected), kFmOk);
    uint32_t chain_head = header.data_free_head, records = header.record_count;
    auto at = std::find_if(expected.entries.begin(), expected.entries.end(),
                           [&](const vxkf::DataEntry& entry) { return entry.slot == c.slot; });
    bool present = at != expected.entries.end();
    if (present) expected.entries.erase(at);
    if (!expected.on_free_chain) {
      expected.on_free_chain = true;
      expected.next = chain_head;
    }
    vxkf::Block encoded;
    ASSERT_EQ(vxkf::encode_data_block(expected, 4096, encoded), kFmOk);
    ASSERT_EQ(remove_record({number, c.slot}), c.result);
    if (!present) continue;
    EXPECT_EQ(block_bytes(), encoded);
    EXPECT_EQ(header.data_free_head, number);
    EXPECT_EQ(header.record_count, records - 1);
  }
}

TEST_F(IndexedFileTest, CompressedRecordsAreStoredShortAndReadBackWhole) {
  FileSpec spec;
  spec.keys = {{{{0, 6, false}}, false}, {{{30, 5, false}}, true}};
  spec.compressed_records = true;
  spec.max_record = 120;
  ASSERT_EQ(create(spec), kFmOk);
  std::vector<std::string> records;
  for (int i = 0; i < 300; ++i) {
    char key[7];
    std::snprintf(key, sizeof key, "%06d", i);
    std::string record = std::string(key) + std::string(24, ' ') + (i % 2 ? "00000" : "ABCDE") + std::string(60, '0') +
                         std::string(i % 25, 'z');
    records.push_back(record);
    ASSERT_EQ(write(record), kFmOk);
  }
  RecordAddress address;
  vxkf::DataEntry entry;
  ASSERT_EQ(find("000007", address, entry), kFmOk);
  EXPECT_LT(entry.stored.size(), 40u);
  EXPECT_EQ(record_of(entry), records[7]);
  EXPECT_EQ(scan(0), records);
  expect_sound();
  ASSERT_EQ(reopen(), kFmOk);
  EXPECT_EQ(scan(0), records);
}

}  // namespace
}  // namespace filekeeper::indexed
