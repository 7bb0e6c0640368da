// A mutation run over the file commands' argument vectors: names and
// patterns over-long, quoted, empty, with blanks, wildcards and links,
// answered at random. Each run ends with 0 or -1, and a folder the vectors
// never name is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/tools/window/filecommands/file_commands.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace filetoolwin;
using testing_support::ScopedEnv;
namespace fs = std::filesystem;

// Both folders are built from nothing by this one function. Each file holds its own name as its
// text, which the check at the end of the test relies on.
void fill_folder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder / "sub dir");
  for (const char* name : {"a.dat", "b.dat", "c d.txt", "sub dir/e.dat"}) std::ofstream(folder / name) << name;
  fs::create_symlink(folder / "a.dat", folder / "link.dat");
  fs::create_directory_symlink(folder / "sub dir", folder / "dirlink");
}

// One draw in six gives an overlong name, one in six an empty path, the rest a name from the list.
// The overlong ones have 1000 to 1099 characters after the folder, close to the limit of 1040 for
// a whole path.
std::string random_name(std::mt19937& random, const std::string& folder) {
  static const char* const names[] = {"a.dat", "*.dat", "*.*", "?.dat", "c d.txt", "\"a.dat\"", "sub dir",
                                      "sub dir/*", "link.dat", "dirlink/*", "dirlink", "none/*.dat", "", "*",
                                      "a.dat/", "..", "."};
  switch (random() % 6) {
    case 0: return folder + "/" + std::string(1000 + random() % 100, 'x');
    case 1: return "";
    default: return folder + "/" + names[random() % std::size(names)];
  }
}

TEST(FileCommandMutationTest, RandomVectorsEndWithAResultAndSpareOtherFolders) {
  testing_support::TempDir root;
  ScopedEnv boxes("COBPLAT_MSGBOX_FILE", root.file("boxes").c_str());
  fs::path work = root.path() / "work";
  fs::path spared = root.path() / "spared";
  fill_folder(spared);
  // The seed is fixed, so a failing round comes back with the same vectors on the next run.
  std::mt19937 random(77);
  static const char* const answers[] = {"YES", "NO", "YES,OK,NO", "YES,OK,YES,OK,YES"};
  for (int round = 0; round < 200; ++round) {
    // Between two refills, ten rounds work on whatever the earlier ones left: files moved away,
    // deleted or overwritten.
    if (round % 10 == 0) fill_folder(work);
    ScopedEnv answer("COBPLAT_MSGBOX_ANSWERS", answers[random() % std::size(answers)]);
    std::vector<std::string> texts;
    int command = static_cast<int>(random() % 3);
    texts.push_back(command == 0 ? "FU1COPY" : command == 1 ? "FU1MOVE" : "FU1DELET");
    // About one copy or move in eight goes without its target argument.
    if (command != 2 && random() % 8 != 0) texts.push_back("-o" + random_name(random, work.string()));
    texts.push_back(random_name(random, work.string()));
    std::vector<char*> vector;
    // The pointers are taken only after the last text was added, since a growing vector moves its
    // strings and would leave them dangling.
    for (std::string& text : texts) vector.push_back(text.data());
    vector.push_back(nullptr);
    auto run = command == 0 ? FU1COPY : command == 1 ? FU1MOVE : FU1DELET;
    // The count comes from `texts`, so the closing null pointer is not counted as an argument.
    int32_t result = run(static_cast<int32_t>(texts.size()), vector.data());
    EXPECT_TRUE(result == 0 || result == -1) << round << ": " << result;
  }
  // Reading back each file's name as its text shows that none was deleted, emptied or overwritten.
  for (const char* name : {"a.dat", "b.dat", "c d.txt", "sub dir/e.dat"}) {
    EXPECT_EQ(testing_support::read_file((spared / name).string()), name);
  }
  EXPECT_TRUE(fs::is_symlink(spared / "link.dat"));
}

}  // namespace
