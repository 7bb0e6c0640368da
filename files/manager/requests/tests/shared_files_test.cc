/*
 * Exercises the records a process keeps of its files: an FmFile for a file, a chain of FmOpens
 * under it, and a table of record locks in each open. The calls share state through
 * current_file(): finding and creating set it, and adding or releasing an open acts on it. Locks
 * are checked from a helper process, and the last test measures how an indexed open divides its
 * memory.
 */
#include "files/manager/requests/shared_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/library/cells.h"
#include "files/manager/tests/os_test_support.h"
#include "platform/os/files/file_lock.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

const int kSequentialDispatcher = 0;  // any address names a dispatcher

class SharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_cells();
    os_initialize();
    current_file() = CurrentFile{};
    scratch_.write("data.dat", "records");
    // The two names differ in case alone, so the file system must tell them apart; the hard link
    // made next is a second name of data.dat itself.
    scratch_.write("DATA.DAT", "another file");
    ASSERT_EQ(link(scratch_.path("data.dat").c_str(), scratch_.path("alias.dat").c_str()), 0);
  }
  void TearDown() override {
    // Release whatever the test left, newest first.
    while (FmFile* file = first_fm_file()) {
      // The release calls take no argument and act on current_file(), so it is set before them.
      // Opens go before their file, and the system file is closed while the FmFile that holds it
      // still exists.
      current_file().file = file;
      while (file->first_open != nullptr) {
        current_file().open = file->first_open;
        release_fm_open();
      }
      os_close(file->os);
      release_fm_file();
    }
    os_finish();
  }
  OsFile opened(const std::string& name) {
    OsFile file = os_file_for(scratch_.path(name), kAccessInputOutput | kShareAll);
    EXPECT_EQ(os_open_existing(file), kFmOk);
    file.lockable_limit = 0x3FFFF5FE;
    return file;
  }
  // Opens `name` the way an OPEN does: share the FmFile of the same file or
  // make one, then add an FmOpen.
  FmFile* open_shared(const std::string& name, uint8_t organization = kOrgSequential) {
    OsFile os = opened(name);
    current_file() = CurrentFile{};
    bool found = false;
    EXPECT_EQ(find_fm_file(os, &kSequentialDispatcher, organization, found), kFmOk);
    if (found) {
      // The FmFile that was found has a system file of its own, so the one just opened is surplus.
      // After a create, the FmFile has taken it over and the local copy no longer counts as open.
      os_close(os);
    } else {
      EXPECT_EQ(create_fm_file(os, 0, &kSequentialDispatcher, organization), kFmOk);
      EXPECT_EQ(os.state & kOsOpen, 0u);
    }
    EXPECT_EQ(create_fm_open(kOpenRead | kOpenWrite), kFmOk);
    return current_file().file;
  }
  ScratchFolder scratch_;
};

TEST_F(SharedFilesTest, OpensOfOneFileShareItsRecordWhateverTheName) {
  FmFile* first = open_shared("data.dat");
  FmOpen* first_open = current_file().open;
  FmFile* by_link = open_shared("alias.dat");
  FmFile* by_path = open_shared("./data.dat");
  EXPECT_EQ(by_link, first);
  EXPECT_EQ(by_path, first);
  EXPECT_NE(current_file().open, first_open);
  int opens = 0;
  for (FmOpen* open = first->first_open; open != nullptr; open = open->next) {
    EXPECT_EQ(open->file, first);
    EXPECT_EQ(open->state, kOpenStateCreated);
    ++opens;
  }
  EXPECT_EQ(opens, 3);
  EXPECT_NE(open_shared("DATA.DAT"), first);  // another file, though the names differ only in case

  OsFile again = opened("data.dat");
  current_file() = CurrentFile{};
  bool found = false;
  // The file is found and made current even though the request is refused, so a caller must look
  // at the code as well as at the found flag.
  EXPECT_EQ(find_fm_file(again, &kSequentialDispatcher, kOrgRelative, found), kFmOpenOtherOrganization);
  EXPECT_TRUE(found);
  EXPECT_EQ(current_file().file, first);
  os_close(again);
}

