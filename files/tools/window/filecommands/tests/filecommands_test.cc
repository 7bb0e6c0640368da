// Copy, move and delete in a temporary folder holding files, a folder and
// links whose names match the patterns; message boxes answered from a list
// and read back from their file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tools/window/filecommands/file_commands.h"
#include "files/tools/window/program/command_registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace filetoolwin;
using testing_support::read_file;
using testing_support::ScopedEnv;
namespace fs = std::filesystem;

constexpr char kBox[] = "COBOL FILE UTILITY|";

// Each test gets a fresh source folder and a separate folder for the box file, so the record of
// the boxes can never match a pattern or count as a copied file. Tests mostly compare the whole
// record, which also proves that no further box appeared.
class FileCommandTest : public testing::Test {
 protected:
  // Four entries match "*.dat", but only a.dat and b.dat are regular files; sub.dat is a folder
  // and link.dat a link. A wildcard run should therefore take exactly two.
  void SetUp() override {
    write("a.dat", "alpha");
    write("b.dat", "bravo");
    write("c.txt", "charlie");
    fs::create_directory(path("sub.dat"));
    write("sub.dat/inner.dat", "inner");
    fs::create_symlink(path("a.dat"), path("link.dat"));
    fs::create_directory(path("out"));
  }
  std::string path(const std::string& name) const { return folder_.file(name); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
  std::string read(const std::string& name) const { return read_file(path(name)); }
  // The status is that of the entry itself, so link.dat still counts as existing after the a.dat
  // it points to is gone.
  bool exists(const std::string& name) const { return fs::exists(fs::symlink_status(path(name))); }

  // Runs a command with its vector; the answers go to its boxes in order.
  int32_t run(const char* command, std::vector<std::string> arguments, const char* answers = "YES") {
    // The answers are set for this one call only.
    ScopedEnv answer_list("COBPLAT_MSGBOX_ANSWERS", answers);
    arguments.insert(arguments.begin(), command);
    std::vector<char*> vector;
    for (std::string& argument : arguments) vector.push_back(argument.data());
    vector.push_back(nullptr);
    // The command is fetched by its registered name, as opposed to a direct call, so the tests
    // cover the registration too.
    return find_command(command)(static_cast<int32_t>(arguments.size()), vector.data());
  }
  int32_t copy(const std::string& source, const std::string& target, const char* answers = "YES") {
    return run("FU1COPY", {"-o" + target, source}, answers);
  }
  std::string boxes() const { return read_file(box_file_); }
  std::string warning(const std::string& text) const { return kBox + std::string("warning|normal|") + text + "\n\n"; }
  std::string information(const std::string& text) const {
    return kBox + std::string("information|normal|") + text + "\n\n";
  }
  std::string confirmation(const std::string& operation, const std::string& source, const std::string& target) {
    return warning(operation + ": The source file " + source + ", The target file " + target + ". Go on?");
  }

  // The order of these members matters: box_file_ is made from box_folder_, and box_env_ reads
  // box_file_. Members are initialised in the order they are declared.
  testing_support::TempDir folder_;
  testing_support::TempDir box_folder_;
  std::string box_file_ = box_folder_.file("boxes");
  ScopedEnv box_env_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  // The expected box texts are written out in one language, so LANG is fixed for each test and not
  // taken from the surroundings.
  ScopedEnv language_{"LANG", "C"};
};

TEST_F(FileCommandTest, CommandsAreRegisteredByName) {
  EXPECT_EQ(find_command("FU1COPY"), &FU1COPY);
  EXPECT_EQ(find_command("FU1MOVE"), &FU1MOVE);
  EXPECT_EQ(find_command("FU1DELET"), &FU1DELET);
}

// The target's name part "*.*" gives way to the source's name before the question is put, so the
// box already shows out/a.dat.
TEST_F(FileCommandTest, AWildcardTargetNameCopiesUnderTheSourceName) {
  EXPECT_EQ(copy(path("a.dat"), path("out/*.*")), 0);
  EXPECT_EQ(read("out/a.dat"), "alpha");
  EXPECT_EQ(boxes(), confirmation("copy", path("a.dat"), path("out/a.dat")) +
                         information("The file " + path("a.dat") + " was copied."));
}

// Declining out/b.dat makes FU0FCPY answer that the target was kept. handle() counts that as
// handled, so the run goes on and still ends with 0.
TEST_F(FileCommandTest, AWildcardSourceCopiesRegularFilesAndAsksBeforeEachExistingTarget) {
  write("out/b.dat", "old b");
  // Yes to the run, OK to a.dat's notice, No to replacing out/b.dat.
  EXPECT_EQ(copy(path("*.dat"), path("out/"), "YES,OK,NO"), 0);
  EXPECT_EQ(read("out/a.dat"), "alpha");
  EXPECT_EQ(read("out/b.dat"), "old b") << "declining one target skips only that file";
  EXPECT_FALSE(exists("out/sub.dat")) << "a folder is never copied";
  EXPECT_FALSE(exists("out/link.dat")) << "nor a file through a link";
  EXPECT_EQ(boxes(), confirmation("copy", path("*.dat"), path("out/*.dat")) +
                         information("The file " + path("a.dat") + " was copied.") +
                         warning("OUTPUT FILE " + path("out/b.dat") + " exists already. Overwrite it?"));
}

// The question comes before the search and before any file is touched, so one NO is enough to stop
// each command with -1.
TEST_F(FileCommandTest, DecliningTheRunChangesNothing) {
  EXPECT_EQ(copy(path("a.dat"), path("out/a.dat"), "NO"), -1);
  EXPECT_EQ(run("FU1MOVE", {"-o" + path("out"), path("*.dat")}, "NO"), -1);
  EXPECT_EQ(run("FU1DELET", {path("*.dat")}, "NO"), -1);
  EXPECT_TRUE(fs::is_empty(path("out")));
  EXPECT_EQ(read("a.dat"), "alpha");
  EXPECT_EQ(read("b.dat"), "bravo");
}

TEST_F(FileCommandTest, TheSameFileUnderAnotherNameIsRefused) {
  // A hard link has no path leading back to b.dat; only the identity of the file shows that both
  // names are one.
  ASSERT_EQ(link(path("b.dat").c_str(), path("out/hard.dat").c_str()), 0);
  struct Case {
    const char* command;
    std::string source;
    std::string target;
    const char* message;
  };
  // The cases are the same path, another spelling of it, a symbolic link, a hard link, and a
  // wildcard moved into its own folder. In the last one each target is the source's own path, so
  // the run stops at the first file, a.dat.
  const Case cases[] = {
      {"FU1COPY", path("a.dat"), path("a.dat"), "1146"},
      {"FU1COPY", path("a.dat"), path("sub.dat/../a.dat"), "1146"},
      {"FU1MOVE", path("a.dat"), path("link.dat"), "1149"},
      {"FU1MOVE", path("b.dat"), path("out/hard.dat"), "1149"},
      {"FU1MOVE", path("*.dat"), folder_.path().string() + "/./", "1149"},
  };
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy the search below.
    fs::remove(box_file_);
    EXPECT_EQ(run(c.command, {"-o" + c.target, c.source}), -1) << c.command << " " << c.target;
    EXPECT_NE(boxes().find("the same file: " + path(c.source == path("b.dat") ? "b.dat" : "a.dat")),
              std::string::npos)
        << c.message << ": " << boxes();
  }
  EXPECT_EQ(read("a.dat"), "alpha") << "the only copy stays";
  EXPECT_EQ(read("b.dat"), "bravo");
}

