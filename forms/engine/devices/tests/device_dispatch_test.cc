// Every dispatch routine reaches the routine of its device kind, pages that
// are not printed keep media and drawing away from the device, and failures
// come back with the device's error.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/engine/devices/tests/device_session.h"
#include "forms/engine/session/printer_keys.h"
#include "testing/scoped_env.h"

namespace engine_testing {
namespace {

using formengine::Ditbl;

// One dispatch routine with the device routine it must reach for each kind of device. Where a name
// is null the call must still return 0, just without reaching the device; the row's own name
// appears in the failure messages.
struct Row {
  const char* name;
  std::function<int32_t(ZqErrCtx*, Ditbl*)> call;
  const char* stream;   // null: nothing reaches the stream device
  const char* printer;  // null: nothing reaches the printer device
};

// Built on the first call and shared afterwards. The calls pass null for the work area and the
// media where they can, since the rows are about which routine is reached and not about what it
// does. The XML rows name the same routine for both kinds, so only the device that noted the call
// tells them apart.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"open", [](ZqErrCtx* c, Ditbl* d) { void* w; return zqfop000_open(c, d, &w); }, "zqfop_stmopn", "zqfop_open"},
      {"close", [](ZqErrCtx* c, Ditbl* d) { return zqfcl000_close(c, d, nullptr); }, "zqfcl_stmcls", "zqfcl_wincls"},
      {"vdstr", [](ZqErrCtx* c, Ditbl* d) { return zqfmd000_vdstr(c, d, nullptr, nullptr); }, "zqfmd_stmvdstr", nullptr},
      {"vduet", [](ZqErrCtx* c, Ditbl* d) { return zqfmd002_vduet(c, d, nullptr, nullptr); }, "zqfmd_stmvuet", nullptr},
      {"graph", [](ZqErrCtx* c, Ditbl* d) { return zqfmd003_graph(c, d, nullptr, nullptr); }, "zqfmd_stmgraph", nullptr},
      {"vdwrt", [](ZqErrCtx* c, Ditbl* d) { return zqfmd005_vdwrt(c, d, nullptr, nullptr); }, "zqfmd_stmvdwrt", "zqfmd025_vdwrt"},
      {"vddel", [](ZqErrCtx* c, Ditbl* d) { return zqfmd007_vddel(c, d, nullptr, nullptr); }, "zqfmd_stmvddel", "zqfmd027_vddel"},
      {"vdend", [](ZqErrCtx* c, Ditbl* d) { return zqfmd009_vdend(c, d, nullptr, nullptr); }, "zqfmd_stmvdend", "zqfmd029_vdend"},
      {"vdrst", [](ZqErrCtx* c, Ditbl* d) { return zqfmd010_vdrst(c, d, nullptr, nullptr); }, "zqfmd_stmvdrst", nullptr},
      {"deltmpf", [](ZqErrCtx* c, Ditbl* d) { return zqfmt001_deltmpf(c, d, nullptr, 1); }, "zqfmt_stmdeltmpf", "zqfmt_windeltmpf"},
      {"paper", [](ZqErrCtx* c, Ditbl* d) { return Zqcdv_PaperSize(c, d, nullptr, nullptr); }, nullptr, "zqfwr_getpapersize"},
      {"vdfxwrite", [](ZqErrCtx* c, Ditbl* d) { return zqfmd013_vdfxwrite(c, d, nullptr, nullptr); }, nullptr, "zqfmd403_vdfxwrite"},
      {"xml open", [](ZqErrCtx* c, Ditbl* d) { void* w; return zqfxl_open(c, d, &w); }, "zqxml_open", "zqxml_open"},
      {"xml close", [](ZqErrCtx* c, Ditbl* d) { return zqfxl000_close(c, d, nullptr); }, "zqxml_close", "zqxml_close"},
      {"xml read", [](ZqErrCtx* c, Ditbl* d) { return zqfxl000_read(c, d, nullptr); }, "zqxml_read", "zqxml_read"},
      {"xml write", [](ZqErrCtx* c, Ditbl* d) { return zqfxl001_write(c, d, nullptr); }, "zqxml_write", "zqxml_write"},
      {"xml xinf", [](ZqErrCtx* c, Ditbl* d) { return zqfxl003_xinf(c, d, nullptr); }, "zqxml_getinf", "zqxml_getinf"},
      {"id read", [](ZqErrCtx* c, Ditbl* d) { return zqfrd000_read(c, d, nullptr, 1, nullptr); }, nullptr, "zqfrd040_idrd"},
      {"bar code read", [](ZqErrCtx* c, Ditbl* d) { return zqfrd000_read(c, d, nullptr, 2, nullptr); }, nullptr, "zqfrd041_bcdrd"},
  };
  return table;
}

