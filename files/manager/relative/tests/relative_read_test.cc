/*
 * Checks READ by number, READ next and previous, and START against relative files written straight
 * to disk in 14-byte slots. The READ and START helpers add their parameters in a callback and go
 * through send, so the record area and the answer are handled alike. Position and locks belong to
 * the open, so an expected value often follows from the requests before it, and reordering lines
 * changes the outcome. One test forks a second process to hold a lock against this one.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "files/manager/relative/tests/relative_test_support.h"

namespace filekeeper::relative {
namespace {

// Bits of the read options. With none set, the record read comes under the open's single lock,
// which moves with the next such READ; kKeepLock makes locks that stay.
constexpr uint32_t kNoLock = 0x80;
constexpr uint32_t kNoWait = 0x02;
constexpr uint32_t kKeepLock = 0x08;

class RelativeReadTest : public RelativeTest {
 public:
  // Slots 1 to 7: A, empty, C, empty, empty, F, empty.
  void put_sample() {
    // Presence 0 marks the empty slots. Each slot takes 4 + 10 bytes, so the sample is 98 bytes
    // long and record 6 begins at byte 70.
    put_file(rel_slot("AAAA", 10) + rel_slot("", 10, 0) + rel_slot("CCCCCCCCCC", 10) + rel_slot("", 10, 0) +
             rel_slot("", 10, 0) + rel_slot("F", 10) + rel_slot("", 10, 0));
  }
  uint32_t open_sample(uint32_t flags = kRelUpdateFlags) {
    put_sample();
    return open_ok({.flags = flags | kRelVariableFlag | kFlagMustExist, .min_record = 0});
  }
  RelReply read_number(uint32_t id, uint32_t number, std::string& record, uint32_t area = 10,
                       uint32_t options = kNoLock) {
    // The 0xEE filler shows up bytes the READ did not write. On success send_with cuts the area to
    // the returned length; after a failure it keeps its full size.
    record.assign(area, '\xEE');
    return send(id, kFnReadRandom, &record, [&] {
      BldNumParm(kParmRecordNumber, number);
      BldNumParm(kParmReadOptions, options);
    });
  }
  RelReply read_step(uint32_t id, uint8_t function, std::string& record, uint32_t options = kNoLock) {
    record.assign(10, '\xEE');
    return send(id, function, &record, [&] { BldNumParm(kParmReadOptions, options); });
  }
  RelReply start(uint32_t id, uint8_t relation, uint32_t number) {
    return send(id, kFnStart, nullptr, [&] {
      BldNumParm(kParmStartRelation, relation);
      BldNumParm(kParmRecordNumber, number);
    });
  }
  // READ next or previous until it fails: the numbers read, then the failure.
  std::string walk(uint32_t id, uint8_t function, uint32_t options = kNoLock) {
    std::string seen;
    // Only a failed READ ends the loop. In "6F 10" the 10 is result 0x0010 printed in hex, not a
    // record number.
    for (;;) {
      std::string record;
      RelReply reply = read_step(id, function, record, options);
      if (reply.result != kFmOk) {
        char end[16];
        std::snprintf(end, sizeof end, "%X", reply.result);
        return seen + end;
      }
      seen += std::to_string(reply.number.value_or(0)) + record + " ";
    }
  }
};

TEST_F(RelativeReadTest, ReadByNumber) {
  uint32_t id = open_sample();
  struct Case {
    uint32_t number;
    uint32_t area;
    FmResultCode result;
    FmResultCode information;
    std::string record;
  };
  // Slot 2 is empty, 0 lies before the first slot and 8 behind the last: all three answer 0x0023.
  // Record 3 read into 4 bytes succeeds, cut short, with information 0x0697. Slot 6 is in use, so
  // its 0x0090 comes from the area of 70000 bytes.
  const Case cases[] = {
      {1, 10, kFmOk, 0, "AAAA"},           {3, 10, kFmOk, 0, "CCCCCCCCCC"},
      {3, 4, kFmOk, 0x0697, "CCCC"},      {2, 10, 0x0023, 0, ""},
      {0, 10, 0x0023, 0, ""},              {8, 10, 0x0023, 0, ""},
      {6, 70000, 0x0090, 0, ""},
  };
  for (const Case& c : cases) {
    std::string record;
    RelReply reply = read_number(id, c.number, record, c.area);
    EXPECT_EQ(reply.result, c.result) << c.number;
    EXPECT_EQ(reply.information, c.information) << c.number;
    if (c.result == kFmOk) {
      EXPECT_EQ(record, c.record) << c.number;
    }
  }
  // After a READ by number, READ next goes on behind it.
  std::string record;
  ASSERT_EQ(read_number(id, 1, record).result, kFmOk);
  EXPECT_EQ(walk(id, kFnReadNext), "3CCCCCCCCCC 6F 10");
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(RelativeReadTest, NextAndPreviousSkipEmptySlots) {
  uint32_t id = open_sample();
  std::string record;
  // On a fresh open READ previous meets the beginning, and a second one answers the same rather
  // than 0x0096; READ next can still start at record 1.
  EXPECT_EQ(read_step(id, kFnReadPrevious, record).result, 0x0010u);
  EXPECT_EQ(read_step(id, kFnReadPrevious, record).result, 0x0010u);
  EXPECT_EQ(walk(id, kFnReadNext), "1AAAA 3CCCCCCCCCC 6F 10");
  EXPECT_EQ(walk(id, kFnReadPrevious), "6F 3CCCCCCCCCC 1AAAA 10");
  // The end met before any slot was read leaves the position on record 1.
  EXPECT_EQ(walk(id, kFnReadNext), "3CCCCCCCCCC 6F 10");
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);

  // The beginning met by the scan: READ next starts again at slot 1.
  put_file(rel_slot("", 10, 0) + rel_slot("BB", 10));
  id = open_ok({.flags = kRelUpdateFlags | kRelVariableFlag | kFlagMustExist, .min_record = 0});
  EXPECT_EQ(read_step(id, kFnReadNext, record).number, 2u);
  // Slot 1 is empty, so the scan back from record 2 runs into the beginning. A second READ
  // previous gets 0x0096, and after that failure READ next does too.
  EXPECT_EQ(read_step(id, kFnReadPrevious, record).result, 0x0010u);
  EXPECT_EQ(read_step(id, kFnReadPrevious, record).result, 0x0096u);
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);
  id = open_ok({.flags = kRelUpdateFlags | kRelVariableFlag | kFlagMustExist, .min_record = 0});
  EXPECT_EQ(read_step(id, kFnReadNext, record).number, 2u);
  EXPECT_EQ(read_step(id, kFnReadPrevious, record).result, 0x0010u);
  EXPECT_EQ(walk(id, kFnReadNext), "2BB 10");
  EXPECT_EQ(close(client_, id), kFmOk);

  put_file("");
  id = open_ok({.flags = kRelUpdateFlags | kFlagMustExist});
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0010u);
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(RelativeReadTest, LockedScansWalkTheSameRecords) {
  for (uint32_t flags : {kRelUpdateFlags, kRelUpdateFlags | kFlagExclusive}) {
    uint32_t id = open_sample(flags);
    EXPECT_EQ(walk(id, kFnReadNext, 0), "1AAAA 3CCCCCCCCCC 6F 10");
    // this_open() takes no file id, so the open must be made current first. The READ that met the
    // end did not give up the lock of record 6.
    make_current(id);
    EXPECT_EQ(this_open().lock_count, 1u) << "the single lock of the last record read, no other";
    EXPECT_EQ(walk(id, kFnReadPrevious, kKeepLock), "6F 3CCCCCCCCCC 1AAAA 10");
    EXPECT_EQ(this_open().lock_count, 2u) << "kept locks stay; the single lock of 6 went at 3";
    EXPECT_EQ(close(client_, id), kFmOk);
  }
}

TEST_F(RelativeReadTest, StartRelations) {
  uint32_t id = open_sample();
  struct Case {
    uint8_t relation;
    uint32_t number;
    FmResultCode result;
    uint32_t found;
  };
  // Slots 1, 3 and 6 are in use. 0x10 looks above the number (1 gives 3), 0x20 takes that slot
  // alone, 0x30 goes from it upwards (4 gives 6), 0x40 looks below (6 gives 3) and 0x60 goes from
  // it downwards (5 gives 3). 0x00 and 0x70 find the first and last record.
  const Case cases[] = {
      {0x00, 0, kFmOk, 1},  {0x10, 1, kFmOk, 3},    {0x10, 7, 0x0023, 0}, {0x20, 3, kFmOk, 3},
      {0x20, 2, 0x0023, 0}, {0x20, 0, 0x0023, 0},   {0x30, 4, kFmOk, 6},  {0x30, 0, kFmOk, 1},
      {0x40, 6, kFmOk, 3},  {0x40, 1, 0x0023, 0},   {0x40, 3, kFmOk, 1},  {0x60, 5, kFmOk, 3},
      {0x60, 99, kFmOk, 6}, {0x70, 0, kFmOk, 6},    {0x30, 7, 0x0023, 0}, {0x55, 1, 0x0090, 0},
  };
  for (const Case& c : cases) {
    RelReply reply = start(id, c.relation, c.number);
    EXPECT_EQ(reply.result, c.result) << std::hex << int{c.relation} << " " << std::dec << c.number;
    if (c.result != kFmOk) continue;
    EXPECT_EQ(reply.number, c.found) << std::hex << int{c.relation} << " " << std::dec << c.number;
    std::string record;
    // The READ next after a START returns the found record itself, not the one behind it.
    EXPECT_EQ(read_step(id, kFnReadNext, record).number, c.found);
  }
  // A failed START leaves no position.
  start(id, 0x20, 2);
  std::string record;
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(RelativeReadTest, ShortRecordsAndRights) {
  put_file(rel_slot("AB", 10) + rel_slot("ABCDEF", 10));
  uint32_t id = open_ok({.flags = kRelUpdateFlags | kRelVariableFlag | kFlagMustExist, .min_record = 4});
  std::string record;
  RelReply reply = read_number(id, 1, record);
  EXPECT_EQ(reply.result, kFmOk);
  // A record of 2 bytes under min_record 4 is still read whole and with success; only the
  // information code tells.
  EXPECT_EQ(reply.information, 0x0597u);
  EXPECT_EQ(record, "AB");
  EXPECT_EQ(close(client_, id), kFmOk);

  // Without kFlagSequentialAccess, READ next and START are refused while READ by number goes
  // through.
  id = open_ok({.flags = kFlagReadRight | kFlagRandomAccess | kFlagMustExist});
  EXPECT_EQ(read_step(id, kFnReadNext, record).result, 0x0190u);
  EXPECT_EQ(start(id, 0, 0).result, 0x0190u);
  EXPECT_EQ(read_number(id, 2, record).result, kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(RelativeReadTest, LocksAcrossProcessesAndTheSingleLock) {
  put_sample();
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    FmClient* client = start_client();
    RelReply opened = open_with(client, {.flags = kRelUpdateFlags | kRelVariableFlag | kFlagMustExist, .min_record = 0});
    std::string record(10, ' ');
    RelReply reply = send_with(client, opened.length, kFnReadRandom, &record, [] {
      BldNumParm(kParmRecordNumber, 3);
      BldNumParm(kParmReadOptions, kKeepLock);
    });
    char byte = reply.result == kFmOk ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(done[0], &byte, 1);
    // Ends the child without running the rest of the test or the exit handlers copied from the
    // parent.
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried for its lock on record 3; otherwise the READ below could get
  // there first.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  uint32_t id = open_sample();
  std::string record;
  // The child keeps its lock until the parent writes to it, so a READ that waited here would never
  // return; kNoWait gets 0x0099 instead.
  RelReply locked = read_number(id, 3, record, 10, kNoWait);
  EXPECT_EQ(locked.result, 0x0099u);
  make_current(id);
  EXPECT_EQ(this_open().lock_count, 0u);
  EXPECT_EQ(read_number(id, 3, record).result, kFmOk) << "a READ without lock is not held up";
  // Another process's lock ends the scan of a locked READ next there.
  ASSERT_EQ(start(id, 0x20, 1).result, kFmOk);
  EXPECT_EQ(read_step(id, kFnReadNext, record, kNoWait).number, 1u);
  EXPECT_EQ(read_step(id, kFnReadNext, record, kNoWait).result, 0x0099u);
  byte = 'x';
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);

  ASSERT_EQ(read_number(id, 1, record, 10, 0).result, kFmOk);
  EXPECT_TRUE(this_open().single_in_use);
  EXPECT_EQ(this_open().lock_count, 1u);
  ASSERT_EQ(read_number(id, 6, record, 10, 0).result, kFmOk);
  // Record 6 is the slot at index 5, so its lock lies at 5 * 14 = 70.
  EXPECT_EQ(this_open().single_offset, 5u * 14);
  EXPECT_EQ(this_open().lock_count, 1u) << "the single lock moves";
  ASSERT_EQ(read_number(id, 3, record).result, kFmOk);
  EXPECT_FALSE(this_open().single_in_use);
  EXPECT_EQ(this_open().lock_count, 0u) << "a READ without lock lets the single lock go";
  EXPECT_EQ(close(client_, id), kFmOk);
}

}  // namespace
}  // namespace filekeeper::relative
