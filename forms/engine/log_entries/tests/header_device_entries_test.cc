// The header-log and printer-log entries: each writes under its own bits of
// the level word and nothing otherwise; the module versions never reach the
// observation log; the printer sections describe the device the engine
// opened.
#include <cstring>

#include "forms/engine/log_entries/device_entries.h"
#include "forms/engine/log_entries/header_entries.h"
#include "forms/engine/log_entries/tests/log_fixture.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/result/log_glue.h"

namespace engine_testing {
namespace {

class LogEntries : public LogTableTest {
 protected:
  // What a log kind's file holds so far ("" when it was never made).
  std::string file_of(int32_t kind) {
    const std::string path = ctx_.log->paths[kind - 1];
    if (path.empty()) return "";
    int32_t error = 0;
    ZqLog_FileFClose(ctx_.log, kind, &error);
    return testing_support::read_file(path);
  }
};

// What reaches the log: the header file, or the observation library's entry
// for bit 25.
TEST_F(LogEntries, HeaderEntriesWriteUnderTheirBits) {
  static int forwarded;
  struct Case {
    uint32_t flags;
    bool environment, versions;
  };
  const Case cases[] = {
      {0, false, false},
      {0x01, true, true},
      {0x80, true, true},
      {formengine::kLogObservation, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TearDown();
    SetUp();
    forwarded = 0;
    ctx_.log->flags = c.flags;
    ctx_.log->audit_level = 9;
    ctx_.log->audit_entry = [](int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char*) -> int32_t {
      ++forwarded;
      return 0;
    };
    ZqLogEnt_Environment(&session_);
    const std::string environment = file_of(kLogHeader);
    const int environment_forwarded = forwarded;
    ZqLogEnt_DllVersion(&session_);
    ZqLogEnt_LibInfo(&session_, "ZelpOpen");
    const std::string header = file_of(kLogHeader);
    EXPECT_EQ(!environment.empty() || environment_forwarded > 0, c.environment) << environment;
    EXPECT_EQ(header.find("[File Version : ") != std::string::npos, c.versions) << header;
    EXPECT_EQ(header.find("\nZelpOpen\t") != std::string::npos, c.versions) << header;
    EXPECT_EQ(forwarded, environment_forwarded);
    EXPECT_EQ(ctx_.log->flags, c.flags);
  }
}

TEST_F(LogEntries, VersionsNeverGoToTheObservationLog) {
  static int forwarded;
  forwarded = 0;
  ctx_.log->flags = 0x01 | formengine::kLogObservation;
  ctx_.log->audit_level = 9;
  ctx_.log->audit_entry = [](int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char*) -> int32_t {
    ++forwarded;
    return 0;
  };
  ZqLogEnt_DllVersion(&session_);
  EXPECT_EQ(forwarded, 0);
  EXPECT_EQ(ctx_.log->flags, 0x01 | formengine::kLogObservation);  // bit 25 back after the call
  EXPECT_NE(file_of(kLogHeader).find("[File Version : "), std::string::npos);
}

TEST_F(LogEntries, ErrorRecordUnderTheErrorOrObservationLog) {
  formengine::set_error(&ctx_, formengine::result_code("C3", 0x3010), nullptr, 21);
  ZqLogEnt_ErrorCode(&ctx_);
  EXPECT_EQ(file_of(kLogError), "");
  ctx_.log->flags = formengine::kLogErrorFile;
  ZqLogEnt_ErrorCode(&ctx_);
  EXPECT_NE(file_of(kLogError), "");
}

// A device as the printer open leaves it: names, two bins, one paper and
// the paper and bin map.
TEST_F(LogEntries, PrinterSectionsDescribeTheOpenedDevice) {
  char printer[] = "office-laser";
  char bins[2][printerinfo::kCapsSlot] = {"Tray 1", "Manual"};
  uint16_t bin_codes[2] = {15, 4};
  char papers[1][printerinfo::kCapsSlot] = {"A4"};
  uint16_t paper_codes[1] = {9};
  int32_t paper_sizes[1][2] = {{2100, 2970}};
  uint16_t map[formengine::kEngineKinds] = {};
  map[1] = 9;
  formengine::WinDevtbl dev{};
  dev.session = &session_;
  dev.printer_name = printer;
  dev.driver_name = "IPP Everywhere";
  dev.port_name = "ipp://localhost/printers/laser";
  dev.caps.bin_name_count = dev.caps.bin_code_count = 2;
  dev.caps.bin_names = bins;
  dev.caps.bin_codes = bin_codes;
  dev.caps.paper_name_count = 1;
  dev.caps.paper_code_count = 1;
  dev.caps.paper_names = papers;
  dev.caps.paper_codes = paper_codes;
  dev.caps.paper_sizes = paper_sizes;
  dev.paper_bin_map = map;
  printplatform::DevMode mode{};
  std::memcpy(mode.device_name, "office-laser", 12);
  mode.size = sizeof mode;

  ZqLogEnt_DevInfo(&dev);
  EXPECT_EQ(ZqLogEnt_Devmode(&dev, &mode, 1), 0);
  EXPECT_EQ(file_of(kLogPrintMethod), "");

  ctx_.log->flags = 0x02;
  ZqLogEnt_DevInfo(&dev);
  EXPECT_EQ(ZqLogEnt_Devmode(&dev, &mode, 1), 0);
  const std::string text = file_of(kLogPrintMethod);
  EXPECT_NE(text.find("\"office-laser\"\t\"IPP Everywhere\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Tray 1\"\t15\n\"Manual\"\t4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"A4\"\t9\t2970\t2100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[DEVMODE struct Infomation]"), std::string::npos) << text;
  // A device whose capability query found nothing lists no bins or papers.
  dev.caps = {};
  ZqLogEnt_DevInfo(&dev);
  EXPECT_NE(file_of(kLogPrintMethod).find("\"office-laser\""), std::string::npos);
}

}  // namespace
}  // namespace engine_testing