class DeviceDispatch : public DeviceSession {};

TEST_F(DeviceDispatch, EachRowReachesTheDeviceOfItsKind) {
  // Without these two bits the id and bar code reads are refused with status 80 before the device
  // is reached, and their rows would fail.
  ditbl_->prinf->capabilities |= formengine::kCapIdRead | formengine::kCapBarcodeRead;
  for (const Row& row : rows()) {
    for (bool stream : {true, false}) {
      // Both records are emptied before each call, because the expected list must match exactly
      // and a call left from the row before would break it.
      stream_.calls.clear();
      printer_.calls.clear();
      use_stream(stream);
      EXPECT_EQ(row.call(&ctx_, ditbl_), 0) << row.name;
      const char* expected = stream ? row.stream : row.printer;
      const RecordingDevice& used = stream ? stream_ : printer_;
      const RecordingDevice& other = stream ? printer_ : stream_;
      EXPECT_EQ(used.routines(), expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
          << row.name << (stream ? " stream" : " printer");
      // Checking the unused device as well catches a call that goes to both kinds, or to the wrong
      // one where the routine names are equal.
      EXPECT_TRUE(other.calls.empty()) << row.name;
    }
  }
}

// Covers the way an error travels: the code planted for a routine must come back as status and
// detail, with -1 as the result. The second half follows the open through failure, success and a
// missing device.
TEST_F(DeviceDispatch, AFailingDeviceRoutineKeepsItsErrorAndFails) {
  printer_.failing["zqfmd025_vdwrt"] = formengine::result_code("42", 0x1234);
  printer_.failing["zqfop_open"] = formengine::result_code("40", 0x0101);
  EXPECT_EQ(zqfmd005_vdwrt(&ctx_, ditbl_, nullptr, nullptr), -1);
  EXPECT_EQ(error_status(), "42");
  EXPECT_EQ(error_detail(), 0x1234);
  // Starts as a pointer that is not null, so the check after the failed open shows that the open
  // cleared it.
  void* work = &work;
  // Set to 0 so that the mark can be followed: a failed open must leave it at 0, and the
  // successful one below must raise it to 1.
  ditbl_->device.newly_opened = 0;
  EXPECT_EQ(zqfop000_open(&ctx_, ditbl_, &work), -1);
  EXPECT_EQ(work, nullptr);
  EXPECT_EQ(ditbl_->device.newly_opened, 0);
  printer_.failing.clear();
  EXPECT_EQ(zqfop000_open(&ctx_, ditbl_, &work), 0);
  EXPECT_EQ(work, printer_.work_area);
  EXPECT_EQ(ditbl_->device.newly_opened, 1);
  ditbl_->device.printer_family = nullptr;   // a device not built yet opens without output
  // Put back to null, since the last open left a valid pointer here that would satisfy the check
  // below on its own.
  work = nullptr;
  EXPECT_EQ(zqfop000_open(&ctx_, ditbl_, &work), 0);
  EXPECT_NE(work, nullptr);
}

// The answers differ by routine: fetching a medium returns 1 on a suppressed page, and the other
// calls listed return 0. The file names need not exist, because nothing is fetched.
TEST_F(DeviceDispatch, ASuppressedPageAnswersWithoutTheDevice) {
  ditbl_->device.page_suppressed = 1;
  struct Case {
    std::function<int32_t()> call;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {[&] { return zqfmd001_vdget(&ctx_, ditbl_, nullptr, "image.bmp", 0); }, 1},
      {[&] { return zqfol000_ole2wrt(&ctx_, ditbl_, nullptr, "object.ole", 0); }, 0},
      {[&] { return zqfmd003_graph(&ctx_, ditbl_, nullptr, nullptr); }, 0},
      {[&] { return zqfmd005_vdwrt(&ctx_, ditbl_, nullptr, nullptr); }, 0},
      {[&] { return zqfmd007_vddel(&ctx_, ditbl_, nullptr, nullptr); }, 0},
  };
  // A planted failure makes a leak visible in the result too: if the write reached the device it
  // would return -1 instead of 0.
  printer_.failing["zqfmd025_vdwrt"] = formengine::result_code("42", 1);
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.result);
  EXPECT_TRUE(printer_.calls.empty());
  EXPECT_EQ(zqfmd009_vdend(&ctx_, ditbl_, nullptr, nullptr), 0);  // the end still reaches the device
  EXPECT_EQ(printer_.routines(), std::vector<std::string>{"zqfmd029_vdend"});
}

