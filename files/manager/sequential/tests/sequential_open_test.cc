#include <filesystem>
#include <unistd.h>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/sequential/tests/sequential_test_support.h"
#include "files/manager/sequential/torn_tail.h"

namespace filekeeper::sequential {
namespace {

using SequentialOpenTest = SequentialTest;

TEST_F(SequentialOpenTest, AttributesAreCheckedBeforeTheFileIsTouched) {
  struct Case {
    const char* what;
    SeqFile file;
    FmResultCode expected;
  };
  auto with = [](auto change) {
    SeqFile f;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"block bytes and records", with([](SeqFile& f) { f.extra = [] { BldNumParm(kParmBlockBytes, 1024); BldNumParm(kParmBlockRecords, 4); }; }), 0x2594},
      {"fixed minimum differs", with([](SeqFile& f) { f.min_record = 80; }), 0x2294},
      {"variable minimum not below", with([](SeqFile& f) { f.min_record = 100; f.flags |= kVariableFlag; }), 0x2294},
      {"maximum too long", with([](SeqFile& f) { f.max_record = 70000; }), 0x2394},
      {"unknown form", with([](SeqFile& f) { f.form = 7; }), 0x2694},
      {"random access", with([](SeqFile& f) { f.flags |= kFlagRandomAccess; }), 0x2194},
      {"delete right", with([](SeqFile& f) { f.flags |= kFlagDeleteRight; }), 0x2194},
      {"attribute of 5 bytes", with([](SeqFile& f) { f.extra = [] { BldStrParm(kParmModeOrCodeSet, 5, "abcde"); }; }), 0x2794},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open_file(c.file).result, c.expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(scratch_.path("data.seq"))) << c.what;
  }
}

