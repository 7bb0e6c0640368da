// The search for a file (ZELDDIR, the caller's folders, the default order)
// and its local copy under a unique or its own name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/tests/platform_test_support.h"
#include "platform/os/errors/system_error.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class LocalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"zeld1", "zeld2", "listed", "current", "copies"}) fs::create_directory(folder_.file(folder));
    previous_ = fs::current_path();
    fs::current_path(folder_.file("current"));
  }
  void TearDown() override { fs::current_path(previous_); }
  std::string put(const std::string& folder, const std::string& name, const std::string& content = "data") {
    fs::create_directories(fs::path(folder_.file(folder + "/" + name)).parent_path());
    std::ofstream(folder_.file(folder + "/" + name)) << content;
    return folder_.file(folder + "/" + name);
  }
  std::string find(const std::string& name, uint32_t options, const std::string& list = "") {
    char result[kZqPathBuffer] = "junk";
    uint32_t error = 0;
    if (ZqFindFile(context(), list.c_str(), name.c_str(), result, options, &error) != 1) return "<none>";
    return fs::weakly_canonical(result).string();
  }
  ExZqTbl* context() { return context_.get(); }

  platform_testing::Context context_ = platform_testing::open_context();
  testing_support::TempDir folder_;
  fs::path previous_;
};

// ZELDDIR first (option 1), then the listed folders, then the default
// order (the current folder), unless option 2.
TEST_F(LocalFiles, SearchOrder) {
  const std::string zeld = folder_.file("zeld1") + ";" + folder_.file("zeld2") + "/";
  testing_support::ScopedEnv zelddir("ZELDDIR", zeld.c_str());
  const std::string listed = folder_.file("listed");
  put("current", "forms/a.pmd");
  EXPECT_EQ(find("forms/a.pmd", 1, listed), folder_.file("current/forms/a.pmd"));  // found as it stands
  put("current", "b.pmd");
  EXPECT_EQ(find("b.pmd", 1, listed), folder_.file("current/b.pmd"));
  put("listed", "b.pmd");
  EXPECT_EQ(find("b.pmd", 1, listed), folder_.file("listed/b.pmd"));
  put("zeld2", "b.pmd");  // the entry ending in "/" gets no second one
  EXPECT_EQ(find("b.pmd", 1, listed), folder_.file("zeld2/b.pmd"));
  EXPECT_EQ(find("b.pmd", 0, listed), folder_.file("listed/b.pmd"));  // ZELDDIR only with option 1
  put("zeld1", "b.pmd");
  EXPECT_EQ(find("b.pmd", 1, listed), folder_.file("zeld1/b.pmd"));

  put("zeld2", "sub/c.pmd");
  EXPECT_EQ(find("sub/c.pmd", 1, listed), folder_.file("zeld2/sub/c.pmd"));  // a relative folder part
  put("current", "d.pmd");
  EXPECT_EQ(find("d.pmd", 3, listed), "<none>");  // option 2: no default order
  EXPECT_EQ(find("d.pmd", 1, listed), folder_.file("current/d.pmd"));
}

TEST_F(LocalFiles, FullFolderPartsAndBadEntries) {
  const std::string full = "/nowhere-" + std::to_string(getpid()) + "/b.pmd";
  put("zeld1", full.substr(1));
  testing_support::ScopedEnv zelddir("ZELDDIR", (folder_.file("zeld1") + ";").c_str());
  char result[kZqPathBuffer];
  uint32_t error = 0;
  EXPECT_EQ(ZqFindFile(context(), nullptr, full.c_str(), result, 1, &error), 0);  // never looked for elsewhere
  EXPECT_EQ(error, 2u);
  for (const char* name : {"C:b.pmd", "http://h/b.pmd"}) EXPECT_EQ(ZqFindFile(context(), nullptr, name, result, 1, &error), 0);

  // Empty and over-long entries are passed over; so are candidates that
  // would not fit 1,040 bytes.
  const std::string name = std::string(40, 'e') + ".pmd";
  put("zeld2", name);
  const std::string entries = ";/" + std::string(1000, 'x') + ";;" + folder_.file("zeld2");
  testing_support::ScopedEnv odd("ZELDDIR", entries.c_str());
  EXPECT_EQ(find(name, 1), folder_.file("zeld2/" + name));
  const std::string long_name(1039 - folder_.file("zeld2/").size() + 1, 'n');
  EXPECT_EQ(find(long_name, 1), "<none>");
  EXPECT_EQ(ZqFindFile(context(), nullptr, std::string(1040, 'n').c_str(), result, 1, &error), 0);
  EXPECT_EQ(error, 206u);
}