// An existing file is handed to the device, and a missing one is refused before the device is
// called. The count of one call at the end belongs to the first file.
TEST_F(DeviceDispatch, MediaAreFetchedAndAMissingFileFails42) {
  const std::string image = info_file("BM", "picture.bmp");
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, image.c_str(), 0), 0);
  ASSERT_EQ(printer_.routines(), std::vector<std::string>{"zqfmd021_vdget"});
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, dir_.file("absent.bmp").c_str(), 0), -1);
  EXPECT_EQ(error_status(), "42");
  EXPECT_EQ(error_detail(), 0x12A0);
  EXPECT_EQ(printer_.calls.size(), 1u);
}

// A medium on a web server reaches the device as a work copy: one the
// printer does not keep goes at once, one it keeps (kind 0) at the close.
TEST_F(DeviceDispatch, DownloadedMediaCopiesAreDeleted) {
  namespace fs = std::filesystem;
  // The served file and the work copies need separate folders, because the test judges the copies
  // by whether their folder is empty.
  const std::string served = dir_.file("served");
  const std::string copies = dir_.file("copies");
  fs::create_directories(served);
  fs::create_directories(copies);
  std::ofstream(served + "/web.bmp") << "BM";
  // Points temporary files at the empty folder, so that a work copy made by the fetch lands where
  // the test can see it.
  testing_support::ScopedEnv tmp("TMPDIR", copies.c_str());
  netfetch_testing::LocalServer server = netfetch_testing::folder_server(served);
  const std::string url = server.url("/web.bmp");
  // Kind 10 is not kept by the printer, so its copy must be gone by the time the call returns.
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, url.c_str(), 10), 0) << error_status();
  EXPECT_TRUE(fs::is_empty(copies));
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, url.c_str(), 0), 0) << error_status();
  EXPECT_FALSE(fs::is_empty(copies));
  // Both fetches must have reached the device; otherwise an empty folder could simply mean that
  // nothing was downloaded.
  EXPECT_EQ(printer_.calls.size(), 2u);
  // The close removes the copy that was kept for kind 0, which is why the folder was still filled
  // just before.
  EXPECT_EQ(zqfcl000_close(&ctx_, ditbl_, nullptr), 0);
  EXPECT_TRUE(fs::is_empty(copies));
}

// A copy into the job's log folder that fails keeps the image away from
// the device, with the detail of its kind.
TEST_F(DeviceDispatch, AFailedLogCopyFailsTheImage) {
  const std::string image = info_file("BM", "picture.bmp");
  // The log table belongs to the session, so its flags and folder are saved here and put back at
  // the end of the test.
  LogTbl* log = session_->log;
  const uint32_t flags = log->flags;
  const std::string folder = log->folder;
  // Switches on the copying of images into the log folder. The first half gives it a folder that
  // does not exist, the second half a real one.
  log->flags |= kLogPreviewTrace;
  ctx_.module = session_->module;
  std::strcpy(log->folder, dir_.file("no-such-folder").c_str());
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, image.c_str(), 0), -1);
  EXPECT_EQ(error_status(), "18");
  EXPECT_EQ(error_detail(), 0x02A3);
  // The OLE object fails with the same status as the image but with its own detail, 02A4 instead
  // of 02A3, so the two can be told apart.
  EXPECT_EQ(zqfol000_ole2wrt(&ctx_, ditbl_, nullptr, image.c_str(), 0), -1);
  EXPECT_EQ(error_status(), "18");
  EXPECT_EQ(error_detail(), 0x02A4);
  EXPECT_TRUE(printer_.calls.empty());
  std::filesystem::create_directory(dir_.path() / "logs");
  std::strcpy(log->folder, dir_.file("logs").c_str());
  // The context is reset to drop the error of the failed copies; the log and the module are then
  // set again, as the copy depends on them.
  Zqccm_ErrInit(&ctx_);
  ctx_.log = log;
  ctx_.module = session_->module;
  EXPECT_EQ(zqfmd001_vdget(&ctx_, ditbl_, nullptr, image.c_str(), 0), 0) << error_status();
  EXPECT_EQ(printer_.routines(), std::vector<std::string>{"zqfmd021_vdget"});
  // The copy keeps the file name of the image inside the log folder.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "logs" / "picture.bmp"));
  std::strcpy(log->folder, folder.c_str());
  log->flags = flags;
}

