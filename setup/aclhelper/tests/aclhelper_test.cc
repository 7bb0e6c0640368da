// The access-list helper on real files and folders, read back with getfacl.

#include "setup/aclhelper/aclhelper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/settings/registry.h"
#include "platform/ui/windows/window.h"
#include "setup/aclhelper/tests/access_list_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using acl_testing::entries_of;
using acl_testing::has;
using testing_support::ScopedEnv;

// The write group stands for FULL and CRYP; READ never has it.
constexpr const char* kWriteGroupEntry = "group:4242:rwx";

struct Command {
  std::string right, kind, target;
  int count = 4;
  uint8_t prechecked = 0;
  char message[ACL_MESSAGE_SIZE] = {};
  AclCommand request{};

  int run() {
    char* arguments[4] = {nullptr, right.data(), kind.data(), target.data()};
    request = AclCommand{count, arguments, -1, message, 0, prechecked};
    aclhelper(&request);
    target = arguments[3];
    return request.resultCode;
  }
};

class AclHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!acl_testing::lists_kept(dir_.path().string())) GTEST_SKIP() << "no access lists on " << dir_.path();
  }
  std::string make_file(const std::string& relative) {
    std::string path = dir_.file(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  std::string make_folder(const std::string& relative) {
    std::string path = dir_.file(relative);
    std::filesystem::create_directories(path);
    return path;
  }
  testing_support::TempDir dir_;
  ScopedEnv writers_{"COBPLAT_ACL_WRITE_GROUP", "4242"};
  ScopedEnv administrators_{"COBPLAT_ACL_ADMIN_GID", "4343"};
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", dir_.file("registry").c_str()};
};

TEST_F(AclHelperTest, RequestsAreCheckedWithTheirMessages) {
  std::string file = make_file("f");
  struct Case {
    Command command;
    int code;
    std::string message;
  } cases[] = {
      {{"read", "file", file}, 0, ""},
      {{"FULL", "FILE", file, 3}, 1, "The number of parameters is numbers except three."},
      {{"FULL", "FILE", file, 3, 1}, 0, ""},
      {{"WRITE", "FILE", file}, 2, "The 1st parameter is wrong. The 1st parameter = WRITE."},
      {{"FULL", "DISK", file}, 3, "The 2nd parameter is wrong. The 2nd parameter = DISK."},
      {{"FULL", "FILE", file + "-missing"}, 4,
       "The file or the folder is not exists. File or Folder = " + file + "-missing."},
      {{"FULL", "Key", "SOFTWARE\\NONE"}, 5, "The registry key is not exists. Registry key = SOFTWARE\\NONE."},
      {{"FULL", "FILE", "/proc/self"}, 7, "Drive does not correspond to security. Drive = /proc/self."},
      {{"FULL", "FILE", "relative"}, 4, "The file or the folder is not exists. File or Folder = relative."},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.command.run(), c.code) << c.message;
    EXPECT_EQ(std::string(c.command.message), c.message);
  }
}

TEST_F(AclHelperTest, OursAreReplacedAndOthersKept) {
  std::string file = make_file("f");
  ASSERT_EQ(std::system(("setfacl -m u:65534:---,g:4343:r--,g:4242:r-- '" + file + "'").c_str()), 0);
  for (int round = 0; round < 2; ++round) {
    Command command{"FULL", "FILE", file};
    ASSERT_EQ(command.run(), 0) << command.message;
  }
  auto entries = entries_of(file);
  EXPECT_TRUE(entries.count("user:65534:---")) << "another account's entry stays, denying";
  EXPECT_TRUE(entries.count("group:4343:rwx"));
  EXPECT_TRUE(entries.count(kWriteGroupEntry));
  EXPECT_TRUE(entries.count("other::r-x")) << "everyone never gets write";
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("group:4343"); }),
            1);

  Command read{"READ", "FILE", file};
  ASSERT_EQ(read.run(), 0);
  EXPECT_FALSE(has(file, kWriteGroupEntry)) << "READ takes the write group's entry away";
}

// A kept entry had only what the old mask let through; the new mask lets
// through everything, so the entry keeps what it had in effect, in the
// default list as in the access list.
TEST_F(AclHelperTest, KeptEntriesGainNoRightTheirOldMaskWithheld) {
  std::string file = make_file("f");
  std::string folder = make_folder("d");
  ASSERT_EQ(std::system(("setfacl -n -m u:65534:rwx,g:777:rw-,m::r-- '" + file + "'").c_str()), 0);
  ASSERT_EQ(std::system(("setfacl -n -m d:u:65534:rwx,d:g::rwx,d:m::r-x '" + folder + "'").c_str()), 0);
  for (const std::string& target : {file, folder}) {
    Command command{"FULL", "FILE", target};
    ASSERT_EQ(command.run(), 0) << command.message;
  }
  auto entries = entries_of(file);
  EXPECT_TRUE(entries.count("user:65534:r--"));
  EXPECT_TRUE(entries.count("group:777:r--"));
  EXPECT_TRUE(entries.count("mask::rwx")) << "the administrators' entry is not cut down";
  entries = entries_of(folder);
  EXPECT_TRUE(entries.count("default:user:65534:r-x"));
  EXPECT_TRUE(entries.count("default:group::r-x"));
}

