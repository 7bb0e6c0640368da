// Form overlays on a printer device made by hand (a 600 dpi image): the
// overlay drawn in modes 0, 2 and 4 against the paint plug-in drawing the
// same file alone at the printable-area offset, a group drawn as its first
// member, names that lead out of the overlay folders, tolerated errors
// keeping the first, the printer overlay library's error values, the
// background overlay and the overlay of an identification printer's page.
#include <filesystem>
#include <string>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "forms/engine/printer/tests/frame_overlay.h"
#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "forms/overlay/tests/pass_handle.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/scoped_env.h"

namespace engine_testing {
namespace {

using formengine::result_code;
constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 1400;
constexpr uint32_t kPaper = 0xFFFFFF;

class DeviceOverlay : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    folder_ = dir_.file("ovl");
    std::filesystem::create_directories(folder_);
    overlay_fixture::write_file(folder_ + "/FRAME.OVD", frame_file());
    std::strcpy(ditbl_->device.page.overlay_folder, folder_.c_str());
    dev_.ovlctl = &ovlctl_;
    dev_.passthrough = command_buffer_;
    std::strcpy(printer_name_, "Alpha");
    dev_.printer_name = printer_name_;
    settings().draw_mode = 1;
    // The printable area begins 1/12 inch right and 1/6 inch down.
    ditbl_->device.physical_offset[0] = 600;
    ditbl_->device.physical_offset[1] = 1200;
    ditbl_->prinf->device_type = 1;
    page_image();
  }
  void TearDown() override {
    formengine::release_overlay_device(&dev_);
    DrawingDeviceTest::TearDown();
  }
  // A fresh page: a white image in the page's own mapping.
  void page_image() {
    use_image(kWidth, kHeight);
    zqfwr_SetMapping(&ctx_, ditbl_, &dev_);
  }
  void name(const char* overlay) { std::strcpy(ovlctl_.entries[0].name, overlay); }
  // The overlay entry and output of one page in `mode`.
  int32_t print_overlay(uint8_t mode) {
    ditbl_->device.overlay_mode = mode;
    ditbl_->device.overlay_flags = formengine::kOverlayLoad;
    if (zqfvd094_ovlent(&ctx_, ditbl_, &dev_, 1) != 0) return -1;
    return zqfvd032_ovget(&ctx_, ditbl_, &dev_);
  }
  // The same file drawn by the paint plug-in alone at the offset, in dots.
  std::vector<uint32_t> drawn_alone(const std::string& file) {
    page_image();
    pass_handle::PassHandle pass;
    EXPECT_EQ(pass.read_file(file), 0);
    int32_t error = 0;
    EXPECT_EQ(foprintload("backdrpG.dll", 'G', &error, &pass.handle), 0);
    pass.handle.dc = dc_;
    // The sheet's corner, left of and above the printable area's.
    pass.handle.originX = -50;
    pass.handle.originY = -100;
    pass.handle.flags = 1;
    pass.handle.colourMode = 2;
    pass.handle.overlayNumber = 1;
    EXPECT_EQ(foprintgdi(&pass.handle, &pass.request), 0);
    foprintdelete(&pass.handle);
    return pixels();
  }
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> all;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) all.push_back(dc_->pixel({x, y}) & 0xFFFFFF);
    return all;
  }
  static size_t ink(const std::vector<uint32_t>& page) {
    size_t n = 0;
    for (uint32_t p : page) n += p != kPaper;
    return n;
  }
  static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
  std::string error_status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }

  testing_support::TempDir dir_;
  std::string folder_;
  formengine::OverlayControl ovlctl_{};
  uint8_t command_buffer_[65535]{};
  char printer_name_[64]{};
};

