// FU1LOAD and FU1ULOAD through the real file manager, called with both
// syntaxes: the files they make read back record for record, unload
// undoes load, and every refused description or output file shows its
// message and leaves the files as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"
#include "files/tools/tests/other_process.h"
#include "platform/os/files/file.h"

namespace {

using filetools_testing::Command;
using filetools_testing::kKeyed;
using filetools_testing::kVariable;
using filetools_testing::Layout;
using filetools_testing::Outcome;
using Records = std::vector<std::string>;

class LoadUnload : public filetools_testing::CommandTest {};

const Records kUnsorted{"0003BBBcc", "0001AAAaa", "0002BBBbb", "0004AAAdd"};

TEST_F(LoadUnload, IndexedWithAlternateKeysAndBackInKeyOrder) {
  make("in.dat", kVariable, kUnsorted);
  Outcome load = run(FU1LOAD, {"filebuild", "-o", path("out.idx"), "-dI,f,9,(0,4);(4,3),D", path("in.dat"), "-g"});
  ASSERT_EQ(load.result, 0) << load.console;
  EXPECT_EQ(load.console, "4 records were written.\n");
  EXPECT_EQ(records("out.idx", kKeyed), (Records{"0001AAAaa", "0002BBBbb", "0003BBBcc", "0004AAAdd"}));
  // Duplicates of the alternate key in the order they were written.
  EXPECT_EQ(records("out.idx", kKeyed, 1), (Records{"0001AAAaa", "0004AAAdd", "0003BBBcc", "0002BBBbb"}));

  // The old syntax unloads it in prime key order.
  Outcome unload = run(FU1ULOAD, {"fu", "-o" + path("back.dat"), "-iI", path("out.idx")});
  ASSERT_EQ(unload.result, 0) << unload.boxes;
  EXPECT_EQ(records("back.dat", kVariable), (Records{"0001AAAaa", "0002BBBbb", "0003BBBcc", "0004AAAdd"}));
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"back.dat", "in.dat", "out.idx"}));
}

TEST_F(LoadUnload, SequentialAndRelativeRoundTrips) {
  make("in.dat", kVariable, {"a", "abcdefghij", "xyz"});
  struct Case {
    std::vector<std::string> load;
    std::vector<std::string> unload;
    Records loaded;
    Layout layout;
  } cases[] = {
      {{"-dS,v,10"}, {"-iS,v,10"}, {"a", "abcdefghij", "xyz"}, {kFileRecordSequential, 10, 1}},
      {{"-dR,v,10"}, {"-iR,v,10"}, {"a", "abcdefghij", "xyz"}, {kFileRelative, 10, 1}},
      // A fixed format fills the short records with 0x00 bytes.
      {{"-dR,f,10"},
       {"-iR,f,10"},
       {std::string("a\0\0\0\0\0\0\0\0\0", 10), "abcdefghij", std::string("xyz\0\0\0\0\0\0\0", 10)},
       {kFileRelative, 10}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path("mid"));
    std::filesystem::remove(path("back.dat"));
    std::vector<std::string> load{"filebuild", "-o", path("mid")};
    load.insert(load.end(), c.load.begin(), c.load.end());
    load.insert(load.end(), {path("in.dat"), "-g"});
    ASSERT_EQ(run(FU1LOAD, load).result, 0) << c.load[0];
    EXPECT_EQ(records("mid", c.layout), c.loaded) << c.load[0];
    std::vector<std::string> unload{"filedump", "-o", path("back.dat")};
    unload.insert(unload.end(), c.unload.begin(), c.unload.end());
    unload.insert(unload.end(), {path("mid"), "-g"});
    ASSERT_EQ(run(FU1ULOAD, unload).result, 0) << c.unload[0];
    EXPECT_EQ(records("back.dat", kVariable), c.loaded) << c.unload[0];
  }
}

