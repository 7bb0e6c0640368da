// Edits of a runtime initialization file: each compared byte for byte with
// the file it must leave behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/tests/initialization_file_support.h"

namespace {

using envsetup::ZevEditMode;
using envsetup_test::read_bytes;
using envsetup_test::SetupFiles;
using envsetup_test::utf16;
using envsetup_test::write_bytes;

// One row of the table below: the file's bytes, the arguments of one yZevEdit call, its result and
// the bytes it must leave. An empty section means the common lines ahead of the first header.
// DELETE_ENTRY rows leave the value empty, DELETE_SECTION rows the entry name too. The strings are
// in the file's own encoding and are built from plain literals, so a row cannot hold a zero byte:
// the string would end there.
struct EditCase {
  const char* what;
  std::string before;
  // Chosen by the caller, since an empty file has no bytes to tell its encoding: in the row for an
  // empty UTF-8 file, this value alone makes the edit write the mark.
  int32_t code_page;
  std::string section;
  std::string entry;
  std::string value;
  ZevEditMode mode;
  // 0 or -1. A missing entry to delete gives -1, yet a missing section to delete gives 0.
  int result;
  std::string after;
};

constexpr auto kSet = ZevEditMode::SET;
constexpr auto kDeleteEntry = ZevEditMode::DELETE_ENTRY;
constexpr auto kDeleteSection = ZevEditMode::DELETE_SECTION;
constexpr int32_t kAnsi = envsetup::kAnsiFile;
constexpr int32_t kUtf8 = envsetup::kUtf8File;

// Example, first row: "  key = a value " loses the bytes from the name to the line end. The two
// blanks stay, and as they do not end in a line end, one is added before "key=new". The row with
// lone CRs follows the same rule: the CR after "a=1" stays, then CR LF, then "b=3". A literal is
// split after a mark when a letter such as "a" follows, because "\xBF" would otherwise take it in
// as a further hex digit; before "[" no split is needed.
const EditCase kEditCases[] = {
    {"a replaced line keeps its leading blanks on a line of their own", "  key = a value \r\nb=1\r\n", kAnsi, "",
     "key", "new", kSet, 0, "  \r\nkey=new\r\nb=1\r\n"},
    {"the first of two lines of one name is replaced", "A=1\r\na=2\r\n", kAnsi, "", "a", "3", kSet, 0,
     "a=3\r\na=2\r\n"},
    {"a line with an empty value is the entry replaced; one with an empty name defines nothing",
     "x=\r\n=y\r\nx=1\r\n", kAnsi, "", "x", "2", kSet, 0, "x=2\r\n=y\r\nx=1\r\n"},
    {"a file without a last line end gets one before the new line", "a=1", kAnsi, "", "b", "2", kSet, 0,
     "a=1\r\nb=2\r\n"},
    {"a UTF-8 file of its mark alone", "\xEF\xBB\xBF", kUtf8, "", "a", "1", kSet, 0, "\xEF\xBB\xBF" "a=1\r\n"},
    {"UTF-8: the mark stays in front of a replaced first line", "\xEF\xBB\xBF" "a=1\r\n", kUtf8, "", "A", "\xC3\xA9",
     kSet, 0, "\xEF\xBB\xBF" "A=\xC3\xA9\r\n"},
    {"blanks inside the brackets", "[ Prog1 ]\r\nx=1\r\n", kAnsi, "PROG1", "x", "2", kSet, 0,
     "[ Prog1 ]\r\nx=2\r\n"},
    {"the common section ends at a \"[\" line that is no header", "a=1\r\n  [Prog1\r\nx=1\r\n", kAnsi, "", "b", "2",
     kSet, 0, "a=1\r\n  \r\nb=2\r\n[Prog1\r\nx=1\r\n"},
    {"a header without \"]\" names no section", "[Prog1\r\nx=1\r\n[P2]\r\n", kAnsi, "Prog1", "x", "2", kSet, 0,
     "[Prog1\r\nx=1\r\n[P2]\r\n[Prog1]\r\nx=2\r\n"},
    {"only the first of two sections of one name is deleted", "[Prog1]\r\na=1\r\n[prog1]\r\nb=2\r\n", kAnsi,
     "Prog1", "", "", kDeleteSection, 0, "[prog1]\r\nb=2\r\n"},
    {"a section in the middle is deleted up to the next header", "c=1\r\n[A]\r\nx=1\r\n; note\r\n[B]\r\ny=1\r\n",
     kAnsi, "a", "", "", kDeleteSection, 0, "c=1\r\n[B]\r\ny=1\r\n"},
    {"SET in a missing section appends header and line", "a=1\r\n", kAnsi, "S", "x", "1", kSet, 0,
     "a=1\r\n[S]\r\nx=1\r\n"},
    {"SET in an empty section writes after its header", "[S]\r\n[T]\r\n", kAnsi, "S", "x", "1", kSet, 0,
     "[S]\r\nx=1\r\n[T]\r\n"},
    {"SET in a section whose header ends the file", "[S]", kAnsi, "S", "x", "1", kSet, 0, "[S]\r\nx=1\r\n"},
    {"DELETE_SECTION on an empty file", "", kAnsi, "S", "", "", kDeleteSection, 0, ""},
    {"DELETE_SECTION of a missing section adds only a line end", "a=1", kAnsi, "S", "", "", kDeleteSection, 0,
     "a=1\r\n"},
    {"a last Ctrl-Z goes at the first edit", "a=1\r\n\x1A", kAnsi, "", "b", "2", kSet, 0, "a=1\r\nb=2\r\n"},
    {"DELETE_ENTRY without a line changes nothing", "a=1\r\n", kAnsi, "", "b", "", kDeleteEntry, -1, "a=1\r\n"},
    {"DELETE_ENTRY on an empty file", "", kAnsi, "", "b", "", kDeleteEntry, -1, ""},
    {"DELETE_ENTRY keeps the leading blanks", "  x=1\r\ny=2\r\n", kAnsi, "", "X", "", kDeleteEntry, 0,
     "  \r\ny=2\r\n"},
    {"DELETE_ENTRY finds a line in a named section only", "x=1\r\n[S]\r\nx=2\r\n", kAnsi, "s", "x", "",
     kDeleteEntry, 0, "x=1\r\n[S]\r\n"},
    {"an empty UTF-8 file gets the mark, the header and the line", "", kUtf8, "S", "x", "1", kSet, 0,
     "\xEF\xBB\xBF[S]\r\nx=1\r\n"},
    {"the value holds later \"=\"", "a=b=c\r\n", kAnsi, "", "a", "d", kSet, 0, "a=d\r\n"},
    {"after a lone CR a replaced line starts on a line of its own", "a=1\rb=2\r", kAnsi, "", "b", "3", kSet, 0,
     "a=1\r\r\nb=3\r\n"},
    {"comment lines are never entries", ";a=1\r\na=2", kAnsi, "", "a", "3", kSet, 0, ";a=1\r\na=3\r\n"},
    {"Shift-JIS: a second byte \"]\" does not close a header", "[\x83\x5D]\r\nx=1\r\n", kAnsi, "\x83\x5D", "x", "2",
     kSet, 0, "[\x83\x5D]\r\nx=2\r\n"},
    {"Shift-JIS: a header whose only \"]\" is a second byte is none", "[\x83\x5D\r\nx=1\r\n", kAnsi, "\x83\x5D", "x",
     "2", kSet, 0, "[\x83\x5D\r\nx=1\r\n[\x83\x5D]\r\nx=2\r\n"},
    {"Shift-JIS: second bytes are not folded as letters", "\x83\x61=1\r\n", kAnsi, "", "\x83\x41", "2", kSet, 0,
     "\x83\x61=1\r\n\x83\x41=2\r\n"},
    {"Shift-JIS: a name whose second byte is \"\\\\\" is compared whole", "\x95\x5C=1\r\n", kAnsi, "", "\x95\x5C", "2",
     kSet, 0, "\x95\x5C=2\r\n"},
};

// gtest finds this by the argument's namespace, so it must stay in the namespace of EditCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.what; }

class EditTable : public testing::TestWithParam<EditCase> {};

// Runs one row in a folder of its own, so no row sees the file or the messages of another. The
// result, the bytes and the message boxes are checked apart with EXPECT, so one failure still
// shows the other two.
TEST_P(EditTable, LeavesTheExpectedFile) {
  const EditCase& edit = GetParam();
  SetupFiles files;
  write_bytes(files.file, edit.before);
  EXPECT_EQ(envsetup::yZevEdit(utf16(files.file), edit.code_page, edit.section, edit.entry, edit.value, edit.mode),
            edit.result)
      << edit.what;
  EXPECT_EQ(read_bytes(files.file), edit.after) << edit.what;
  // Holds for the rows with -1 too: deleting an entry that is not there fails without a message.
  // If no box was ever written, reading the missing file gives an empty string as well.
  EXPECT_EQ(files.shown(), "") << edit.what;
}

// Test names may hold only letters, digits and underscores, so the descriptions cannot serve and
// the row's index does, as in "case0". A row put in the middle therefore renames the cases after
// it.
INSTANTIATE_TEST_SUITE_P(Edits, EditTable, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

TEST(InitializationFileEdit, RefusesAUtf16FileAndLeavesItAlone) {
  SetupFiles files;
  // The length is given because the text holds zero bytes: two of the mark and three characters of
  // two bytes make 8. Without it the string would stop after "a". The literal is split before "1"
  // so that "\0" and "1" are not read as one octal escape.
  write_bytes(files.file, std::string("\xFF\xFE" "a\0=\0" "1\0", 8));
  // The mark in the file counts, not the code page passed: the call asks for kAnsi and is still
  // refused.
  EXPECT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "2", kSet), -1);
  EXPECT_EQ(read_bytes(files.file), std::string("\xFF\xFE" "a\0=\0" "1\0", 8));
  EXPECT_NE(files.shown().find("The character-code not supported was detected."), std::string::npos);
}

