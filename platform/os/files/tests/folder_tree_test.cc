// A folder's entries and its removal never go through a symbolic link: a
// link is an entry of its own, removed as one, and what it points to stays.
#include "platform/os/files/folder_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/name_checks.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

namespace fs = std::filesystem;

TEST(FolderTreeTest, EntriesAreWhatTheyAreThemselves) {
  testing_support::TempDir dir;
  fs::path folder = dir.path() / "job";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "page.emf") << "x";
  // The link leads to the folder above, so a walk that followed it would come round to "job"
  // again. It counts as kOther although its target is a folder.
  fs::create_directory_symlink(dir.path(), folder / "link");
  std::vector<FolderEntry> entries = folder_entries(folder.string());
  // Sorting by name fixes which entry each index below means, as a folder lists them in no fixed
  // order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "link");
  EXPECT_EQ(entries[0].kind, FileKind::kOther);
  EXPECT_EQ(entries[1].name, "page.emf");
  EXPECT_EQ(entries[1].kind, FileKind::kRegular);
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_EQ(entries[2].kind, FileKind::kDirectory);
  EXPECT_TRUE(folder_entries((folder / "missing").string()).empty());
  // An empty list alone does not say that the folder is missing; this call does, and leaves ENOENT
  // as the last error.
  EXPECT_FALSE(kind_without_links((folder / "missing").string()));
  EXPECT_EQ(last_error(), static_cast<uint32_t>(ENOENT));
  EXPECT_TRUE(folder_listable(folder.string()));
  EXPECT_TRUE(opens_for_reading((folder / "page.emf").string()));
  EXPECT_FALSE(opens_for_reading((folder / "missing").string()));
}

TEST(FolderTreeTest, RemovalTakesTheLinkAndLeavesWhatItPointsTo) {
  testing_support::TempDir dir;
  fs::path kept = dir.path() / "kept";
  fs::create_directories(kept);
  std::ofstream(kept / "precious") << "x";
  fs::path folder = dir.path() / "job";
  fs::create_directories(folder / "a" / "b");
  std::ofstream(folder / "a" / "b" / "deep") << "x";
  // The link lies inside a subfolder, so the removal must refuse to follow links at every depth
  // and not only at the top.
  fs::create_directory_symlink(kept, folder / "a" / "link");
  remove_folder_tree(folder.string());
  // symlink_status looks at the name itself, and the top folder has to be gone along with its
  // contents.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_TRUE(fs::exists(kept / "precious"));
}

}  // namespace
}  // namespace platform::os
