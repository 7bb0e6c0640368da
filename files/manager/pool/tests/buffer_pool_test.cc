#include "files/manager/pool/buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/manager/library/cells.h"
#include "files/manager/tests/os_test_support.h"

namespace filekeeper {
namespace {

const int kDispatcher = 0;

// A write that the disk refuses.
int32_t failing_write(OsHandle, const void*, uint32_t, uint32_t* done, void*) {
  *done = 0;
  set_os_last_error(5);
  return 0;
}

// A write that only records the first byte of each block it is given.
std::string written_first_bytes;
int32_t recording_write(OsHandle, const void* buffer, uint32_t count, uint32_t* done, void*) {
  written_first_bytes += *static_cast<const char*>(buffer);
  *done = count;
  return 1;
}

class BufferPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_cells();
    os_initialize();
    current_file() = CurrentFile{};
  }
  void TearDown() override {
    while (FmFile* file = first_fm_file()) {
      current_file().file = file;
      drop_all_blocks();
      os_close(file->os);
      release_fm_file();
    }
    free_pool();
    os_finish();
  }
  // A file of `blocks` blocks of `block_length` bytes, block i filled with 'a' + i.
  FmFile* make_file(const std::string& name, uint32_t block_length, uint32_t blocks) {
    std::string contents;
    for (uint32_t i = 0; i < blocks; ++i) contents += std::string(block_length, static_cast<char>('a' + i));
    FmFile* file = open_blocks(name, block_length, contents);
    EXPECT_EQ(pool_geometry(1), kFmOk);
    return file;
  }
  // One block, without checking the pool's room for it.
  FmFile* make_file_unchecked(const std::string& name, uint32_t block_length) {
    FmFile* file = open_blocks(name, block_length, std::string(block_length, 'a'));
    pool_geometry(1);
    return file;
  }
  // `contents` written as the file `name`, opened as a file of blocks of
  // `block_length` bytes.
  FmFile* open_blocks(const std::string& name, uint32_t block_length, const std::string& contents) {
    scratch_.write(name, contents);
    OsFile os = os_file_for(scratch_.path(name), kAccessInputOutput | kShareAll);
    EXPECT_EQ(os_open_existing(os), kFmOk);
    EXPECT_EQ(create_fm_file(os, 0, &kDispatcher, kOrgRelative), kFmOk);
    FmFile* file = current_file().file;
    file->block_length = block_length;
    file->flags |= kFileRecordNumbered;
    return file;
  }
  // Reads the blocks `from` to `to` - 1 of `file` in turn and gives each
  // back, so that they become the newest of the use list in that order.
  void read_in_turn(FmFile* file, uint32_t from, uint32_t to) {
    current_file().file = file;
    for (uint32_t block = from; block < to; ++block) {
      uint8_t* data = nullptr;
      ASSERT_EQ(read_block(block, data), kFmOk) << block;
      EXPECT_EQ(data[0], static_cast<uint8_t>('a' + block));
      give_back(data);
    }
  }
  std::string on_disk(const std::string& name, size_t most = 4096) {
    std::FILE* f = std::fopen(scratch_.path(name).c_str(), "rb");
    std::string data(most, 0);
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    return data;
  }
  ScratchFolder scratch_;
};

TEST_F(BufferPoolTest, PoolSizesAndBlockPlacement) {
  ASSERT_EQ(build_pool(0), kFmOk);  // the default 256,000 bytes
  EXPECT_EQ(pool_units(), 3u * 128 + 117);
  EXPECT_EQ(far_cell_count(), 4u);
  free_pool();
  EXPECT_EQ(far_cell_count(), 0u);
  ASSERT_EQ(build_pool(300), kFmOk);  // at least 512
  EXPECT_EQ(pool_units(), 1u);
  free_pool();

  ASSERT_EQ(build_pool(65488), kFmOk);
  make_file("one.dat", 512, 2);
  uint8_t* small = nullptr;
  ASSERT_EQ(read_block(0, small), kFmOk);  // takes unit 0
  FmFile* big = make_file("big.dat", 1536, 2);
  EXPECT_EQ(big->block_mask, 3u);
  EXPECT_EQ(big->block_capacity, 31u + 1);  // 65,488 mod 2,048 holds one more block
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(1, data), kFmOk);
  EXPECT_EQ(unit_index_of(data), 4u);  // a 3-unit block on a 4-unit boundary
  EXPECT_EQ(data[0], 'b');
  EXPECT_EQ(pool_geometry(33), kFmNoMemoryForOpen);
  uint8_t* again = nullptr;
  EXPECT_EQ(read_block(1, again), kFmNoBuffer);  // held by its reader
  give_back(data);
  ASSERT_EQ(read_block(1, again), kFmOk);
  EXPECT_EQ(again, data);
  give_back(again);
}