// The device choice: a stream when the printer information names one (the
// sides left to the device settled by the stream), else the Windows
// printer; the device identification and the sides value are kept.
TEST_F(DeviceDispatch, DeviceSelectionByThePrinterInformation) {
  struct Case {
    const char* lines;
    int32_t result;
    uint8_t device_kind;
    uint8_t stream_kind;
    int32_t side;
    const char* side_text;
  };
  // SIDE D is 768 and leaves the choice open. LW settles it to 512 and PDF to 256, while XML and
  // the Windows printer keep 768. The PDF row with SIDE Y shows that a side that was given, 512,
  // is not replaced. The last two rows name streams that are refused with -2.
  const Case cases[] = {
      {"STREAM LW\nSIDE D\n", 0, formengine::kDeviceStream, 1, 512, "Y"},
      {"STREAM PDF\nSIDE D\n", 0, formengine::kDeviceStream, 2, 256, "N"},
      {"STREAM PDF\nSIDE Y\n", 0, formengine::kDeviceStream, 2, 512, "Y"},
      {"STREAM XML\nSIDE D\n", 0, formengine::kDeviceStream, 3, 768, "D"},
      {"SIDE D\nPRTDEV ABCDEFGHIJK\n", 0, formengine::kDeviceWindowsPrinter, 0, 768, "D"},
      {"STREAM YMK\n", -2, 0, 0, 0, nullptr},
      {"STREAM FOO\n", -2, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    int32_t out = 0;
    PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, info_file(c.lines).c_str(), nullptr, nullptr, 0, &out, nullptr);
    ASSERT_NE(table, nullptr);
    // The selection writes to the device table and to the printer information it points to. A copy
    // of the table alone would share that information, so both are saved here and restored after
    // each case.
    formengine::Ditbl saved = *ditbl_;
    const formengine::Prinf prinf = *ditbl_->prinf;
    Zqccm_ErrInit(&ctx_);
    EXPECT_EQ(zqfop_DevSelect(&ctx_, table, ditbl_), c.result);
    if (c.result == 0) {
      EXPECT_EQ(ditbl_->device_kind, c.device_kind);
      EXPECT_EQ(ditbl_->stream_kind, c.stream_kind);
      EXPECT_EQ(ditbl_->device.output_mode, c.side);
      // The settled side must be written back to the printer information as well, both as the code
      // and as the text that ZelpEnvRead returns, so that later readers see the same choice as the
      // device state.
      EXPECT_EQ(table->codes[formengine::printerinfo_index::kSide], c.side);
      char text[16] = {};
      ZelpEnvRead(table, "SIDE", text, nullptr, &out);
      EXPECT_STREQ(text, c.side_text);
      if (c.stream_kind == 0) {
        // The identification is compared by its length of 11 characters, without relying on a
        // terminator.
        EXPECT_EQ(std::string(ditbl_->prinf->device_id, 11), "ABCDEFGHIJK");
        EXPECT_EQ(ditbl_->prinf->device_type, formengine::kTypeWindowsPrinter);
      }
    } else {
      EXPECT_EQ(error_status(), "9I");
    }
    *ditbl_ = saved;
    *ditbl_->prinf = prinf;
    ZelpEnvClose(table, nullptr, &out);
  }
}

TEST_F(DeviceDispatch, ReadsAndXmlOpenCheckTheDevice) {
  struct Case {
    int32_t kind;
    uint16_t capabilities;
    const char* status;
    uint16_t detail;
  };
  // Kinds 1 and 2 each need their own capability: the id read bit does not allow a bar code read.
  // Kind 3 fails with 09 even with all bits set, so an unknown kind is not taken for a missing
  // capability.
  for (const Case& c : {Case{1, 0, "80", 0x3071}, Case{2, formengine::kCapIdRead, "80", 0x3071},
                        Case{3, 0xFFFF, "09", 0x3073}}) {
    ditbl_->prinf->capabilities = c.capabilities;
    EXPECT_EQ(zqfrd000_read(&ctx_, ditbl_, nullptr, c.kind, nullptr), -1);
    EXPECT_EQ(error_status(), c.status);
    EXPECT_EQ(error_detail(), c.detail);
  }
  // For an IMD library printer the XML open also requires the library to be open. With imd_opened
  // at 0 it fails with status 10 before any device routine is called.
  ditbl_->device.device_class = 1;
  ditbl_->prinf->imd_opened = 0;
  void* work = nullptr;
  EXPECT_EQ(zqfxl_open(&ctx_, ditbl_, &work), -1);
  EXPECT_EQ(error_status(), "10");
  EXPECT_EQ(error_detail(), 0x0D10);
  EXPECT_TRUE(printer_.calls.empty());
}