class LocalCopies : public LocalFiles {
 protected:
  int32_t get(const std::string& name, const char* extension, const char* prefix, uint32_t options,
              const char* download = "copies") {
    const std::string listed = folder_.file("listed");
    const char* folders[] = {listed.c_str(), nullptr};
    const std::string target = download == nullptr ? "" : folder_.file(download);
    uint32_t error = 0;
    found_[0] = local_[0] = '\0';
    return ZqGetLocalFile(context(), folders, name.c_str(), extension, found_, download ? target.c_str() : nullptr,
                          prefix, local_, options, &error);
  }
  size_t files_in_copies() {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_.file("copies")), fs::directory_iterator()));
  }
  char found_[kZqPathBuffer];
  char local_[kZqPathBuffer];
};

TEST_F(LocalCopies, UsedWhereItIsOrCopied) {
  const std::string source = put("listed", "a.pmd", "form");
  EXPECT_EQ(get("a", "pmd", nullptr, 0), 0);  // the default extension
  EXPECT_EQ(std::string(found_), source);
  EXPECT_EQ(std::string(local_), source);
  EXPECT_EQ(get("a.xyz", "pmd", nullptr, 0), -1);  // a name with an extension is looked for unchanged
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 8 | 4), 0);
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 8), 0);

  // Option 8: a local name is copied when the settings name a CGI path
  // (the name is then read through that relay, which hands back the name it
  // was asked for) and option 4 is clear; option 4 finds and keeps it local.
  VuxPara settings{};
  settings.cgi_path = "";
  ExZqModSetVuxpara(context(), &settings);
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 8), 0);
  const std::string relay = netfetch_testing::scripted_server().url("/relay/good?");
  settings.cgi_path = relay.c_str();
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 8 | 4), 0);
  EXPECT_EQ(std::string(local_), source);
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 8), 1);
  EXPECT_EQ(std::string(local_), folder_.file("copies/a.pmd"));
  EXPECT_EQ(testing_support::read_file(local_), found_);
  ExZqModSetVuxpara(context(), nullptr);

  // Option 16 without a prefix: the own name in the download folder, an
  // older copy replaced.
  put("copies", "a.pmd", "old");
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 16), 1);
  EXPECT_EQ(std::string(found_), source);
  EXPECT_EQ(std::string(local_), folder_.file("copies/a.pmd"));
  EXPECT_EQ(testing_support::read_file(local_), "form");
}

TEST_F(LocalCopies, UniqueNamesUnderAPrefix) {
  put("listed", "a.pmd", "form");
  EXPECT_EQ(get("a.pmd", nullptr, "ZQX", 16), 1);
  std::string local = local_;
  EXPECT_EQ(fs::path(local).parent_path(), fs::path(folder_.file("copies")));
  EXPECT_EQ(fs::path(local).filename().string().substr(0, 3), "ZQX");
  EXPECT_EQ(fs::path(local).extension(), ".TMP");
  EXPECT_EQ(testing_support::read_file(local), "form");
  EXPECT_EQ(files_in_copies(), 1u);

  // Option 32: the requested extension, and the placeholder gone.
  EXPECT_EQ(get("a.pmd", nullptr, "ZQX", 16 | 32), 1);
  local = local_;
  EXPECT_EQ(fs::path(local).extension(), ".pmd");
  EXPECT_EQ(fs::path(local).filename().string().substr(0, 3), "ZQX");
  EXPECT_EQ(testing_support::read_file(local), "form");
  EXPECT_EQ(files_in_copies(), 2u);

  // Without a download folder: the system's temporary folder.
  testing_support::TempDir system;
  testing_support::ScopedEnv tmpdir("TMPDIR", system.path().c_str());
  EXPECT_EQ(get("a.pmd", nullptr, "ZQX", 16 | 32, nullptr), 1);
  EXPECT_EQ(fs::path(local_).parent_path(), system.path());
  EXPECT_EQ(get("a.pmd", nullptr, nullptr, 16 | 32, nullptr), 1);
  EXPECT_EQ(std::string(local_), system.file("a.pmd"));
}