// A pool of 4 MB and more lies in mappings of its own (large pages), not in
// cells: every block keeps its own bytes through evictions and changes,
// as in a pool of cells.
TEST_F(BufferPoolTest, ALargePoolInItsOwnMappingKeepsEveryBlockApart) {
  ASSERT_EQ(build_pool(4u << 20), kFmOk);
  EXPECT_EQ(far_cell_count(), 0u);
  constexpr uint32_t kLength = 4096;
  uint32_t blocks = (4u << 20) / kLength + 40;  // more than the pool holds
  std::string contents;
  for (uint32_t i = 0; i < blocks; ++i) {
    std::string block(kLength, static_cast<char>('a' + i % 26));
    std::memcpy(block.data(), &i, sizeof i);
    contents += block;
  }
  open_blocks("large.dat", kLength, contents);
  ASSERT_EQ(pool_geometry(1), kFmOk);
  auto check = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
      uint8_t* data = nullptr;
      ASSERT_EQ(read_block(i, data), kFmOk) << i;
      uint32_t number = 0;
      std::memcpy(&number, data, sizeof number);
      ASSERT_EQ(number, i);
      ASSERT_EQ(data[kLength - 1], static_cast<uint8_t>('a' + i % 26)) << i;
      if (i % 3 == 0) {
        data[kLength - 1] = 'Z';
        ASSERT_EQ(give_back_modified(data, 0), kFmOk);
      } else {
        give_back(data);
      }
    }
  };
  check(0, blocks);  // the first blocks are evicted, the changed ones written
  ASSERT_EQ(flush_blocks(kFlushWrite), kFmOk);
  std::string written = on_disk("large.dat", contents.size());
  for (uint32_t i = 0; i < blocks; ++i) {
    ASSERT_EQ(written[size_t{i} * kLength + kLength - 1], i % 3 == 0 ? 'Z' : static_cast<char>('a' + i % 26)) << i;
  }
  free_pool();
  EXPECT_FALSE(pool_built());
}

// Blocks held together in a large pool, in full chunks and the partial last
// one, are each found from their address when given back out of order, and
// an address inside a block or beyond a chunk's bytes is none of them.
TEST_F(BufferPoolTest, ALargePoolFindsEveryHeldBlockFromItsAddress) {
  constexpr uint32_t kPoolBytes = (4u << 20) + 3 * 4096;  // the last chunk partial
  ASSERT_EQ(build_pool(kPoolBytes), kFmOk);
  constexpr uint32_t kLength = 4096;
  uint32_t blocks = kPoolBytes / kLength;
  std::string contents;
  for (uint32_t i = 0; i < blocks; ++i) contents += std::string(kLength, static_cast<char>('a' + i % 26));
  FmFile* file = open_blocks("held.dat", kLength, contents);
  ASSERT_EQ(pool_geometry(1), kFmOk);
  std::vector<uint8_t*> held;
  for (uint32_t i = 0; i < blocks && i < file->block_capacity; ++i) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(i, data), kFmOk) << i;
    held.push_back(data);
  }
  ASSERT_EQ(held.size(), 64u * 15 + 3);  // 15 in each full chunk, 3 in the last
  for (size_t i = 0; i < held.size(); ++i) {
    ASSERT_EQ(unit_index_of(held[i]) % 8, 0u) << i;
    ASSERT_EQ(unit_index_of(held[i] + 512), 0xFFFFFFFFu) << i;  // inside the block, not its start
    EXPECT_FALSE(block_changed(held[i])) << i;
  }
  EXPECT_EQ(unit_index_of(held.front() - 4096), 0xFFFFFFFFu);
  for (size_t i = 0; i < held.size(); i += 2) {
    held[i][0] = 'Z';
    ASSERT_EQ(give_back_modified(held[i], 0), kFmOk) << i;
  }
  for (size_t i = held.size(); i-- > 0;) {
    if (i % 2 == 1) give_back(held[i]);
  }
  for (uint32_t i = 0; i < held.size(); ++i) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(i, data), kFmOk) << i;
    ASSERT_EQ(data, held[i]) << i;  // still cached where it was
    EXPECT_EQ(data[0], i % 2 == 0 ? 'Z' : static_cast<char>('a' + i % 26)) << i;
    EXPECT_EQ(block_changed(data), i % 2 == 0) << i;
    give_back(data);
  }
  EXPECT_EQ(unit_index_of(held.front()), 0xFFFFFFFFu);  // given back: no block in use there
  free_pool();
}

