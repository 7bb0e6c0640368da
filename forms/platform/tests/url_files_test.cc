// Files through the URL access base library of a context: local files,
// the use-parameters rule as the library sees it, local copies and
// downloads from HTTP and FTP servers on 127.0.0.1 compared with curl's
// copies, the work folder and temporary files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using netfetch_testing::LocalServer;
using testing_support::read_file;

constexpr uint32_t kShareAll = 3, kCreateAlways = 2, kCreateNew = 1, kOpenExisting = 3, kNormal = 0x80;

class UrlFiles : public ::testing::Test {
 protected:
  ExZqTbl* context() { return context_.get(); }
  void write(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
  // The file's content read through the context's handles.
  std::string read_through(const std::string& name, uint32_t* error) {
    void* file = ExZqFilUrlCreateFile(context(), name.c_str(), 0, kShareAll, kOpenExisting, kNormal, 1, error);
    if (file == nullptr || file == reinterpret_cast<void*>(-1)) return "<failed>";
    std::string content(1 << 16, '\0');
    uint32_t count = 0;
    EXPECT_EQ(ExZqFilUrlReadFile(context(), content.data(), content.size(), &count, file, nullptr, error), 0);
    content.resize(count);
    EXPECT_EQ(ExZqFilUrlCloseHandle(context(), file, error), 0);
    return content;
  }

  platform_testing::Context context_ = platform_testing::open_context();
  testing_support::TempDir folder_;
};

TEST_F(UrlFiles, LocalFileThroughHandles) {
  const std::string path = folder_.file("form.dat");
  uint32_t error = 99;
  void* file = ExZqFilUrlCreateFile(context(), path.c_str(), 2, 0, kCreateAlways, kNormal, 1, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0u);
  uint32_t count = 0;
  EXPECT_EQ(ExZqFilUrlWriteFile(context(), "0123456789", 10, &count, file, nullptr, &error), 0);
  EXPECT_EQ(count, 10u);
  // Mode 2 opened for writing only: reading fails with the system's error.
  char part[8] = {};
  EXPECT_EQ(ExZqFilUrlReadFile(context(), part, 4, &count, file, nullptr, &error), -1);
  EXPECT_NE(error, 0u);
  uint32_t size = 7, high = 7, position = 99;
  EXPECT_EQ(ExZqFilUrlGetFileSize(context(), file, &size, &high, &error), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(ExZqFilUrlSetFilePointer(context(), -4, 2, file, nullptr, &position, &error), 0);
  EXPECT_EQ(position, 6u);
  position = 99;
  EXPECT_EQ(ExZqFilUrlSetFilePointer(context(), -40, 0, file, nullptr, &position, &error), -1);
  EXPECT_EQ(position, 99u);
  EXPECT_EQ(ExZqFilUrlCloseHandle(context(), file, &error), 0);
  EXPECT_EQ(read_through(path, &error), "0123456789");

  char found[kZqPathBuffer];
  char* file_part = nullptr;
  EXPECT_EQ(ExZqFilUrlSearchPath(context(), folder_.path().c_str(), "form", ".dat", sizeof found, found, &file_part,
                                 1, &error),
            0);
  EXPECT_EQ(std::string(found), path);
  EXPECT_EQ(ExZqFilUrlDeleteFile(context(), path.c_str(), 0, &error), 0);
  EXPECT_EQ(ExZqFilUrlSearchPath(context(), folder_.path().c_str(), "form.dat", nullptr, sizeof found, found,
                                 &file_part, 1, &error),
            -1);
  EXPECT_STREQ(found, "");
  EXPECT_EQ(error, 2u);
  EXPECT_EQ(ExZqFilUrlDeleteFile(context(), path.c_str(), 0, &error), -1);
  EXPECT_EQ(error, 2u);
  EXPECT_EQ(ExZqFilUrlCreateFile(context(), "", 0, 0, kOpenExisting, 0, 1, &error), nullptr);
  EXPECT_NE(error, 0u);
}

// What the library was handed by the last search, and what it stores in
// the two fields it owns.
struct SeenBlock {
  std::vector<uint8_t> bytes;
  const char* cgi_path = nullptr;
};
SeenBlock seen;
uint32_t recording_search(const char*, const char*, const char*, uint32_t, char* buffer, char**, VuxPara* block) {
  seen.bytes.assign(reinterpret_cast<uint8_t*>(block), reinterpret_cast<uint8_t*>(block) + sizeof(VuxPara));
  seen.cgi_path = block->cgi_path;
  block->library_state = 0x5A;
  block->status = 404;
  block->no_cache = 7;  // a field the library does not own
  std::strcpy(buffer, "/found");
  return 6;
}

TEST_F(UrlFiles, UseParametersRule) {
  context()->vux_table->search_path = reinterpret_cast<void*>(&recording_search);
  VuxPara settings{};
  settings.user = "user";
  settings.cgi_path = "http://relay/cgi-bin/";
  settings.proxy = "proxy:8080";
  settings.no_cache = 1;
  settings.library_state = 1;
  settings.status = 200;
  char found[kZqPathBuffer];
  uint32_t error = 0;

  // No block in the context: zeros whatever the flag.
  for (int32_t use : {0, 1}) {
    EXPECT_EQ(ExZqFilUrlSearchPath(context(), nullptr, "x", nullptr, sizeof found, found, nullptr, use, &error), 0);
    EXPECT_EQ(seen.bytes, std::vector<uint8_t>(sizeof(VuxPara), 0)) << use;
  }

  ExZqModSetVuxpara(context(), &settings);
  EXPECT_EQ(ExZqFilUrlSearchPath(context(), nullptr, "x", nullptr, sizeof found, found, nullptr, 0, &error), 0);
  EXPECT_EQ(seen.bytes, std::vector<uint8_t>(sizeof(VuxPara), 0));
  EXPECT_STREQ(found, "/found");
  // The settings come back, but the library's two fields keep its values.
  EXPECT_STREQ(settings.user, "user");
  EXPECT_STREQ(settings.cgi_path, "http://relay/cgi-bin/");
  EXPECT_STREQ(settings.proxy, "proxy:8080");
  EXPECT_EQ(settings.no_cache, 1);
  EXPECT_EQ(settings.library_state, 0x5A);
  EXPECT_EQ(settings.status, 404u);

  // Use parameters 1: the block itself, and whatever the library changed.
  EXPECT_EQ(ExZqFilUrlSearchPath(context(), nullptr, "x", nullptr, sizeof found, found, nullptr, 1, &error), 0);
  EXPECT_STREQ(seen.cgi_path, "http://relay/cgi-bin/");
  EXPECT_EQ(settings.no_cache, 7);
  ExZqModSetVuxpara(context(), nullptr);
}

// A found name too long for the caller's buffer is reported as not found
// rather than as a name that was never written.
TEST_F(UrlFiles, SearchResultThatDoesNotFit) {
  const std::string path = folder_.file("layout.ovl");
  write(path, "x");
  char small[8] = "junk";
  uint32_t error = 0;
  EXPECT_EQ(ExZqFilUrlSearchPath(context(), nullptr, path.c_str(), nullptr, sizeof small, small, nullptr, 1, &error),
            -1);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(error, 122u);
}

TEST_F(UrlFiles, LocalCopies) {
  const std::string source = folder_.file("source.bin");
  std::string content;
  for (int i = 0; i < 70000; ++i) content += static_cast<char>(i * 7);
  write(source, content);
  uint32_t error = 99;
  const std::string target = folder_.file("target.bin");
  EXPECT_EQ(ExZqFilLocalCopy(context(), source.c_str(), 0, kCreateNew, kNormal, target.c_str(), &error), 0);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(read_file(target), content);
  // Create-new onto an existing target: the system's error 80.
  EXPECT_EQ(ExZqFilDownLoad(context(), source.c_str(), 0, kCreateNew, kNormal, target.c_str(), &error), -1);
  EXPECT_EQ(error, 80u);
  EXPECT_EQ(ExZqFilDownLoad(context(), folder_.file("absent").c_str(), 0, kCreateNew, kNormal,
                            folder_.file("t2").c_str(), &error),
            -1);
  EXPECT_EQ(error, 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_.file("t2")));
  EXPECT_EQ(ExZqFilSetContDownload(context(), 1), 0);

  // An empty target goes to the library's copy into a local file, which
  // needs a target too.
  EXPECT_EQ(ExZqFilDownLoad(context(), source.c_str(), 0, kCreateNew, kNormal, "", &error), -1);
  EXPECT_NE(error, 0u);
}

// A source of 4 GiB or more is refused instead of copied as its low part.
TEST_F(UrlFiles, SourceOfFourGigabytesIsRefused) {
  const std::string source = folder_.file("huge.bin");
  write(source, "");
  std::filesystem::resize_file(source, (uint64_t{1} << 32) + 10);
  uint32_t error = 0;
  const std::string target = folder_.file("copy.bin");
  EXPECT_EQ(ExZqFilDownLoad(context(), source.c_str(), 0, kCreateNew, kNormal, target.c_str(), &error), -1);
  EXPECT_EQ(error, 223u);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A write that fails half way leaves no partial target behind.
TEST_F(UrlFiles, FailedWriteRemovesThePartialTarget) {
  const std::string source = folder_.file("source.bin");
  write(source, std::string(50000, 'x'));
  const std::string target = folder_.file("target.bin");
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  uint32_t error = 0;
  const int32_t result = ExZqFilDownLoad(context(), source.c_str(), 0, kCreateNew, kNormal, target.c_str(), &error);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, -1);
  EXPECT_NE(error, 0u);
  EXPECT_FALSE(std::filesystem::exists(target));
}

std::string curl_copy(const std::string& url, const std::string& file) {
  testing_support::command_output("curl -s -o " + file + " '" + url + "'");
  return read_file(file);
}

TEST_F(UrlFiles, HttpDownloadsAgreeWithCurl) {
  const std::string served = folder_.file("site");
  std::filesystem::create_directory(served);
  std::string page;
  for (int i = 0; i < 30000; ++i) page += static_cast<char>('A' + i % 26);
  write(served + "/page.txt", page);
  const uint16_t port = netfetch_testing::free_port();
  LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1", "--directory", served,
                      std::to_string(port)},
                     port);
  uint32_t error = 99;
  const std::string url = server.url("/page.txt");
  const std::string target = folder_.file("page.copy");
  EXPECT_EQ(ExZqFilDownLoad(context(), url.c_str(), 0, kCreateAlways, kNormal, target.c_str(), &error), 0) << error;
  const std::string copied = read_file(target);
  EXPECT_EQ(copied.size(), page.size());
  EXPECT_TRUE(copied == curl_copy(url, folder_.file("curl.copy")));
  EXPECT_TRUE(copied == page);
  EXPECT_TRUE(read_through(url, &error) == page);

  EXPECT_EQ(ExZqFilDownLoad(context(), server.url("/absent.txt").c_str(), 0, kCreateAlways, kNormal,
                            folder_.file("absent.copy").c_str(), &error),
            -1);
  EXPECT_NE(error, 0u);
  // URLs are read only.
  EXPECT_EQ(ExZqFilUrlCreateFile(context(), url.c_str(), 1, 0, kCreateAlways, kNormal, 1, &error), nullptr);
  EXPECT_EQ(error, 5u);
}

