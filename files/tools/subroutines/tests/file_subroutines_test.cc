// The COB_FILE_* subroutines called as a compiled program calls them: the
// parameter record laid out in the program's code set, the result text
// read from its message area.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "files/manager/filekeeper.h"
#include "files/tools/tests/code_set_fixture.h"
#include "files/tools/tests/command_fixture.h"
#include "files/tools/tests/other_process.h"
#include "files/tools/subroutines/tests/subroutine_record.h"
#include "platform/os/files/file.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace subroutines_test {

using filetools_testing::kKeyed;
using filetools_testing::kVariable;
using filetools_testing::RecordWriter;
using filetools_testing::Records;
using filetools_testing::ScopedProgramCodeSet;

// Fixed 7-byte records with the fixture's two keys.
const filetools_testing::Layout kKeyedSeven{kFileIndexed, 7, 0, kKeyed.keys};
const Records kUnsorted{"0003abc", "0001xyz", "0002abc", "0005qqq", "0004xyz"};
const Records kSorted{"0001xyz", "0002abc", "0003abc", "0004xyz", "0005qqq"};

class FileSubroutines : public filetools_testing::CommandTest {
 protected:
  // The area's text, read back into ANSI from the program's code set.
  static std::string area_text(const FileSubroutineRecord* record, int32_t program) {
    std::string text(record->messageArea, strnlen(record->messageArea, sizeof record->messageArea));
    if (program != 4) return text;
    char ansi[2048];
    int32_t length = 0;
    filetools::ConvertYmkOnce(text.data(), static_cast<int32_t>(text.size()), ansi, sizeof ansi, &length, "EJ");
    return std::string(ansi, static_cast<size_t>(length));
  }
};

// Load then unload through the subroutines, as ASCII, EBCDIC-type and
// Unicode programs call them: the keys of the record reach the file, the
// area holds the command's count in the program's code set.
TEST_F(FileSubroutines, LoadAndUnloadInEveryProgramCodeSet) {
  make("in.seq", kVariable, kUnsorted);
  for (int32_t program : {0, 4, 1}) {
    SCOPED_TRACE(program);
    ScopedProgramCodeSet code_set(program);
    std::filesystem::remove(path("keyed.idx"));
    std::filesystem::remove(path("out.seq"));
    RecordWriter load(program == 4);
    load.name(load->inputName, path("in.seq"));
    load.name(load->outputName, path("keyed.idx"));
    load.output('I', 'V', 9);
    load.key_part(0, 0, 4, 'E', 0);
    load.key_part(1, 4, 3, 'E', 'D');
    EXPECT_EQ(COB_FILE_LOAD(load.get()), 0) << area_text(load.get(), program);
    EXPECT_EQ(area_text(load.get(), program), "5 records were written.\n");
    if (program == 4) {
      EXPECT_EQ(load->messageArea[0], '\xf5');  // EBCDIC "5"
    }
    EXPECT_EQ(records("keyed.idx", kKeyed), kSorted);
    EXPECT_EQ(records("keyed.idx", kKeyed, 1),
              (Records{"0003abc", "0002abc", "0005qqq", "0001xyz", "0004xyz"}));

    RecordWriter unload(program == 4);
    unload.name(unload->inputName, path("keyed.idx"));
    unload.name(unload->outputName, path("out.seq"));
    unload.input('I', 0, 0);
    EXPECT_EQ(COB_FILE_UNLOAD(unload.get()), 0) << area_text(unload.get(), program);
    EXPECT_EQ(records("out.seq", kVariable), kSorted);
  }
}

TEST_F(FileSubroutines, SortConvertAndReorganize) {
  ScopedProgramCodeSet ansi(0);
  make("in.seq", kVariable, kUnsorted);
  RecordWriter sort(false);
  sort.name(sort->inputName, path("in.seq"));
  sort.name(sort->outputName, path("sorted.seq"));
  sort.input('S', 'V', 7);
  sort.sort_key(0, 3, 4, 3, 'D');
  sort.sort_key(1, 3, 0, 4, 'A');
  EXPECT_EQ(COB_FILE_SORT(sort.get()), 0) << sort->messageArea;
  EXPECT_STREQ(sort->messageArea, "5 records were written.\n");
  EXPECT_EQ(records("sorted.seq", kVariable),
            (Records{"0001xyz", "0004xyz", "0005qqq", "0002abc", "0003abc"}));

  ASSERT_EQ(platform::os::file_status(path("lines.txt")), std::nullopt);
  {
    std::FILE* lines = std::fopen(path("lines.txt").c_str(), "wb");
    std::fputs("ab\ncde\n", lines);
    std::fclose(lines);
  }
  RecordWriter convert(false);
  convert.name(convert->inputName, path("lines.txt"));
  convert.name(convert->outputName, path("binary.seq"));
  convert->conversionDirection = 'B';
  convert.item(0, '1', 0);
  EXPECT_EQ(COB_FILE_CONVERT(convert.get()), 0) << convert->messageArea;
  EXPECT_EQ(records("binary.seq", kVariable), (Records{"ab", "cde"}));

  make("keyed.idx", kKeyedSeven, kSorted);
  RecordWriter reorganize(false);
  reorganize.name(reorganize->inputName, path("keyed.idx"));
  reorganize.name(reorganize->outputName, path("new.idx"));
  EXPECT_EQ(COB_FILE_REORGANIZE(reorganize.get()), 0) << reorganize->messageArea;
  EXPECT_EQ(records("new.idx", kKeyedSeven), kSorted);
}

