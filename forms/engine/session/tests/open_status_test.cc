// The statuses of a session open, each reached the way a caller meets it.
#include <cstring>
#include <vector>

#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace engine_testing {
namespace {

class OpenStatus : public SessionTest {};

TEST_F(OpenStatus, NullControlRecordWritesNothing) {
  EXPECT_EQ(ZelpOpenLib(&openblk_, nullptr, info_file("").c_str(), nullptr, nullptr, 0), -1);
  EXPECT_EQ(events(), "");
}

TEST_F(OpenStatus, FailuresBeforeTheSessionExists) {
  struct Case {
    const char* name;
    const char* lines;       // printer information, or null for no file name
    uint8_t code_type;
    uint32_t options;
    const char* os_version;  // COBPLAT_OS_VERSION, or null
    const char* fault;       // COBPLAT_FAULT, or null
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {
      {"no printer information", nullptr, 0, 0, nullptr, nullptr, "10", 0x3010},
      {"code type 8", "", 8, 0, nullptr, nullptr, "13", 0x3010},
      {"code type 17", "", 17, 0, nullptr, nullptr, "13", 0x3010},
      {"UCS-2 for a printer on 9x", "", 16, 0, "9x:4.10", nullptr, "13", 0x3010},
      {"unknown stream output", "STREAM FOO\n", 0, 0, nullptr, nullptr, "9I", 0x3010},
      {"stream kind not built", "STREAM YMK\n", 0, 0, nullptr, nullptr, "9I", 0x3010},
      {"identification printer without its library", "PRTACS IMD\n", 0, 0, nullptr,
       "library_load:libimppdevice.so", "C4", 0x3010},
      {"module context", "", 0, 0, nullptr, "formengine_alloc:module_context", "21", 0x0016},
      {"log table", "", 0, 0, nullptr, "formengine_alloc:log_table", "21", 0x0014},
      {"session block", "", 0, 0, nullptr, "formengine_alloc:session_block", "21", 0x0010},
      {"medium table", "", 0, 0, nullptr, "formengine_alloc:medium_table", "21", 0x0050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.os_version);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    openblk_ = {};
    openblk_.head[0] = c.code_type;
    set_open_u32(4, c.options);
    const std::string file = c.lines != nullptr ? info_file(c.lines) : "";
    EXPECT_EQ(open(file), -1);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
    EXPECT_EQ(open_u32(32), 0u);
  }
}

// An identification printer's access on a stream device: the stream's
// open refuses it.
TEST_F(OpenStatus, AnIdentificationPrinterOnAStreamDevice) {
  EXPECT_EQ(open_plain("PRTACS IMD\n" + document_stream("PDF")), -1);
  EXPECT_EQ(status(), "10");
  EXPECT_EQ(detail(), 0x0D10);
}

TEST_F(OpenStatus, UnicodeDataWhereItCanBePrinted) {
  testing_support::ScopedEnv version("COBPLAT_OS_VERSION", "9x:4.10");
  struct Case { std::string lines; uint32_t options; };
  for (const Case& c : {Case{document_stream("PDF"), 0}, Case{"", 0x00400000}}) {
    openblk_ = {};
    openblk_.head[0] = 16;
    set_open_u32(4, c.options);
    const intptr_t session = open_plain(c.lines);
    ASSERT_NE(session, -1) << c.lines << status();
    EXPECT_EQ(block(session)->code_type, 16);
    EXPECT_EQ(close(session), 0);
  }
}

TEST_F(OpenStatus, ReadyTableStaysTheCallers) {
  int32_t out = 0;
  PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, info_file("PRTLPI 6\n").c_str(), nullptr, nullptr, 0, &out, nullptr);
  ASSERT_NE(table, nullptr);
  openblk_.head[1] = 0x80;
  const intptr_t session = open(dir_.file("not-read.ini"), 0, table);
  ASSERT_NE(session, -1) << status();
  EXPECT_EQ(block(session)->printer_info, table);
  EXPECT_EQ(block(session)->line_pitch, 1200);
  EXPECT_EQ(close(session), 0);
  char answer[16] = {};
  EXPECT_EQ(ZelpEnvRead(table, "PRTLPI", answer, nullptr, &out), 0);  // still open
  EXPECT_STREQ(answer, "6");
  EXPECT_EQ(ZelpEnvClose(table, nullptr, &out), 0);
}

TEST_F(OpenStatus, AnApplicationRecordBecomesATableOfTheSessionsOwn) {
  PrintInfRecord record{};
  openblk_.head[1] = 0x80;
  const intptr_t session = open(dir_.file("not-read.ini"), 0, &record);
  ASSERT_NE(session, -1) << status();
  PrintInfTbl* table = block(session)->printer_info;
  ASSERT_NE(table, nullptr);
  EXPECT_NE(static_cast<void*>(table), static_cast<void*>(&record));
  EXPECT_EQ(std::memcmp(table, printerinfo::kEyeCatcher, sizeof printerinfo::kEyeCatcher), 0);
  EXPECT_EQ(close(session), 0);
}

TEST_F(OpenStatus, ColourTable) {
  std::vector<uint8_t> list;
  for (int i = 0; i < 150; ++i) list.insert(list.end(), {1, static_cast<uint8_t>(i), 2, 3});
  list.push_back(0);
  set_open_u32(4, 0x00400000);
  openblk_.user_colours = list.data();
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1);
  const uint8_t* colours = block(session)->colour_table;
  EXPECT_EQ(std::vector<uint8_t>(colours + 4 * 7, colours + 4 * 8), (std::vector<uint8_t>{0xC0, 0xC0, 0xC0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(colours + 4 * 9, colours + 4 * 10), (std::vector<uint8_t>{0x80, 0, 0, 0}));
  EXPECT_EQ(colours[4 * 32], 0);  // copied at the first write
  plain_write();
  ASSERT_EQ(ZelpWriteLib(session, &ctl_, data_), 0);
  EXPECT_EQ(std::vector<uint8_t>(colours + 4 * 33, colours + 4 * 34), (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(colours[4 * 175], 143);  // the first 144 entries count
  EXPECT_EQ(close(session), 0);
}

TEST_F(OpenStatus, MissingPrinterInformationFile) {
  EXPECT_EQ(open(dir_.file("absent.ini")), -1);
  EXPECT_EQ(status(), "C3");
  EXPECT_EQ(detail(), 0x3010);
  EXPECT_STREQ(ctl_.error_text, "zqcop002_pflopen");
}

TEST_F(OpenStatus, PpFormNeedsTheSignature) {
  const std::string file = info_file("");
  EXPECT_EQ(open(file, 1), -1);
  EXPECT_EQ(status(), "F1");
  EXPECT_EQ(detail(), 0x3010);
  std::memcpy(openblk_.pp_signature, forms::kPpSignature, 4);
  intptr_t session = open(file, 1);
  ASSERT_NE(session, -1);
  EXPECT_EQ(close(session), 0);
  std::memcpy(openblk_.pp_signature, "XXXX", 4);  // the plain form does not look
  session = open(file, 0);
  ASSERT_NE(session, -1);
  EXPECT_EQ(close(session), 0);
}

TEST_F(OpenStatus, TheSessionTableHoldsOneThousandTwentyFourSessions) {
  const std::string file = info_file("");
  std::vector<intptr_t> sessions;
  for (int i = 0; i < formengine::kSessionEntries; ++i) {
    const intptr_t session = open(file);
    ASSERT_NE(session, -1) << i << " " << status();
    sessions.push_back(session);
  }
  EXPECT_EQ(open(file), -1);
  EXPECT_EQ(status(), "10");
  EXPECT_EQ(detail(), 0x0011);
  for (intptr_t session : sessions) ASSERT_EQ(close(session), 0);
  const intptr_t again = open(file);
  ASSERT_NE(again, -1);
  EXPECT_EQ(close(again), 0);
}

TEST_F(OpenStatus, SuccessfulOpenWritesTheFormHandleAndClearsTheEntry) {
  set_open_u32(32, 77);
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1);
  EXPECT_EQ(status(), "00");
  EXPECT_EQ(code(), 0x3030u);
  EXPECT_EQ(openblk_.form_handle, block(session)->form_table_handle);
  EXPECT_NE(openblk_.form_handle, nullptr);
  EXPECT_EQ(open_u32(32), 0u);
  EXPECT_EQ(close(session), 0);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST(EngineLoad, WindowClassesAreRegistered) {
  uint32_t error = 0;
  for (const char* name : {"FORMENGINE WClass", "PRINTOPTDLG WClass"}) {
    void* window = ExApi_CreateWindow(name, "", 0, 0, 0, 10, 10, nullptr, nullptr, formengine::engine_instance(),
                                      nullptr, &error);
    ASSERT_NE(window, nullptr) << name << " " << error;
    EXPECT_EQ(ExApi_IsWindow(window, &error), 1);
    EXPECT_NE(ExApi_DestroyWindow(window, &error), 0);
  }
  void* missing = ExApi_CreateWindow("NO SUCH WClass", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                     formengine::engine_instance(), nullptr, &error);
  EXPECT_EQ(missing, nullptr);
}

}  // namespace
}  // namespace engine_testing
