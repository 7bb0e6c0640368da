// The storage of objects: how many instances share a block (the defaults,
// "UNUSE" and the class information file), stale headers, removed classes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/objects/tests/class_images.h"
#include "runtime/core/tests/core_test_fixture.h"

namespace {

using object_testing::ClassImage;
using object_testing::ClassShape;
using object_testing::live_header;
using object_testing::make_factory;
using object_testing::make_instance;

// Counts the object storage's requests to the process memory.
int storage_allocations = 0;
// The routine that SetUp found in the vector; counting_memory passes every request on to it.
ProcessMemoryRoutine real_memory = nullptr;
// Counts one kind of request and forwards all of them unchanged, so the storage behaves as it
// would without the counter. The counter is not reset; tests compare its value before and after a
// step.
int32_t counting_memory(PCB* pcb, uint32_t request, void** where, uint32_t size) {
  if (request == 0x8000E000u) ++storage_allocations;
  return real_memory(pcb, request, where, size);
}

// Fixture for the block tests: it counts storage requests and gives each test process its own
// folder for a class information file. Settings go through environment variables, which TearDown
// removes so that the next test starts from the defaults.
class ObjectStorageTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    pcb_->vector.QTR1GRCB(GRCB_GET);  // the class information file is read in a run unit
    // The original has to be saved before it is replaced, or counting_memory would end up calling
    // itself.
    real_memory = pcb_->vector.QTR1MEMO;
    pcb_->vector.QTR1MEMO = &counting_memory;
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("objstore_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // Object storage is released while pcb_ and its vector still exist, so before the base
    // TearDown.
    release_storage();
    QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    unsetenv("@ZEV_InstanceBlock");
    unsetenv("@ZEV_ClassInfFile");
    std::filesystem::remove_all(folder_);
    CoreTest::TearDown();
  }
  void release_storage() {
    // Without object tables there is nothing to release, and the call is skipped; this is so when
    // new_blocks has already released them.
    if (pcb_->object_tables != nullptr) QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
  }
  void use_class_file(const std::string& lines) {
    std::string path = (folder_ / "classes.inf").string();
    // The [Other] section carries an ACCOUNT line of its own, so a reader that ignored sections
    // would pick up 2. The stream is a temporary and is closed at the end of this statement,
    // before the file is read.
    std::ofstream(path) << "[Other]\nACCOUNT=2\n[InstanceBlock]\n" << lines;
    setenv("@ZEV_ClassInfFile", path.c_str(), 1);
  }
  // The instances (counted from 1) whose creation took a new block.
  std::vector<int> new_blocks(const char* name, uint32_t part, int instances) {
    ClassImage image(0, ClassShape{name, 0, part});
    // Made before the loop so that storage taken for the factory object does not count as a block
    // of instances.
    OBJECT_REFERENCE factory = make_factory(pcb_, image);
    std::vector<int> at;
    for (int i = 1; i <= instances; ++i) {
      int before = storage_allocations;
      make_instance(factory);
      if (storage_allocations != before) at.push_back(i);
    }
    // Starts the next call afresh: the same class name can be used again and a changed class
    // information file takes effect.
    release_storage();
    return at;
  }
  std::filesystem::path folder_;
};

// By default the first block holds 4 instances and the next one 16, so new blocks come at 1, 5 and
// 21. With the 12-byte head, a data size of 4084 makes exactly 4096 and is still shared; one byte
// more gives every instance its own block.
TEST_F(ObjectStorageTest, InstancesPerBlockFollowTheSizeRule) {
  // The rule counts a 12-byte record head on top of the object's data.
  uint32_t largest_shared = 4084 - OBJECT_DATA_HEAD;
  EXPECT_EQ(new_blocks("SMALL", 4, 22), (std::vector<int>{1, 5, 21}));
  EXPECT_EQ(new_blocks("EDGE", largest_shared, 6), (std::vector<int>{1, 5}));
  EXPECT_EQ(new_blocks("LARGE", largest_shared + 1, 3), (std::vector<int>{1, 2, 3}));
}