TEST_F(BufferPoolTest, TheLeastRecentlyUsedBlockMakesRoom) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("lru.dat", 512, 6);
  uint8_t* data = nullptr;
  for (uint32_t block : {0u, 1u, 2u, 3u, 0u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    give_back(data);
  }
  ASSERT_EQ(read_block(4, data), kFmOk);  // block 1 is now the oldest
  EXPECT_EQ(data[0], 'e');
  give_back(data);
  EXPECT_FALSE(block_cached(1));
  EXPECT_TRUE(block_cached(0));
  EXPECT_TRUE(block_cached(2));

  // A modified block is written back before its space is reused.
  ASSERT_EQ(read_block(2, data), kFmOk);
  std::memcpy(data, "MODIFIED", 8);
  current_file().file->flags |= kFileHeldExclusively;  // mode 1 then keeps it cached
  ASSERT_EQ(give_back_modified(data, 1), kFmOk);
  EXPECT_EQ(on_disk("lru.dat").substr(1024, 8), "cccccccc");
  for (uint32_t block : {3u, 0u, 4u, 5u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    give_back(data);
  }
  EXPECT_FALSE(block_cached(2));
  EXPECT_EQ(on_disk("lru.dat").substr(1024, 8), "MODIFIED");
}

// The order in which blocks were given back decides, not the order in
// which they were first read; a block in use is passed over.
TEST_F(BufferPoolTest, EvictionFollowsTheOrderOfGivingBack) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("order.dat", 512, 6);
  uint8_t* held[4] = {};
  for (uint32_t block = 0; block < 4; ++block) ASSERT_EQ(read_block(block, held[block]), kFmOk);
  for (uint32_t block : {1u, 3u, 0u, 2u}) give_back(held[block]);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(1, data), kFmOk);
  give_back(data);  // oldest first now: 3, 0, 2, 1
  ASSERT_EQ(read_block(3, held[3]), kFmOk);
  ASSERT_EQ(read_block(4, data), kFmOk);  // 3 is in use: 0 goes
  give_back(data);
  give_back(held[3]);  // now 2, 1, 4, 3
  EXPECT_FALSE(block_cached(0));
  for (uint32_t block : {1u, 2u, 3u, 4u}) EXPECT_TRUE(block_cached(block)) << block;
  ASSERT_EQ(read_block(5, data), kFmOk);
  give_back(data);
  EXPECT_FALSE(block_cached(2));
  for (uint32_t block : {1u, 3u, 4u, 5u}) EXPECT_TRUE(block_cached(block)) << block;
}

// Blocks written new by the file's growth count as given back when written.
TEST_F(BufferPoolTest, BlocksWrittenNewAreNewerThanTheBlocksGivenBackBefore) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("grown.dat", 512, 6);
  for (uint32_t block = 0; block < 3; ++block) {
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(block, data), kFmOk);
    give_back(data);
  }
  std::string fresh(512, 'z');
  ASSERT_EQ(write_new_blocks(3, 1, reinterpret_cast<const uint8_t*>(fresh.data())), kFmOk);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(4, data), kFmOk);  // the first eviction: 0 is the oldest
  give_back(data);
  EXPECT_FALSE(block_cached(0));
  for (uint32_t block : {1u, 2u, 3u, 4u}) EXPECT_TRUE(block_cached(block)) << block;
}

TEST_F(BufferPoolTest, MissesInAPoolWithPiecesTooSmallForABlock) {
  // Two chunks of 15 blocks of 4,096 bytes and a 6-unit piece each, with
  // blocks of 512 bytes and of 1,536 bytes of other files mixed in: every
  // miss evicts the oldest block, and what is read is always right.
  ASSERT_EQ(build_pool(2 * kChunkSize), kFmOk);
  FmFile* small = make_file("small.dat", 512, 3);
  FmFile* odd = make_file("odd.dat", 1536, 3);
  FmFile* big = make_file("big.dat", 4096, 20);
  EXPECT_EQ(big->block_capacity, 30u);
  for (uint32_t round = 0; round < 200; ++round) {
    current_file().file = round % 7 == 0 ? small : round % 11 == 0 ? odd : big;
    uint32_t number = round % 7 == 0 ? round % 3 : round % 11 == 0 ? round % 3 : round * 7 % 20;
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk) << round;
    EXPECT_EQ(data[0], 'a' + number) << round;
    EXPECT_EQ(data[current_file().file->block_length - 1], 'a' + number) << round;
    give_back(data);
    EXPECT_TRUE(block_cached(number));
  }
}

