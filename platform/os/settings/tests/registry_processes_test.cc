// The settings store shared by processes: writers in two processes, and a
// writer killed while it rewrites the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/settings/registry.h"
#include "platform/os/settings/tests/scratch_registry.h"

namespace platform::os {
namespace {

using R = RegistryResult;

// Runs `body` in a forked child that ends at once with its result, without
// the parent's exit handlers and leak check.
template <typename Body>
pid_t start_registry_child(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int child_exit_code(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryProcessesTest, TwoProcessesChangingOneKeyLoseNothing) {
  registry_testing::ScratchRegistry store;
  constexpr int kValuesEach = 100;
  auto writer = [&](char process) {
    return [&store, process] {
      RegistryKey key;
      if (create_key(store.machine(), "SOFTWARE\\Karnell\\COBOL", KeyAccess::kReadWrite, key, nullptr) !=
          R::kSuccess) {
        return 1;
      }
      for (int i = 0; i < kValuesEach; ++i) {
        std::string name = std::string(1, process) + std::to_string(i);
        if (set_value(key, name, kValueNumber, std::string(4, process)) != R::kSuccess) return 2;
      }
      return 0;
    };
  };
  pid_t first = start_registry_child(writer('a'));
  pid_t second = start_registry_child(writer('b'));
  EXPECT_EQ(child_exit_code(first), 0);
  EXPECT_EQ(child_exit_code(second), 0);

  RegistryKey key;
  ASSERT_EQ(open_key(store.machine(), "SOFTWARE\\Karnell\\COBOL", KeyAccess::kRead, key), R::kSuccess);
  for (char process : {'a', 'b'}) {
    for (int i = 0; i < kValuesEach; ++i) {
      std::string name = std::string(1, process) + std::to_string(i);
      char data[4];
      uint32_t size = sizeof data;
      ASSERT_EQ(query_value(key, name, nullptr, data, &size), R::kSuccess) << name;
      EXPECT_EQ(std::string(data, size), std::string(4, process));
    }
  }
}

// The new files writers make beside the store ("registry.txt.new.*").
std::vector<std::filesystem::path> new_files_in(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("registry.txt.new")) found.push_back(entry.path());
  }
  return found;
}

// Waits until a writer is seen writing: a new file exists, or the store
// file has fewer bytes than a whole store (a writer that wrote in place);
// ten seconds at most.
void wait_for_registry_writer(const std::string& store, const std::string& folder, uintmax_t whole_size) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code no_size;
  while (new_files_in(folder).empty() && std::filesystem::file_size(store, no_size) >= whole_size &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A writer killed at any moment leaves the old value or the new one, whole,
// and does not keep the store locked. Every other kill waits until the
// writer is seen writing, so that some land in the middle of a write; the
// test checks that some did, by the temporary file the killed writer left.
TEST(RegistryProcessesTest, AWriterKilledDuringAWriteLeavesTheOldOrTheNewValue) {
  registry_testing::ScratchRegistry store;
  constexpr size_t kValueSize = 1 << 18;
  const std::string old_data(kValueSize, '\xaa'), new_data(kValueSize, '\xbb');
  RegistryKey key;
  ASSERT_EQ(create_key(store.machine(), "SOFTWARE\\Karnell\\COBOL", KeyAccess::kReadWrite, key, nullptr), R::kSuccess);
  ASSERT_EQ(set_value(key, "Big", kValueBinary, old_data), R::kSuccess);
  const std::string folder = store.machine().folder;

  // Kills land from one to three rewrites after the writer started.
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(set_value(key, "Big", kValueBinary, new_data), R::kSuccess);
  auto rewrite = std::chrono::steady_clock::now() - started;
  const uintmax_t whole_size = std::filesystem::file_size(store.store_file());

  int killed_mid_write = 0;
  std::string data(kValueSize, '\0');
  for (int round = 0; round < 12; ++round) {
    for (const auto& left : new_files_in(folder)) std::filesystem::remove(left);
    pid_t writer = start_registry_child([&] {
      for (int i = 0;; ++i) set_value(key, "Big", kValueBinary, i % 2 ? old_data : new_data);
      return 0;
    });
    if (round % 2 == 0) {
      std::this_thread::sleep_for(rewrite + rewrite * (round % 6) * 2 / 5);
    } else {
      wait_for_registry_writer(store.store_file(), folder, whole_size);
    }
    kill(writer, SIGKILL);
    EXPECT_EQ(child_exit_code(writer), -1);
    if (!new_files_in(folder).empty()) ++killed_mid_write;

    uint32_t size = kValueSize;
    ASSERT_EQ(query_value(key, "Big", nullptr, data.data(), &size), R::kSuccess) << "round " << round;
    ASSERT_EQ(size, kValueSize);
    EXPECT_TRUE(data == old_data || data == new_data) << "round " << round;
    std::vector<DecodeProblem> problems;
    decode_store(store.store_text(), &problems);
    EXPECT_TRUE(problems.empty()) << "round " << round;
  }
  EXPECT_GT(killed_mid_write, 0);
  // The lock died with its holder: this process writes at once, and
  // removes what killed writers left.
  EXPECT_EQ(set_value(key, "After", kValueNumber, std::string(4, '\0')), R::kSuccess);
  EXPECT_TRUE(new_files_in(folder).empty());
}

}  // namespace
}  // namespace platform::os
