#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/manager/library/cells.h"
#include "files/manager/library/error_event.h"

namespace filekeeper {
namespace {

// Points the event log at a fresh file for one test and reads it back.
class EventLogFile {
 public:
  EventLogFile() : path_("/tmp/filekeeper_events_" + std::to_string(getpid()) + ".log") {
    std::remove(path_.c_str());
    setenv("COBPLAT_EVENTLOG_FILE", path_.c_str(), 1);
  }
  ~EventLogFile() {
    unsetenv("COBPLAT_EVENTLOG_FILE");
    std::remove(path_.c_str());
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

 private:
  std::string path_;
};

std::string event_with(const std::string& text) {
  return "Yj QRVAN97|error|0|0|COBOL File System Error Message|" + text;
}

class CellsTest : public ::testing::Test {
 protected:
  void SetUp() override { initialize_cells(); }
  EventLogFile log_;
};

TEST_F(CellsTest, SizesRoundUpToEvenAndTheTagsSurroundTheUserArea) {
  for (uint32_t size : {1u, 2u}) {
    void* user = nullptr;
    ASSERT_EQ(ALLOCATE_MEMORY(size, kOwnerTest, &user), kFmOk);
    FmCell* cell = check_cell(user);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->size, 2u);
    EXPECT_EQ(cell->owner, kOwnerTest);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(user) - 4, "ALLC", 4), 0);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(user) + 2, "ALLC", 4), 0);
    EXPECT_EQ(static_cast<uint8_t*>(user)[0], 0);
    EXPECT_EQ(DEALLOCATE_MEMORY(user), kFmOk);
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CellsTest, DamageIsReportedAndTheCellLeftAlone) {
  uint32_t before = cell_count();
  void* user = nullptr;
  ASSERT_EQ(ALLOCATE_MEMORY(5, kOwnerTest, &user), kFmOk);
  auto* bytes = static_cast<uint8_t*>(user);
  bytes[5] = 0xEE;  // one past an odd size: the rounding byte absorbs it
  EXPECT_NE(check_cell(user), nullptr);
  bytes[6] = 0xEE;  // past the rounded size: the trailer
  EXPECT_EQ(DEALLOCATE_MEMORY(user), kFmMemoryFault);
  EXPECT_EQ(cell_count(), before + 1);
  bytes[6] = 'A';
  bytes[-4] = 0;  // the header tag
  EXPECT_EQ(DEALLOCATE_MEMORY(user), kFmMemoryFault);
  bytes[-4] = 'A';
  EXPECT_EQ(DEALLOCATE_MEMORY(user), kFmOk);
  EXPECT_EQ(DEALLOCATE_MEMORY(user), kFmMemoryFault);  // freed twice
  EXPECT_EQ(ALLOCATE_MEMORY(0, kOwnerTest, &user), kFmMemoryFault);
  EXPECT_EQ(log_.lines(),
            (std::vector<std::string>{
                event_with("DEALLOCATE/PRESET_MEMORY called with bashed cell trailer."),
                event_with("DEALLOCATE/PRESET_MEMORY called with bashed cell overhead."),
                event_with("DEALLOCATE/PRESET_MEMORY called with bashed cell overhead."),
                event_with("ALLOCATE_MEMORY called with zero size"),
            }));
  EXPECT_EQ(cell_count(), before);
}

TEST_F(CellsTest, FarCellsAreHandedOutByTheirHeader) {
  FmCell* first = nullptr;
  FmCell* second = nullptr;
  ASSERT_EQ(allocate_far_cell(4096, &first), kFmOk);
  ASSERT_EQ(allocate_far_cell(4096, &second), kFmOk);
  EXPECT_EQ(second->next, first);  // the newest is the head
  EXPECT_EQ(first->prev, second);
  far_cell_data(first)[4095] = 1;
  EXPECT_EQ(free_far_cell(first), kFmOk);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(free_far_cell(second), kFmOk);
  EXPECT_EQ(free_far_cell(nullptr), kFmMemoryFault);
  EXPECT_EQ(far_cell_count(), 0u);
}

TEST_F(CellsTest, AnExhaustedHeapFailsWithoutAReport) {
  setenv("COBPLAT_FAULT", "heap_allocate", 1);
  void* user = nullptr;
  FmResultCode code = ALLOCATE_MEMORY(16, kOwnerTest, &user);
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(code, kFmMemoryFault);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CellsTest, ReportsAreCutToOneHundredCharactersAndNeedTheEventLog) {
  report_error_text(std::string(120, 'x'));
  setenv("COBPLAT_OS_VERSION", "9x:4.10", 1);
  report_error_text("dropped on a system without an event log");
  unsetenv("COBPLAT_OS_VERSION");
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{event_with(std::string(100, 'x'))}));
}

}  // namespace
}  // namespace filekeeper