TEST_F(BufferPoolTest, AnExactFitTakesTheFirstExtentOfItsLengthTheFreeListMeets) {
  // One chunk filled with 127 blocks of 512 bytes (its last, partial unit of
  // 464 bytes stays free), then blocks 5 and 2 dropped in that order: a new
  // 512-byte block takes unit 5, the first exact fit of the free list, not
  // the lower unit 2 nor the partial unit, which is too short.
  ASSERT_EQ(build_pool(kChunkSize), kFmOk);
  make_file("full.dat", 512, 127);
  uint8_t* data = nullptr;
  for (uint32_t block = 0; block < 127; ++block) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    EXPECT_EQ(unit_index_of(data), block);
    give_back(data);
  }
  for (uint32_t block : {5u, 2u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    drop_block(data);
  }
  make_file("other.dat", 512, 2);
  for (uint32_t expected_unit : {5u, 2u}) {
    ASSERT_EQ(read_block(expected_unit == 5 ? 0 : 1, data), kFmOk);
    EXPECT_EQ(unit_index_of(data), expected_unit);
    give_back(data);
  }
}

TEST_F(BufferPoolTest, TheEndPiecesOfFullChunksAreLeftToShorterBlocks) {
  // Three chunks filled with blocks of 1,024 bytes: 63 each, and 976 bytes
  // at each chunk's end. A block of 512 bytes goes into such a piece; the
  // next block of 1,024 bytes evicts the oldest.
  ASSERT_EQ(build_pool(3 * kChunkSize), kFmOk);
  FmFile* blocks = make_file("kilo.dat", 1024, 190);
  read_in_turn(blocks, 0, 189);
  for (uint32_t block = 0; block < 189; ++block) EXPECT_TRUE(block_cached(block)) << block;
  make_file("short.dat", 512, 1);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(0, data), kFmOk);
  EXPECT_EQ(unit_index_of(data), 126u);
  give_back(data);
  read_in_turn(blocks, 189, 190);
  EXPECT_FALSE(block_cached(0));
  for (uint32_t block = 1; block < 190; ++block) EXPECT_TRUE(block_cached(block)) << block;
}

TEST_F(BufferPoolTest, BlocksOfMixedLengthsDroppedAndReadAgainReadRight) {
  // Several chunks, blocks of four lengths read, dropped and read again in a
  // fixed pseudo-random order: free extents are made in the middle of
  // chunks, joined, split and taken by exact and first fits; every block
  // read holds its own bytes.
  ASSERT_EQ(build_pool(4 * kChunkSize), kFmOk);
  FmFile* files[] = {make_file("m512.dat", 512, 24), make_file("m1024.dat", 1024, 24),
                     make_file("m1536.dat", 1536, 24), make_file("m4096.dat", 4096, 24)};
  uint32_t state = 12345;
  for (uint32_t round = 0; round < 4000; ++round) {
    state = state * 1103515245 + 12345;
    current_file().file = files[(state >> 8) % 4];
    uint32_t number = (state >> 12) % 24;
    uint8_t* data = nullptr;
    ASSERT_EQ(read_block(number, data), kFmOk) << round;
    uint32_t length = current_file().file->block_length;
    ASSERT_EQ(data[0], 'a' + number) << round;
    ASSERT_EQ(data[length - 1], 'a' + number) << round;
    if ((state >> 20) % 3 == 0) drop_block(data);
    else give_back(data);
  }
}

TEST_F(BufferPoolTest, FreeExtentsAreJoinedForABlockOfAlmostAWholeChunk) {
  // A 1,536-byte block in units 0-2, a 512-byte one in unit 3; the first is
  // dropped. A block of 127 units cannot be placed while unit 3 is held;
  // once it is given back, eviction frees it and the free extents around it
  // are joined into the whole chunk.
  ASSERT_EQ(build_pool(kChunkSize), kFmOk);
  FmFile* small = make_file("small.dat", 512, 2);
  make_file("odd.dat", 1536, 2);
  uint8_t* odd_block = nullptr;
  ASSERT_EQ(read_block(0, odd_block), kFmOk);
  current_file().file = small;
  uint8_t* small_block = nullptr;
  ASSERT_EQ(read_block(0, small_block), kFmOk);
  drop_block(odd_block);
  FmFile* huge = make_file_unchecked("huge.dat", 65024);
  uint8_t* data = nullptr;
  EXPECT_EQ(read_block(0, data), kFmNoBuffer);  // held: the small block cannot be evicted
  give_back(small_block);
  current_file().file = huge;
  ASSERT_EQ(read_block(0, data), kFmOk);  // the whole chunk, after the small block went
  EXPECT_EQ(data[0], 'a');
  give_back(data);
}

