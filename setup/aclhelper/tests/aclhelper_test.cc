// The access-list helper on real files and folders, read back with getfacl.

#include "setup/aclhelper/aclhelper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/settings/registry.h"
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