// The command's own messages go into the area, never to the console.
TEST_F(FileSubroutines, CommandErrorsGoToTheArea) {
  ScopedProgramCodeSet ansi(0);
  RecordWriter unload(false);
  unload.name(unload->inputName, path("missing.seq"));
  unload.name(unload->outputName, path("out.seq"));
  unload.input('S', 'V', 20);
  testing::internal::CaptureStderr();
  EXPECT_EQ(COB_FILE_UNLOAD(unload.get()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(std::string(unload->messageArea), "");
  EXPECT_FALSE(std::filesystem::exists(path("out.seq")));
  // A refused name field reaches the command whole, which reports it.
  unload.name(unload->inputName, "");
  EXPECT_EQ(COB_FILE_UNLOAD(unload.get()), -1);
  EXPECT_NE(std::string(unload->messageArea), "");
}

// The file manager lock, made abandoned or failing through the platform's
// fault points of the file manager's mutex: the subroutine runs no command
// and says why; the next call runs normally.
TEST_F(FileSubroutines, LockNotHad) {
  ScopedProgramCodeSet ansi(0);
  make("in.seq", kVariable, kUnsorted);
  RecordWriter load(false);
  load.name(load->inputName, path("in.seq"));
  load.name(load->outputName, path("out.rel"));
  load.output('R', 'F', 7);
  struct {
    const char* fault;
    const char* text;
  } cases[] = {
      {"mutex_abandoned:filekeeper",
       "The file manager lock was left by a program that ended; the operation was not done."},
      {"mutex_wait:filekeeper=5", "The LOAD could not be done (system error 5)."},
  };
  for (const auto& c : cases) {
    {
      testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
      EXPECT_EQ(COB_FILE_LOAD(load.get()), -1);
    }
    EXPECT_STREQ(load->messageArea, c.text);
    EXPECT_FALSE(std::filesystem::exists(path("out.rel")));
  }
  EXPECT_EQ(COB_FILE_LOAD(load.get()), 0) << load->messageArea;
  EXPECT_EQ(records("out.rel", {kFileRelative, 7}), kUnsorted);

  // A thread that ended holding the mutex: the same text, once.
  std::filesystem::remove(path("out.rel"));
  std::thread([] { ASSERT_TRUE(LockMuObject(-1, nullptr)); }).join();
  EXPECT_EQ(COB_FILE_LOAD(load.get()), -1);
  EXPECT_STREQ(load->messageArea, cases[0].text);
  EXPECT_EQ(COB_FILE_LOAD(load.get()), 0);
}

// A "-b" that no subroutine handed out stops the command before it touches
// a file, and nothing is written anywhere.
TEST_F(FileSubroutines, ForgedAreaNumberIsRefused) {
  make("in.seq", kVariable, kUnsorted);
  char area[1024] = "untouched";
  std::string forged = "-b" + std::to_string(reinterpret_cast<uintptr_t>(area));
  for (const std::string& b : {forged, std::string("-b12345"), std::string("-b184467440737095516160")}) {
    filetools_testing::Outcome outcome =
        run(FU1ULOAD, {"filedump", "-o" + path("out.seq"), "-iS,v,7", path("in.seq"), b, "-g"});
    EXPECT_EQ(outcome.result, -1) << b;
    EXPECT_EQ(outcome.console, "") << b;
    EXPECT_EQ(outcome.boxes, "") << b;
    EXPECT_STREQ(area, "untouched");
    EXPECT_FALSE(std::filesystem::exists(path("out.seq")));
  }
}

TEST_F(FileSubroutines, CopyMoveAndDelete) {
  ScopedProgramCodeSet ansi(0);
  const std::string kBytes = "copy me\n";
  auto write = [&](const std::string& name, const std::string& text) {
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  };
  write("a.dat", kBytes);
  write("taken.dat", "keep");
  using Subroutine = int32_t (*)(FileSubroutineRecord*);
  struct Case {
    Subroutine subroutine;
    const char* input;
    const char* output;
    int32_t result;
    const char* text;
  } cases[] = {
      {COB_FILE_COPY, "a.dat", "b.dat", 0, "The file was copied."},
      {COB_FILE_COPY, "a.dat", "taken.dat", -1, "The target file exists already."},
      {COB_FILE_COPY, "none.dat", "c.dat", -1, "The source file cannot be opened, or another program has it open."},
      {COB_FILE_COPY, "a*.dat", "c.dat", -1, "The source file: the file name is not correct."},
      {COB_FILE_COPY, "a.dat", "", -1, "The target file: the file name is not correct."},
      {COB_FILE_MOVE, "b.dat", "m.dat", 0, "The file was moved."},
      {COB_FILE_MOVE, "m.dat", "taken.dat", -1, "The target file exists already."},
      {COB_FILE_MOVE, "\"m.dat", "x.dat", -1, "The source file: the file name is not correct."},
      {COB_FILE_DELETE, "m.dat", nullptr, 0, "The file was deleted."},
      {COB_FILE_DELETE, "m.dat", nullptr, -1, "The file to delete cannot be opened, or another program has it open."},
      {COB_FILE_DELETE, "?.dat", nullptr, -1, "The file to delete: the file name is not correct."},
  };
  for (const Case& c : cases) {
    RecordWriter record(false);
    record.name(record->inputName, std::strchr(c.input, '*') || std::strchr(c.input, '?') || c.input[0] == '"'
                                       ? std::string(c.input)
                                       : path(c.input));
    if (c.output != nullptr) record.name(record->outputName, c.output[0] ? path(c.output) : "");
    std::memset(record->messageArea, 'Z', sizeof record->messageArea);
    EXPECT_EQ(c.subroutine(record.get()), c.result) << c.input;
    EXPECT_STREQ(record->messageArea, c.text) << c.input;
  }
  EXPECT_EQ(testing_support::read_file(path("taken.dat")), "keep");
  EXPECT_EQ(testing_support::read_file(path("a.dat")), kBytes);
  EXPECT_FALSE(std::filesystem::exists(path("b.dat")));
  EXPECT_FALSE(std::filesystem::exists(path("m.dat")));
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"a.dat", "taken.dat"}));

  // A file another program holds without sharing is not there for them.
  platform::os::FileHandle held = platform::os::file_open(path("a.dat"), platform::os::kAccessRead,
                                                          platform::os::kShareNone,
                                                          platform::os::Disposition::kOpenExisting);
  ASSERT_NE(held, platform::os::kInvalidFile);
  RecordWriter record(false);
  record.name(record->inputName, path("a.dat"));
  EXPECT_EQ(COB_FILE_DELETE(record.get()), -1);
  EXPECT_STREQ(record->messageArea, "The file to delete cannot be opened, or another program has it open.");
  record.name(record->outputName, path("d.dat"));
  EXPECT_EQ(COB_FILE_MOVE(record.get()), -1);
  EXPECT_STREQ(record->messageArea, "The source file cannot be opened, or another program has it open.");
  platform::os::file_close(held);
  EXPECT_EQ(testing_support::read_file(path("a.dat")), kBytes);
}