TEST_F(BufferPoolTest, FailedWriteBacksAreReportedLater) {
  ASSERT_EQ(build_pool(2 * 512), kFmOk);
  FmFile* file = make_file("fail.dat", 512, 4);
  file->flags |= kFileHeldExclusively;
  file->os.calls.write_file = failing_write;
  uint8_t* data = nullptr;
  for (uint32_t block : {0u, 1u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    data[0] = 'X';
    ASSERT_EQ(give_back_modified(data, 1), kFmOk);  // kept, not written yet
  }
  // Every block is modified and cannot be written: the first walk skips
  // them, the second drops one, and the file remembers the loss.
  ASSERT_EQ(read_block(2, data), kFmOk);
  EXPECT_EQ(data[0], 'c');
  EXPECT_NE(file->flags & kFileWriteBackError, 0u);
  // No later success hides it: the next give back modified answers it once.
  FmResultCode stored = system_error_code(5);
  EXPECT_EQ(give_back_modified(data, 1), stored);
  EXPECT_EQ(file->flags & (kFileWriteBackError | kFileWriteBackReported), 0u);
  ASSERT_EQ(read_block(2, data), kFmOk);
  give_back(data);
  EXPECT_EQ(flush_blocks(kFlushWrite), stored);  // the remaining modified blocks fail now
}

TEST_F(BufferPoolTest, NewBlocksAreWrittenByFlush) {
  ASSERT_EQ(build_pool(8 * 512), kFmOk);
  make_file("new.dat", 512, 1);
  uint8_t* data = nullptr;
  ASSERT_EQ(new_block(1, data), kFmOk);
  std::memset(data, 'n', 512);
  give_back(data);
  EXPECT_EQ(on_disk("new.dat").size(), 512u);
  ASSERT_EQ(flush_blocks(kFlushWrite | kFlushCommit), kFmOk);
  EXPECT_EQ(on_disk("new.dat").size(), 1024u);
  EXPECT_EQ(on_disk("new.dat")[600], 'n');
  uint8_t* missing = nullptr;
  EXPECT_EQ(read_block(5, missing), kFmShortBlock);  // beyond the end of the file
  EXPECT_FALSE(block_cached(5));
  drop_all_blocks();
  EXPECT_FALSE(block_cached(1));
}

TEST_F(BufferPoolTest, FlushWritesTheModifiedBlocksNewestFirst) {
  ASSERT_EQ(build_pool(8 * 512), kFmOk);
  FmFile* file = make_file("order.dat", 512, 6);
  file->flags |= kFileHeldExclusively;  // mode 1 keeps modified blocks cached
  uint8_t* data = nullptr;
  auto touch = [&](uint32_t block, bool change) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    if (!change) return give_back(data);
    data[0] = static_cast<char>('A' + block);
    ASSERT_EQ(give_back_modified(data, 1), kFmOk);
  };
  // Reads of unchanged blocks between the changes, and a modified block read
  // again (which makes it the newest), must not upset the order.
  touch(2, true);
  touch(1, false);
  touch(0, true);
  touch(3, false);
  touch(4, true);
  touch(2, false);
  touch(1, false);
  written_first_bytes.clear();
  file->os.calls.write_file = recording_write;
  ASSERT_EQ(flush_blocks(kFlushWrite), kFmOk);
  EXPECT_EQ(written_first_bytes, "CEA");
}

// An attachment that counts its discards.
int discarded = 0;
struct CountedAttachment : BlockAttachment {
  void discard() override {
    ++discarded;
    delete this;
  }
};

TEST_F(BufferPoolTest, ABlockGivenBackChangedKeepsTheDecodingGivenWithIt) {
  ASSERT_EQ(build_pool(8 * 512), kFmOk);
  make_file("changed.dat", 512, 3);
  discarded = 0;
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(0, data), kFmOk);
  attach_to_block(data, new CountedAttachment);
  data[0] = 'X';
  auto* fresh = new CountedAttachment;
  ASSERT_EQ(give_back_changed(data, 1, fresh), kFmOk);
  EXPECT_EQ(discarded, 1);  // the old decoding went, the new one stays
  ASSERT_EQ(read_block(0, data), kFmOk);
  EXPECT_EQ(block_attachment(data), fresh);
  EXPECT_EQ(data[0], 'X');
  // A give-back that drops the block drops what came with it.
  ASSERT_EQ(give_back_changed(data, 3, new CountedAttachment), kFmOk);
  EXPECT_EQ(discarded, 3);
  EXPECT_FALSE(block_cached(0));
  EXPECT_EQ(on_disk("changed.dat")[0], 'X');
}

// A change where the block lies: the first byte set to the context's, the
// give-back as the test asks.
struct WhereItLies {
  char byte;
  GiveBack how;
  bool decline = false;
};
bool set_first_byte(void* context, uint8_t* data, BlockAttachment*, GiveBack& how) {
  auto& change = *static_cast<WhereItLies*>(context);
  if (change.decline) return false;
  data[0] = static_cast<uint8_t>(change.byte);
  how = change.how;
  return true;
}