TEST_F(AclHelperTest, FoldersGetEntriesForNewObjectsAndATrailingDotGoes) {
  std::string folder = make_folder("d");
  Command command{"CRYP", "FILE", folder + "/."};
  ASSERT_EQ(command.run(), 0) << command.message;
  EXPECT_EQ(command.target, folder);
  auto entries = entries_of(folder);
  EXPECT_TRUE(entries.count("default:group:4343:rwx"));
  EXPECT_TRUE(entries.count("default:other::r-x"));
  EXPECT_FALSE(entries.count("default:" + std::string(kWriteGroupEntry))) << "CRYP: new objects are read only";
  EXPECT_TRUE(entries.count(kWriteGroupEntry));
}

TEST_F(AclHelperTest, ALinkIsNeverFollowed) {
  std::string file = make_file("f");
  std::string link = dir_.file("link");
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  auto before = entries_of(file);
  Command command{"FULL", "FILE", link};
  EXPECT_EQ(command.run(), 8);
  EXPECT_NE(std::string(command.message).find("Windows API = GetFileSecurity(). "), std::string::npos);
  EXPECT_EQ(entries_of(file), before);
}

// A user who owns a tree trades one of its folders for a link to a folder
// outside it while root walks the tree. The progress window's paint before
// each object makes the trade at a chosen object: one round for each object
// of the walk, so every moment of the walk is tried, with no timing.
struct FolderSwap {
  int top = -1;
  int trade_at = 0;  // the paint before which the names are traded
  int paints = 0;
  bool traded = false;
  const passwd* owner = nullptr;  // the tree's owner, who trades (root's test user)

  // The owner trades "sub" (a folder) and "swap" (a link out of the tree).
  void trade() {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool dropped = owner == nullptr || (setgroups(0, nullptr) == 0 && setgid(owner->pw_gid) == 0 &&
                                          setuid(owner->pw_uid) == 0);
      _exit(dropped && renameat2(top, "sub", top, "swap", RENAME_EXCHANGE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the owner could not trade the names";
    traded = !traded;
  }
};
FolderSwap* current_swap = nullptr;

intptr_t swap_on_paint(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == 0x000F) {
    if (++current_swap->paints == current_swap->trade_at) current_swap->trade();
    return 0;
  }
  return platform::ui::default_window_procedure(window, message, first, second);
}

// Run by root, the tree belongs to the test user; else to whoever runs.
const passwd* give_to_test_user(const std::string& path) {
  const passwd* user = getpwnam("cobrt-test");
  if (geteuid() != 0 || user == nullptr) return nullptr;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (lchown(entry.path().c_str(), user->pw_uid, user->pw_gid) != 0) return nullptr;
  }
  return lchown(path.c_str(), user->pw_uid, user->pw_gid) == 0 ? user : nullptr;
}

TEST_F(AclHelperTest, AFolderSwappedForALinkCannotLeadTheWalkOutsideItsTree) {
  constexpr int kFiles = 6;
  std::string outside = make_folder("outside");
  std::string top = make_folder("tree");
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "/f" + std::to_string(i);
    make_file("outside" + name);
    ASSERT_EQ(chmod((outside + name).c_str(), 0600), 0);
    make_file("tree/sub" + name);
  }
  ASSERT_EQ(symlink(outside.c_str(), (top + "/swap").c_str()), 0);
  const passwd* owner = give_to_test_user(top);
  ASSERT_TRUE(owner != nullptr || geteuid() != 0) << "root runs this over the test user's tree";
  std::map<std::string, std::set<std::string>> before;
  for (const auto& entry : std::filesystem::directory_iterator(outside)) before[entry.path()] = entries_of(entry.path());

  const void* instance = &before;
  platform::ui::WindowClass window_class{u"FolderSwapPainter", &swap_on_paint, 0, 0, instance, {}};
  ASSERT_TRUE(platform::ui::register_class(window_class));
  platform::ui::WindowHandle window = platform::ui::create_window(u"FolderSwapPainter", u"", 0, instance);
  ASSERT_NE(window, nullptr);
  FolderSwap swap{open(top.c_str(), O_PATH | O_DIRECTORY)};
  swap.owner = owner;
  current_swap = &swap;
  uint32_t processed = 0;
  for (int round = 1; round <= kFiles + 2; ++round) {
    swap.trade_at = round;
    swap.paints = 0;
    FolderRequest request{4, static_cast<int32_t>(top.size()), top.data(), nullptr, 0, 1, -1, nullptr, &processed,
                          window, 0};
    ASSERT_EQ(change_folder(&request), 1);
    if (swap.traded) swap.trade();
    for (const auto& [path, entries] : before) {
      EXPECT_EQ(entries_of(path), entries) << path << ", names traded before object " << round;
    }
  }
  current_swap = nullptr;
  close(swap.top);
  platform::ui::destroy_window(window);
  platform::ui::unregister_class(u"FolderSwapPainter", instance);
  EXPECT_TRUE(has(top + "/sub/f0", "group:4343:rwx")) << "the tree itself was set";
}