// Replies that fail: a server error, a body shorter than announced, a
// connection closed before any reply.
TEST_F(UrlFiles, FailingHttpReplies) {
  auto& server = netfetch_testing::scripted_server();
  for (const char* path : {"/status/500", "/short", "/reset"}) {
    uint32_t error = 0;
    const std::string target = folder_.file("copy");
    EXPECT_EQ(ExZqFilDownLoad(context(), server.url(path).c_str(), 0, kCreateAlways, kNormal, target.c_str(), &error),
              -1)
        << path;
    EXPECT_NE(error, 0u) << path;
  }
  for (const char* bad : {"http://", "http://127.0.0.1:1/x", "http://[::1/x", "ftp://"}) {
    uint32_t error = 0;
    EXPECT_EQ(ExZqFilDownLoad(context(), bad, 0, kCreateAlways, kNormal, folder_.file("bad").c_str(), &error), -1)
        << bad;
    EXPECT_NE(error, 0u) << bad;
  }
}

// With a CGI path in the context's block, a name is fetched through that
// relay (the scripted server's relay hands back the name it was asked
// for); with use parameters 0 the same name is not.
TEST_F(UrlFiles, CgiPathOfTheSettings) {
  const std::string relay = netfetch_testing::scripted_server().url("/relay/good?");
  VuxPara settings{};
  settings.cgi_path = relay.c_str();
  ExZqModSetVuxpara(context(), &settings);
  uint32_t error = 0;
  const std::string target = folder_.file("relayed");
  EXPECT_EQ(ExZqFilDownLoad(context(), "http://elsewhere/form.ovl", 0, kCreateAlways, kNormal, target.c_str(), &error),
            0)
      << error;
  EXPECT_EQ(read_file(target), "http://elsewhere/form.ovl");
  EXPECT_EQ(read_through("http://elsewhere/form.ovl", &error), "http://elsewhere/form.ovl");
  EXPECT_EQ(ExZqFilUrlCreateFile(context(), "http://elsewhere/form.ovl", 0, kShareAll, kOpenExisting, kNormal, 0,
                                 &error),
            nullptr);
  EXPECT_NE(error, 0u);
  EXPECT_STREQ(settings.cgi_path, relay.c_str());
  ExZqModSetVuxpara(context(), nullptr);
}

