// Printer-command overlays (mode 3) of a device opened on an ippeveprinter
// printer: the overlay read at the page's entry, put out by page control
// through the pass-through escape, and found in the job's pass-through
// record: the commands of the printer-command plug-in, the kind-1 area in
// pieces of at most 32,765 bytes, each behind its own length word.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/overlays/overlay_command.h"
#include "forms/engine/printer/tests/frame_overlay.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/overlay/tests/command_rig.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "forms/platform/api_members.h"
#include "testing/grey_pages.h"
#include "testing/local_processes.h"
#include "testing/pass_through_records.h"
#include "platform/gdi/device_context.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;
using formengine::WinDevtbl;

using Escape = testing_support::PassThroughRecord;

// `count` lines an inch long, a dot apart at 240 dots per inch, as one
// ruled element: about 24 bytes of printer commands each.
overlay_fixture::Bytes ruled_file(int count) {
  using overlay_fixture::words;
  overlay_fixture::Picture p;
  p.picture = overlay_fixture::concat(
      {words({0x415C, 0, 12, 0, 1440, uint16_t(-1440), 2880, uint16_t(-1440), 1440, uint16_t(-1440 - 6 * (count - 1)),
              0, uint16_t(count), 0, 5, 0}),
       overlay_fixture::end_picture()});
  return overlay_fixture::picture_file(p);
}

class OverlayCommandJob : public PrinterDeviceTest {
 protected:
  void SetUp() override {
    PrinterDeviceTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(dir_.file("spool"));
    fs::create_directories(dir_.file("ovl"));
  }
  // A device on Gamma whose page overlay is `name` in mode 3 on printer
  // family 1, printed on one page.
  WinDevtbl* open_with_overlay(const char* name) {
    settings().chosen_printer = "Gamma";
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    if (dev == nullptr) return nullptr;
    ditbl_->error_context = &ctx_;
    std::strcpy(ditbl_->device.page.overlay_folder, dir_.file("ovl").c_str());
    std::strcpy(dev->ovlctl->entries[0].name, name);
    dev->ovlctl->entries[0].number = 7;
    dev->ovlctl->count = 1;
    ditbl_->prinf->device_type = 1;
    ditbl_->prinf->printer.overlay_flags = formengine::kPrinterCommandMode;
    ditbl_->device.overlay_mode = formengine::kOvlCommands;
    ditbl_->device.overlay_flags = formengine::kOverlayLoad;
    return dev;
  }
  // The documents Gamma keeps of its jobs, oldest first.
  std::vector<std::string> kept_documents() const {
    std::vector<std::string> pdfs;
    if (!fs::exists(printers_->spool("Gamma"))) return pdfs;
    for (const auto& entry : fs::directory_iterator(printers_->spool("Gamma")))
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
    std::sort(pdfs.begin(), pdfs.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(fs::path(a).filename().string()) < std::stoi(fs::path(b).filename().string());
    });
    return pdfs;
  }
  std::string record_file() const {
    for (const auto& entry : fs::recursive_directory_iterator(dir_.file("spool")))
      if (entry.path().extension() == ".passthrough") return entry.path().string();
    return "";
  }

  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "CUPS"};
};