TEST_F(DeviceOverlay, DrawnModesMatchThePaintPluginDrawingTheFileAlone) {
  const std::vector<uint32_t> alone = drawn_alone(folder_ + "/FRAME.OVD");
  ASSERT_GT(ink(alone), 1000u);
  name("FRAME.OVD");
  for (uint8_t mode : {formengine::kOvlDrawn, formengine::kOvlDrawnToo}) {
    SCOPED_TRACE(static_cast<int>(mode));
    page_image();
    ASSERT_EQ(print_overlay(mode), 0) << error_status();
    EXPECT_EQ(differing(pixels(), alone), 0u);
    EXPECT_NE(dev_.dev_flags & formengine::kDevOverlayDone, 0u);
  }
  // Mode 0 records the overlay once and plays the metafile on each page:
  // the same frame, within the metafile's rounding to its frame.
  formengine::release_overlay_device(&dev_);
  page_image();
  ASSERT_EQ(print_overlay(formengine::kOvlMetafile), 0) << error_status();
  EXPECT_NE(dev_.overlays->set.kept_metafile, nullptr);
  const std::vector<uint32_t> first = pixels();
  EXPECT_LT(differing(first, alone), ink(alone) / 10);
  page_image();
  ditbl_->device.overlay_flags = formengine::kOverlayUnchanged;
  ASSERT_EQ(zqfvd033_ovref(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(differing(pixels(), first), 0u);
  // The overlay's end deletes the kept metafile.
  EXPECT_EQ(zqfvd095_ovlend(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(dev_.overlays->set.kept_metafile, nullptr);
  EXPECT_EQ(zqfvd033_ovref(&ctx_, ditbl_, &dev_), -1);
  EXPECT_EQ(ctx_.primary.code, result_code("86", 0x02A0));
}

// The end of the previous pages' overlay at a page's entry, by the mode it
// was put out in: the mode before the page's change of mode, else the
// page's own. A printer-command overlay is cleared under the number of the
// overlay (128 on printer family 8) when it was put out, except on the
// driver's form route; a kept metafile is deleted, also when the new mode
// is the printer-resident one; a background pattern and a printer-resident
// overlay leave nothing to end here.
TEST_F(DeviceOverlay, TheOverlayEndedIsThatOfThePreviousPagesMode) {
  using namespace formengine;
  ASSERT_EQ(zqfvd350_ovlld(&ctx_, &dev_), 0) << error_status();
  OverlayDevice* ovl = dev_.overlays;
  int32_t load_error = 0;
  ASSERT_EQ(foprintload("backdroG.dll", 'F', &load_error, &ovl->plugin), 0);
  using Text = const char* (*)();
  const auto record = platform::os::find_entry<Text>(ovl->plugin.module, "BackdropPluginRecord");
  const auto reset = platform::os::find_entry<void (*)()>(ovl->plugin.module, "BackdropPluginReset");
  ASSERT_TRUE(record != nullptr && reset != nullptr);
  ovlctl_.entries[0].number = 7;
  struct Case {
    uint8_t mode;
    bool changed;
    uint8_t before;  // the overlay control table's mode before a change
    uint8_t family;
    const char* language;
    bool done;       // the previous overlay was put out
    bool deleted;
    const char* calls;
    bool done_after;
  } cases[] = {
      {kOvlMetafile, false, kOvlResident, 1, "", true, true, "", false},
      {kOvlCommands, false, kOvlMetafile, 1, "", true, false, "p_foprintovcl(7);", false},
      {kOvlCommands, false, kOvlMetafile, 8, "", true, false, "p_foprintovcl(128);", false},
      {kOvlCommands, false, kOvlMetafile, 1, "", false, false, "", false},
      {kOvlCommands, false, kOvlMetafile, 9, "Eg3", true, false, "", false},
      {kOvlResident, false, kOvlMetafile, 1, "", true, false, "", true},
      {kOvlPatternToo, false, kOvlMetafile, 1, "", true, false, "", true},
      {kOvlCommands, true, kOvlMetafile, 1, "", true, true, "", false},
      {kOvlResident, true, kOvlMetafile, 1, "", true, true, "", false},
      {kOvlMetafile, true, kOvlResident, 1, "", true, false, "", true},
      {kOvlCommands, true, kOvlDrawnToo, 1, "", true, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.changed ? " after " + std::to_string(c.before) : "") + " family " +
                 std::to_string(c.family));
    uint32_t error = 0;
    void* recording = ExApi_CreateEnhMetaFile(dc_, nullptr, nullptr, nullptr, &error);
    ASSERT_NE(recording, nullptr);
    void* metafile = ExApi_CloseEnhMetaFile(recording, &error);
    ASSERT_NE(metafile, nullptr);
    ovl->set.kept_metafile = metafile;
    ditbl_->device.overlay_mode = c.mode;
    ditbl_->device.overlay_flags = kOverlayRelease | (c.changed ? kOverlayModeChanged : 0);
    ovlctl_.previous_mode = c.before;
    ditbl_->prinf->device_type = c.family;
    std::strcpy(settings().overlays.command_language, c.language);
    dev_.dev_flags = c.done ? kDevOverlayDone : 0;
    reset();
    EXPECT_EQ(zqfvd094_ovlent(&ctx_, ditbl_, &dev_, 0), 0);
    EXPECT_EQ(ovl->set.kept_metafile == nullptr, c.deleted);
    EXPECT_EQ(std::string(record()), c.calls);
    EXPECT_EQ((dev_.dev_flags & kDevOverlayDone) != 0, c.done_after);
    if (ovl->set.kept_metafile != nullptr) ExApi_DeleteEnhMetaFile(ovl->set.kept_metafile, &error);
    ovl->set.kept_metafile = nullptr;
  }
}

// An overlay 830 inches long is kept and replayed: its frame in
// hundredths of a millimetre times 1,440 passes 32 bits on the way to
// twips, so the place is reckoned in 64 bits.
TEST_F(DeviceOverlay, AKeptMetafileOfAVeryLongOverlayIsReplayed) {
  overlay_fixture::Bytes long_page = frame_file();
  overlay_fixture::put16(long_page, 234, 85);  // 1/10 inch, used when no 1/1440-inch size is given
  overlay_fixture::put16(long_page, 236, 8300);
  overlay_fixture::put16(long_page, 243, 0);
  overlay_fixture::put16(long_page, 245, 0);
  overlay_fixture::write_file(folder_ + "/LONG.OVD", long_page);
  name("LONG.OVD");
  ASSERT_EQ(print_overlay(formengine::kOvlMetafile), 0) << error_status();
  ASSERT_NE(dev_.overlays->set.kept_metafile, nullptr);
  ditbl_->device.overlay_flags = formengine::kOverlayUnchanged;
  EXPECT_EQ(zqfvd033_ovref(&ctx_, ditbl_, &dev_), 0) << error_status();
}

TEST_F(DeviceOverlay, AGroupPrintsItsFirstMember) {
  overlay_fixture::write_file(folder_ + "/MEMBER01", frame_file());
  overlay_fixture::write_file(folder_ + "/GROUP.OVD", overlay_fixture::group_file({"MEMBER01", "NOTTHERE"}));
  const std::vector<uint32_t> alone = drawn_alone(folder_ + "/FRAME.OVD");
  page_image();
  name("GROUP.OVD");
  ASSERT_EQ(print_overlay(formengine::kOvlDrawn), 0) << error_status();
  EXPECT_EQ(differing(pixels(), alone), 0u);
  // A first member that is not there, a damaged one, an empty group: the
  // read fails like a missing overlay, nothing is drawn.
  overlay_fixture::write_file(folder_ + "/BROKEN01", {'O', 'V', 'L'});
  const std::vector<std::string> groups[] = {{"NOTTHERE", "MEMBER01"}, {"BROKEN01"}, {}};
  for (const std::vector<std::string>& members : groups) {
    SCOPED_TRACE(members.size());
    overlay_fixture::write_file(folder_ + "/GROUP.OVD", overlay_fixture::group_file(members));
    page_image();
    EXPECT_EQ(print_overlay(formengine::kOvlDrawn), -1);
    EXPECT_EQ(ctx_.primary.code, result_code("91", 0x12A0));
    EXPECT_EQ(ink(pixels()), 0u);
  }
}

// Names are looked for in the overlay folders only: one that would lead out
// of them is refused even where the file it names exists.
TEST_F(DeviceOverlay, NamesLeadingOutOfTheFoldersAreRefused) {
  overlay_fixture::write_file(dir_.file("OUTSIDE.OVD"), frame_file());
  overlay_fixture::write_file(dir_.file("MEMBER01"), frame_file());
  overlay_fixture::write_file(folder_ + "/GROUP.OVD", overlay_fixture::group_file({"../MEMB1"}));
  overlay_fixture::write_file(dir_.file("MEMB1"), frame_file());
  const std::string absolute = dir_.file("OUTSIDE.OVD");
  for (const char* overlay : {"../OUTSIDE.OVD", absolute.c_str(), "..\\OUTSIDE.OVD", "", "GROUP.OVD"}) {
    SCOPED_TRACE(overlay);
    page_image();
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    name(overlay);
    EXPECT_EQ(print_overlay(formengine::kOvlDrawn), -1);
    EXPECT_EQ(ctx_.primary.code, result_code("91", 0x12A0));
    EXPECT_EQ(ink(pixels()), 0u);
    EXPECT_EQ(ovlctl_.count, 0);
  }
}

TEST_F(DeviceOverlay, ToleratedOverlayErrorsKeepTheFirst) {
  ditbl_->device.overlay_defer = 1;
  ovlctl_.count = 1;
  name("MISSING.OVD");
  EXPECT_EQ(print_overlay(formengine::kOvlDrawn), 0);
  EXPECT_EQ(ditbl_->device.deferred_code, result_code("91", 0x12A0));
  EXPECT_NE(ditbl_->device.overlay_flags & formengine::kOverlayDeferred, 0);
  EXPECT_EQ(ovlctl_.count, 0);
  EXPECT_EQ(ovlctl_.counter, 1);
  // The overlay stays suppressed for the job; a later failure of another
  // kind does not replace the first error.
  EXPECT_EQ(zqfvd094_ovlent(&ctx_, ditbl_, &dev_, 0), 0);
  ditbl_->device.overlay_mode = formengine::kOvlResident;
  testing_support::ScopedEnv fail("OVERLAYPRINTLIB_FAIL", "Pr_SetOverlay");
  testing_support::ScopedEnv value("OVERLAYPRINTLIB_ERROR", "3");
  ditbl_->device.overlay_flags = formengine::kOverlayLoad;
  EXPECT_EQ(zqfvd035_devovl(&ctx_, ditbl_, &dev_), -1);
  EXPECT_EQ(formengine::keep_overlay_error(&ctx_, ditbl_), true);
  EXPECT_EQ(ditbl_->device.deferred_code, result_code("91", 0x12A0));
  // Without the tolerance the entry fails with the read's code.
  ditbl_->device.overlay_defer = 0;
  ditbl_->device.deferred_code = 0;
  EXPECT_EQ(print_overlay(formengine::kOvlDrawn), -1);
  EXPECT_EQ(ctx_.primary.code, result_code("91", 0x12A0));
  EXPECT_EQ(ditbl_->device.deferred_code, 0u);
}

TEST_F(DeviceOverlay, PrinterOverlayLibraryErrorsGiveTheirCodes) {
  name("FRAME.OVD");
  ditbl_->device.overlay_mode = formengine::kOvlResident;
  struct Case {
    const char* error;
    uint32_t set_code;
    uint32_t clear_code;
  } cases[] = {
      {"1", result_code("9F", 0x02B1), result_code("9F", 0x02B0)},
      {"2", result_code("09", 0x32B1), result_code("09", 0x32B0)},
      {"3", result_code("86", 0x0CB9), result_code("86", 0x0CB8)},
      {"4", result_code("09", 0x32B1), result_code("09", 0x32B0)},
      {"5", result_code("09", 0x32B1), result_code("09", 0x32B0)},
      // A value the library does not document leaves the code as it was.
      {"7", result_code("AA", 0x0001), result_code("AA", 0x0001)},
  };
  testing_support::ScopedEnv fail("OVERLAYPRINTLIB_FAIL", "Pr_SetOverlay Pr_ClearOverlay");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    testing_support::ScopedEnv value("OVERLAYPRINTLIB_ERROR", c.error);
    ctx_.primary.code = result_code("AA", 0x0001);
    ditbl_->device.overlay_flags = formengine::kOverlayLoad;
    EXPECT_EQ(zqfvd035_devovl(&ctx_, ditbl_, &dev_), -1);
    EXPECT_EQ(ctx_.primary.code, c.set_code);
    ctx_.primary.code = result_code("AA", 0x0001);
    EXPECT_EQ(zqfvd036_devovlclr(&ctx_, &dev_), -1);
    EXPECT_EQ(ctx_.primary.code, c.clear_code);
  }
}

TEST_F(DeviceOverlay, PrinterResidentOverlaysPendingAndSet) {
  ditbl_->device.overlay_mode = formengine::kOvlDrawn;
  EXPECT_EQ(zqfvd_DevOvlPending(ditbl_, &dev_), 0);
  ditbl_->device.overlay_mode = formengine::kOvlResident;
  ditbl_->device.overlay_flags = 0;
  EXPECT_EQ(zqfvd_DevOvlPending(ditbl_, &dev_), 0);
  // The previous overlay was printer-resident too: it must be ended.
  ovlctl_.previous_mode = formengine::kOvlResident;
  EXPECT_EQ(zqfvd_DevOvlPending(ditbl_, &dev_), 1);
  EXPECT_EQ(ditbl_->device.overlay_flags, formengine::kOverlayRelease);
  // Set: the found file goes to the library; one the folders lack goes by
  // its name.
  name("FRAME.OVD");
  ditbl_->device.overlay_flags = formengine::kOverlayLoad;
  EXPECT_EQ(zqfvd035_devovl(&ctx_, ditbl_, &dev_), 0) << error_status();
  name("ELSEWHERE");
  EXPECT_EQ(zqfvd035_devovl(&ctx_, ditbl_, &dev_), 0) << error_status();
  uint32_t error = 0;
  auto record =
      reinterpret_cast<const char* (*)()>(ExZqModGetAddress(dev_.overlays->resident, "OverlayPrintLibRecord", &error));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record()),
            "Pr_SetOverlay(Alpha," + folder_ + "/FRAME.OVD,0,0);Pr_SetOverlay(Alpha,ELSEWHERE,0,0);");
}

