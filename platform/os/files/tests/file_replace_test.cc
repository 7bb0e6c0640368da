// One-step rewrites: links stay links and the file they name is written in
// its own folder, a file with other hard links is refused unless the caller
// splits it, owner, mode and access list are kept but never a set-id bit,
// only regular files are replaced, and a writer killed before its rename
// leaves a fresh file that the next rewrite of the same file removes.

#include "platform/os/files/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

namespace fs = std::filesystem;

void put(const std::string& path, const std::string& text) {
  ASSERT_EQ(replace_file_contents(path, text, ReplacedFileMode::kKeepTarget, OtherLinks::kSplit), 0);
}

std::string text_of(const std::string& path) { return testing_support::read_file(path); }

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(FileReplaceTest, AChainOfLinksStaysAndItsFileIsWrittenInItsOwnFolder) {
  testing_support::TempDir top;
  fs::create_directory(top.path() / "data");
  put(top.file("data/real.ini"), "old");
  fs::create_symlink("data/real.ini", top.path() / "first");  // relative to the link's folder
  fs::create_symlink(top.file("first"), top.path() / "second");
  ASSERT_EQ(replace_file_contents(top.file("second"), "new", ReplacedFileMode::kKeepTarget), 0);
  EXPECT_TRUE(fs::is_symlink(top.path() / "first"));
  EXPECT_TRUE(fs::is_symlink(top.path() / "second"));
  EXPECT_EQ(text_of(top.file("data/real.ini")), "new");
  EXPECT_EQ(names_in(top.path()), (std::set<std::string>{"data", "first", "second"}));
  EXPECT_EQ(names_in(top.path() / "data"), (std::set<std::string>{"real.ini"}));

  // A link that names no file yet has that file made; the link stays.
  fs::create_symlink("data/later.ini", top.path() / "dangling");
  ASSERT_EQ(replace_file_contents(top.file("dangling"), "made", ReplacedFileMode::kKeepTarget), 0);
  EXPECT_TRUE(fs::is_symlink(top.path() / "dangling"));
  EXPECT_EQ(text_of(top.file("data/later.ini")), "made");
}

TEST(FileReplaceTest, AFileWithOtherHardLinksIsRefusedUnlessSplit) {
  testing_support::TempDir folder;
  put(folder.file("a.ini"), "old");
  fs::create_hard_link(folder.file("a.ini"), folder.file("b.ini"));
  EXPECT_EQ(replace_file_contents(folder.file("a.ini"), "new", ReplacedFileMode::kKeepTarget), EMLINK);
  EXPECT_EQ(text_of(folder.file("a.ini")), "old");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"a.ini", "b.ini"}));

  FileReplacement pieces(folder.file("a.ini"), ReplacedFileMode::kKeepTarget);
  EXPECT_EQ(pieces.handle(), kInvalidFile);
  EXPECT_EQ(pieces.error(), EMLINK);

  testing_support::ScopedEnv asked("COBPLAT_REPLACE_LINKED_FILES", "1");
  ASSERT_EQ(replace_file_contents(folder.file("a.ini"), "new", ReplacedFileMode::kKeepTarget, other_links_setting()), 0);
  EXPECT_EQ(text_of(folder.file("a.ini")), "new");
  EXPECT_EQ(text_of(folder.file("b.ini")), "old");
}

TEST(FileReplaceTest, KeepsTheOwnerAndTheModeOfTheTarget) {
  testing_support::TempDir folder;
  std::string path = folder.file("a.ini");
  put(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  }
  ASSERT_EQ(replace_file_contents(path, "new", ReplacedFileMode::kKeepTarget), 0);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 8765u);
  }
  // Owner only: the group's and others' bits go, the owner's stay.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(replace_file_contents(path, "private", ReplacedFileMode::kOwnerOnly), 0);
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0400u);
}

// Root editing a user's file marked set-user-id must not leave a program
// that runs as root: the new file keeps the owner and the permission bits,
// never the set-id or sticky bits.
TEST(FileReplaceTest, NeverCarriesSetIdOrStickyBits) {
  testing_support::TempDir folder;
  std::string path = folder.file("id");
  bool root = geteuid() == 0;
  for (mode_t mode : {04755u, 02755u, 06711u, 01644u}) {
    SCOPED_TRACE(mode);
    put(path, "old");
    if (root) {
      ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(replace_file_contents(path, "new", ReplacedFileMode::kKeepTarget), 0);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode & 0777);
    if (root) {
      EXPECT_EQ(status.st_uid, 4321u);
    }
  }
}