TEST_F(SequentialOpenTest, BlockLengthInRecordsCountsTheLineEnd) {
  SeqFile file{.flags = kOutputFlags | kFlagExclusive, .form = 1, .min_record = 0};
  file.flags |= kVariableFlag;
  file.extra = [] { BldNumParm(kParmBlockRecords, 10); };
  uint32_t id = open_ok(file);
  OpenFileRecord* record = find_open_record(id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->file->block_length, 1020u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

// The default block length an OPEN gives (0: not blocked) decides the
// blocking of the file that OPEN creates and of no other: neither a later
// OPEN of another client nor one of the same client that gives none takes
// it. Run in order, each case creating its own file.
TEST_F(SequentialOpenTest, DefaultBlockLengthBelongsToItsOpen) {
  FmClient* other = start_client();
  auto default_block = [](uint32_t length) { return [length] { BldNumParm(kParmDefaultBlock, length); }; };
  struct Case {
    FmClient* client;
    const char* file;
    std::function<void()> extra;
    bool blocked;
    uint32_t block_length;
  } cases[] = {
      {client_, "given.seq", default_block(8192), true, 8192},
      {other, "other.seq", {}, true, 4096},
      {client_, "same.seq", {}, true, 4096},
      {client_, "unblocked.seq", default_block(0), false, 100},
      {other, "after.seq", {}, true, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Answer answer = open_with(c.client, {.name = c.file, .flags = kOutputFlags | kFlagExclusive, .extra = c.extra});
    ASSERT_EQ(answer.result, kFmOk);
    OpenFileRecord* record = find_open_record(answer.file_id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((record->file->flags & kFileRecordNumbered) != 0, c.blocked);
    EXPECT_EQ(record->file->block_length, c.block_length);
    EXPECT_EQ(close(c.client, answer.file_id), kFmOk);
  }
  EXPECT_EQ(TermFileManager(other), kFmOk);
}

TEST_F(SequentialOpenTest, SecondOpenMustAgreeWithTheFile) {
  SeqFile first{.flags = kFlagReadRight | kFlagWriteRight | kFlagSequentialAccess};
  uint32_t id = open_ok(first);
  SeqFile other = first;
  other.max_record = 90;
  other.min_record = 90;
  EXPECT_EQ(open_file(other).result, 0x0339u);
  other.max_record = 100;
  other.min_record = 100;
  other.form = 1;
  EXPECT_EQ(open_file(other).result, 0x0639u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialOpenTest, ExtendChecksTheEndOfTheFile) {
  put_file(std::string(1050, 'x'));
  EXPECT_EQ(open_file({.flags = kExtendFlags}).result, 0x0339u);
  put_file(std::string("abc\r\n\x1A", 6));
  uint32_t id = open_ok({.flags = kExtendFlags | kVariableFlag, .form = 1, .min_record = 0});
  EXPECT_EQ(write(id, "def"), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "abc\r\ndef\r\n");
}

TEST_F(SequentialOpenTest, VariableFileWithDamagedFirstRecordIsRefused) {
  std::string bytes("\x0A\0\0\0" "0123456789" "\x0B\0\0\0", 18);
  put_file(bytes);
  EXPECT_EQ(open_file({.flags = kReadFlags | kVariableFlag, .min_record = 1}).result, 0x0639u);
  EXPECT_EQ(contents(), bytes);
  put_file(std::string("\x0A\0\0\0" "0123456789" "\x0A\0\0\0", 18));
  EXPECT_EQ(open_file({.flags = kReadFlags | kVariableFlag, .min_record = 11}).result, 0x0239u);
  EXPECT_EQ(open_file({.flags = kReadFlags | kVariableFlag, .max_record = 9, .min_record = 1}).result, 0x0339u);
}

// Line files and their byte-order marks, by mode and code set.
TEST_F(SequentialOpenTest, ByteOrderMarksAreWrittenAndChecked) {
  SeqFile ucs2_msb{.flags = kOutputFlags | kVariableFlag, .form = 1, .min_record = 0, .code_set = 0x84};
  uint32_t id = open_ok(ucs2_msb);
  EXPECT_EQ(write(id, std::string("\0A", 2)), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string("\xFE\xFF\0A\0\r\0\n", 8));

  SeqFile input = ucs2_msb;
  input.flags = kReadFlags | kVariableFlag;
  id = open_ok(input);
  std::string record;
  EXPECT_EQ(read(id, record, 4).result, kFmOk);
  EXPECT_EQ(record, std::string("\0A\0 ", 4));
  EXPECT_EQ(close(client_, id), kFmOk);

  put_file(std::string("\0A\0\r\0\n", 6));
  EXPECT_EQ(open_file(input).result, 0x98u);
  setenv("@ZEV_FILE_BOM_READ", "AUTO", 1);
  id = open_ok(input);
  EXPECT_EQ(read(id, record, 2).result, kFmOk);
  EXPECT_EQ(record, std::string("\0A", 2));
  EXPECT_EQ(close(client_, id), kFmOk);

  put_file("");
  EXPECT_EQ(open_file(input).result, kFmOk);
  unsetenv("@ZEV_FILE_BOM_READ");
  EXPECT_EQ(open_file(input).result, 0x98u);

  put_file("\xEF\xBB\xBFplain\r\n");
  SeqFile plain{.flags = kReadFlags | kVariableFlag, .form = 1, .min_record = 0};
  EXPECT_EQ(open_file(plain).result, 0x98u);
  setenv("@ZEV_FILE_BOM_READ", "NONE", 1);
  EXPECT_EQ(open_file(plain).result, kFmOk);
  ucs2_msb.name = "none.seq";
  EXPECT_EQ(close(client_, open_ok(ucs2_msb)), kFmOk);
  EXPECT_EQ(contents("none.seq"), "");
}

TEST_F(SequentialOpenTest, WritingOpenOfAFileWithDataLeavesItsStart) {
  put_file("old\r\n");
  SeqFile file{.flags = kFlagWriteRight | kFlagReadRight | kFlagSequentialAccess, .form = 1, .min_record = 0,
               .code_set = 6};
  file.flags |= kVariableFlag;
  EXPECT_EQ(open_file(file).result, 0x98u);
  EXPECT_EQ(contents(), "old\r\n");
}

std::string variable_record(const std::string& data) {
  std::string length(4, '\0');
  length[0] = static_cast<char>(data.size());
  return length + data + length;
}

// A killed writer leaves the file ending inside a record. The first OPEN
// in a process cuts it back to the last whole record when the writer's
// mark says a session that held the file alone was killed (any form), or,
// without a mark, when an OPEN for extension finds a variable-length
// record that runs past the end. A tail no record of the file can be
// (longer than a record, or damage inside the file) stays, and so does a
// mark whose cut was not made.
TEST_F(SequentialOpenTest, ATornTailIsCutAtOpen) {
  struct Case {
    const char* what;
    std::string bytes;
    bool marked;
    SeqFile file;
    std::string after;
    bool mark_after = false;
  };
  const SeqFile line{.flags = kExtendFlags | kVariableFlag, .form = 1, .max_record = 10, .min_record = 0};
  SeqFile line_exclusive = line;
  line_exclusive.flags |= kFlagExclusive;
  SeqFile line_input = line;
  line_input.flags = kReadFlags | kVariableFlag;
  SeqFile utf8 = line;
  utf8.code_set = 6;
  const SeqFile fixed{.flags = kReadFlags, .max_record = 4};
  const SeqFile variable{.flags = kExtendFlags | kVariableFlag, .min_record = 1};
  SeqFile variable_input = variable;
  variable_input.flags = kReadFlags | kVariableFlag;
  const std::string two = variable_record("AB") + variable_record("CDE");
  const Case cases[] = {
      {"a cut line, shared", "AB\r\nCD\r\nEF", true, line, "AB\r\nCD\r\n"},
      {"a cut line, exclusive", "AB\r\nCD\r\nEF", true, line_exclusive, "AB\r\nCD\r\n"},
      {"a cut line, input", "AB\r\nCD\r\nEF", true, line_input, "AB\r\nCD\r\n"},
      {"a line ended by its CR", "AB\r\nCD\r", true, line, "AB\r\nCD\r"},
      {"a line without its end and no mark", "AB\r\nCD", false, line, "AB\r\nCD"},
      {"a cut first line after the mark", "\xEF\xBB\xBF" "ABC", true, utf8, "\xEF\xBB\xBF"},
      {"more than a record after the last line end", "AB\r\n" + std::string(14, 'x'), true, line,
       "AB\r\n" + std::string(14, 'x'), true},
      {"a cut fixed record", "AAAABBBBCC", true, fixed, "AAAABBBB"},
      {"a short fixed record and no mark", "AAAABBBBCC", false, fixed, "AAAABBBBCC"},
      {"a variable record cut in its data", two + "\x05\0\0\0" "FG", false, variable, two},
      {"a variable record cut in its header", two + std::string("\x05\0", 2), false, variable, two},
      {"a cut variable record, input", two + "\x05\0\0\0" "FG", false, variable_input, two + "\x05\0\0\0" "FG"},
      {"a cut variable record, input after the mark", two + "\x05\0\0\0" "FG", true, variable_input, two},
      {"damage inside a variable file", variable_record("AB") + "\x05\0\0\0" "FG" + two + two, false, variable,
       variable_record("AB") + "\x05\0\0\0" "FG" + two + two},
  };
  std::string log = scratch_.path("fm.log");
  setenv("@ZEV_FILE_LOG", (log + ",4").c_str(), 1);
  std::string mark = writing_mark_path(scratch_.path("data.seq"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(c.bytes);
    std::remove(log.c_str());
    if (c.marked) {
      put_file("process 1\n", "data.seq-writing");
    } else {
      std::remove(mark.c_str());
    }
    Answer answer = open_file(c.file);
    EXPECT_EQ(answer.result, kFmOk) << std::hex << answer.result;
    EXPECT_EQ(contents(), c.after);
    bool logged = contents("fm.log").find("CutTornTail data.seq") != std::string::npos;
    EXPECT_EQ(logged, c.after != c.bytes);
    if (answer.result == kFmOk) {
      EXPECT_EQ(close(client_, answer.file_id), kFmOk);
    }
    EXPECT_EQ(std::filesystem::exists(mark), c.mark_after);
  }
  unsetenv("@ZEV_FILE_LOG");
}

// A session that holds the file alone and may write it keeps a mark beside
// it until its CLOSE; a shared session or a reader makes none.
TEST_F(SequentialOpenTest, AnExclusiveWriterMarksTheFileUntilItsClose) {
  std::string mark = writing_mark_path(scratch_.path("data.seq"));
  uint32_t id = open_ok({.flags = kOutputFlags | kFlagExclusive});
  EXPECT_TRUE(std::filesystem::exists(mark));
  EXPECT_EQ(write(id, std::string(100, 'a')), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_FALSE(std::filesystem::exists(mark));
  for (uint32_t flags : {kExtendFlags, kReadFlags | kFlagExclusive}) {
    id = open_ok({.flags = flags});
    EXPECT_FALSE(std::filesystem::exists(mark)) << std::hex << flags;
    EXPECT_EQ(close(client_, id), kFmOk);
  }
}

// A session through a symbolic link marks the file itself, and an OPEN
// through a link finds the mark a session under the file's own name left:
// every name of the file sees a killed writer's mark.
TEST_F(SequentialOpenTest, TheWritingMarkLiesBesideTheFileALinkLeadsTo) {
  ASSERT_EQ(symlink("data.seq", scratch_.path("link.seq").c_str()), 0);
  std::string mark = writing_mark_path(scratch_.path("data.seq"));
  uint32_t id = open_ok({.name = "link.seq", .flags = kOutputFlags | kFlagExclusive});
  EXPECT_TRUE(std::filesystem::exists(mark));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path("link.seq-writing")));
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_FALSE(std::filesystem::exists(mark));
  put_file("AAAABBBBCC");
  put_file("process 1\n", "data.seq-writing");
  Answer answer = open_file({.name = "link.seq", .flags = kReadFlags, .max_record = 4});
  ASSERT_EQ(answer.result, kFmOk) << std::hex << answer.result;
  EXPECT_EQ(contents(), "AAAABBBB");
  EXPECT_EQ(close(client_, answer.file_id), kFmOk);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

// A file of the user's own under the mark's name is no mark: an exclusive
// writer neither writes over it nor deletes it, and an OPEN does not take
// it for a killed writer's.
TEST_F(SequentialOpenTest, AFileOfTheUsersUnderTheMarksNameIsNoMark) {
  const std::string users = "the user's own lines\n";
  put_file(users, "data.seq-writing");
  uint32_t id = open_ok({.flags = kOutputFlags | kFlagExclusive});
  EXPECT_EQ(write(id, std::string(100, 'a')), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents("data.seq-writing"), users);
  put_file("AAAABBBBCC");
  Answer answer = open_file({.flags = kReadFlags, .max_record = 4});
  ASSERT_EQ(answer.result, kFmOk) << std::hex << answer.result;
  EXPECT_EQ(close(client_, answer.file_id), kFmOk);
  EXPECT_EQ(contents(), "AAAABBBBCC");
  EXPECT_EQ(contents("data.seq-writing"), users);
}

}  // namespace
}  // namespace filekeeper::sequential