TEST_F(DeviceOverlay, BackgroundOverlayDrawsWithAPluginOfItsOwn) {
  const std::vector<uint32_t> alone = drawn_alone(folder_ + "/FRAME.OVD");
  page_image();
  EXPECT_EQ(zqfvd040_bkovl(ditbl_, &dev_, (folder_ + "/FRAME.OVD").c_str()), 1);
  EXPECT_EQ(differing(pixels(), alone), 0u);
  // A file that is no overlay: 0, nothing drawn, the page overlay's plug-in
  // untouched.
  overlay_fixture::write_file(folder_ + "/BROKEN.OVD", {'n', 'o', 't'});
  page_image();
  EXPECT_EQ(zqfvd040_bkovl(ditbl_, &dev_, (folder_ + "/BROKEN.OVD").c_str()), 0);
  EXPECT_EQ(ink(pixels()), 0u);
  EXPECT_EQ(dev_.overlays->plugin.module, nullptr);
}

TEST_F(DeviceOverlay, DriverFormRouteReadsNoOverlay) {
  // Printer family 9 of the command language "esc": the overlay becomes
  // the driver's form; the plug-ins are never bound.
  ditbl_->prinf->device_type = 9;
  std::strcpy(settings().overlays.command_language, "esc");
  name("FRAME.OVD");
  settings().draw_mode = 2;  // not drawn on the printer: nothing to do
  EXPECT_EQ(print_overlay(formengine::kOvlDrawn), 0);
  EXPECT_EQ(dev_.overlays, nullptr);
  EXPECT_EQ(ink(pixels()), 0u);
  // Drawn on the printer: the printer's context goes and the driver form
  // library is bound; one that cannot be loaded is a binding failure, and
  // a device without a printer has no settings for the library to read.
  settings().draw_mode = 1;
  dev_.draw_dc = dev_.printer_dc = nullptr;
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libprintoptdlg.so");
    EXPECT_EQ(print_overlay(formengine::kOvlDrawn), -1);
    EXPECT_EQ(ctx_.primary.code, result_code("9A", 0x02B3));
  }
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(print_overlay(formengine::kOvlDrawn), -1);
  EXPECT_EQ(ctx_.primary.code, result_code("91", 0x12A6));
  // Once the form is set, later pages do nothing more.
  ditbl_->prinf->printer.overlay_flags |= formengine::kDriverFormSet;
  EXPECT_EQ(print_overlay(formengine::kOvlDrawn), 0);
}