// Each creation must ask for exactly one block. After all three instances are deleted one block is
// kept, so the next creation needs no storage and the one after it does.
TEST_F(ObjectStorageTest, UnuseGivesEveryInstanceItsOwnBlock) {
  setenv("@ZEV_InstanceBlock", "UNUSE", 1);
  ClassImage image(0, ClassShape{"LONELY", 0, 4});
  OBJECT_REFERENCE factory = make_factory(pcb_, image);
  std::vector<OBJECT_REFERENCE> made;
  for (int i = 0; i < 3; ++i) {
    int before = storage_allocations;
    made.push_back(make_instance(factory));
    EXPECT_EQ(storage_allocations, before + 1);
  }
  // Freed blocks go back, except the last block with room.
  for (auto& object : made) QTRYCORFC(object.header, -1, nullptr);
  int before = storage_allocations;
  made.push_back(make_instance(factory));
  EXPECT_EQ(storage_allocations, before) << "the kept block is used again";
  made.push_back(make_instance(factory));
  EXPECT_EQ(storage_allocations, before + 1);
}

TEST_F(ObjectStorageTest, ClassInformationFileValues) {
  // The first value sizes the first block and the second value the later ones; without a second
  // value they hold 1 each. "8 , 3 ,7" fills 1 to 8, then 9 to 11, and starts again at 12; the
  // third value is ignored. "8X" counts as 8, while a value that starts with a letter, or a first
  // value of 0, brings back the default of 4 and 16. The class name must match in full.
  struct Case {
    const char* line;
    std::vector<int> blocks;  // for 12 instances of ACCOUNT
  } cases[] = {
      {"ACCOUNT=8\n", {1, 9, 10, 11, 12}},
      {"ACCOUNT=8,32\n", {1, 9}},
      {"ACCOUNT = 8 , 3 ,7\n", {1, 9, 12}},
      {"ACCOUNT=8X\n", {1, 9, 10, 11, 12}},
      {"ACCOUNT=X8\n", {1, 5}},
      {"ACCOUNT=0,5\n", {1, 5}},
      {"ACCOUNT=8,X\n", {1, 5}},
      {"ACCOUNT=8,\n", {1, 9, 10, 11, 12}},
      {"ACCOUNTS=8\nACCOUN=8\n", {1, 5}},
  };
  for (const Case& c : cases) {
    use_class_file(c.line);
    EXPECT_EQ(new_blocks("ACCOUNT", 4, 12), c.blocks) << c.line;
  }
  // The file wins over "UNUSE" for the classes it names.
  setenv("@ZEV_InstanceBlock", "UNUSE", 1);
  use_class_file("ACCOUNT=3,3\n");
  // Blocks of 3 start at 1, 4 and 7. LEDGER has no line in the file, so "UNUSE" still applies to
  // it and each instance takes a block.
  EXPECT_EQ(new_blocks("ACCOUNT", 4, 7), (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(new_blocks("LEDGER", 4, 3), (std::vector<int>{1, 2, 3}));
}

std::vector<std::string>& removed_objects() {
  static std::vector<std::string> removed;
  return removed;
}
// Tells the two kinds apart by the header's flags, so one callback can serve both class blocks and
// the log shows the order of removal.
void note_removal(void* const* pair) {
  auto* header = static_cast<OBJECT_HEADER*>(pair[0]);
  removed_objects().push_back((header->flags & OBJECT_FACTORY) ? "factory" : "instance");
}

// Removing a class deletes the data of its objects but keeps headers that are still referenced, so
// old references stay recognizable.
TEST_F(ObjectStorageTest, RemovedClassLeavesHeadersWithoutData) {
  pcb_->single_thread = 0;
  ClassImage image(0, ClassShape{"MODULE", 0, 4, 70, {}, {}, nullptr, &note_removal});
  // The shape sets the callback for instances only, so the factory block gets it here.
  image.fai()->release = &note_removal;
  OBJECT_REFERENCE factory = make_factory(pcb_, image);
  EXPECT_TRUE(factory.header->flags & OBJECT_HAS_LOCK) << "factory objects have a lock in multithread mode";
  EXPECT_NE(factory.header->lock, nullptr);
  OBJECT_REFERENCE instance = make_instance(factory);
  EXPECT_TRUE(live_header(pcb_, instance.header));
  // Code 24 must refuse an address within a live header as well as one outside object storage;
  // only the start of a header counts.
  const void* inside = reinterpret_cast<char*>(instance.header) + 8;
  EXPECT_NE(QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 24, reinterpret_cast<intptr_t>(&inside), 0, 0, 0, 0, 0), 0);
  const void* elsewhere = &image;
  EXPECT_NE(QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 24, reinterpret_cast<intptr_t>(&elsewhere), 0, 0, 0, 0, 0),
            0);

  std::u16string name = u"MODULE";
  // The request gives the length in bytes, not characters: the 6 UTF-16 characters of MODULE make
  // 12.
  uintptr_t request[2] = {name.size() * 2, reinterpret_cast<uintptr_t>(name.data())};
  uintptr_t unknown[2] = {4, reinterpret_cast<uintptr_t>(u"NO")};
  EXPECT_EQ(QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 28, reinterpret_cast<intptr_t>(unknown), 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 28, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0), 0);
  // Instances go before the factory object of their class.
  EXPECT_EQ(removed_objects(), (std::vector<std::string>{"instance", "factory"}));
  EXPECT_EQ(instance.header->data, nullptr);
  EXPECT_TRUE(live_header(pcb_, instance.header)) << "references still hold the header";
  EXPECT_EQ(image.fai()->state, 0);
  EXPECT_EQ(image.iai()->state, 0);
  EXPECT_EQ(image.fai()->factory, nullptr);
  // The class's own reference is gone, 2 to 1; the one left is held by the variable factory.
  EXPECT_EQ(factory.header->count, 1);

  // The class comes back with a new factory object.
  OBJECT_REFERENCE again = make_factory(pcb_, image);
  EXPECT_NE(again.header, nullptr);
  EXPECT_EQ(image.fai()->state, CLASS_STATE_SET_UP);
}