TEST_F(OverlayCommandJob, TheKindOneAreaGoesOutInPiecesBehindTheirLengths) {
  const overlay_fixture::Bytes file = ruled_file(1700);
  overlay_fixture::write_file(dir_.file("ovl") + "/RULED.OVD", file);
  // What the printer-command plug-in makes of the file on its own.
  command_rig::CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  ASSERT_GE(rig.convert(file), 0);
  const std::string commands = rig.bytes();
  ASSERT_GT(commands.size(), 32765u);
  ASSERT_LT(commands.size(), 65504u);

  WinDevtbl* dev = open_with_overlay("RULED.OVD");
  ASSERT_NE(dev, nullptr) << error_status();
  // Page control makes the page's overlay entry and puts the overlay out.
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(dev->ovlctl->counter, 1);
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();

  const std::vector<Escape> sent = testing_support::pass_through_records(record_file());
  ASSERT_GE(sent.size(), 4u);
  // The area's two pieces come between the overlay start and end commands.
  size_t first = 0;
  while (first < sent.size() && sent[first].bytes.size() != 32765) ++first;
  ASSERT_LT(first + 4, sent.size());
  ASSERT_GT(first, 0u);
  // Everything goes with the page but the overlay register's ends, which
  // page set sends after the page ended and the close once more.
  for (size_t i = 0; i + 2 < sent.size(); ++i) EXPECT_EQ(sent[i].page, 0u) << i;
  EXPECT_EQ(sent[first + 1].bytes.size(), commands.size() - 32765);
  EXPECT_EQ(sent[first].bytes + sent[first + 1].bytes, commands);
  // The start and end commands carry the overlay number of the table.
  OverlayPluginHandle handle{};
  int32_t error = 0;
  ASSERT_EQ(foprintload("backdrpF.dll", 'F', &error, &handle), 0);
  handle.overlayNumber = 7;
  uint8_t start[64] = {}, end[64] = {}, call[64] = {}, register_end[64] = {};
  const uint32_t start_length = foprintove1(start, &handle) & 0xFFFF;
  const uint32_t end_length = foprintove0(end, &handle) & 0xFFFF;
  // Page set calls the overlay with the page's copy count (0: the
  // printer's own) and ends the overlay register.
  const uint32_t call_length = foprintcovcm1(call, 0, &handle) & 0xFFFF;
  const uint32_t register_end_length = foprintovcm0(register_end, &handle) & 0xFFFF;
  foprintdelete(&handle);
  EXPECT_EQ(sent[first - 1].bytes, std::string(reinterpret_cast<char*>(start), start_length));
  EXPECT_EQ(sent[first + 2].bytes, std::string(reinterpret_cast<char*>(end), end_length));
  EXPECT_EQ(sent[first + 3].bytes, std::string(reinterpret_cast<char*>(call), call_length));
  EXPECT_EQ(sent[first + 4].bytes, std::string(reinterpret_cast<char*>(register_end), register_end_length));
  EXPECT_EQ(sent[first + 5].bytes, std::string(reinterpret_cast<char*>(register_end), register_end_length));
  EXPECT_EQ(sent.size(), first + 6);
  expect_nothing_left();
}

// The command stand-in converts every overlay into 40,000 bytes in the
// first kind-1 area, or claims a used length of its choice.
TEST_F(OverlayCommandJob, FortyThousandBytesGoAsTwoPiecesAndAnAreaOverrunIsRefused) {
  overlay_fixture::write_file(dir_.file("ovl") + "/RULED.OVD", ruled_file(2));
  struct Case {
    const char* used;
    int32_t result;
    std::vector<size_t> pieces;  // the escapes of 32,765 bytes and what follows the first
  } cases[] = {{"40000", 0, {32765, 7235, 5}}, {"65505", -1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    testing_support::ScopedEnv used("BACKDROPPLUGIN_USED_LENGTH", c.used);
    WinDevtbl* dev = open_with_overlay("RULED.OVD");
    ASSERT_NE(dev, nullptr) << error_status();
    // The page overlay's plug-in is the stand-in of letter F.
    ASSERT_EQ(zqfvd350_ovlld(&ctx_, dev), 0);
    int32_t error = 0;
    ASSERT_EQ(foprintload("backdroG.dll", 'F', &error, &dev->overlays->plugin), 0);
    EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), c.result);
    if (c.result != 0) {
      EXPECT_EQ(ctx_.primary.code, formengine::result_code("91", 0x12A2));
    }
    zqfwr032_pgset(&ctx_, ditbl_, dev);
    zqfcl_wincls(&ctx_, ditbl_, dev);
    std::vector<size_t> pieces;
    bool started = false;
    const std::string record = record_file();
    for (const Escape& e : testing_support::pass_through_records(record)) {
      started |= e.bytes.size() == 32765;
      if (started) pieces.push_back(e.bytes.size());
    }
    // The overlay end command, page set's overlay call and register end,
    // and the close's register end.
    if (pieces.size() >= 4) pieces.resize(pieces.size() - 4);
    EXPECT_EQ(pieces, c.pieces);
    if (!record.empty()) fs::remove(record);
  }
}

