// Printer information files and their includes fetched by URL from
// python3's http.server, with the table's URL settings reaching the URL
// access library: the proxy keywords (the scripted server as the proxy)
// and the cache keyword (seen in the request the server echoes).
#include <cstring>
#include <string>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/engine/printerinfo/tests/entry_fixture.h"

namespace {

using netfetch_testing::LocalServer;
using printerinfo_testing::Entries;

class UrlFiles : public Entries {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_.file("site"));
    server_ = std::make_unique<LocalServer>(netfetch_testing::folder_server_command(folder_.file("site")));
  }
  std::string serve(const std::string& name, const std::string& content) {
    put("site/" + name, content);
    return server_->url("/" + name);
  }
  // A file's text fetched through the table's own context and settings.
  std::string fetch(const std::string& url) {
    MemHandle handle = nullptr;
    char* text = nullptr;
    int32_t out = -1;
    const int32_t length = ZelpEnvFileLoad(table_->context, url.c_str(), 0, &handle, &text, &out);
    if (length < 0) return "<out-code " + std::to_string(out) + ">";
    std::string copy(text, static_cast<size_t>(length));
    ExZqMemSpdel(handle);
    return copy;
  }

  std::unique_ptr<LocalServer> server_;
};

TEST_F(UrlFiles, FileAndIncludeFetchedByUrl) {
  const std::string include = serve("inc.prt", "COPYN 4\nEXITMOD!!! urlmod\nINCLUDE " + server_->url("/x.prt") + "\n");
  const std::string main = serve("main.prt", "TITLE main\nEXITPROC!!! urlproc\nGLYPCTLLIB!!! glyph\nINCLUDE " +
                                                 include + "\nCOPYG 3\n");
  ASSERT_NE(open(main), nullptr) << out_;
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(std::string(table_->found_path), main);
  EXPECT_EQ(read("PRTID"), "main.prt");
  EXPECT_EQ(read("TITLE"), "main");
  EXPECT_EQ(read("COPYN"), "4");
  EXPECT_EQ(read("COPYG"), "3");
  EXPECT_EQ(read("INCLUDE"), include);
  // Library names a download chose are marked until a local source sets them.
  using namespace printerinfo;
  EXPECT_EQ(table_->url_chosen, kUrlChoseExitProc | kUrlChoseGlyphLib | kUrlChoseExitModule);
  EXPECT_EQ(write("EXITPROC!!!", "localproc"), 0);
  EXPECT_EQ(table_->url_chosen, kUrlChoseGlyphLib | kUrlChoseExitModule);

  ASSERT_NE(open(put("local.prt", "EXITPROC!!! mine\nINCLUDE " + include + "\nGLYPCTLLIB!!! mine\n")), nullptr);
  EXPECT_EQ(table_->url_chosen, kUrlChoseExitModule);  // only what the downloaded include set

  const std::string local_include = put("exit.prt", "EXITPROC!!! chosen\n");
  ASSERT_NE(open(serve("remote.prt", "INCLUDE " + local_include + "\n")), nullptr);
  EXPECT_EQ(table_->url_chosen, kUrlChoseExitProc);  // a local file that a download named

  ASSERT_NE(open(put("gone.prt", "INCLUDE " + server_->url("/gone.prt") + "\n")), nullptr);
  EXPECT_EQ(out_, 21);
  EXPECT_EQ(open(server_->url("/gone.prt")), nullptr);
  EXPECT_EQ(out_, 21);
}

TEST_F(UrlFiles, ProxyAndCacheKeywordsReachTheUrlLibrary) {
  LocalServer& proxy = netfetch_testing::scripted_server();
  const std::string include = serve("inc.prt", "COPYN 4\n");
  const std::string main = serve("proxied.prt", "VUXPROXYTYPE!!! 2\nVUXPROXY!!! 127.0.0.1:" +
                                                    std::to_string(proxy.port()) + "\nINCLUDE " + include + "\n");
  // The main file is fetched directly, its include through the proxy it names.
  ASSERT_NE(open(main), nullptr);
  EXPECT_EQ(read("COPYN"), "0");
  EXPECT_EQ(out_, 50);  // the proxy's answer is no printer information
  EXPECT_EQ(fetch(include).rfind("PROXIED GET " + include, 0), 0u);
  EXPECT_EQ(write("VUXPROXYTYPE!!!", "1"), 0);
  EXPECT_EQ(fetch(include), "COPYN 4\n" + std::string(8, '\n'));

  const std::string echo = proxy.url("/echo");
  EXPECT_EQ(fetch(echo).find("no-cache"), std::string::npos);
  EXPECT_EQ(write("VUXCASHE!!!", "N"), 0);
  EXPECT_NE(fetch(echo).find("no-cache"), std::string::npos);
}

TEST_F(UrlFiles, CallersSettingsBecomeKeywords) {
  VuxPara settings{};
  settings.user = "user1";
  settings.password = "";
  settings.proxy_type = 2;
  settings.no_cache = 1;
  settings.proxy = "proxy.invalid:8080";
  ASSERT_NE(open("", nullptr, nullptr, 0, &settings), nullptr);
  EXPECT_EQ(read("VUXPROXYTYPE!!!"), "2");
  EXPECT_EQ(read("VUXCASHE!!!"), "N");
  EXPECT_EQ(read("VUXUSERNAME!!!"), "user1");
  EXPECT_EQ(read("VUXPROXY!!!"), "proxy.invalid:8080");
  EXPECT_EQ(ExZqModGetVuxpara(table_->context), &table_->vux_para);
  EXPECT_EQ(table_->vux_para.no_cache, 1);
  EXPECT_EQ(table_->vux_para.proxy_type, 2);
  EXPECT_STREQ(table_->vux_para.user, "user1");

  settings.proxy_type = 0;
  ASSERT_NE(open(put("cache.prt", "VUXCASHE!!! Y\n"), nullptr, nullptr, 0, &settings), nullptr);
  EXPECT_EQ(read("VUXCASHE!!!"), "Y");
  EXPECT_EQ(table_->vux_para.no_cache, 0);  // caching is on again for what follows
  EXPECT_EQ(read("VUXPROXYTYPE!!!"), "0");

  // Without a block, the CGI path argument alone.
  int32_t out = -1;
  PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out, "http://relay/cgi-bin/");
  ASSERT_NE(table, nullptr);
  close();
  table_ = table;
  EXPECT_EQ(read("CGIPATH!!!"), "http://relay/cgi-bin/");
  EXPECT_STREQ(table_->vux_para.cgi_path, "http://relay/cgi-bin/");
}

}  // namespace
