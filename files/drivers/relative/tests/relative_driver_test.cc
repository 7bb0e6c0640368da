// The relative driver through compiled programs: the slots and option
// words each open mode and access mode gets, an OPTIONAL file absent at
// OPEN, the limits of a short RELATIVE KEY at both FILE STATUS levels,
// keys the driver cannot take (EBCDIC minus zones among them), REWRITE and
// DELETE of the current record or by number, and two processes writing the
// same new record numbers.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/relative/tests/relative_driver_test.h"

namespace relative_testing {
namespace {

class RelativeDriverBehaviourTest : public RelativeDriverTest {
 protected:
  // Creates a file of `count` records "RECORD-n" at numbers 1 to count.
  void create(const std::string& name, int count) {
    RelSpec s = spec(name);
    s.access_mode = kRandomAccess;
    RelativeProgram writer(&area_, {s});
    ASSERT_EQ(writer.open(kOutput), "00");
    for (int n = 1; n <= count; ++n) ASSERT_EQ(writer.write("RECORD-" + std::to_string(n), n), "00");
    ASSERT_EQ(writer.close(), "00");
  }
};

FileOperation entry(int32_t (*function)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return function; }

TEST_F(RelativeDriverBehaviourTest, EachModeGetsItsSlotsAndOptionWords) {
  create("modes.dat", 1);
  FileOperation M = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(QTR5VREL));
  struct ModeCase {
    uint8_t mode, access;
    FileOperation slots[5];             // WRITE, READ, REWRITE, START, DELETE
    uint32_t acb_options, rpl_options, acb_options_2;
  } cases[] = {
      {kInput, kSequentialAccess, {M, QTR5VREL_yrdinsq, M, QTR5VREL_ystinsq, M}, 0x92000004, 0x90950000, 0},
      {kInput, kDynamicAccess, {M, QTR5VREL_yrdindy, M, QTR5VREL_ystinsq, M}, 0x96040004, 0x90955000, 0},
      {kInput, kRandomAccess, {M, QTR5VREL_yrdinrn, M, M, M}, 0x86040004, 0x88955000, 0},
      {kInputOutput, kSequentialAccess, {M, QTR5VREL_yrdinsq, QTR5VREL_yrwiosq, QTR5VREL_ystinsq, QTR5VREL_ydliosq},
       0x93040004, 0x90555000, 0},
      {kInputOutput, kDynamicAccess,
       {QTR5VREL_ywrotdy, QTR5VREL_yrdindy, QTR5VREL_yrwiody, QTR5VREL_ystinsq, QTR5VREL_ydliody}, 0x97040004,
       0x90555000, 0},
      {kInputOutput, kRandomAccess, {QTR5VREL_ywrotdy, QTR5VREL_yrdinrn, QTR5VREL_yrwiody, M, QTR5VREL_ydliody},
       0x87040004, 0x88555000, 0},
      {kExtend, kDynamicAccess, {QTR5VREL_ywrotsq, M, M, M, M}, 0x91040004, 0x90955000, ACB_OPT2_EXTEND},
      {kOutput, kSequentialAccess, {QTR5VREL_ywrotsq, M, M, M, M}, 0x91040008, 0x90955000, ACB_OPT2_OPTIONAL},
      {kOutput, kDynamicAccess, {QTR5VREL_ywrotdy, M, M, M, M}, 0x85040008, 0x88955000, ACB_OPT2_OPTIONAL},
      {kOutput, kRandomAccess, {QTR5VREL_ywrotdy, M, M, M, M}, 0x85040008, 0x88955000, ACB_OPT2_OPTIONAL},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " access " + std::to_string(c.access));
    RelSpec s = spec("modes.dat");
    s.access_mode = c.access;
    RelativeProgram program(&area_, {s});
    ASSERT_EQ(program.open(c.mode), "00");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(program.block()->slots[i], c.slots[i]) << "slot " << i;
    recdrivers::RelativeWorkArea* work = program.work_area();
    EXPECT_EQ(std::string(work->acb.kind_name, 4), "RRDS");
    EXPECT_EQ(work->acb.options_1, c.acb_options);
    EXPECT_EQ(work->acb.options_2, c.acb_options_2);
    EXPECT_EQ(work->rpl.options_1, c.rpl_options);
    EXPECT_EQ(work->rpl.record_number, &work->record_number) << "the RPL's key area";
    EXPECT_EQ(work->highest, 9999u) << "a key of four digits";
    EXPECT_EQ(std::string(work->header.eye_catcher, 4), "VREL");
    ASSERT_EQ(program.close(), "00");
  }
  EXPECT_NE(entry(QTR5VREL_ywrexsq), nullptr);
  EXPECT_EQ(QTR5VREL_ywrexsq(&area_, nullptr), 0) << "the empty entry";
}