// A command entry the plug-in lacks: the loader answers 0xFFF8, a failed
// builder, and nothing goes to the printer (not 65,528 bytes of the
// buffer); a builder that wrote its bytes sends them behind their length.
TEST_F(OverlayCommandJob, AMissingCommandEntrySendsNothing) {
  WinDevtbl* dev = open_with_overlay("NONE.OVD");
  ASSERT_NE(dev, nullptr) << error_status();
  ASSERT_EQ(zqfvd350_ovlld(&ctx_, dev), 0);
  OverlayPluginHandle& plugin = dev->overlays->plugin;
  ASSERT_EQ(plugin.module, nullptr);  // no plug-in bound: every entry is missing
  uint8_t out[8];
  EXPECT_EQ(foprintove1(out, &plugin), 0xFFF8u);
  // A page of its own, without the overlay.
  ditbl_->device.overlay_flags = 0;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  const std::string before = record_file();
  const size_t sent_before = before.empty() ? 0 : testing_support::pass_through_records(before).size();
  formengine::send_overlay_command(ditbl_, dev, 7, foprintove1);
  const std::string after_missing = record_file();
  EXPECT_EQ(after_missing.empty() ? 0 : testing_support::pass_through_records(after_missing).size(), sent_before);
  formengine::send_overlay_command(ditbl_, dev, 7, [](uint8_t* at, OverlayPluginHandle*) {
    std::memcpy(at, "ABC", 3);
    return 3u;
  });
  const std::vector<Escape> sent = testing_support::pass_through_records(record_file());
  ASSERT_EQ(sent.size(), sent_before + 1);
  EXPECT_EQ(sent.back().bytes, "ABC");
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
}

// On the merge route each page is recorded into a temporary metafile: the
// page's overlay is drawn into it, and a page changing the merge's settings
// record has the device's record brought in line.
TEST_F(OverlayCommandJob, MergeRoutePagesRecordTheirOverlay) {
  overlay_fixture::write_file(dir_.file("ovl") + "/FRAME.OVD", frame_file());
  const std::string work = dir_.file("work");
  fs::create_directories(work);
  testing_support::ScopedEnv folder("ZELDTMP", (work + "/").c_str());
  WinDevtbl* dev = open_with_overlay("FRAME.OVD");
  ASSERT_NE(dev, nullptr) << error_status();
  settings().draw_mode = formengine::kRouteMerge;
  ditbl_->prinf->printer.overlay_flags = 0;
  ditbl_->device.overlay_mode = formengine::kOvlDrawn;
  // The ink of the page recorded last, played on a 300 dpi image.
  auto recorded_ink = [&] {
    const std::string name = settings().temp_name;
    uint32_t error = 0;
    void* metafile = ExApi_GetEnhMetaFile(name.c_str(), &error);
    EXPECT_NE(metafile, nullptr) << name;
    auto* image = platform::gdi::DeviceContext::create_image(2550, 3300, 300, 300);
    const platform::gdi::Rect place{0, 0, 2550, 3300};
    ExApi_PlayEnhMetaFile(image, metafile, &place, &error);
    size_t ink = 0;
    for (int32_t y = 0; y < 3300; y += 2)
      for (int32_t x = 0; x < 2550; x += 2) ink += (image->pixel({x, y}) & 0xFFFFFF) != 0xFFFFFF;
    platform::gdi::DeviceContext::destroy(image);
    ExApi_DeleteEnhMetaFile(metafile, &error);
    return ink;
  };
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_GT(recorded_ink(), 100u);
  // A page without an overlay and in two copies.
  ditbl_->device.overlay_flags = 0;
  ditbl_->device.page.copies = 2;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(recorded_ink(), 0u);
  EXPECT_EQ(dev->copies[1].record->copies, 2);
  EXPECT_NE(dev->merge_dc, nullptr);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
}