// Refused descriptions, each with the line it shows; nothing is written.
TEST_F(LoadUnload, RefusedDescriptionsShowTheirTexts) {
  make("in.dat", kVariable, {"abc"});
  make("k.idx", kKeyed, {});
  std::string in = path("in.dat");
  std::string out = "-o" + path("out");
  std::string long_name(1041, 'n');
  struct Case {
    Command command;
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {FU1LOAD, {"filebuild", "-dS,f,32761", "-o", path("out"), in, "-g"},
       "OUTPUT FILE: record length is out of range (1 to 32760)\n"},
      {FU1LOAD, {"filebuild", "-dS,f,10", "-o", path("out"), long_name, "-g"},
       "INPUT FILE: file name is longer than 1040 characters\n"},
      {FU1LOAD, {"filebuild", "-dS,f,10", in, "-g"}, "The output file name is missing.\n"},
      {FU1ULOAD, {"filedump", "-o", path("out"), in, "-g"}, "The input organization is missing or not allowed.\n"},
      {FU1ULOAD, {"filedump", "-iS,v,10", "-o", path(long_name), in, "-g"},
       "OUTPUT FILE: file name is longer than 1040 characters\n"},
      {FU1ULOAD, {"filedump", "-iS,f,0", "-o", path("out"), in, "-g"},
       "INPUT FILE: record length is out of range (1 to 32760)\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(c.command, c.arguments);
    EXPECT_EQ(outcome.result, -1) << c.shown;
    EXPECT_EQ(outcome.console, c.shown);
  }
  // The old syntax: messages in boxes.
  struct BoxCase {
    Command command;
    std::vector<std::string> arguments;
    std::string shown;
  } boxes[] = {
      {FU1LOAD, {"fu", out, "-dIf(9)", in}, "The keys."},
      {FU1LOAD, {"fu", "-o" + path("k.idx"), "-dIf(9)k(0,4)", "-e", in},
       "OUTPUT FILE: keys are not allowed when extending"},
      {FU1LOAD, {"fu", out, "-dRf(9)k(0,4)", in}, "OUTPUT FILE: keys are not allowed for this organization"},
      {FU1LOAD, {"fu", out, "-dSf(9)", "-iSv(10)", in}, "INPUT FILE: a given record length is not allowed for this input"},
      {FU1LOAD, {"fu", out, "-dSf(9)", "-iR", in}, "INPUT FILE: organization is not allowed"},
      {FU1LOAD, {"fu", out, "-dLf(9)", in}, "OUTPUT FILE: organization is missing or not allowed"},
      {FU1ULOAD, {"fu", out, "-iSv(10)", "-e", in}, "OUTPUT FILE: extend is not allowed "},
      {FU1ULOAD, {"fu", out, "-iSv(10)", "-dRv(10)", in}, "OUTPUT FILE: organization is not allowed"},
      {FU1ULOAD, {"fu", out, "-iSv(10)", "-dSv(10)", in}, "OUTPUT FILE: a given record length is not allowed for this output"},
      {FU1ULOAD, {"fu", out, "-iL", in}, "The input organization is missing or not allowed."},
  };
  for (const BoxCase& c : boxes) {
    Outcome outcome = run(c.command, c.arguments);
    EXPECT_EQ(outcome.result, -1) << c.shown;
    EXPECT_EQ(outcome.boxes, "COBOL FILE UTILITY|warning|normal|" + c.shown + "\n\n") << c.shown;
  }
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"in.dat", "k.idx"}));
}

TEST_F(LoadUnload, EmptyInputGivesEmptyOutput) {
  make("in.dat", kVariable, {});
  Outcome outcome = run(FU1LOAD, {"filebuild", "-dR,f,10", "-o", path("out"), path("in.dat"), "-g"});
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.console, "0 records were written.\n");
  EXPECT_EQ(records("out", {kFileRelative, 10}), Records{});
}

// An existing output file: refused in console mode, replaced only after a
// yes in message-box mode, reported while another program holds it, and
// kept whole when a replacing run fails.
TEST_F(LoadUnload, ExistingOutputFile) {
  make("in.dat", kVariable, {"0002BBBbb", "0001AAAaa"});
  make("old.dat", kVariable, {"old"});
  std::string old = testing_support::read_file(path("old.dat"));
  std::vector<std::string> console{"filebuild", "-dS,v,10", "-o", path("old.dat"), path("in.dat"), "-g"};
  Outcome refused = run(FU1LOAD, console);
  EXPECT_EQ(refused.result, -1);
  EXPECT_EQ(refused.console, path("old.dat") + ": file error 40.\n");

  std::vector<std::string> boxed{"filebuild", "-motif", "-dS,v,10", "-o", path("old.dat"), path("in.dat"), "-g"};
  {
    testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "NO");
    Outcome declined = run(FU1LOAD, boxed);
    EXPECT_EQ(declined.result, 0);
    EXPECT_NE(declined.boxes.find("OUTPUT FILE " + path("old.dat") + " exists already. Overwrite it?"),
              std::string::npos);
  }
  EXPECT_EQ(testing_support::read_file(path("old.dat")), old);
  {
    platform::os::FileHandle held = platform::os::file_open(path("old.dat"), platform::os::kAccessRead,
                                                            platform::os::kShareNone,
                                                            platform::os::Disposition::kOpenExisting);
    ASSERT_NE(held, platform::os::kInvalidFile);
    Outcome in_use = run(FU1LOAD, console);
    EXPECT_EQ(in_use.result, -1);
    EXPECT_EQ(in_use.console, "The output file " + path("old.dat") + " is in use by another program.\n");
    platform::os::file_close(held);
  }
  testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "YES");
  // A duplicate prime key fails the copy: the old file stays as it was.
  make("dup.dat", kVariable, {"0001AAAaa", "0001AAAaa"});
  std::vector<std::string> failing{"filebuild", "-motif", "-dI,f,9,(0,4)", "-o", path("old.dat"), path("dup.dat"),
                                   "-g"};
  EXPECT_EQ(run(FU1LOAD, failing).result, -1);
  EXPECT_EQ(testing_support::read_file(path("old.dat")), old);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"dup.dat", "in.dat", "old.dat"}));

  // The replaced file keeps its permission bits.
  std::filesystem::permissions(path("old.dat"), std::filesystem::perms(0600));
  Outcome replaced = run(FU1LOAD, boxed);
  EXPECT_EQ(replaced.result, 0) << replaced.boxes;
  EXPECT_EQ(records("old.dat", {kFileRecordSequential, 10, 1}), (Records{"0002BBBbb", "0001AAAaa"}));
  EXPECT_EQ(std::filesystem::status(path("old.dat")).permissions(), std::filesystem::perms(0600));
}