TEST_F(SharedFilesTest, RecordLockTablesGrowByBlocksAndCloseUpOnRemoval) {
  open_shared("data.dat");
  FmOpen* open = current_file().open;
  // A block holds ten entries: offsets 0 to 900 fill the first, and 1000 starts the second.
  for (uint64_t i = 0; i < 10; ++i) ASSERT_EQ(add_record_lock(open, i * 100, 100), kFmOk);
  EXPECT_EQ(open->locks.next, nullptr);
  ASSERT_EQ(add_record_lock(open, 1000, 100), kFmOk);
  ASSERT_NE(open->locks.next, nullptr);
  EXPECT_EQ(open->locks.next->used, 1u);
  EXPECT_EQ(open->lock_count, 11);

  ASSERT_EQ(remove_record_lock(open, 300), kFmOk);
  EXPECT_EQ(open->locks.used, 9u);
  EXPECT_EQ(open->locks.entries[3].offset, 400u);  // later entries of the block moved forward
  EXPECT_EQ(open->locks.entries[8].offset, 900u);
  EXPECT_EQ(open->locks.entries[9].offset, 0u);
  EXPECT_EQ(open->locks.next->entries[0].offset, 1000u);  // the next block is left as it was
  EXPECT_EQ(open->lock_count, 10);
  EXPECT_EQ(remove_record_lock(open, 300), kFmLockNotHeld);
  ASSERT_NE(find_record_lock(open, 1000), nullptr);
  EXPECT_EQ(find_record_lock(open, 1000)->length, 100u);
  // A record is found by its exact start: offset 1 lies inside the lock that covers 0 to 99, but
  // gives null.
  EXPECT_EQ(find_record_lock(open, 1), nullptr);
}

TEST_F(SharedFilesTest, ReleasingAndTestingTheLocksOfAnOpen) {
  FmFile* file = open_shared("data.dat");
  FmOpen* open = current_file().open;
  uint16_t granted = 0;
  for (uint64_t offset : {0u, 100u}) {
    // A lock has two parts, one in the system and an entry in the open's table; releasing and
    // testing work from the table, so both are made here.
    ASSERT_EQ(os_lock_record(file->os, 100, offset, 0, granted), kFmOk);
    ASSERT_EQ(add_record_lock(open, offset, 100), kFmOk);
  }
  auto other_can_lock = [&](uint64_t offset) {
    HelperProcess other([&] {
      os::FileHandle h = os::file_open(scratch_.path("data.dat"), os::kAccessReadWrite, os::kShareReadWrite,
                                       os::Disposition::kOpenExisting);
      return os::lock_range(h, record_lock_position(offset, 100), 100, true) == os::LockResult::kGranted;
    });
    return other.ok();
  };
  EXPECT_FALSE(other_can_lock(0));
  EXPECT_EQ(test_all_record_locks(), kFmOk);  // its own locks are taken again
  release_all_record_locks(false);
  EXPECT_TRUE(other_can_lock(0));
  EXPECT_TRUE(other_can_lock(100));
  EXPECT_EQ(open->lock_count, 2);  // the table is kept when not asked to remove

  // A file held as a whole has no record locks in the system: nothing is
  // unlocked, but the table is emptied all the same.
  EXPECT_EQ(test_all_record_locks(), kFmOk);
  file->flags |= kFileHeldExclusively;
  release_all_record_locks(true);
  EXPECT_EQ(open->lock_count, 0);
  // Offset 0 is still locked: the test call above took the lock again from the kept table, and
  // this release emptied the table without unlocking.
  EXPECT_FALSE(other_can_lock(0));
  file->flags &= ~kFileHeldExclusively;

  // A record that reaches the lockable limit fails the test and empties the table.
  ASSERT_EQ(add_record_lock(open, 0x3FFFF5F0, 100), kFmOk);
  // Only 14 bytes lie between 0x3FFFF5F0 and the limit 0x3FFFF5FE set in opened(), so a record of
  // 100 passes it. Adding the entry did not check this.
  EXPECT_EQ(test_all_record_locks(), kFmBeyondDisk);
  EXPECT_EQ(open->lock_count, 0);
}