// Class names must be unique among the classes set up. The second TWIN gets -2 and an untouched
// target through code 12, while the same request through code 0 ends the run.
TEST_F(ObjectStorageTest, SecondClassOfTheSameNameIsRefused) {
  ClassImage first(0, ClassShape{"TWIN", 0, 4});
  ClassImage second(1, ClassShape{"TWIN", 0, 4});
  make_factory(pcb_, first);
  OBJECT_REFERENCE target{};
  void* request[2] = {second.fai(), &target};
  EXPECT_EQ(QTR1IOBJ(reinterpret_cast<intptr_t>(pcb_), 12, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0), -2);
  EXPECT_EQ(target.header, nullptr);
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb_;
  EXPECT_EXIT(QTR1IOBJ(reinterpret_cast<intptr_t>(&area), 0, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0),
              testing::ExitedWithCode(255), "QTR0102");
}

TEST(ObjectInitialValues, TemplateEntriesRepeatTheirValues) {
  // {offset, repeat, length, value padded to 4} ... -1
  const uint8_t list[] = {2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 'A', 'B', 0, 0,
                          0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'Z', 0,   0, 0, 0xff, 0xff, 0xff, 0xff};
  // Filled with dots so that bytes outside the entries can be seen to stay unchanged.
  char area[10] = {'.', '.', '.', '.', '.', '.', '.', '.', '.', '.'};
  QTR1INIT(0, 0, list, area);
  // The first entry writes "AB" three times from offset 2, filling 2 to 7; the second writes one
  // "Z" at offset 0. Only the given length is copied, not the padding, so offset 1 keeps its dot.
  // Entries need not be in offset order.
  EXPECT_EQ(std::string(area, 10), "Z.ABABAB..");
}

}  // namespace
