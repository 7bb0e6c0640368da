// Numbered messages through the entries: the line of each language's
// library in the trace log and, when the program asks for it, on the client
// of each server; the two fallback lines when there is no text.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/core/runcore.h"
#include "testing/tree_paths.h"
#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;

class MessagesTest : public testing::TestWithParam<Form> {};

// Runs WBSUB_SYSTEM with an empty command line (5001) under product kind
// `product` and returns what the client received.
std::string empty_command(WebLibrary& library, Server& server, uint16_t product, uint8_t display) {
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  work.WBSUB_ERR_DISPLAY = display;
  as_program([&] {
    PCB* pcb = QTR1PCBD();
    uint16_t kept = pcb->product_kind;
    pcb->product_kind = product;
    ASSERT_EQ(library.init(&work), 0);
    std::memset(work.WBSUB_COMMAND, ' ', sizeof work.WBSUB_COMMAND);
    EXPECT_EQ(library.system(&work), -1);
    EXPECT_EQ(work.WBSUB_RESULT, 5001);
    ASSERT_EQ(library.free(&work), 0);
    pcb->product_kind = kept;
  });
  return server.written();
}

TEST_P(MessagesTest, BothEditionsTraceTheirLineAndShowItWhenAsked) {
  struct Case {
    uint16_t product;
    uint8_t display;
    std::string line;
  } cases[] = {
      {1, 1, "COB-05001: WBSUB  :The command line is empty."},
      {2, 1, "COB-05001: WBSUB  :\x83R\x83}\x83\x93\x83h\x8Ds\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\x81\x42"},
      {1, 0, "COB-05001: WBSUB  :The command line is empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product * 10 + c.display);
    WebLibrary library(GetParam());
    Server server(GetParam());
    TraceLog log(GetParam(), "1");
    std::string written = empty_command(library, server, c.product, c.display);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"01 " + c.line}) << "severity 1, from the text's first digit";
    EXPECT_EQ(written, (c.display ? c.line + "\r\n" : "") + default_header(GetParam()));
  }
}

TEST_P(MessagesTest, WithoutAMessageLibraryTheTwoFallbackLinesAreWritten) {
  // A copy of the library in a folder without message libraries.
  testing_support::TempDir folder;
  std::string file = platform::os::library_file_name(library_of(GetParam()));
  std::filesystem::copy_file(testing_support::built("bin/" + file), folder.file(file));
  // The NSAPI library's session adapter class needs the root class beside it.
  if (GetParam() == Form::kNsapi) {
    const std::string root = platform::os::library_file_name("classroot");
    std::filesystem::copy_file(testing_support::built("bin/" + root), folder.file(root));
  }
  platform::os::LibraryHandle handle = platform::os::load_library(folder.file(file));
  ASSERT_NE(handle, nullptr) << platform::os::last_library_error();
  auto init = platform::os::find_entry<EntryFunction>(handle, "WBSUB_INIT");
  auto system = platform::os::find_entry<EntryFunction>(handle, "WBSUB_SYSTEM");
  auto free = platform::os::find_entry<EntryFunction>(handle, "WBSUB_FREE");
  Server server(GetParam());
  TraceLog log(GetParam(), "3");
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  work.WBSUB_ERR_DISPLAY = 1;
  as_program([&] {
    ASSERT_EQ(init(&work), 0);
    EXPECT_EQ(system(&work), -1);
    EXPECT_EQ(work.WBSUB_RESULT, 5001);
    ASSERT_EQ(free(&work), 0);
  });
  platform::os::free_library(handle);
  auto lines = log.texts();
  std::vector<std::string> middle(lines.begin() + 6, lines.begin() + 9);
  EXPECT_EQ(middle, (std::vector<std::string>{"01 COB-99999: WBSUB  :Message text not found", "03 COB-05001: WBSUB  :",
                                              "01 WBSUB_PUT_ERR error end"}))
      << testing::PrintToString(lines);
  EXPECT_EQ(server.written(),
            "COB-99999: WBSUB  :Message text not found\r\nCOB-05001: WBSUB  :\r\n" + default_header(GetParam()))
      << "messages do not write the header first";
}

INSTANTIATE_TEST_SUITE_P(Bindings, MessagesTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