// A URL found through a ZELDDIR entry that is itself a URL, copied under
// option 8 and used where it is without it.
TEST_F(LocalCopies, RemoteFilesAreCopied) {
  const std::string served = folder_.file("site");
  fs::create_directory(served);
  std::ofstream(served + "/r.pmd") << "remote form";
  const uint16_t port = netfetch_testing::free_port();
  netfetch_testing::LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1",
                                        "--directory", served, std::to_string(port)},
                                       port);
  testing_support::ScopedEnv zelddir("ZELDDIR", server.url("/").c_str());
  EXPECT_EQ(get("r", "pmd", nullptr, 1), 0);
  EXPECT_EQ(std::string(found_), server.url("/r.pmd"));
  EXPECT_EQ(std::string(local_), server.url("/r.pmd"));
  EXPECT_EQ(get("r", "pmd", "ZQR", 1 | 8 | 32), 1);
  EXPECT_EQ(std::string(found_), server.url("/r.pmd"));
  EXPECT_EQ(fs::path(local_).extension(), ".pmd");
  EXPECT_EQ(testing_support::read_file(local_), "remote form");
  EXPECT_EQ(get("r.pmd", nullptr, nullptr, 1 | 8), 1);
  EXPECT_EQ(std::string(local_), folder_.file("copies/r.pmd"));
  EXPECT_EQ(testing_support::read_file(local_), "remote form");
  EXPECT_EQ(get("absent.pmd", nullptr, nullptr, 1 | 8), -1);
}

// A library whose search finds every name as it was asked for, and whose
// copy into a local file always finds the target already there.
uint32_t finds_everything(const char*, const char* name, const char*, uint32_t length, char* buffer, char**, VuxPara*) {
  const size_t size = std::strlen(name);
  if (size >= length) return static_cast<uint32_t>(size + 1);
  std::memcpy(buffer, name, size + 1);
  return static_cast<uint32_t>(size);
}
int copies_tried = 0;
void* target_always_exists(const char*, uint32_t, uint32_t, void*, uint32_t, uint32_t, void*, VuxPara*, const char*) {
  ++copies_tried;
  platform::os::set_last_error(80);
  return nullptr;
}

// A target that keeps existing ends the copy after 100 attempts instead of
// looping without end; no placeholder is left behind.
TEST_F(LocalCopies, RetriesAreBounded) {
  context()->vux_table->search_path = reinterpret_cast<void*>(&finds_everything);
  uint32_t error = 0;
  EXPECT_EQ(get("a.pmd", nullptr, "ZQX", 16 | 32), -1);  // every look-alike "exists"
  EXPECT_EQ(files_in_copies(), 0u);
  const char* folders[] = {nullptr};
  EXPECT_EQ(ZqGetLocalFile(context(), folders, "a.pmd", nullptr, found_, folder_.file("copies").c_str(), "ZQX",
                           local_, 16 | 32, &error),
            -1);
  EXPECT_EQ(error, 80u);

  context()->vux_table->create_file_as_file = reinterpret_cast<void*>(&target_always_exists);
  copies_tried = 0;
  EXPECT_EQ(ZqGetLocalFile(context(), folders, "http://h/a.pmd", nullptr, found_, folder_.file("copies").c_str(),
                           "ZQX", local_, 8, &error),
            -1);
  EXPECT_EQ(error, 80u);
  EXPECT_EQ(copies_tried, 100);
  EXPECT_EQ(files_in_copies(), 0u);
}

// A download folder that is not a folder: the temporary name fails at once.
TEST_F(LocalCopies, FailuresEndTheCopy) {
  put("listed", "a.pmd");
  put("", "plain");
  EXPECT_EQ(get("a.pmd", nullptr, "ZQX", 16, "plain"), -1);
  EXPECT_EQ(get("absent.pmd", nullptr, "ZQX", 16), -1);
}

}  // namespace
