// HTTPS through lighttpd with a certificate made by openssl, FTP through
// pyftpdlib in passive and active mode, and Gopher items saved through the
// Save As answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/aux/netfetch/tests/netfetch_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace netfetch_testing;

void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// lighttpd serving `root` over HTTPS with a certificate for 127.0.0.1 that
// openssl makes for the test.
class HttpsServer {
 public:
  explicit HttpsServer(const testing_support::TempDir& dir) : port_(free_port()) {
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                          dir.file("key.pem") + " -out " + dir.file("cert.pem") + " 2>/dev/null";
    created_ = std::system(command.c_str()) == 0;
    put_file(dir.file("server.pem"),
             testing_support::read_file(dir.file("key.pem")) + testing_support::read_file(dir.file("cert.pem")));
    std::filesystem::create_directories(dir.file("www"));
    put_file(dir.file("lighttpd.conf"), "server.document-root = \"" + dir.file("www") +
                                            "\"\nserver.bind = \"127.0.0.1\"\nserver.port = " +
                                            std::to_string(port_) +
                                            "\nserver.modules += (\"mod_openssl\")\n"
                                            "ssl.engine = \"enable\"\nssl.pemfile = \"" +
                                            dir.file("server.pem") + "\"\n");
    server_ = std::make_unique<LocalServer>(
        std::vector<std::string>{"/usr/sbin/lighttpd", "-D", "-f", dir.file("lighttpd.conf")}, port_);
  }
  bool ready() const {
    return created_ && server_->pid() > 0 && testing_support::process_listens_on(server_->pid(), port_);
  }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  uint16_t port_;
  bool created_ = false;
  std::unique_ptr<LocalServer> server_;
};

TEST(Https, RefusedUntrustedThenFetchedOnceTrusted) {
  testing_support::TempDir dir;
  HttpsServer server(dir);
  ASSERT_TRUE(server.ready());
  put_file(dir.file("www/page.txt"), "secure page");
  for (int32_t flags : {0, QWF_CLASSES}) {
    testing_support::ScopedEnv untrusted("SSL_CERT_FILE", nullptr);
    CQWInet inet;
    int32_t result = inet.Session(server.url("/page.txt").c_str(), nullptr, flags, nullptr, nullptr, nullptr);
    if (flags == 0) {
      // As a declined certificate dialog: -1 and no status received.
      EXPECT_EQ(result, -1);
      EXPECT_EQ(inet.GetStatusCode(), 0u);
    } else {
      EXPECT_EQ(result, -2);
    }
    EXPECT_EQ(inet.GetLastError(), 12045u);
  }
  testing_support::ScopedEnv trusted("SSL_CERT_FILE", dir.file("cert.pem").c_str());
  for (int32_t flags : {0, QWF_CLASSES}) {
    CQWInet inet;
    int32_t result = inet.Session(server.url("/page.txt").c_str(), nullptr, flags, nullptr, nullptr, nullptr);
    EXPECT_EQ(data_of(inet, result), "secure page");
  }
  CQWInet inet;
  EXPECT_EQ(inet.Session(server.url("/missing").c_str(), nullptr, 0, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(inet.GetStatusCode(), 404u);
}

class FtpAndGopher : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new testing_support::TempDir();
    put_file(root_->file("five"), std::string(5000, 'f'));
    put_file(root_->file("zero"), "");
    put_file(root_->file("item.txt"), "gopher item\r\nsecond line\r\n");
    ftp_ = new LocalServer({kPython, server_script("ftp.py"), root_->path().string()});
    gopher_ = new LocalServer({kPython, server_script("gopher.py"), root_->path().string()});
  }
  static void TearDownTestSuite() {
    delete gopher_;
    delete ftp_;
    delete root_;
  }
  static testing_support::TempDir* root_;
  static LocalServer* ftp_;
  static LocalServer* gopher_;
};
testing_support::TempDir* FtpAndGopher::root_;
LocalServer* FtpAndGopher::ftp_;
LocalServer* FtpAndGopher::gopher_;

TEST_F(FtpAndGopher, FtpPassiveActiveEmptyAndSizeOnly) {
  struct Case {
    const char* path;
    int32_t flags;
    const char* user;
    const char* password;
    int32_t result;
  } cases[] = {
      {"/five", QWF_PASSIVE, nullptr, nullptr, 5000},
      {"/five", 0, nullptr, nullptr, 5000},
      {"/five", QWF_PASSIVE, "reader", "secret", 5000},
      {"/five", QWF_PASSIVE | QWF_SIZEONLY, nullptr, nullptr, 5000},
      {"/zero", QWF_PASSIVE, nullptr, nullptr, 0},
      {"/zero", 0, nullptr, nullptr, 0},
      {"/missing", QWF_PASSIVE, nullptr, nullptr, -2},
      {"/five", QWF_PASSIVE, "reader", "wrong", -2},
  };
  for (const Case& c : cases) {
    CQWInet inet;
    int32_t result = inet.Session(ftp_->url(c.path, "ftp").c_str(), nullptr, c.flags, c.user, c.password, nullptr);
    EXPECT_EQ(result, c.result) << c.path << " " << c.flags;
    if (result > 0 && !(c.flags & QWF_SIZEONLY)) {
      EXPECT_EQ(data_of(inet, result), std::string(5000, 'f'));
    }
    // SIZEONLY keeps no data; an empty file still has a data area.
    EXPECT_EQ(inet.GetData() == nullptr, result < 0 || (c.flags & QWF_SIZEONLY) != 0) << c.path;
    if (result < 0) {
      EXPECT_NE(inet.GetLastError(), 0u) << c.path;
    }
  }
}

TEST_F(FtpAndGopher, GopherItemSavedWhereTheUserChooses) {
  testing_support::TempDir out;
  testing_support::ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", out.file("saved.txt").c_str());
  testing_support::ScopedEnv dialogs("COBPLAT_DIALOG_FILE", out.file("dialogs").c_str());
  CQWInet inet;
  unsigned char* data = nullptr;
  EXPECT_EQ(inet.Session(gopher_->url("/0/item.txt", "gopher").c_str(), nullptr, 0, nullptr, nullptr, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(testing_support::read_file(out.file("saved.txt")), "gopher item\r\nsecond line\r\n");
  std::string dialog = testing_support::read_file(out.file("dialogs"));
  EXPECT_EQ(dialog.rfind("save-as|item.txt|", 0), 0u) << dialog;

  testing_support::ScopedEnv folder_answer("COBPLAT_SAVE_AS_ANSWER", out.file("no/such/folder/x").c_str());
  EXPECT_EQ(inet.Session(gopher_->url("/0/item.txt", "gopher").c_str(), nullptr, 0, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(inet.GetLastError(), 2u);
}

TEST_F(FtpAndGopher, GopherCancelledSavesNothing) {
  testing_support::TempDir out;
  testing_support::ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", nullptr);
  CQWInet inet;
  EXPECT_EQ(inet.Session(gopher_->url("/0/item.txt", "gopher").c_str(), nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  std::string closed = "gopher://127.0.0.1:" + std::to_string(free_port()) + "/0/x";
  EXPECT_EQ(inet.Session(closed.c_str(), nullptr, 0, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(inet.GetLastError(), 12029u);
}

}  // namespace