std::string access_list(const std::string& path) {
  std::string text;
  if (FILE* pipe = popen(("getfacl -cn '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  return text;
}

// The list of the replaced file, its named entries and mask included, is
// the new file's; a list the folder's defaults would give a new file is not
// given to one that had none.
TEST(FileReplaceTest, KeepsTheAccessListOfTheTarget) {
  testing_support::TempDir folder;
  std::string path = folder.file("a.ini");
  put(path, "old");
  if (std::system(("setfacl -m u:4321:rw-,g:8765:r--,m::r-- '" + path + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no access lists on " << folder.path();
  }
  std::string before = access_list(path);
  ASSERT_NE(before.find("user:4321:rw-"), std::string::npos) << before;
  ASSERT_EQ(replace_file_contents(path, "new", ReplacedFileMode::kKeepTarget), 0);
  EXPECT_EQ(access_list(path), before);

  std::string plain = folder.file("plain.ini");
  put(plain, "old");
  std::string plain_before = access_list(plain);
  ASSERT_EQ(std::system(("setfacl -d -m u:4321:rwx '" + folder.path().string() + "'").c_str()), 0);
  ASSERT_EQ(replace_file_contents(plain, "new", ReplacedFileMode::kKeepTarget), 0);
  EXPECT_EQ(access_list(plain), plain_before);
}

// A folder or a pipe has no contents to replace: the rewrite is
// refused and the object stays what it was.
TEST(FileReplaceTest, OnlyARegularFileIsReplaced) {
  testing_support::TempDir folder;
  ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0644), 0);
  fs::create_directory(folder.path() / "folder");
  struct Case {
    const char* name;
    int error;
    fs::file_type type;
  } cases[] = {{"pipe", EINVAL, fs::file_type::fifo},
               {"folder", EISDIR, fs::file_type::directory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replace_file_contents(folder.file(c.name), "new", ReplacedFileMode::kKeepTarget), c.error);
    EXPECT_EQ(fs::status(folder.path() / c.name).type(), c.type);
  }
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"folder", "pipe"}));
}

// Someone who may write the folder puts a hard link to another file in
// place of the fresh file: the commit neither gives that file the target's
// owner and mode nor puts it in the target's place.
TEST(FileReplaceTest, AFreshFileSwappedForAHardLinkIsRefused) {
  testing_support::TempDir folder;
  std::string path = folder.file("a.ini"), other = folder.file("other");
  put(path, "old");
  put(other, "someone else's");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(other.c_str(), 0600), 0);
  FileReplacement replacement(path, ReplacedFileMode::kKeepTarget, OtherLinks::kRefuse, FreshFile::kByName);
  ASSERT_EQ(replacement.error(), 0);
  ASSERT_EQ(unlink(replacement.fresh_name().c_str()), 0);
  ASSERT_EQ(link(other.c_str(), replacement.fresh_name().c_str()), 0);
  EXPECT_EQ(replacement.commit(), EPERM);
  EXPECT_EQ(text_of(path), "old");
  struct stat status {};
  ASSERT_EQ(stat(other.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A child stopped between its write and its rename, then killed: its fresh
// file stays while it lives and is removed by the next rewrite after.
TEST(FileReplaceTest, AWriterKilledBeforeItsRenameLeavesAFileTheNextRewriteRemoves) {
  testing_support::TempDir folder;
  std::string path = folder.file("odbc.inf");
  put(path, "old");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("COBPLAT_FAULT", "file_replace_stop", 1);
    replace_file_contents(path, "lost", ReplacedFileMode::kKeepTarget);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::set<std::string> names = names_in(folder.path());
  ASSERT_EQ(names.size(), 2u);
  std::string left = *names.begin();  // "." sorts first
  EXPECT_TRUE(left.starts_with(".odbc.inf~rewrite." + std::to_string(child) + ".")) << left;
  EXPECT_EQ(text_of(path), "old");

  put(path, "while it lives");
  EXPECT_TRUE(fs::exists(folder.path() / left)) << "a live writer's file is kept";

  kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(text_of(path), "while it lives");
  put(path, "next");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"odbc.inf"}));
  EXPECT_EQ(text_of(path), "next");
}

}  // namespace
}  // namespace platform::os