TEST_F(AclHelperTest, FolderTreesTakeTheirRightsFromTheRules) {
  std::string top = make_folder("app");
  for (const char* file : {"x.DAT", "x.data", "data/sub/f", "database/g"}) make_file(std::string("app/") + file);
  char dat[] = "dat";
  char data[] = "DATA";
  char* extensions[] = {dat};
  char* folders[] = {data};
  FolderRules rules{1, extensions, 1, folders};
  std::string log_path = dir_.file("log");
  int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  uint32_t counted = 0, processed = 0;
  FolderRequest request{4, static_cast<int32_t>(top.size()), top.data(), &rules, 0, 0, log, &counted, &processed,
                        nullptr, 0};
  ASSERT_EQ(change_folder(&request), 1);
  EXPECT_EQ(counted, 8u) << "three folders below the top, the top, four files";
  EXPECT_EQ(processed, 0u);
  EXPECT_FALSE(has(top + "/x.DAT", "group:4343:rwx")) << "counting changes nothing";

  request.countOnly = nullptr;
  ASSERT_EQ(change_folder(&request), 1);
  close(log);
  EXPECT_EQ(processed, 8u);
  struct Expected {
    const char* path;
    bool full;
  } expected[] = {{"", false},          {"/x.DAT", true},     {"/x.data", false}, {"/data", true},
                  {"/data/sub", true},  {"/data/sub/f", true}, {"/database", false}, {"/database/g", false}};
  for (const auto& object : expected) {
    EXPECT_EQ(has(top + object.path, kWriteGroupEntry), object.full) << object.path;
    EXPECT_TRUE(has(top + object.path, "group:4343:rwx")) << object.path;
  }
  std::ifstream logged(log_path);
  std::string line;
  std::getline(logged, line);
  EXPECT_EQ(line, "Write access for everyone was withheld; the group that COBPLAT_ACL_WRITE_GROUP names has it "
                  "instead.\r");
}

TEST_F(AclHelperTest, KeyTreesRewriteTheStoresFiles) {
  platform::os::RegistryKey key, child;
  auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  ASSERT_EQ(platform::os::create_key(root, "SOFTWARE\\KARNELL\\COBOL\\A", platform::os::KeyAccess::kReadWrite, child,
                                     nullptr),
            platform::os::RegistryResult::kSuccess);
  platform::os::create_key(root, "SOFTWARE\\KARNELL\\COBOL\\B", platform::os::KeyAccess::kReadWrite, child, nullptr);
  char path[] = "SOFTWARE\\KARNELL\\COBOL";
  uint32_t counted = 0;
  KeyRequest request{1, path, 0, -1, &counted, nullptr, nullptr, 1};
  ASSERT_EQ(change_key(&request), 1);
  EXPECT_EQ(counted, 3u);
  request.countOnly = nullptr;
  ASSERT_EQ(change_key(&request), 1);
  std::string folder = dir_.file("registry");
  EXPECT_TRUE(has(folder, "default:" + std::string(kWriteGroupEntry)));
  EXPECT_TRUE(has(folder + "/registry.txt", "other::r--"));
  EXPECT_TRUE(has(folder + "/registry.txt", kWriteGroupEntry));
  char missing[] = "SOFTWARE\\NONE";
  request.key = missing;
  EXPECT_EQ(change_key(&request), 0);
}

TEST(PathRoots, RootsAndOccurrences) {
  struct Case {
    std::string path;
    int found;
    std::string rest;
  } cases[] = {{"\\\\srv\\share\\dir", 1, "dir"}, {"\\\\srv\\share", 1, ""}, {"\\\\srv", 0, ""},
               {"c:\\x", 1, "x"},              {"c:x", 0, ""},           {"/opt/app", 1, "opt/app"},
               {"//srv/share/d", 1, "d"},       {"relative", 0, ""}};
  for (Case& c : cases) {
    char* rest = nullptr;
    EXPECT_EQ(ygetdirn(c.path.data(), &rest), c.found) << c.path;
    if (c.found == 1) {
      EXPECT_EQ(std::string(rest), c.rest) << c.path;
    }
  }
  char text[] = "a,b,c";
  EXPECT_STREQ(ysch(text, ',', 2, 0), "c");
  EXPECT_EQ(ysch(text, ',', 3, 0), nullptr);
  EXPECT_STREQ(ysch(text, ',', 3, 1), "");
  EXPECT_EQ(ysch(text, ',', 4, 1), nullptr);
}

}  // namespace
