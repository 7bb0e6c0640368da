// Which handler an OPEN binds: the information file that INF(...) names in
// the ASSIGN value, else the runtime options; the library by the platform's
// naming rule; and the failures 141 and 142.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/drivers/handler/tests/handler_test_fixture.h"
#include "platform/os/libraries/dynamic_library.h"

namespace handler_testing {
namespace {

using namespace handlerdrivers;

class HandlerBindingTest : public HandlerTest {
 protected:
  std::string information_file(const std::string& text, const std::string& name = "exfh.inf") {
    std::string path = folder_.file(name);
    std::ofstream(path) << text;
    return path;
  }
  // Opens a file of that ASSIGN value: the OPEN's answer.
  int32_t open_assigned(const std::string& assign) {
    file_.emplace(assign);
    return open(*file_);
  }
  void expect_failure(int16_t result, const char* detail) {
    EXPECT_TRUE(file_->acb.state & kStateFailed);
    EXPECT_EQ(file_->block.result_code, result);
    EXPECT_EQ(file_->detail_text(), detail);
    EXPECT_EQ(file_->block.request_flags & 0x4C, FCB_STEP_STOP | FCB_STEP_RELEASE_FWA | FCB_STEP_FAILED);
    EXPECT_TRUE(file_->block.error_byte & FCB_RESULT_PENDING);
    EXPECT_EQ(file_->call()->library, nullptr);
    EXPECT_TRUE(calls().empty()) << "no handler may be called";
  }
  static std::string stand_in_path() { return platform::os::module_folder(nullptr) + "libexfhandler.so"; }

  std::optional<HandlerFile> file_;
};

TEST_F(HandlerBindingTest, InformationFileNamesTheEntryAndTheLibrary) {
  api("not_exported");
  std::string inf = information_file("[EXFH]\n@ZEV_EXFH_API=exfhandler\n@ZEV_EXFH_LOAD=exfhandler.dll\n");
  ASSERT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + inf + ")"), 0);
  EXPECT_EQ(file_->acb.state, kStateOpen);
  EXPECT_STREQ(file_->call()->entry_name, "exfhandler");
  EXPECT_EQ(operations(), std::vector<std::string>{"FA00"});
  EXPECT_EQ(close(*file_), 0);
}

TEST_F(HandlerBindingTest, LibraryDefaultsToTheEntryNameWithDll) {
  // Only the entry, or an empty library key: "exfhandler.dll", which the
  // platform's rule makes libexfhandler.so.
  for (const char* text : {"[EXFH]\n@ZEV_EXFH_API=exfhandler\n", "[EXFH]\n@ZEV_EXFH_API=exfhandler\n@ZEV_EXFH_LOAD=\n"}) {
    std::string inf = information_file(text);
    ASSERT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + inf + "  )"), 0) << text;
    EXPECT_STREQ(file_->call()->library_name, "exfhandler.dll");
    EXPECT_EQ(close(*file_), 0);
  }
  EXPECT_EQ(platform::os::library_file_name("exfhandler.dll"), "libexfhandler.so");
}

TEST_F(HandlerBindingTest, InformationFileFailures) {
  // A file that does not exist; a section without the entry key; an
  // element without its closing parenthesis (the options, which would name
  // a good handler, are not consulted).
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + folder_.file("absent.inf") + ")"), -1);
  expect_failure(142, "EXFH-INF  ");
  std::string no_entry = information_file("[EXFH]\n@ZEV_EXFH_LOAD=exfhandler\n");
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + no_entry + ")"), -1);
  expect_failure(141, "LOAD-EXFH ");
  std::string good = information_file("[EXFH]\n@ZEV_EXFH_API=exfhandler\n", "good.inf");
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + good), -1);
  expect_failure(142, "EXFH-INF  ");
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH,INF(" + good + " x)"), -1);
  expect_failure(142, "EXFH-INF  ");
}

TEST_F(HandlerBindingTest, WithoutAnInformationFileTheOptionsDecide) {
  // A blank right after "INF(" names no file, and a third element of
  // another form is ignored: the options name the handler.
  for (const char* assign : {"DATA.DAT,EXFH,INF( x.inf)", "DATA.DAT,EXFH,FOO(x)", "DATA.DAT,EXFH,INF", "DATA.DAT,EXFH"}) {
    ASSERT_EQ(open_assigned(assign), 0) << assign;
    EXPECT_EQ(close(*file_), 0);
  }
  EXPECT_EQ(operations().size(), 8u);
}

TEST_F(HandlerBindingTest, OptionFailures) {
  api(nullptr);
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH"), -1);
  expect_failure(141, "LOAD-EXFH ");
  // The library loads but lacks the entry: it is given back.
  api("not_exported");
  load("exfhandler");
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH"), -1);
  expect_failure(141, "LOAD-EXFH ");
  api("exfhandler");
  load("no_such_handler");
  EXPECT_EQ(open_assigned("DATA.DAT,EXFH"), -1);
  expect_failure(141, "LOAD-EXFH ");
}

TEST_F(HandlerBindingTest, LibraryByPath) {
  load(stand_in_path().c_str());
  ASSERT_EQ(open_assigned("DATA.DAT,EXFH"), 0);
  EXPECT_EQ(close(*file_), 0);
}

TEST_F(HandlerBindingTest, RelativeInformationFileIsTakenFromTheCurrentFolder) {
  information_file("[EXFH]\n@ZEV_EXFH_API=exfhandler\n", "relative.inf");
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  api(nullptr);
  int32_t opened = open_assigned("DATA.DAT,EXFH,INF(relative.inf)");
  std::filesystem::current_path(previous);
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(close(*file_), 0);
}

TEST_F(HandlerBindingTest, BareLibraryNameIsNeverTakenFromTheCurrentFolder) {
  std::filesystem::copy_file(stand_in_path(), folder_.file("libcwdhandler.so"));
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  load("cwdhandler.dll");
  int32_t opened = open_assigned("DATA.DAT,EXFH");
  std::filesystem::current_path(previous);
  EXPECT_EQ(opened, -1);
  expect_failure(141, "LOAD-EXFH ");
}

TEST_F(HandlerBindingTest, KindFourTakesTheDataItemWithoutItsTrailingBlanks) {
  std::string inf = information_file("[EXFH]\n@ZEV_EXFH_API=exfhandler\n");
  api(nullptr);
  file_.emplace("DATA.DAT,EXFH,INF(" + inf + ")      ");
  file_->acb.name_source = 4;
  file_->description.name_kind = 4;
  ASSERT_EQ(open(*file_), 0);
  expect_call(0, "name=DATA.DAT ");
  EXPECT_EQ(close(*file_), 0);
}

}  // namespace
}  // namespace handler_testing