// A copy or move killed before its rename shows no target (so its retry is
// not refused), leaves the source, and the retry removes what it left.
TEST_F(FileSubroutines, KilledCopyOrMoveLeavesNoTarget) {
  ScopedProgramCodeSet ansi(0);
  std::FILE* file = std::fopen(path("a.dat").c_str(), "wb");
  std::fputs("copy me\n", file);
  std::fclose(file);
  for (auto* subroutine : {COB_FILE_COPY, COB_FILE_MOVE}) {
    RecordWriter record(false);
    record.name(record->inputName, path("a.dat"));
    record.name(record->outputName, path("b.dat"));
    ASSERT_TRUE(filetools_testing::killed_before_rename([&] { subroutine(record.get()); }));
    EXPECT_EQ(folder_names().size(), 2u) << "the source and the killed run's fresh file";
    EXPECT_FALSE(std::filesystem::exists(path("b.dat")));
    EXPECT_EQ(subroutine(record.get()), 0) << record->messageArea;
    EXPECT_EQ(testing_support::read_file(path("b.dat")), "copy me\n");
    if (subroutine == COB_FILE_MOVE) {
      EXPECT_EQ(folder_names(), (std::vector<std::string>{"b.dat"}));
    } else {
      EXPECT_EQ(folder_names(), (std::vector<std::string>{"a.dat", "b.dat"}));
      std::filesystem::remove(path("b.dat"));
    }
  }
}

// Every number the subroutines, browse and attributes show has a text.
TEST_F(FileSubroutines, StandInsHoldTheirNumbers) {
  char text[1600];
  for (int32_t id : {53, 69, 97, 170, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283,
                     284, 285, 286, 291, 292, 293, 294, 295, 296, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353,
                     354, 355}) {
    EXPECT_EQ(FU0PARM(text, id, 0), 1) << "caption " << id;
  }
  UtilityContext context{};
  for (int32_t id : {1017, 1165, 1166, 1167, 1168, 1169, 1170}) {
    testing::internal::CaptureStderr();
    FU0MESS(&context, id, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "       \n") << id;
  }
}

}  // namespace subroutines_test