// A new output written over links: a symbolic link stays and its file is
// written in its own folder; a file with other names is refused unless
// COBPLAT_REPLACE_LINKED_FILES asks for it; a run killed before its rename
// leaves its fresh file, which the next run over the same name removes.
TEST_F(LoadUnload, OutputOverLinksAndAKilledRun) {
  std::filesystem::create_directory(path("data"));
  make("in.dat", kVariable, {"0002BBBbb", "0001AAAaa"});
  make("data/real.dat", kVariable, {"old"});
  std::string old = testing_support::read_file(path("data/real.dat"));
  std::filesystem::create_symlink("data/real.dat", path("link.dat"));
  testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "YES");
  std::vector<std::string> load{"filebuild", "-motif", "-dS,v,10", "-o", path("link.dat"), path("in.dat"), "-g"};

  std::filesystem::create_hard_link(path("data/real.dat"), path("other.dat"));
  Outcome refused = run(FU1LOAD, load);
  EXPECT_EQ(refused.result, -1);
  EXPECT_EQ(testing_support::read_file(path("data/real.dat")), old);
  {
    testing_support::ScopedEnv asked("COBPLAT_REPLACE_LINKED_FILES", "1");
    Outcome split = run(FU1LOAD, load);
    ASSERT_EQ(split.result, 0) << split.boxes;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.dat")));
  EXPECT_EQ(records("data/real.dat", {kFileRecordSequential, 10, 1}), (Records{"0002BBBbb", "0001AAAaa"}));
  EXPECT_EQ(testing_support::read_file(path("other.dat")), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("data")), {}), 1);

  ASSERT_TRUE(filetools_testing::killed_before_rename([&] { run(FU1LOAD, load); }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("data")), {}), 2) << "the killed run's file";
  ASSERT_EQ(run(FU1LOAD, load).result, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("data")), {}), 1);
}

// The file manager's journals that killed runs left beside their fresh
// files go with the next run over the same name; journals of a live
// process or of another name stay.
TEST_F(LoadUnload, JournalsOfKilledRunsAreRemoved) {
  make("in.dat", kVariable, {"0001AAAaa"});
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  std::string dead = std::to_string(gone);
  std::vector<std::string> left{".out.dat~rewrite." + dead + ".0-journal", ".out.dat~rewrite.1.0-journal",
                                ".other.dat~rewrite." + dead + ".0-journal", "out.dat~rewrite." + dead + ".0-journal"};
  for (const std::string& name : left) std::ofstream(path(name)) << "journal";
  ASSERT_EQ(run(FU1LOAD, {"filebuild", "-dS,v,10", "-o", path("out.dat"), path("in.dat"), "-g"}).result, 0);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{left[2], left[1], "in.dat", "out.dat", left[3]}));
}

// -e: the records are added to the existing file after a backup is taken;
// a missing input puts the file back from the backup.
TEST_F(LoadUnload, ExtendKeepsABackup) {
  make("more.dat", kVariable, {"0005CCCee"});
  make("keys.idx", kKeyed, {"0002BBBbb", "0001AAAaa"});
  std::string before = testing_support::read_file(path("keys.idx"));
  Outcome missing = run(FU1LOAD, {"filebuild", "-dI", "-e", "-o", path("keys.idx"), path("none.dat"), "-g"});
  EXPECT_EQ(missing.result, -1);
  EXPECT_NE(missing.console.find(path("none.dat")), std::string::npos) << missing.console;
  EXPECT_EQ(testing_support::read_file(path("keys.idx")), before);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"keys.idx", "more.dat"}));

  Outcome extended = run(FU1LOAD, {"filebuild", "-dI", "-e", "-o", path("keys.idx"), path("more.dat"), "-g"});
  ASSERT_EQ(extended.result, 0) << extended.console;
  EXPECT_EQ(extended.console, "1 records were written.\n");
  EXPECT_EQ(records("keys.idx", kKeyed), (Records{"0001AAAaa", "0002BBBbb", "0005CCCee"}));
  EXPECT_EQ(testing_support::read_file(path("keys.bak")), before);
  // The backup of an earlier run is not overwritten.
  Outcome again = run(FU1LOAD, {"filebuild", "-dI", "-e", "-o", path("keys.idx"), path("more.dat"), "-g"});
  EXPECT_EQ(again.result, -1);
  EXPECT_EQ(again.console, "The target file " + path("keys.bak") + " exists already; it was left as it was.\n");
  EXPECT_EQ(testing_support::read_file(path("keys.bak")), before);
}

}  // namespace