TEST_F(UrlFiles, FtpDownloadAgreesWithCurl) {
  const std::string served = folder_.file("ftp");
  std::filesystem::create_directory(served);
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>(i * 13);
  write(served + "/data.bin", data);
  LocalServer server({netfetch_testing::kPython, netfetch_testing::server_script("ftp.py"), served});
  ASSERT_NE(server.port(), 0);
  const std::string url = server.url("/data.bin", "ftp");
  uint32_t error = 99;
  const std::string target = folder_.file("data.copy");
  EXPECT_EQ(ExZqFilDownLoad(context(), url.c_str(), 0, kCreateAlways, kNormal, target.c_str(), &error), 0) << error;
  const std::string copied = read_file(target);
  EXPECT_EQ(copied.size(), data.size());
  EXPECT_TRUE(copied == curl_copy(url, folder_.file("curl.copy")));
  EXPECT_TRUE(copied == data);
}

TEST_F(UrlFiles, WorkFolder) {
  char buffer[kZqPathBuffer];
  uint32_t error = 99;
  {
    testing_support::ScopedEnv work("ZELDTMP", "D:\\work");
    EXPECT_EQ(ExZqFilGetTempPath(buffer, &error), 0);
    EXPECT_STREQ(buffer, "D:\\work");
    EXPECT_EQ(error, 99u);
  }
  for (const char* zeldtmp : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    testing_support::ScopedEnv work("ZELDTMP", zeldtmp);
    testing_support::ScopedEnv system("TMPDIR", "/var/tmp");
    EXPECT_EQ(ExZqFilGetTempPath(buffer, &error), 0);
    EXPECT_STREQ(buffer, "/var/tmp/");
    EXPECT_EQ(error, 0u);
  }
  // Too long a value counts as unset.
  testing_support::ScopedEnv work("ZELDTMP", std::string(1040, 'w').c_str());
  testing_support::ScopedEnv system("TMPDIR", nullptr);
  EXPECT_EQ(ExZqFilGetTempPath(buffer, &error), 0);
  EXPECT_STREQ(buffer, P_tmpdir "/");

  // Edition 4 never reads ZELDTMP.
  testing_support::ScopedEnv set("ZELDTMP", "/forms/work");
  platform_testing::LayerCopy edition4("libzq04print.so");
  auto temp_path = edition4.entry<int32_t (*)(char*, uint32_t*)>("ExZqFilGetTempPath");
  ASSERT_NE(temp_path, nullptr);
  EXPECT_EQ(temp_path(buffer, &error), 0);
  EXPECT_STREQ(buffer, P_tmpdir "/");
  EXPECT_EQ(ExZqFilGetTempPath(buffer, &error), 0);
  EXPECT_STREQ(buffer, "/forms/work");
}