// The check answers -1 for a stream or a full table, 0 when fixed media were not asked for, and 1
// when one more can be added. The test goes through these in that order.
TEST_F(DeviceDispatch, FixedMediaStopAtThirtyTwo) {
  use_stream(true);
  EXPECT_EQ(Zqcdv_FixMediaCheck(ditbl_), -1);
  use_stream(false);
  EXPECT_EQ(Zqcdv_FixMediaCheck(ditbl_), 0);
  ditbl_->device.device_flags |= formengine::kFixedMediaAsked;
  const int32_t area[2] = {100, 200};
  // The check is repeated before each addition, so it must still answer 1 with 31 entries and turn
  // to -1 after the 32nd.
  for (int i = 0; i < 32; ++i) {
    ASSERT_EQ(Zqcdv_FixMediaCheck(ditbl_), 1) << i;
    ASSERT_EQ(Zqcdv_FixMediaAdd(&ctx_, ditbl_, nullptr, area, "FIX:IMAGE"), 0);
  }
  EXPECT_EQ(Zqcdv_FixMediaCheck(ditbl_), -1);
  // Adding to a full table must fail and leave the count at 32, as a further entry would lie
  // outside the fixed array.
  EXPECT_EQ(Zqcdv_FixMediaAdd(&ctx_, ditbl_, nullptr, area, "FIX:LAST"), -1);
  EXPECT_EQ(ditbl_->device.fixed_count, 32);
  // The FIX: prefix is not stored, so the name starts with IMAGE. Five characters are compared
  // because the field has room for eight and need not be terminated.
  EXPECT_EQ(std::string(ditbl_->device.fixed[0].name, 5), "IMAGE");
}

// The first three hooks are simple: a null field gives -1, and the record and data codes come back
// as they went in. The table then checks which converter is chosen for each pair of record code
// and output code.
TEST_F(DeviceDispatch, CodeHooks) {
  EXPECT_EQ(zqfcd_FieldConv(nullptr), -1);
  EXPECT_EQ(zqfcd_RecCode(5, 1, ditbl_), 5);
  EXPECT_EQ(zqfcd_DataCode(7), 7);
  using C = formengine::CodeConverter;
  struct Case {
    uint32_t flags;
    uint8_t record, output;
    C jpn;
    C ank;
  };
  // Flag 0x2000 moves the single-byte conversions between EBCDIC and SJIS to their iconv forms and
  // leaves the Japanese ones alone. Flag 0x10 changes the Japanese converter of record code 2.
  // From code 1 to output 1 nothing is converted, and to output 2 only the single-byte side is.
  const Case cases[] = {
      {0, 2, 1, C::kEucJpnConv, C::kEucAnkToSjis},
      {0x10, 2, 1, C::kEucJpnToSjis, C::kEucAnkToSjis},
      {0, 4, 1, C::kEbcJpnToGlyph, C::kEbcAnkToSjis},
      {0x2000, 4, 1, C::kEbcJpnToGlyph, C::kEbcAnkToSjisIconv},
      {0, 7, 1, C::kEuc2JpnToSjis, C::kEucAnkToSjis},
      {0, 1, 5, C::kSjisJpnToEbc, C::kSjisAnkToEbc},
      {0x2000, 1, 5, C::kSjisJpnToEbc, C::kSjisAnkToEbcIconv},
      {0, 1, 2, C::kNone, C::kSjisAnkToEuc},
      {0, 1, 1, C::kNone, C::kNone},
  };
  for (const Case& c : cases) {
    // Assigned rather than added, so that no flag of the row before reaches this one.
    ditbl_->flags = c.flags;
    const auto jpn = formengine::jpn_conversion(ditbl_, c.record, c.output);
    const auto ank = formengine::ank_conversion(ditbl_, c.record, c.output);
    EXPECT_EQ(jpn.first, c.jpn) << int(c.record) << "/" << int(c.output);
    EXPECT_EQ(ank.first, c.ank) << int(c.record) << "/" << int(c.output);
    // Comparing two truth values checks both directions: the second converter and the skipped lead
    // must be there with flag 0x10 and must be missing in the other rows.
    EXPECT_EQ(jpn.second == C::kEbcJpnToGlyph, c.flags == 0x10);
    EXPECT_EQ(jpn.skip_lead, c.flags == 0x10);
  }
}

}  // namespace
}  // namespace engine_testing
