// Damaged and oversized files given to the record window: each is refused
// with a message or shown, never read past its buffers (the sanitizer
// build runs these), and left as it was.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include <fstream>
#include <random>

namespace {

using namespace records_testing;


const Layout kKeyedMutated{kFileIndexed, 60, 10, {{0, 6, 0}, {8, 4, kKeyDuplicates}, {20, 3, kKeyContinues}, {30, 5, 0}}};

class RecordsBadFilesTest : public RecordWindowTest {
 protected:
  void SetUp() override { leave_at_end_ = true; }
  void write_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

TEST_F(RecordsBadFilesTest, DamagedIndexedHeadersGiveAMessageAndStayAsTheyWere) {
  Records originals;
  for (int i = 0; i < 40; ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "%06d--%04dxxxxxxxxABCyyyyyyy%05d", i * 7, i % 9, i);
    originals.push_back(std::string(record) + std::string(static_cast<size_t>(i % 25), 'z'));
  }
  make("sound.idx", kKeyedMutated, originals);
  const std::string sound = testing_support::read_file(path("sound.idx"));
  ASSERT_GT(sound.size(), 1024u);
  std::mt19937 random(78);
  int refused = 0;
  int shown = 0;
  for (int run = 0; run < 150; ++run) {
    std::string damaged = sound;
    // Header bytes (lengths, key count, block size, counts) and the key
    // description block that follows.
    int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      size_t at = random() % 2 == 0 ? random() % 128 : random() % std::min<size_t>(damaged.size(), 2048);
      damaged[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
    }
    write_bytes("damaged.idx", damaged);
    auto outcome = play(run % 2 == 0 ? fw::FU1BROWS : fw::FU1EDIT, {"FU1", "-iI", path("damaged.idx")},
                        {[&] {
                           // Whatever opened is browsed to its end and back.
                           for (int i = 0; i < 45; ++i) command(fw::kNextCommand);
                           command(fw::kFirstCommand);
                           command(fw::kSearchCommand);
                         }});
    bool opened = outcome.result == 0 || (run % 2 == 1 && outcome.result == -1 && outcome.boxes.empty());
    if (opened) {
      ++shown;
    } else {
      ++refused;
      EXPECT_NE(outcome.boxes, "") << "run " << run;
    }
    // Browsing wrote nothing: the file is as it was but for the file
    // manager's count of opens for update (bytes 54-55), which an open
    // puts right when a damaged value says that updaters are still there.
    // (Opened for editing, the file manager may mark in the header the
    // damage it met.)
    if (run % 2 == 1) continue;
    std::string after = testing_support::read_file(path("damaged.idx"));
    ASSERT_EQ(after.size(), damaged.size()) << "run " << run;
    after.replace(54, 2, damaged, 54, 2);
    ASSERT_TRUE(after == damaged) << "run " << run << ": " << outcome.boxes;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(shown, 0);
}

TEST_F(RecordsBadFilesTest, RecordsLongerThanTheLengthGivenAreReportedNotOverrun) {
  const Layout long_records{kFileRecordSequential, 300, 1};
  make("long.dat", long_records, {std::string(250, 'L'), "short"});
  const std::string bytes = testing_support::read_file(path("long.dat"));
  auto outcome = play(fw::FU1BROWS, {"FU1BROWS", "-iSv(100)", path("long.dat")}, {});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_NE(outcome.boxes, "");
  outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iSv(100)", path("long.dat")}, {});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_TRUE(testing_support::read_file(path("long.dat")) == bytes);

  // An indexed header that claims a shorter maximum than its records hold.
  const Layout keyed{kFileIndexed, 40, 8, {{0, 4, 0}}};
  make("keyed.idx", keyed, {"0001" + std::string(36, 'k'), "0002short"});
  std::string indexed = testing_support::read_file(path("keyed.idx"));
  indexed[18] = 0;
  indexed[19] = 20;  // maximum 20 bytes
  write_bytes("keyed.idx", indexed);
  outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iI", path("keyed.idx")},
                 {[&] {
                    command(fw::kNextCommand);
                    command(fw::kLastCommand);
                  }});
  EXPECT_NE(outcome.boxes, "");
  EXPECT_TRUE(testing_support::read_file(path("keyed.idx")) == indexed);
}

}  // namespace