// An identification printer's page preparation reads the page's overlay
// and puts it out as other printers' pages do: drawn, recorded and then
// replayed from the kept metafile; nothing without an overlay, while the
// dialog sends overlays as printer commands, or after a tolerated failure,
// which keeps its error; an untolerated one fails the page.
TEST_F(DeviceOverlay, AnIdentificationPrintersPageCarriesTheOverlay) {
  using namespace formengine;
  const std::vector<uint32_t> alone = drawn_alone(folder_ + "/FRAME.OVD");
  name("FRAME.OVD");
  ditbl_->device.device_class = 1;
  auto prepare = [&](uint8_t mode, uint8_t flags) {
    page_image();
    ditbl_->device.overlay_mode = mode;
    ditbl_->device.overlay_flags = flags;
    return zqfwr050_iminscom(&ctx_, ditbl_, &dev_);
  };
  struct Case {
    uint8_t dialog;
    uint8_t flags;
    bool drawn;
  } cases[] = {{0, kOverlayLoad, true}, {kDialogNoRanges, kOverlayLoad, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dialog) * 10 + c.flags);
    settings().dlg_mode = c.dialog;
    ASSERT_EQ(prepare(kOvlDrawn, c.flags), 0) << error_status();
    if (c.drawn) {
      EXPECT_EQ(differing(pixels(), alone), 0u);
    } else {
      EXPECT_EQ(ink(pixels()), 0u);
    }
  }
  settings().dlg_mode = 0;
  release_overlay_device(&dev_);
  ASSERT_EQ(prepare(kOvlMetafile, kOverlayLoad), 0) << error_status();
  const std::vector<uint32_t> first = pixels();
  EXPECT_LT(differing(first, alone), ink(alone) / 10);
  ASSERT_EQ(prepare(kOvlMetafile, kOverlayUnchanged), 0) << error_status();
  EXPECT_EQ(differing(pixels(), first), 0u);
  release_overlay_device(&dev_);
  name("NONE.OVD");
  EXPECT_EQ(prepare(kOvlDrawn, kOverlayLoad), -1);
  EXPECT_EQ(ctx_.primary.code, result_code("91", 0x12A0));
  ditbl_->device.overlay_defer = 1;
  EXPECT_EQ(prepare(kOvlDrawn, kOverlayLoad), 0) << error_status();
  EXPECT_EQ(ditbl_->device.deferred_code, result_code("91", 0x12A0));
  EXPECT_NE(ditbl_->device.overlay_flags & kOverlayDeferred, 0);
  name("FRAME.OVD");
  EXPECT_EQ(prepare(kOvlDrawn, kOverlayLoad | kOverlayDeferred), 0);
  EXPECT_EQ(ink(pixels()), 0u);
  ditbl_->device.overlay_defer = 0;
  ditbl_->device.deferred_code = 0;
}

}  // namespace
}  // namespace engine_testing