TEST_F(UrlFiles, TemporaryFiles) {
  char name[kZqPathBuffer];
  uint32_t error = 99;
  EXPECT_EQ(ExZqFilGetTempFile(folder_.path().c_str(), "PREFIX", name, &error), 0);
  EXPECT_EQ(error, 99u);
  const std::string made = name;
  EXPECT_EQ(made.substr(0, folder_.path().string().size() + 4), folder_.path().string() + "/PRE");
  EXPECT_EQ(made.size(), folder_.path().string().size() + 12);
  EXPECT_EQ(made.substr(made.size() - 4), ".TMP");
  EXPECT_EQ(read_file(made), "");
  EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ExZqFilGetTempFile((folder_.path().string() + "/").c_str(), "PR", name, &error), 0);
  EXPECT_NE(std::string(name), made);
  EXPECT_EQ(ExZqFilGetTempFile(nullptr, "P", name, &error), -1);

  // The whole name must fit 1,040 bytes: "PRE", four digits and ".TMP"
  // after a folder whose names make it 1,039 bytes long fit, one more does
  // not (206, nothing made).
  for (size_t total : {1039u, 1040u}) {
    const size_t folder_length = total - 12;
    std::string deep = folder_.path().string() + "/" + std::to_string(total);
    while (folder_length - deep.size() > 201) deep += "/" + std::string(150, 'd');
    deep += "/" + std::string(folder_length - deep.size() - 1, 'd');
    std::filesystem::create_directories(deep);
    ASSERT_EQ(deep.size() + 1 + 11, total);
    error = 0;
    const int32_t result = ExZqFilGetTempFile(deep.c_str(), "PRE", name, &error);
    EXPECT_EQ(result, total < kZqPathBuffer ? 0 : -1) << total;
    EXPECT_EQ(std::string(name).size(), total < kZqPathBuffer ? total : 0u) << total;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep), std::filesystem::directory_iterator()),
              total < kZqPathBuffer ? 1 : 0);
    if (result != 0) {
      EXPECT_EQ(error, 206u);
    }
  }

  // A folder that is a file, a symbolic link or missing.
  const std::string file = folder_.file("plain");
  write(file, "x");
  const std::string link = folder_.file("link");
  std::filesystem::create_directory_symlink(folder_.path(), link);
  for (const std::string& bad : {file, link, folder_.file("missing")}) {
    error = 0;
    EXPECT_EQ(ExZqFilGetTempFile(bad.c_str(), "PRE", name, &error), -1) << bad;
    EXPECT_NE(error, 0u) << bad;
    EXPECT_STREQ(name, "");
  }
}

}  // namespace