TEST_F(BufferPoolTest, ABlockChangedWhereItLiesIsGivenBackAsAChangedOne) {
  ASSERT_EQ(build_pool(8 * 512), kFmOk);
  FmFile* file = make_file("where.dat", 512, 4);
  file->flags |= kFileHeldExclusively;  // mode 1 keeps modified blocks cached
  read_in_turn(file, 0, 3);
  discarded = 0;
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(1, data), kFmOk);
  auto* kept = new CountedAttachment;
  attach_to_block(data, kept);
  bool changed = true;
  WhereItLies change{'Y', {1, true, false}};
  EXPECT_EQ(change_cached_block(1, set_first_byte, &change, changed), kFmNoBuffer);  // in use
  EXPECT_FALSE(changed);
  give_back(data);
  EXPECT_EQ(change_cached_block(3, set_first_byte, &change, changed), kFmNotCached);
  EXPECT_FALSE(changed);
  change.decline = true;
  EXPECT_EQ(change_cached_block(1, set_first_byte, &change, changed), kFmOk);
  EXPECT_FALSE(changed);
  // Kept with its decoding, modified: the flush writes it.
  change.decline = false;
  ASSERT_EQ(change_cached_block(1, set_first_byte, &change, changed), kFmOk);
  EXPECT_TRUE(changed);
  EXPECT_EQ(discarded, 0);
  ASSERT_EQ(read_block(1, data), kFmOk);
  EXPECT_EQ(data[0], 'Y');
  EXPECT_EQ(block_attachment(data), kept);
  give_back(data);
  EXPECT_EQ(on_disk("where.dat")[512], 'b');
  ASSERT_EQ(flush_blocks(kFlushWrite), kFmOk);
  EXPECT_EQ(on_disk("where.dat")[512], 'Y');
  // Written at once without its decoding, and the next to make room.
  change = {'Z', {2, false, true}};
  ASSERT_EQ(change_cached_block(1, set_first_byte, &change, changed), kFmOk);
  EXPECT_EQ(discarded, 1);
  EXPECT_EQ(on_disk("where.dat")[512], 'Z');
  EXPECT_TRUE(block_cached(1));
  // Three blocks cached, five more fill the pool, the ninth makes room.
  for (uint32_t block = 4; block < 10; ++block) {
    uint8_t* fresh = nullptr;
    ASSERT_EQ(new_block(block, fresh), kFmOk);
    ASSERT_EQ(give_back_modified(fresh, 1), kFmOk);
  }
  EXPECT_FALSE(block_cached(1)) << "the block given back as the oldest made room first";
  EXPECT_TRUE(block_cached(0));
  EXPECT_TRUE(block_cached(2));
}

TEST_F(BufferPoolTest, WhatAnEvictionLeavesFreeIsUsedBeforeTheNextEviction) {
  // One chunk: 15 blocks of 4,096 bytes, then 7 blocks of 512 bytes in its
  // tail. The eighth small block evicts the oldest big block and takes its
  // first unit; the ninth must go into the seven units left of it rather
  // than evict another big block.
  ASSERT_EQ(build_pool(kChunkSize), kFmOk);
  FmFile* big = make_file("big.dat", 4096, 15);
  FmFile* small = make_file("small.dat", 512, 9);
  read_in_turn(big, 0, 15);
  read_in_turn(small, 0, 9);
  current_file().file = big;
  EXPECT_FALSE(block_cached(0));
  EXPECT_TRUE(block_cached(1));
}

TEST_F(BufferPoolTest, AnEvictedBlockJoinedToTheFreeUnitBeforeItMakesRoom) {
  // One chunk of 127 blocks of 512 bytes. Block 4 is dropped and block 5 is
  // the least recently used: a 1,024-byte block fits neither the free unit
  // 4 alone nor unit 5 once evicted, but the two joined, so the eviction of
  // block 5 alone makes its room and block 6 stays cached.
  ASSERT_EQ(build_pool(kChunkSize), kFmOk);
  FmFile* small = make_file("small.dat", 512, 127);
  FmFile* pair = make_file("pair.dat", 1024, 1);
  read_in_turn(small, 0, 127);
  read_in_turn(small, 0, 4);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(4, data), kFmOk);
  drop_block(data);
  current_file().file = pair;
  ASSERT_EQ(read_block(0, data), kFmOk);
  EXPECT_EQ(data[0], 'a');
  EXPECT_EQ(data[1023], 'a');
  give_back(data);
  current_file().file = small;
  EXPECT_FALSE(block_cached(5));
  for (uint32_t block = 6; block < 127; ++block) EXPECT_TRUE(block_cached(block)) << block;
}