// An overlay drawn by the overlay library's draw pass on the printer's
// context stands where its file puts it on the sheet, not moved by the
// printer's unprintable margin: the frame's left side 240 twips (12 pixels
// at 72 dpi) from the sheet's edge, its top 240 twips from the top.
TEST_F(OverlayCommandJob, ADrawnOverlayStandsAtItsSheetPosition) {
  overlay_fixture::write_file(dir_.file("ovl") + "/FRAME.OVD", frame_file());
  const size_t kept_before = kept_documents().size();
  WinDevtbl* dev = open_with_overlay("FRAME.OVD");
  ASSERT_NE(dev, nullptr) << error_status();
  ditbl_->prinf->printer.overlay_flags = 0;
  ditbl_->device.overlay_mode = formengine::kOvlDrawn;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  std::vector<std::string> kept;
  for (int tries = 0; tries < 300 && (kept = kept_documents()).size() < kept_before + 1; ++tries) usleep(100000);
  ASSERT_EQ(kept.size(), kept_before + 1);
  const testing_support::GreyPage grey = testing_support::grey_page(kept.back(), dir_.file("page"), 1, 72);
  ASSERT_GT(grey.width, 100);
  // The left side across row 40, nothing between it and the right side.
  const int side = grey.darkest_in_row(40, 8, 16);
  EXPECT_TRUE(side >= 0 && side < 128) << side;
  EXPECT_GT(grey.darkest_in_row(40, 18, 52), 192);
  // The top side down column 40 (rows 8 to 16), nothing above it.
  int top = 255;
  for (int y = 8; y <= 16; ++y) top = std::min(top, grey.darkest_in_row(y, 38, 42));
  EXPECT_LT(top, 128);
  EXPECT_GT(grey.darkest_in_row(4, 20, 52), 192);
  expect_nothing_left();
}

// Printer family 9 of the command language "ESC": the overlay becomes the
// driver's form through the driver form library once, and every page of
// the job the printer keeps has the frame under it, also the page of a new
// job that a device change makes with a new printer context.
TEST_F(OverlayCommandJob, TheDriverFormRoutePrintsTheOverlayUnderEachPage) {
  overlay_fixture::write_file(dir_.file("ovl") + "/FRAME.OVD", frame_file());
  const size_t kept_before = kept_documents().size();
  WinDevtbl* dev = open_with_overlay("FRAME.OVD");
  ASSERT_NE(dev, nullptr) << error_status();
  ditbl_->prinf->device_type = 9;
  std::strcpy(settings().overlays.command_language, "ESC");
  ditbl_->prinf->printer.overlay_flags = 0;
  ditbl_->device.overlay_mode = formengine::kOvlDrawn;
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
    EXPECT_NE(ditbl_->prinf->printer.overlay_flags & formengine::kDriverFormSet, 0);
    EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
    ditbl_->device.overlay_flags = formengine::kOverlayLoad;
  }
  ASSERT_EQ(zqfpg290_chgdeldc(&ctx_, ditbl_, dev), 0) << error_status();
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  // The library the device bound, as it recorded the calls.
  void* library = dlopen("libprintoptdlg.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  using Record = const char* (*)();
  auto record = reinterpret_cast<Record>(dlsym(library, "PrintOptDlgRecord"));
  ASSERT_NE(record, nullptr);
  const std::string calls = record();
  dlclose(library);
  EXPECT_EQ(calls.find("PoptSetFormOp(Gamma,"), calls.rfind("PoptSetFormOp(")) << calls;
  EXPECT_NE(calls.find("/FRAME.OVD,"), std::string::npos) << calls;
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();

  std::vector<std::string> kept;
  for (int tries = 0; tries < 300 && (kept = kept_documents()).size() < kept_before + 2; ++tries) usleep(100000);
  ASSERT_EQ(kept.size(), kept_before + 2);
  // Every page at 72 dpi: the frame's left side 12 pixels in from the
  // sheet's corner, its lines 7 pixels wide; nothing inside or below it.
  const std::pair<size_t, int> pages[] = {{0, 1}, {0, 2}, {1, 1}};
  for (const auto& [job, page] : pages) {
    SCOPED_TRACE(std::to_string(job) + "/" + std::to_string(page));
    const std::string& pdf = kept[kept_before + job];
    const testing_support::GreyPage grey = testing_support::grey_page(pdf, dir_.file("page"), page, 72);
    ASSERT_GT(grey.width, 100);
    const int side = grey.darkest_in_row(40, 8, 16);
    EXPECT_TRUE(side >= 0 && side < 128) << side;
    EXPECT_GT(grey.darkest_in_row(40, 20, 52), 192);
    EXPECT_GT(grey.darkest_in_row(90, 8, 60), 192);
  }
}

}  // namespace
}  // namespace engine_testing