TEST(InitializationFileEdit, AWriteThatFailsLeavesTheOldFile) {
  SetupFiles files;
  write_bytes(files.file, "a=1\r\n");
  // Set only after the file is written, and in force until the test ends. The 28 given here does
  // not appear in the message, which shows CODE=0x70 for it.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_replace=28");
  EXPECT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "2", kSet), -1);
  EXPECT_EQ(read_bytes(files.file), "a=1\r\n");
  EXPECT_NE(files.shown().find("Opening of the Run-time initialization file was failed. CODE=0x70"),
            std::string::npos);
  // The two are the initialization file and boxes.txt, which exists because the message above was
  // written to it. A third would be a leftover of the failed write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.dir.path()), {}), 2);  // no fresh file left
}

TEST(InitializationFileEdit, KeepsTheFilesPermissions) {
  SetupFiles files;
  write_bytes(files.file, "a=1\r\n");
  // 0640 differs from the 0644 a new file gets under the usual umask, so the check below would
  // notice a replacement made with default permissions.
  std::filesystem::permissions(files.file, std::filesystem::perms(0640));
  ASSERT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "2", kSet), 0);
  EXPECT_EQ(std::filesystem::status(files.file).permissions(), std::filesystem::perms(0640));
}

// Root's edit of a user's file marked set-user-id must leave no program
// that runs as root: the file stays the user's, without the set-id bits.
// A pipe is no file to edit: refused at once, not read until it ends.
TEST(InitializationFileEdit, LeavesNoSetIdProgramAndEditsOnlyARegularFile) {
  SetupFiles files;
  write_bytes(files.file, "a=1\r\n");
  // Only root may give a file to another user. Other runs skip the two ownership steps and still
  // check the mode bits.
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(files.file.c_str(), 4321, 4321), 0);
  }
  // Must follow the chown, which can clear the set-id bits. 06755 is set-user-id (04000) and
  // set-group-id (02000) on top of 0755.
  ASSERT_EQ(chmod(files.file.c_str(), 06755), 0);
  ASSERT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "2", kSet), 0);
  struct stat status {};
  ASSERT_EQ(stat(files.file.c_str(), &status), 0);
  // The mask drops the file type and keeps the set-id bits along with the permissions: 06755
  // before the edit, 0755 after it.
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  if (root) {
    EXPECT_EQ(status.st_uid, 4321u);
  }

  std::string pipe = files.dir.file("pipe.ZEV");
  // Nothing writes to this pipe, so a plain blocking open for reading would wait forever and hang
  // the test instead of failing it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(envsetup::yZevEdit(utf16(pipe), kAnsi, "", "a", "2", kSet), -1);
  // The refused edit must not have put a regular file in the pipe's place.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_NE(files.shown().find("Opening of the Run-time initialization file was failed. CODE=0x57"),
            std::string::npos)
      << files.shown();
}