// "?" stands for one character, so "?.dat" matches a.dat and b.dat but neither sub.dat nor
// link.dat by name.
TEST_F(FileCommandTest, MoveCopiesThenDeletesEachSource) {
  EXPECT_EQ(run("FU1MOVE", {"-o" + path("out/"), path("?.dat")}), 0);
  EXPECT_EQ(read("out/a.dat"), "alpha");
  EXPECT_EQ(read("out/b.dat"), "bravo");
  EXPECT_FALSE(exists("a.dat"));
  EXPECT_FALSE(exists("b.dat"));
  EXPECT_TRUE(fs::is_directory(path("sub.dat")));
  EXPECT_EQ(boxes(), confirmation("move", path("?.dat"), path("out/?.dat")) +
                         information("The file " + path("a.dat") + " was moved.") +
                         information("The file " + path("b.dat") + " was moved."));
}

TEST_F(FileCommandTest, AFailedCopyRemovesOnlyATargetItMade) {
  write("out/b.dat", "old b");
  {
    // The write fault holds for this block only; the checks after it read the files under normal
    // conditions.
    ScopedEnv fault("COBPLAT_FAULT", "file_write");
    // The first YES starts the run, the second agrees to overwrite out/b.dat, so the copy really
    // gets as far as the failing write.
    EXPECT_EQ(copy(path("b.dat"), path("out/b.dat"), "YES,YES"), -1);
    EXPECT_EQ(copy(path("a.dat"), path("out/a.dat")), -1);
    // handle() returns on the failed copy before it reaches the deletion of the source, so c.txt
    // must survive.
    EXPECT_EQ(run("FU1MOVE", {"-o" + path("out/c.txt"), path("c.txt")}), -1);
  }
  EXPECT_EQ(read("out/b.dat"), "old b") << "the target that was there stays whole";
  EXPECT_FALSE(exists("out/a.dat")) << "a target this run made goes";
  EXPECT_FALSE(exists("out/c.txt"));
  EXPECT_EQ(read("c.txt"), "charlie") << "a move that fails keeps its source";
  EXPECT_NE(boxes().find(path("b.dat") + " cannot be written."), std::string::npos) << boxes();
}