// A block given back read through is the next to make room, both before the
// first eviction (when the use list is only stamped) and after it.
TEST_F(BufferPoolTest, ABlockReadThroughIsTheNextToMakeRoom) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("through.dat", 512, 6);
  read_in_turn(current_file().file, 0, 4);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(2, data), kFmOk);
  give_back_read_through(data);
  ASSERT_EQ(read_block(4, data), kFmOk);  // the first eviction
  give_back(data);
  EXPECT_FALSE(block_cached(2));
  for (uint32_t block : {0u, 1u, 3u, 4u}) EXPECT_TRUE(block_cached(block)) << block;
  ASSERT_EQ(read_block(3, data), kFmOk);
  give_back_read_through(data);
  ASSERT_EQ(read_block(5, data), kFmOk);
  give_back(data);
  EXPECT_FALSE(block_cached(3));
  for (uint32_t block : {0u, 1u, 4u, 5u}) EXPECT_TRUE(block_cached(block)) << block;
  // A modified block keeps its place as the newest.
  ASSERT_EQ(read_block(0, data), kFmOk);
  current_file().file->flags |= kFileHeldExclusively;
  ASSERT_EQ(give_back_modified(data, 1), kFmOk);
  ASSERT_EQ(read_block(1, data), kFmOk);
  give_back_read_through(data);
  ASSERT_EQ(read_block(2, data), kFmOk);
  give_back(data);
  EXPECT_FALSE(block_cached(1));
  ASSERT_EQ(read_block(3, data), kFmOk);  // 4 is the oldest now, then 5, then 0
  give_back(data);
  EXPECT_FALSE(block_cached(4));
  EXPECT_TRUE(block_cached(0));
}

// A block given back finished is written by its mode and then makes room
// first; one its mode keeps modified stays the newest.
TEST_F(BufferPoolTest, ABlockGivenBackFinishedIsWrittenAndMakesRoomFirst) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("finished.dat", 512, 6);
  current_file().file->flags |= kFileHeldExclusively;
  read_in_turn(current_file().file, 0, 4);
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(2, data), kFmOk);
  std::memcpy(data, "FINISHED", 8);
  ASSERT_EQ(give_back_finished(data, 2), kFmOk);
  EXPECT_EQ(on_disk("finished.dat").substr(1024, 8), "FINISHED");
  ASSERT_EQ(read_block(1, data), kFmOk);
  std::memcpy(data, "KEPT", 4);
  ASSERT_EQ(give_back_finished(data, 1), kFmOk);  // held exclusively: kept modified
  EXPECT_EQ(on_disk("finished.dat").substr(512, 4), "bbbb");
  for (uint32_t block : {4u, 5u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    give_back(data);
  }
  // 2 went first, then the oldest of the others (0); 1 is still cached.
  EXPECT_FALSE(block_cached(2));
  EXPECT_FALSE(block_cached(0));
  for (uint32_t block : {1u, 3u, 4u, 5u}) EXPECT_TRUE(block_cached(block)) << block;
  ASSERT_EQ(read_block(2, data), kFmOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 8), "FINISHED");
  give_back(data);
}