TEST_F(SharedFilesTest, WalkingTheOpensOfAnOrganization) {
  FmFile* a = open_shared("data.dat");
  FmOpen* a1 = current_file().open;
  open_shared("alias.dat");
  FmOpen* a2 = current_file().open;
  open_shared("DATA.DAT", kOrgRelative);
  scratch_.write("lone.dat", "");
  OsFile lone_os = opened("lone.dat");
  ASSERT_EQ(create_fm_file(lone_os, 0, &kSequentialDispatcher, kOrgSequential), kFmOk);
  FmFile* without_opens = current_file().file;

  std::vector<std::pair<FmFile*, FmOpen*>> seen;
  for (bool more = first_open_of(kOrgSequential); more; more = next_open_of(kOrgSequential)) {
    seen.emplace_back(current_file().file, current_file().open);
  }
  // Files and opens both come newest first. The file without opens takes one step with a null
  // open, and the relative file is passed over.
  std::vector<std::pair<FmFile*, FmOpen*>> expected = {{without_opens, nullptr}, {a, a2}, {a, a1}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SharedFilesTest, IndexedOpensLayOutTheirWorkAreas) {
  scratch_.write("index.dat", "");
  OsFile os = opened("index.dat");
  ASSERT_EQ(create_fm_file(os, 31, &kSequentialDispatcher, kOrgIndexed), kFmOk);
  FmFile* file = current_file().file;
  EXPECT_EQ(file->flags & kFileExtraInside, kFileExtraInside);
  EXPECT_EQ(file->extra_area, reinterpret_cast<uint8_t*>(file + 1));
  EXPECT_EQ(file->area_counter, 1u);

  ASSERT_EQ(create_fm_open(kOpenRead | kOpenRewrite, 81, 9, 3, 500), kFmOk);
  FmOpen* open = current_file().open;
  const IndexedWorkAreas& areas = open->areas;
  auto* base = reinterpret_cast<uint8_t*>(open + 1);
  // The record's 81 bytes are rounded up to 82 and the key's 9 to 10, which gives 92. Each set of
  // three positions takes 12 bytes, giving 104 and 116, and the second record brings the data to
  // 198. The absent second key takes no room.
  EXPECT_EQ(areas.first_record, base);
  EXPECT_EQ(areas.first_key, base + 82);
  EXPECT_EQ(areas.second_key, nullptr);  // no sequential WRITE
  EXPECT_EQ(areas.key_positions, base + 92);
  EXPECT_EQ(areas.second_key_positions, base + 104);
  EXPECT_EQ(areas.second_record, base + 116);
  EXPECT_EQ(areas.data, base + 198);
  EXPECT_EQ(open->flags & (kOpenWorkAreas | kOpenDataAreaInside), kOpenWorkAreas | kOpenDataAreaInside);
  release_fm_open();

  uint32_t cells = cell_count();
  ASSERT_EQ(create_fm_open(kOpenRead | kOpenDelete, 80, 0, 1, 70000), kFmOk);
  open = current_file().open;
  EXPECT_EQ(open->flags & kOpenDataAreaInside, 0u);
  // The open takes one cell and its 70000 bytes of data another, and releasing the open must free
  // both.
  EXPECT_EQ(cell_count(), cells + 2);  // the data area lives apart
  open->areas.data[69999] = 1;
  release_fm_open();
  EXPECT_EQ(cell_count(), cells);
}

}  // namespace
}  // namespace filekeeper