TEST_F(FileCommandTest, DeleteTakesRegularFilesOnly) {
  // The question appears even though nothing matches, because the search starts only after the
  // YES.
  EXPECT_EQ(run("FU1DELET", {path("*.none")}), -1);
  EXPECT_EQ(boxes(), warning("delete the file " + path("*.none") + "?") +
                         warning("No file matches: " + path("*.none")));
  // Clearing the record lets the comparison below cover just the next run.
  fs::remove(box_file_);
  ASSERT_EQ(run("FU1DELET", {path("*.dat")}), 0);
  EXPECT_FALSE(exists("a.dat"));
  EXPECT_FALSE(exists("b.dat"));
  EXPECT_TRUE(exists("c.txt"));
  EXPECT_TRUE(exists("link.dat")) << "the link is left alone";
  EXPECT_EQ(read("sub.dat/inner.dat"), "inner");
  EXPECT_EQ(boxes(), warning("delete the file " + path("*.dat") + "?") +
                         information("The file " + path("a.dat") + " was deleted.") +
                         information("The file " + path("b.dat") + " was deleted."));
  fs::remove(box_file_);
  // Only the folder and the link match now: nothing to delete.
  EXPECT_EQ(run("FU1DELET", {path("*.dat")}), -1);
  EXPECT_EQ(boxes(), warning("delete the file " + path("*.dat") + "?") +
                         warning("No file matches: " + path("*.dat")));
}

TEST_F(FileCommandTest, MissingFoldersAndOverlongPathsAreRefused) {
  // A folder that cannot be read gets message 1003 with the file name, not the "No file matches"
  // of a readable folder.
  EXPECT_EQ(run("FU1DELET", {path("none/*.dat")}), -1);
  EXPECT_NE(boxes().find(warning("Not correct: The file name " + path("none/*.dat"))), std::string::npos);
  fs::remove(box_file_);

  // The name alone has 1040 characters, so the folder in front of it always takes the path over
  // the limit. The check comes before the question, hence the single box.
  std::string long_target = path(std::string(1040, 'x'));
  EXPECT_EQ(copy(path("a.dat"), long_target), -1);
  EXPECT_EQ(boxes(), warning("Not correct: Target file: " + long_target)) << "nothing asked, nothing copied";
  fs::remove(box_file_);

  // A folder name that fits, joined with a found name that does not.
  std::string deep = folder_.path().string();
  while (deep.size() < 1000) deep += "/" + std::string(100, 'd');
  fs::create_directories(deep);
  std::ofstream(deep + "/" + std::string(60, 'f') + ".dat") << "f";
  EXPECT_EQ(run("FU1DELET", {deep + "/*.dat"}), -1);
  // The joined path is refused before FU0FDEL is called, so the file is still there.
  EXPECT_TRUE(fs::exists(deep + "/" + std::string(60, 'f') + ".dat"));
  EXPECT_NE(boxes().find(warning("Not correct: File to delete: " + deep + "/" + std::string(60, 'f') + ".dat")),
            std::string::npos)
      << boxes();

  // The source passes its check first; then the target field is found empty, and the run ends
  // before any question.
  EXPECT_EQ(run("FU1COPY", {path("a.dat")}), -1) << "no target given";
  EXPECT_NE(boxes().find(warning("Enter Target file:.")), std::string::npos);
}

}  // namespace