TEST_F(RelativeDriverBehaviourTest, AnOptionalFileAbsentAtOpenInputHasNoRecords) {
  for (uint8_t access : {kDynamicAccess, kRandomAccess}) {
    SCOPED_TRACE("access " + std::to_string(access));
    RelSpec s = spec("absent.dat");
    s.record_flags = 0x80;
    s.access_mode = access;
    RelativeProgram program(&area_, {s});
    ASSERT_EQ(program.open(kInput), "05");
    EXPECT_EQ(program.detail(), "*UNCIN OP*");
    FileControlBlock* file = program.block();
    EXPECT_EQ(file->slots[1], entry(QTR5VREL_yrdinunc));
    EXPECT_EQ(file->slots[3], access == kRandomAccess ? reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(QTR5VREL))
                                                      : entry(QTR5VREL_ystinunc));
    EXPECT_EQ(program.read_key(1), "23");
    EXPECT_EQ(file->result_code, 19);
    EXPECT_EQ(program.detail(), "*NOPN INV*");
    if (access == kDynamicAccess) {
      EXPECT_EQ(program.start(1, kNotLess), "23");
      EXPECT_EQ(program.read_next(), "46") << "START left no position";
      EXPECT_EQ(program.detail(), "POS-ERROR ");
    }
    EXPECT_EQ(program.close(), "00");
  }
  RelSpec s = spec("absent.dat");
  s.record_flags = 0x80;
  RelativeProgram program(&area_, {s});
  ASSERT_EQ(program.open(kInput), "05");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(program.detail(), "*NOPN END*");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(program.detail(), "AT-END    ");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(RelativeDriverBehaviourTest, AnOptionalFileAbsentAtOpenIOOrExtendIsCreated) {
  for (uint8_t mode : {kInputOutput, kExtend}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    RelSpec s = spec("created-" + std::to_string(mode) + ".dat");
    s.record_flags = 0x80;
    RelativeProgram program(&area_, {s});
    ASSERT_EQ(program.open(mode), "05");
    EXPECT_EQ(program.block()->result_code, 7);
    EXPECT_EQ(program.detail(), "*FILE-CRE*");
    EXPECT_EQ(program.work_area()->acb.options_2 & ACB_OPT2_OPTIONAL, ACB_OPT2_OPTIONAL);
    EXPECT_EQ(program.write("FIRST", 1), "00");
    ASSERT_EQ(program.close(), "00");
    ASSERT_EQ(program.open(kInput), "00") << "the file is there now";
    EXPECT_EQ(program.read_next(), "00");
    EXPECT_EQ(program.record_text(), "FIRST     ");
    ASSERT_EQ(program.close(), "00");
  }
}