// A sequential reader's next block takes the space of the block it read
// through, and every other block stays cached; when it cannot (the old
// block modified, the next one cached already, a read that fails) the
// old block is given back or dropped and the next read as read_block does.
TEST_F(BufferPoolTest, TheNextBlockOfAReaderTakesThePlaceOfTheBlockReadThrough) {
  // One chunk: the input's 4,096-byte block in units 0-7, then 59 blocks of
  // 1,024 bytes, the pool full (the chunk's tail holds no such block).
  ASSERT_EQ(build_pool(kChunkSize), kFmOk);
  FmFile* input = make_file("input.dat", 4096, 4);
  FmFile* index = make_file("index.dat", 1024, 59);
  current_file().file = input;
  uint8_t* old = nullptr;
  ASSERT_EQ(read_block(0, old), kFmOk);
  read_in_turn(index, 0, 59);
  current_file().file = input;
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block_in_place_of(old, 1, data), kFmOk);
  EXPECT_EQ(data, old);
  EXPECT_EQ(data[0], 'b');
  EXPECT_EQ(data[4095], 'b');
  EXPECT_FALSE(block_cached(0));
  EXPECT_TRUE(block_cached(1));
  current_file().file = index;
  for (uint32_t block = 0; block < 59; ++block) EXPECT_TRUE(block_cached(block)) << block;

  // The next block cached already: the old one is given back as the oldest.
  current_file().file = input;
  old = data;
  give_back(old);
  ASSERT_EQ(read_block(1, old), kFmOk);
  ASSERT_EQ(read_block_in_place_of(old, 1, data), kFmOk);  // a reader past a short end, say
  EXPECT_EQ(data, old);
  give_back(data);
  ASSERT_EQ(read_block(1, old), kFmOk);
  ASSERT_EQ(read_block_in_place_of(old, 1, data), kFmOk);
  give_back_read_through(data);
  ASSERT_EQ(read_block(2, data), kFmOk);  // takes block 1's place: no index block goes
  EXPECT_EQ(data[0], 'c');
  EXPECT_FALSE(block_cached(1));
  current_file().file = index;
  for (uint32_t block = 0; block < 59; ++block) EXPECT_TRUE(block_cached(block)) << block;

  // A modified old block stays cached and the next one takes other room.
  current_file().file = input;
  input->flags |= kFileHeldExclusively;
  data[0] = 'C';
  ASSERT_EQ(give_back_modified(data, 1), kFmOk);
  ASSERT_EQ(read_block(2, old), kFmOk);
  ASSERT_EQ(read_block_in_place_of(old, 3, data), kFmOk);
  EXPECT_NE(data, old);
  EXPECT_EQ(data[0], 'd');
  EXPECT_TRUE(block_cached(2));

  // A read that fails (past the end of the file) leaves neither block.
  old = data;
  EXPECT_EQ(read_block_in_place_of(old, 9, data), kFmShortBlock);
  EXPECT_FALSE(block_cached(3));
  EXPECT_FALSE(block_cached(9));
  ASSERT_EQ(read_block(3, data), kFmOk);  // its space is free again
  EXPECT_EQ(data[0], 'd');
  give_back(data);
}

TEST_F(BufferPoolTest, ReadAheadHintsChangeNothing) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  make_file("hints.dat", 512, 6);
  uint8_t* data = nullptr;
  for (uint32_t block : {0u, 1u, 2u, 3u}) {
    ASSERT_EQ(read_block(block, data), kFmOk);
    give_back(data);
  }
  uint8_t* held = nullptr;
  ASSERT_EQ(read_block(3, held), kFmOk);
  // Hints for the oldest block, for one in use and for one not cached.
  for (uint32_t block : {0u, 3u, 5u}) {
    for (int stage = 0; stage < 3; ++stage) prefetch_block(block, stage);
  }
  const uint8_t* peeked = nullptr;
  const BlockAttachment* attachment = nullptr;
  ASSERT_TRUE(peek_cached_block(0, peeked, attachment));
  EXPECT_EQ(peeked[0], 'a');
  EXPECT_EQ(attachment, nullptr);
  EXPECT_FALSE(peek_cached_block(3, peeked, attachment));  // in use
  EXPECT_FALSE(peek_cached_block(5, peeked, attachment));
  give_back(held);
  // Block 0 is still the least recently used: the next miss takes its room.
  ASSERT_EQ(read_block(4, data), kFmOk);
  give_back(data);
  EXPECT_FALSE(block_cached(0));
  EXPECT_TRUE(block_cached(1));
}

TEST_F(BufferPoolTest, ABlockUsedWhereItLiesIsAsNewAsOneReadAndGivenBack) {
  ASSERT_EQ(build_pool(4 * 512), kFmOk);
  FmFile* file = make_file("used.dat", 512, 6);
  read_in_turn(file, 0, 4);
  uint8_t* held = nullptr;
  ASSERT_EQ(read_block(1, held), kFmOk);
  const uint8_t* bytes = nullptr;
  BlockAttachment* attachment = nullptr;
  EXPECT_FALSE(use_cached_block(1, bytes, attachment));  // in use
  EXPECT_FALSE(use_cached_block(5, bytes, attachment));  // not cached
  give_back(held);
  ASSERT_TRUE(use_cached_block(0, bytes, attachment));
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(attachment, nullptr);
  // Block 0 is the newest now, so the next two misses take 2's and 3's room.
  read_in_turn(file, 4, 6);
  EXPECT_TRUE(block_cached(0));
  EXPECT_TRUE(block_cached(1));
  EXPECT_FALSE(block_cached(2));
  EXPECT_FALSE(block_cached(3));
  // Nothing was handed out: a read of it now is served as before.
  read_in_turn(file, 0, 1);
  // The same once evictions keep the use list in order (1, 4, 5, 0 now).
  ASSERT_TRUE(use_cached_block(1, bytes, attachment));
  read_in_turn(file, 2, 4);
  EXPECT_TRUE(block_cached(0));
  EXPECT_TRUE(block_cached(1));
  EXPECT_FALSE(block_cached(4));
  EXPECT_FALSE(block_cached(5));
}

}  // namespace
}  // namespace filekeeper