// A link stays a link and the file it names is edited in its own folder;
// a file with other names is edited only when the user asked for it.
TEST(InitializationFileEdit, EditsThroughLinksAndRefusesAFileWithOtherNames) {
  SetupFiles files;
  std::filesystem::create_directory(files.dir.path() / "real");
  std::string real = files.dir.file("real/QRVAN85.ZEV");
  write_bytes(real, "a=1\r\n");
  // The target is relative, so it is resolved from the folder that holds the link. The link takes
  // the path of the file under test, which works because SetupFiles only names that file and does
  // not create it.
  std::filesystem::create_symlink("real/QRVAN85.ZEV", files.file);
  ASSERT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "2", kSet), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(files.file));
  EXPECT_EQ(read_bytes(real), "a=2\r\n");
  // Only the edited file is in the target's folder: nothing temporary was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.dir.path() / "real"), {}), 1);

  std::string other = files.dir.file("other.ZEV");
  // From here on the edited file has two names, and the next edit, still made through the symbolic
  // link, is refused for that reason.
  std::filesystem::create_hard_link(real, other);
  EXPECT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "3", kSet), -1);
  EXPECT_EQ(read_bytes(real), "a=2\r\n");
  EXPECT_NE(files.shown().find("Opening of the Run-time initialization file was failed. CODE=0x476"),
            std::string::npos);
  // Lasts to the end of the test, so it has to come after the edit that must be refused.
  testing_support::ScopedEnv asked("COBPLAT_REPLACE_LINKED_FILES", "1");
  ASSERT_EQ(envsetup::yZevEdit(utf16(files.file), kAnsi, "", "a", "3", kSet), 0);
  EXPECT_EQ(read_bytes(real), "a=3\r\n");
  // The other name keeps the old text. The edit puts a new file under the one name, so the two
  // names no longer share their contents.
  EXPECT_EQ(read_bytes(other), "a=2\r\n");
}

}  // namespace