// A RELATIVE KEY of one digit holds record numbers up to 9. Reading
// record 10 in sequence, or writing it, is reported at FILE STATUS level 3
// (the key keeps its value, and a WRITE writes nothing); at levels 1 and 2
// the number is stored without its high digit.
TEST_F(RelativeDriverBehaviourTest, AShortKeyLimitsTheRecordNumbersItCanHold) {
  create("short.dat", 10);
  for (uint8_t level : {3, 1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    area_.standard_level = level;
    RelSpec s = spec("short.dat");
    s.access_mode = kSequentialAccess;
    s.key_length = s.key_digits = 1;
    RelativeProgram reader(&area_, {s});
    ASSERT_EQ(reader.open(kInput), "00");
    EXPECT_EQ(reader.work_area()->highest, 9u);
    for (int n = 1; n <= 9; ++n) ASSERT_EQ(reader.read_next(), "00");
    EXPECT_EQ(reader.key_text(), "9");
    if (level == 3) {
      EXPECT_EQ(reader.read_next(), "14");
      EXPECT_EQ(reader.block()->result_code, 13);
      EXPECT_EQ(reader.detail(), "RRN>R.KEY ");
      EXPECT_EQ(reader.last_return(), -1);
      EXPECT_EQ(reader.key_text(), "9");
      EXPECT_EQ(reader.read_next(), "46");
      EXPECT_EQ(reader.detail(), "AT-END    ");
    } else {
      EXPECT_EQ(reader.read_next(), "00");
      EXPECT_EQ(reader.key_text(), "0");
      EXPECT_EQ(reader.record_text().substr(0, 9), "RECORD-10");
      EXPECT_EQ(reader.read_next(), "10");
    }
    ASSERT_EQ(reader.close(), "00");

    std::string name = "short-written-" + std::to_string(level) + ".dat";
    s.path = folder_.file(name);
    RelativeProgram writer(&area_, {s});
    ASSERT_EQ(writer.open(kOutput), "00");
    for (int n = 1; n <= 9; ++n) ASSERT_EQ(writer.write("W"), "00");
    if (level == 3) {
      EXPECT_EQ(writer.write("W"), "24");
      EXPECT_EQ(writer.block()->result_code, 24);
      EXPECT_EQ(writer.detail(), "RRN>R.KEY ");
      EXPECT_EQ(writer.key_text(), "9");
      EXPECT_EQ(writer.write("W"), "24") << "no more WRITEs after the boundary";
      EXPECT_EQ(writer.detail(), "*BOUNDARY*");
    } else {
      EXPECT_EQ(writer.write("W"), "00");
      EXPECT_EQ(writer.key_text(), "0");
    }
    ASSERT_EQ(writer.close(), "00");
    RelSpec wide = spec(name);
    RelativeProgram counter(&area_, {wide});
    ASSERT_EQ(counter.open(kInput), "00");
    int records = 0;
    while (counter.read_next() == "00") ++records;
    EXPECT_EQ(records, level == 3 ? 9 : 10);
    ASSERT_EQ(counter.close(), "00");
  }
}

// Keys the driver cannot take, in an ASCII-type and an EBCDIC-type
// program: a minus zone makes the key negative in both code sets.
TEST_F(RelativeDriverBehaviourTest, KeysThatNameNoRecordNumberAreReported) {
  create("keys.dat", 5);
  struct KeyCase {
    const char* what;
    uint8_t code_set, level;
    std::vector<uint8_t> key;
    int16_t result;
    const char* detail;
  } cases[] = {
      {"non-digit", CODE_SET_ANSI, 3, {'0', 'A', '0', '5'}, 55, "R.KEY-ERR "},
      {"non-digit, old level", CODE_SET_ANSI, 1, {'0', 'A', '0', '5'}, 55, "R.KEY-ERR "},
      {"ASCII minus", CODE_SET_ANSI, 3, {'0', '0', '0', 0x55}, 55, "R.KEY-ERR "},
      {"ASCII plus", CODE_SET_ANSI, 3, {'0', '0', '0', 0x45}, 0, "RECORD-5  "},
      {"zero", CODE_SET_ANSI, 3, {'0', '0', '0', '0'}, 18, "*NO REC*  "},
      {"EBCDIC minus D", CODE_SET_MAKER, 3, {0xF0, 0xF0, 0xF0, 0xD5}, 55, "R.KEY-ERR "},
      {"EBCDIC minus B", CODE_SET_MAKER, 3, {0xF0, 0xF0, 0xF0, 0xB5}, 55, "R.KEY-ERR "},
      {"EBCDIC minus, old level", CODE_SET_MAKER_LATIN, 2, {0xF0, 0xF0, 0xF0, 0xD5}, 18, "*NO REC*  "},
      {"EBCDIC plus", CODE_SET_MAKER, 3, {0xF0, 0xF0, 0xF0, 0xC5}, 0, "RECORD-5  "},
      {"EBCDIC digits", CODE_SET_MAKER, 3, {0xF0, 0xF0, 0xF0, 0xF3}, 0, "RECORD-3  "},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    area_.code_set = CODE_SET_ANSI;
    area_.standard_level = c.level;
    RelSpec s = spec("keys.dat");
    s.access_mode = kRandomAccess;
    RelativeProgram program(&area_, {s});
    ASSERT_EQ(program.open(kInput), "00");
    area_.code_set = c.code_set;
    std::memcpy(program.key(), c.key.data(), c.key.size());
    program.read_key();
    FileControlBlock* file = program.block();
    EXPECT_EQ(file->result_code, c.result);
    if (c.result != 0) {
      EXPECT_EQ(program.detail(), c.detail);
      EXPECT_EQ(program.last_return(), -1);
      EXPECT_EQ(program.work_area()->record_number, 0u);
    } else {
      EXPECT_EQ(program.record_text(), c.detail);
      EXPECT_EQ(program.last_return(), 0);
    }
    EXPECT_EQ(std::vector<uint8_t>(program.key(), program.key() + 4), c.key) << "the key is left as it was";
    area_.code_set = CODE_SET_ANSI;
    ASSERT_EQ(program.close(), "00");
  }
}

TEST_F(RelativeDriverBehaviourTest, WriteOfAKeyOfZeroFindsNoSpace) {
  for (uint8_t level : {3, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    area_.standard_level = level;
    RelativeProgram program(&area_, {spec("zero-" + std::to_string(level) + ".dat")});
    ASSERT_EQ(program.open(kOutput), "00");
    EXPECT_EQ(program.write("ZERO", 0), "24");
    EXPECT_EQ(program.block()->result_code, 21);
    EXPECT_EQ(program.detail(), "*NO SPACE*");
    EXPECT_EQ((program.work_area()->header.state_flags & FWA_NO_SPACE) != 0, level < 3)
        << "the older levels mark the boundary";
    ASSERT_EQ(program.close(), "00");
  }
}

// REWRITE and DELETE in dynamic access work on the record last read while
// the key still names it, and by number otherwise; in random access always
// by number.
TEST_F(RelativeDriverBehaviourTest, UpdatesNameTheCurrentRecordOrTheirKeysNumber) {
  create("updates.dat", 6);
  RelativeProgram program(&area_, {spec("updates.dat")});
  ASSERT_EQ(program.open(kInputOutput), "00");
  recdrivers::RelativeWorkArea* work = program.work_area();
  ASSERT_EQ(program.read_key(5), "00");
  EXPECT_EQ(program.rewrite("FIVE-NEW"), "00");
  EXPECT_EQ(work->rpl.options_1, 0x10510000u) << "the current record";
  EXPECT_EQ(work->rpl.options_2, 0x80000000u);
  ASSERT_EQ(program.read_key(5), "00");
  EXPECT_EQ(program.rewrite("SIX-NEW", 6), "00");
  EXPECT_EQ(work->rpl.options_1, 0x08510000u) << "by number";
  ASSERT_EQ(program.read_key(4), "00");
  EXPECT_EQ(program.remove(), "00");
  EXPECT_EQ(work->rpl.options_1, 0x10510000u);
  EXPECT_EQ(program.remove(3), "00") << "no READ before";
  EXPECT_EQ(work->rpl.options_1, 0x08510000u);
  EXPECT_EQ(program.read_key(5), "00");
  EXPECT_EQ(program.record_text(), "FIVE-NEW  ");
  EXPECT_EQ(program.read_key(6), "00");
  EXPECT_EQ(program.record_text(), "SIX-NEW   ");
  EXPECT_EQ(program.read_key(4), "23");
  EXPECT_EQ(program.read_key(3), "23");
  ASSERT_EQ(program.close(), "00");

  RelSpec random = spec("updates.dat");
  random.access_mode = kRandomAccess;
  RelativeProgram by_number(&area_, {random});
  ASSERT_EQ(by_number.open(kInputOutput), "00");
  ASSERT_EQ(by_number.read_key(1), "00");
  EXPECT_EQ(by_number.rewrite("ONE-NEW"), "00");
  EXPECT_EQ(by_number.work_area()->rpl.options_1, 0x08510000u);
  ASSERT_EQ(by_number.close(), "00");
}

TEST_F(RelativeDriverBehaviourTest, ExtendWritesAfterTheLastRecordAndGivesItsNumber) {
  create("extend.dat", 3);
  RelativeProgram program(&area_, {spec("extend.dat")});
  ASSERT_EQ(program.open(kExtend), "00");
  EXPECT_EQ(program.block()->slots[0], entry(QTR5VREL_ywrotsq));
  program.set_key(1);
  EXPECT_EQ(program.write("FOURTH"), "00");
  EXPECT_EQ(program.key_text(), "0004") << "the key does not name the record of a sequential WRITE";
  EXPECT_EQ(program.work_area()->last_written, 4u);
  ASSERT_EQ(program.close(), "00");
}

// Two processes write the same new record numbers at once into a file they
// share: each number is written once, and the other WRITE finds it there.
TEST_F(RelativeDriverBehaviourTest, TwoWritersOfTheSameNewNumberGetExactlyOneDuplicate) {
  constexpr int kNumbers = 40;
  RelSpec s = spec("race.dat");
  s.lock_mode = 1;
  int created[2], ready[2], go[2], results[2][2];
  ASSERT_EQ(::pipe(created), 0);
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    ASSERT_EQ(::pipe(results[writer]), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The first writer creates the file; the second waits for it.
      char byte = 0;
      if (writer == 0) {
        RelativeProgram creator(&area_, {s});
        if (creator.open(kOutput) != "00" || creator.close() != "00") ::_exit(5);
        (void)!::write(created[1], "x", 1);
      } else if (::read(created[0], &byte, 1) != 1) {
        ::_exit(6);
      }
      RelativeProgram program(&area_, {s});
      if (program.open(kInputOutput) != "00") ::_exit(2);
      (void)!::write(ready[1], "y", 1);
      if (::read(go[0], &byte, 1) != 1) ::_exit(7);
      std::string statuses;
      for (int n = 1; n <= kNumbers; ++n) statuses += program.write("WRITER-" + std::to_string(writer), n);
      if (program.close() != "00") ::_exit(8);
      (void)!::write(results[writer][1], statuses.data(), statuses.size());
      ::_exit(0);
    }
    children.push_back(child);
    ::close(results[writer][1]);
  }
  // Both opened: start them together.
  char bytes[2];
  ASSERT_EQ(::read(ready[0], bytes, 1), 1);
  ASSERT_EQ(::read(ready[0], bytes + 1, 1), 1);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  std::string statuses[2];
  for (int writer = 0; writer < 2; ++writer) {
    char buffer[2 * kNumbers];
    ssize_t got = 0, n;
    while (got < static_cast<ssize_t>(sizeof buffer) && (n = ::read(results[writer][0], buffer + got, sizeof buffer - got)) > 0) got += n;
    statuses[writer].assign(buffer, static_cast<size_t>(got));
    int status = 0;
    ASSERT_EQ(::waitpid(children[writer], &status, 0), children[writer]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  }
  ASSERT_EQ(statuses[0].size(), 2u * kNumbers);
  ASSERT_EQ(statuses[1].size(), 2u * kNumbers);
  RelativeProgram reader(&area_, {spec("race.dat")});
  ASSERT_EQ(reader.open(kInput), "00");
  for (int n = 1; n <= kNumbers; ++n) {
    SCOPED_TRACE("record " + std::to_string(n));
    std::string first = statuses[0].substr(2 * (n - 1), 2), second = statuses[1].substr(2 * (n - 1), 2);
    EXPECT_TRUE((first == "00" && second == "22") || (first == "22" && second == "00")) << first << " " << second;
    ASSERT_EQ(reader.read_key(n), "00");
    EXPECT_EQ(reader.record_text().substr(0, 8), first == "00" ? "WRITER-0" : "WRITER-1");
  }
  ASSERT_EQ(reader.close(), "00");
}

}  // namespace
}  // namespace relative_testing
