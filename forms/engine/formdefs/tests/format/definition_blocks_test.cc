// The memory blocks of a definition: the blocks primitives, input blocks
// sized for a read, sections placed in them, output blocks added within the
// caller's array, and the release by side, mode and free kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

using testing::Definition;
using testing::put_be32;

// Either the address or the handle is enough to free a block, and a name that no live block has
// gives -1. That includes a block already freed and an address that never came from fralloc, such
// as that of a local variable.
TEST(BlockPrimitivesTest, BlocksAreZeroFilledAndFreedByAddressOrHandle) {
  void* handle = nullptr;
  auto* block = static_cast<uint8_t*>(fralloc(4096, &handle));
  ASSERT_NE(block, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(std::all_of(block, block + 4096, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(frfree(block, nullptr), 0);
  EXPECT_EQ(frfree(block, handle), -1) << "neither names a live block any more";

  void* second_handle = nullptr;
  void* second = fralloc(16, &second_handle);
  EXPECT_EQ(frfree(nullptr, second_handle), 0) << "the handle alone frees it";
  EXPECT_EQ(frfree(second, nullptr), -1);
  int local = 0;
  EXPECT_EQ(frfree(&local, nullptr), -1);
  void* unnamed = fralloc(0, nullptr);
  // A request for zero bytes may give a block or null; both are accepted, and the expected result
  // of the release follows from which one came.
  EXPECT_EQ(frfree(unnamed, nullptr), unnamed == nullptr ? -1 : 0);
}

// A converted 384-byte header (native order) whose sections have the
// given lengths, laid one after the other from 384.
struct ReadDefinition {
  // The context goes on reading this vector after construction: a test below changes an offset
  // here and expects it to be seen. It must therefore live as long as the definition and never be
  // resized.
  std::vector<uint8_t> header = std::vector<uint8_t>(384);
  Definition definition;
  // Only offsets are stored, so a section's length follows from where the next one starts. Three
  // sections of 50000 start at 384, 50384 and 100384, and the total is 150384. Sections not listed
  // keep offset 0.
  explicit ReadDefinition(std::vector<std::pair<int, uint32_t>> sections) {
    uint32_t offset = 384;
    for (auto [section, length] : sections) {
      uint32_t slot = definition.directory[section].offset_slot;
      std::memcpy(&header[slot], &offset, 4);
      offset += length;
    }
    // After the loop `offset` is the end of the last section; without this total its length could
    // not be worked out.
    std::memcpy(&header[kHeaderTotalLength], &offset, 4);
    definition.set_output_header(header, 384);
  }
  FormDefContext* context() { return &definition.context; }
  const MemBlock& block(int n) const { return definition.blocks[n]; }
};

// Sections are gathered into a block while their sum stays within the limit. The third 50000 would
// make 150000, so it starts a second block, whereas 60000 + 65000 = 125000 still fits. Blocks are
// made exactly as large as their sections, and input blocks are numbered from 1.
TEST(InputBlocksTest, SectionsShareBlocksUpTo131071Bytes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, uint32_t>> sections;
    std::vector<uint32_t> sizes;
  } cases[] = {
      {"three sections of 50000", {{1, 50000}, {3, 50000}, {4, 50000}}, {100000, 50000}},
      {"60000 and 65000 share a block", {{1, 60000}, {3, 65000}}, {125000}},
      {"all sections empty", {}, {}},
  };
  for (const Case& c : cases) {
    ReadDefinition read(c.sections);
    FormDefError error{};
    ASSERT_EQ(fcallocinput(read.context(), &error, kSectionPhase), 0) << c.what;
    ASSERT_EQ(read.context()->input_blocks, c.sizes.size()) << c.what;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(read.block(1 + i).size, c.sizes[i]) << c.what;
      EXPECT_EQ(read.block(1 + i).free_bytes, c.sizes[i]) << c.what;
    }
    // Placing must follow the same grouping as the sizing did; otherwise a section would find no
    // room in blocks that have none to spare.
    for (auto [section, length] : c.sections) EXPECT_EQ(fcplacesection(read.context(), 0, section), 0) << c.what;
    fcmfree(read.context(), &error, 0);
    EXPECT_EQ(read.context()->input_blocks, 0);
  }
}

// In this phase the sections' lengths are not known yet, so the header entry gets a fixed 1024
// bytes. Placing it uses up the block completely.
TEST(InputBlocksTest, HeaderPhaseTakesOneBlockOf1024) {
  Definition definition;
  FormDefError error{};
  ASSERT_EQ(fcallocinput(&definition.context, &error, kHeaderPhase), 0);
  EXPECT_EQ(definition.context.input_blocks, 1);
  EXPECT_EQ(definition.entries[0].length, 1024);
  EXPECT_EQ(definition.blocks[1].size, 1024u);
  EXPECT_EQ(fcplacesection(&definition.context, 0, 0), 0);
  EXPECT_EQ(definition.entries[0].data, definition.blocks[1].pointer);
  EXPECT_EQ(definition.blocks[1].free_bytes, 0u);
  fcmfree(&definition.context, &error, 0);
}

TEST(InputBlocksTest, RefusedOffsetsAllocateNothing) {
  ReadDefinition read({{1, 100}});
  // Section 1 starts at 384, so an offset of 200 for section 3 runs backwards. The whole request
  // is refused before any block is counted.
  uint32_t backwards = 200;
  std::memcpy(&read.header[read.definition.directory[3].offset_slot], &backwards, 4);
  FormDefError error{};
  EXPECT_EQ(fcallocinput(read.context(), &error, kSectionPhase), -254);
  EXPECT_EQ(error.last_result, -254);
  EXPECT_EQ(read.context()->input_blocks, 0);
}

// Output blocks are numbered from 10 and have a fixed size. Two sections of 65000 leave 131072 -
// 130000 = 1072 bytes, too few for 2000. Placing does not add a block by itself: it returns -401,
// and the caller must call fcnewoutblock and place the section again.
TEST(OutputBlocksTest, ASectionTooLongForEveryBlockGoesIntoANewOne) {
  Definition definition;
  FormDefError error{};
  ASSERT_EQ(fcnewoutblock(&definition.context, &error), 0);
  EXPECT_EQ(definition.blocks[10].size, 131072u);
  definition.entries[kOutputEntryBase + 1].length = 65000;
  definition.entries[kOutputEntryBase + 3].length = 65000;
  definition.entries[kOutputEntryBase + 4].length = 2000;
  EXPECT_EQ(fcplacesection(&definition.context, 1, 1), 0);
  EXPECT_EQ(fcplacesection(&definition.context, 1, 3), 0);
  EXPECT_EQ(definition.entries[kOutputEntryBase + 3].data, definition.blocks[10].pointer + 65000);
  EXPECT_EQ(fcplacesection(&definition.context, 1, 4), -401);
  ASSERT_EQ(fcnewoutblock(&definition.context, &error), 0);
  EXPECT_EQ(fcplacesection(&definition.context, 1, 4), 0);
  EXPECT_EQ(definition.entries[kOutputEntryBase + 4].block, 11);
  EXPECT_EQ(definition.blocks[11].free_bytes, 131072u - 2000);
  fcmfree(&definition.context, &error, 1);
}

TEST(OutputBlocksTest, BlocksAreCarvedFromOneReservationAndGoBackWithIt) {
  // Counted before anything is allocated, so that the end of the test can show that all of it went
  // back.
  const size_t before = live_global_blocks();
  Definition definition;
  FormDefError error{};
  for (int n = 0; n < 3; ++n) ASSERT_EQ(fcnewoutblock(&definition.context, &error), 0);
  // Three blocks raise the count of live blocks by one only, because they are consecutive slices
  // of a single reservation.
  EXPECT_EQ(live_global_blocks(), before + 1);
  EXPECT_EQ(definition.blocks[11].pointer, definition.blocks[10].pointer + 131072);
  EXPECT_EQ(definition.blocks[12].pointer, definition.blocks[10].pointer + 2 * 131072);
  // A read holds its header block apart and starts the count again: the
  // sections' blocks follow it, never over it.
  MemBlock held = definition.blocks[10];
  // Resetting the count reuses block number 10 but not its memory: the next slice is the fourth
  // one, at 3 * 131072, so the bytes of the held block stay intact.
  definition.context.output_blocks = 0;
  ASSERT_EQ(fcnewoutblock(&definition.context, &error), 0);
  EXPECT_EQ(definition.blocks[10].pointer, held.pointer + 3 * 131072);
  // The context's array no longer names this block, so the test has to give it back itself; after
  // fcmfree the count is at its starting value again.
  fcfreeblock(&held);
  fcmfree(&definition.context, &error, 1);
  EXPECT_EQ(live_global_blocks(), before);
  EXPECT_EQ(definition.context.output_reservation.pointer, nullptr);
}

// The capacity counts the whole array, including the ten entries before the first output block.
// Capacity 12 thus allows two output blocks, and 0 is taken as 20, which allows ten.
TEST(OutputBlocksTest, NoBlockBeyondTheCallersArray) {
  for (uint16_t capacity : {uint16_t{12}, uint16_t{0}}) {
    Definition definition;
    // The array is longer than either capacity, so a block added too far would land in an entry
    // that can be checked.
    definition.blocks.assign(24, MemBlock{});
    definition.context.blocks = definition.blocks.data();
    definition.context.block_capacity = capacity;
    const int usable = (capacity == 0 ? 20 : capacity) - 10;
    FormDefError error{};
    for (int n = 0; n < usable; ++n) ASSERT_EQ(fcnewoutblock(&definition.context, &error), 0) << capacity;
    EXPECT_EQ(fcnewoutblock(&definition.context, &error), -401) << capacity;
    EXPECT_EQ(error.last_result, -401);
    EXPECT_EQ(definition.context.output_blocks, usable);
    for (size_t n = 10 + usable; n < definition.blocks.size(); ++n)
      EXPECT_EQ(definition.blocks[n].pointer, nullptr) << "block " << n << " past the array";
    fcmfree(&definition.context, &error, 1);
  }
}

// What fcmfree leaves: the counts, the mode and whether the entries of each
// side were cleared.
TEST(ReleaseTest, BySideModeAndFreeKind) {
  // Side 0 releases the input, 1 the output, 2 both, and 3 nothing. Free kind 2 gives back the
  // blocks but leaves the section entries as they were, while kinds 0 and 1 clear them too. A
  // release in mode 2 drops the mode to 1, except with side 3, which changes nothing.
  struct Case {
    int side;
    uint8_t mode, free_kind;
    uint16_t inputs_left, outputs_left;
    uint8_t mode_after;
    bool input_cleared, output_cleared;
  } cases[] = {
      {0, 0, 0, 0, 1, 0, true, false},  {1, 0, 0, 2, 0, 0, false, true},
      {2, 0, 0, 0, 0, 0, true, true},   {3, 2, 1, 2, 1, 2, false, false},
      {2, 2, 2, 0, 0, 1, false, false}, {2, 2, 1, 0, 0, 1, true, true},
      {1, 1, 2, 2, 0, 1, false, false}, {0, 1, 1, 0, 1, 1, true, false},
  };
  for (const Case& c : cases) {
    Definition definition;
    FormDefContext& context = definition.context;
    context.mode = c.mode;
    context.free_kind = c.free_kind;
    FormDefError error{};
    context.input_blocks = 2;
    for (int n : {1, 2}) {
      definition.blocks[n].size = 64;
      ASSERT_EQ(fcallocblock(&definition.blocks[n]), 0);
    }
    ASSERT_EQ(fcnewoutblock(&context, &error), 0);
    definition.entries[3] = {definition.blocks[1].pointer, 8, 1};
    definition.entries[kOutputEntryBase + 3] = {definition.blocks[10].pointer, 8, 10};
    // Both handles are saved before the release, which may clear the places they are read from.
    // The output handle belongs to the reservation, not to block 10, which is only a slice of it.
    void* output_handle = context.output_reservation.handle;
    void* input_handle = definition.blocks[1].handle;

    EXPECT_EQ(fcmfree(&context, &error, c.side), 0);
    std::string what = "side " + std::to_string(c.side) + " mode " + std::to_string(c.mode) + " kind " +
                       std::to_string(c.free_kind);
    EXPECT_EQ(context.input_blocks, c.inputs_left) << what;
    EXPECT_EQ(context.output_blocks, c.outputs_left) << what;
    EXPECT_EQ(context.mode, c.mode_after) << what;
    EXPECT_EQ(definition.entries[3].data == nullptr, c.input_cleared) << what;
    EXPECT_EQ(definition.entries[kOutputEntryBase + 3].data == nullptr, c.output_cleared) << what;
    // A freed block's handle names nothing any more; a kept one is freed here.
    EXPECT_EQ(frfree(nullptr, input_handle), c.inputs_left ? 0 : -1) << what;
    EXPECT_EQ(frfree(nullptr, output_handle), c.outputs_left ? 0 : -1) << what;
    // The check above has already freed the first input block where it was kept; the second one
    // needs its own release.
    if (c.inputs_left) {
      EXPECT_EQ(frfree(nullptr, definition.blocks[2].handle), 0);
    }
  }
}

}  // namespace
}  // namespace formdefs

