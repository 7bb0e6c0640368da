// A scratch folder goes when its scope ends, and with the process that made
// it when the scope never ends (a death test's child that calls exit); a
// forked child's exit leaves its parent's folders alone.
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {
namespace {

// Runs `body` in a forked child that then calls exit, and waits for it.
template <typename Body>
void in_child_that_exits(Body body) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    body();
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
}

TEST(TempDirTest, AForkedChildsExitLeavesItsParentsFolder) {
  TempDir parent;
  in_child_that_exits([] {});
  EXPECT_TRUE(std::filesystem::exists(parent.path()));
}

TEST(TempDirTest, AChildsOwnFolderIsRemovedAtItsExit) {
  TempDir parent;
  const std::string note = parent.file("path");
  in_child_that_exits([&] {
    auto* never_ended = new TempDir;
    FILE* out = std::fopen(note.c_str(), "w");
    std::fputs(never_ended->path().c_str(), out);
    std::fclose(out);
  });
  char path[4096] = {};
  FILE* in = std::fopen(note.c_str(), "r");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(std::fgets(path, sizeof path, in), nullptr);
  std::fclose(in);
  EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

}  // namespace
}  // namespace testing_support
