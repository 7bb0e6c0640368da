// The URL file entries against the scripted server: the open's disposition
// table with 200, 404 and 500, reads and seeks on the memory file, and the
// path search with and without a relay.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "platform/os/errors/system_error.h"
#include "testing/temp_dir.h"

namespace {

using namespace netfetch_testing;

// The access bits passed to the opens; kWrite is what makes a file start empty.
constexpr uint32_t kRead = 0x80000000;
constexpr uint32_t kWrite = 0x40000000;
void* const kFailed = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

// Each row opens one path with one disposition and checks last error, status, handle and size. The
// value 9 stands outside the dispositions 1 to 5: it opens an existing resource as 3 does, but on
// 404 it gives an empty file together with error 2 and status 404.
TEST(UrlFileOpen, DispositionTable) {
  struct Case {
    uint32_t disposition;
    const char* path;
    bool opened;
    uint32_t size;
    uint32_t last_error;
    uint32_t status;  // 777: not written
  } cases[] = {
      {1, "/sized", false, 0, 183, 777}, {2, "/sized", true, 0, 183, 777},  {3, "/sized", true, 5000, 0, 777},
      {4, "/sized", true, 5000, 183, 777}, {5, "/sized", true, 0, 0, 777}, {9, "/sized", true, 5000, 0, 777},
      {1, "/status/404", true, 0, 0, 0},   {2, "/status/404", true, 0, 0, 0}, {3, "/status/404", false, 0, 2, 404},
      {4, "/status/404", true, 0, 0, 0},   {5, "/status/404", false, 0, 2, 404}, {9, "/status/404", true, 0, 2, 404},
  };
  for (const Case& c : cases) {
    VuxUrlParams params{};
    // A value the server does not send here, so a row expecting 777 proves that the open left the
    // status alone.
    params.m_dwStatus = 777;
    // Preset so that rows expecting 0 prove that a successful open clears the last error and does
    // not merely leave it.
    platform::os::set_last_error(12345);
    void* handle = VuxUrlCreateFile(scripted_server().url(c.path).c_str(), kRead, 0, nullptr, c.disposition, 0,
                                    nullptr, &params);
    std::string label = std::string(c.path) + " " + std::to_string(c.disposition);
    EXPECT_EQ(platform::os::last_error(), c.last_error) << label;
    EXPECT_EQ(params.m_dwStatus, c.status) << label;
    ASSERT_EQ(handle != kFailed, c.opened) << label;
    // The size column has no meaning for rows that fail to open.
    if (handle == kFailed) continue;
    EXPECT_EQ(VuxUrlGetFileSize(handle), c.size) << label;
    EXPECT_NE(VuxUrlCloseHandle(handle), 0);
  }
  // A status other than 404 fails for each disposition, including those that would create a
  // missing file, and here the status is written.
  for (uint32_t disposition : {1u, 2u, 3u, 4u, 5u, 9u}) {
    VuxUrlParams params{};
    EXPECT_EQ(VuxUrlCreateFile(scripted_server().url("/status/500").c_str(), kRead, 0, nullptr, disposition, 0,
                               nullptr, &params),
              kFailed);
    EXPECT_EQ(platform::os::last_error(), 2u);
    EXPECT_EQ(params.m_dwStatus, 500u);
  }
  // A transfer failure hands on the fetcher's error; a URL that cannot be
  // used gives error 0.
  std::string closed = "http://127.0.0.1:" + std::to_string(free_port()) + "/";
  // Null parameters are accepted: there is no status to write, and the fetch runs without user,
  // proxy or relay.
  EXPECT_EQ(VuxUrlCreateFile(closed.c_str(), kRead, 0, nullptr, 3, 0, nullptr, nullptr), kFailed);
  EXPECT_EQ(platform::os::last_error(), 12029u);
  EXPECT_EQ(VuxUrlCreateFile("nonsense", kRead, 0, nullptr, 3, 0, nullptr, nullptr), kFailed);
  EXPECT_EQ(platform::os::last_error(), 0u);
}

TEST(UrlFileOpen, ReadsAndSeeks) {
  void* handle =
      VuxUrlCreateFile(scripted_server().url("/nolength/3000").c_str(), kRead, 0, nullptr, 3, 0, nullptr, nullptr);
  ASSERT_NE(handle, kFailed);
  ASSERT_EQ(VuxUrlGetFileSize(handle), 3000u);
  // Larger than the file, so that the second read can ask for more than is left without
  // overrunning the buffer.
  std::string all(4000, '\0');
  uint32_t read = 0;
  ASSERT_NE(VuxUrlReadFile(handle, all.data(), 1000, &read), 0);
  EXPECT_EQ(read, 1000u);
  // From position 1000 of 3000 bytes a request for 3000 yields 2000.
  ASSERT_NE(VuxUrlReadFile(handle, all.data() + 1000, 3000, &read), 0);
  EXPECT_EQ(read, 2000u);
  // The pattern repeats every 251 bytes, which does not divide the usual power-of-two block sizes,
  // so a piece copied from the wrong block offset would show.
  for (size_t k = 0; k < 3000; ++k) ASSERT_EQ(static_cast<unsigned char>(all[k]), k % 251) << k;
  // At the end a read still succeeds and reports 0 bytes; the count, not the result, tells the
  // end.
  ASSERT_NE(VuxUrlReadFile(handle, all.data(), 10, &read), 0);
  EXPECT_EQ(read, 0u);

  int32_t high = 0;
  // One byte before the beginning is refused, and the high part is set to -1 as well.
  EXPECT_EQ(VuxUrlSetFilePointer(handle, -1, &high, 0), 0xFFFFFFFFu);
  EXPECT_EQ(high, -1);
  EXPECT_EQ(VuxUrlSetFilePointer(handle, -10, nullptr, 2), 2990u);
  unsigned char byte = 0;
  ASSERT_NE(VuxUrlReadFile(handle, &byte, 1, &read), 0);
  EXPECT_EQ(byte, 2990 % 251);
  // The seek to 2990 and the one-byte read leave the position at 2991, so 100 further on is 3091.
  EXPECT_EQ(VuxUrlSetFilePointer(handle, 100, nullptr, 1), 3091u);  // beyond the end
  ASSERT_NE(VuxUrlReadFile(handle, &byte, 1, &read), 0);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(VuxUrlSetFilePointer(handle, -5000, nullptr, 1), 0xFFFFFFFFu);  // position unchanged
  // A move by 0 from the current position reads the position back: the refused seek left it at
  // 3091.
  EXPECT_EQ(VuxUrlSetFilePointer(handle, 0, nullptr, 1), 3091u);
  VuxUrlCloseHandle(handle);

  // A file of megabytes keeps the fetched area as it is.
  handle = VuxUrlCreateFile(scripted_server().url("/bytes/3000000").c_str(), kRead, 0, nullptr, 3, 0, nullptr,
                            nullptr);
  ASSERT_NE(handle, kFailed);
  ASSERT_EQ(VuxUrlGetFileSize(handle), 3000000u);
  // Ten bytes before the end of 3000000, so the read of 100 below is cut to 10.
  EXPECT_EQ(VuxUrlSetFilePointer(handle, 2999990, nullptr, 0), 2999990u);
  ASSERT_NE(VuxUrlReadFile(handle, all.data(), 100, &read), 0);
  EXPECT_EQ(read, 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(static_cast<unsigned char>(all[k]), (2999990 + k) % 251) << k;
  VuxUrlCloseHandle(handle);

  // Opened for writing, the file starts empty.
  handle = VuxUrlCreateFile(scripted_server().url("/sized").c_str(), kRead | kWrite, 0, nullptr, 3, 0, nullptr,
                            nullptr);
  ASSERT_NE(handle, kFailed);
  EXPECT_EQ(VuxUrlGetFileSize(handle), 0u);
  VuxUrlCloseHandle(handle);

  // A null handle fails the read with an error instead of being dereferenced.
  EXPECT_EQ(VuxUrlReadFile(nullptr, &byte, 1, &read), 0);
  EXPECT_EQ(platform::os::last_error(), 6u);
}

TEST(UrlFileSearch, WithoutRelayTheUrlItself) {
  std::string url = scripted_server().url("/sized");
  char buffer[256];
  char* file_part = nullptr;
  // The returned length leaves out the terminator, hence url.size() exactly.
  EXPECT_EQ(VuxUrlSearchPath(url.c_str(), sizeof buffer, buffer, &file_part, nullptr), url.size());
  EXPECT_EQ(std::string(buffer), url);
  EXPECT_STREQ(file_part, "sized");
  EXPECT_EQ(platform::os::last_error(), 0u);

  VuxUrlParams params{};
  // A missing resource gives length 0, with the reason in the last error and the status in the
  // parameters.
  EXPECT_EQ(VuxUrlSearchPath(scripted_server().url("/status/404").c_str(), sizeof buffer, buffer, &file_part,
                             &params),
            0u);
  EXPECT_EQ(platform::os::last_error(), 2u);
  EXPECT_EQ(params.m_dwStatus, 404u);
}

TEST(UrlFileSearch, RelayPathIntoASmallBuffer) {
  // The search appends its program name directly to this base, so the trailing '?' makes that name
  // the query.
  std::string relay = scripted_server().url("/relay/path30?");
  VuxUrlParams params{};
  params.m_pszCgiBase = relay.c_str();
  char buffer[64];
  char* file_part = nullptr;
  EXPECT_EQ(VuxUrlSearchPath("http://elsewhere/sample1.ovl", sizeof buffer, buffer, &file_part, &params), 30u);
  EXPECT_STREQ(buffer, "C:\\forms\\overlays\\sample10.ovl");
  EXPECT_STREQ(file_part, "sample10.ovl");

  std::memset(buffer, '#', sizeof buffer);
  file_part = nullptr;
  // Of 20 bytes, 19 hold the start of the path and the last one the terminator. The result is
  // still the full length of 30, from which a caller can tell that 31 bytes are needed.
  EXPECT_EQ(VuxUrlSearchPath("http://elsewhere/sample1.ovl", 20, buffer, &file_part, &params), 30u);
  EXPECT_EQ(platform::os::last_error(), 111u);
  EXPECT_EQ(std::string(buffer, 20), std::string("C:\\forms\\overlays\\s") + '\0');
  // The first byte past the stated length must stay untouched, although the array itself is
  // larger.
  EXPECT_EQ(buffer[20], '#');
  // A shortened path gives no file part.
  EXPECT_EQ(file_part, nullptr);

  // A buffer of no bytes receives nothing.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(VuxUrlSearchPath("http://elsewhere/sample1.ovl", 0, buffer, &file_part, &params), 30u);
  EXPECT_EQ(platform::os::last_error(), 111u);
  EXPECT_EQ(buffer[0], '#');
}

TEST(UrlFileSearch, DoubleByteCharactersHideNoSeparator) {
  // 0x95 0x5C is one Shift-JIS character whose second byte is a backslash.
  testing_support::TempDir dir;
  std::string path = "C:\\dir\\\x95\x5c";
  // The reply carries 24 bytes ahead of the path, with the path's length, 9, at offset 8.
  std::string reply(24, '\0');
  reply[8] = static_cast<char>(path.size());
  // The relay base names a folder; the search asks its "VuxSearchPath".
  std::ofstream(dir.file("VuxSearchPath"), std::ios::binary) << reply + path;
  std::string base = "file://" + dir.path().string() + "/";
  VuxUrlParams params{};
  params.m_pszCgiBase = base.c_str();
  char buffer[64];
  char* file_part = nullptr;
  // The name is empty: with a relay, the path comes from its reply and not from the name.
  EXPECT_EQ(VuxUrlSearchPath("", sizeof buffer, buffer, &file_part, &params), path.size());
  // Had the trailing 0x5C counted as a separator, the file part would be an empty string.
  EXPECT_EQ(std::string(file_part), "\x95\x5c");
}

}  // namespace