namespace formdefs {
namespace {

// 0 releases both areas and 2 the sort table alone, while 1 is accepted but releases neither. Any
// other selection is refused and must leave both blocks alive.
TEST(DriverWorkAreasTest, ReleasesBySelection) {
  struct Case {
    int32_t which;
    int32_t result;
    bool buffer_freed, table_freed;
  } cases[] = {
      {0, 0, true, true}, {1, 0, false, false}, {2, 0, false, true}, {3, kInvalidRequest, false, false},
      {-1, kInvalidRequest, false, false},
  };
  for (const Case& c : cases) {
    DriverWorkAreas areas{};
    areas.conversion_buffer.size = 131072;
    areas.sort_table.size = 120;
    ASSERT_EQ(fcallocblock(&areas.conversion_buffer), 0);
    ASSERT_EQ(fcallocblock(&areas.sort_table), 0);
    // The handles are kept aside because a release clears the area's own pointers, and they are
    // needed afterwards to ask whether each block is still live.
    void* buffer = areas.conversion_buffer.handle;
    void* table = areas.sort_table.handle;
    EXPECT_EQ(fcfreework(&areas, c.which), c.result) << c.which;
    EXPECT_EQ(areas.conversion_buffer.pointer == nullptr, c.buffer_freed) << c.which;
    EXPECT_EQ(areas.sort_table.pointer == nullptr, c.table_freed) << c.which;
    // What was freed is gone; what was kept is still a live block.
    EXPECT_EQ(frfree(nullptr, buffer), c.buffer_freed ? -1 : 0) << c.which;
    EXPECT_EQ(frfree(nullptr, table), c.table_freed ? -1 : 0) << c.which;
    EXPECT_EQ(fcfreework(&areas, 0), 0) << "a second release of cleared blocks";
  }
}

}  // namespace
}  // namespace formdefs
