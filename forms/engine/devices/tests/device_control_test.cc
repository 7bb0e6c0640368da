// Device control requests, the page set-up of the work area and the
// overlay selection of each page.
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/platform/api_members.h"

#include "forms/engine/devices/tests/device_session.h"

namespace engine_testing {
namespace {

using namespace formengine;

// Sends requests through zqfwr001_ioctl with the session's own work area, then reads the outcome
// from the device state, the overlay block and the calls that the two recording devices noted. The
// overlay tests go through page control too, so they cover the request path as well as the
// selection.
class DeviceControl : public DeviceSession {
 protected:
  int32_t ioctl(int32_t request) { return zqfwr001_ioctl(&ctx_, ditbl_, nullptr, &session_->work, request); }
  // The names are copied with their terminators, so each must fit its entry. An empty list sets
  // the count to 0 and leaves the old names in the table, which makes the count the thing that
  // decides.
  void overlays(std::initializer_list<const char*> names) {
    ditbl_->ovname->count = static_cast<uint16_t>(names.size());
    int i = 0;
    for (const char* name : names) std::strcpy(ditbl_->ovname->names[i++], name);
  }
  // One page start in the overlay mode, for a session that knows no overlay
  // kind (which keeps the mode it has).
  int32_t page(uint8_t mode) {
    ditbl_->device.page.overlay_suffix[0] = '\0';
    ditbl_->device.overlay_mode = mode;
    return ioctl(kRequestPageControl);
  }
};

TEST_F(DeviceControl, RequestsReachTheirRoutines) {
  struct Case {
    int32_t request;
    const char* stream;
    const char* printer;
  };
  // A null routine means that the request succeeds without reaching that device: request 6 is
  // passed on to a stream but not to a printer.
  const Case cases[] = {{1, "zqstm_pgctl", "zqfwr_pgctl"},   {2, "zqstm_pgset", "zqfwr_pgset"},
                        {3, "zqstm_csins", "zqfwr033_csins"}, {4, "zqstm_csejc", "zqfwr034_csejc"},
                        {5, "zqstm_print", "zqfwr035_print"}, {6, "zqstm_print", nullptr}};
  for (const Case& c : cases) {
    for (bool stream : {true, false}) {
      stream_.calls.clear();
      printer_.calls.clear();
      use_stream(stream);
      EXPECT_EQ(ioctl(c.request), 0) << c.request;
      const char* expected = stream ? c.stream : c.printer;
      EXPECT_EQ((stream ? stream_ : printer_).routines(),
                expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
          << c.request;
    }
  }
}

// 0 and 7 are the nearest values on either side of the valid range. The device must not be called
// before the request number has been checked.
TEST_F(DeviceControl, RequestsOutsideOneToSixFail09) {
  for (int32_t request : {0, 7, -1}) {
    EXPECT_EQ(ioctl(request), -1) << request;
    EXPECT_EQ(error_status(), "09");
    EXPECT_EQ(error_detail(), 0x30B1);
  }
  EXPECT_TRUE(printer_.calls.empty());
}

TEST_F(DeviceControl, ASuppressedPageKeepsSheetsAndPrintsFromTheDevice) {
  ditbl_->device.page_suppressed = 1;
  for (int32_t request : {3, 4, 5, 6}) EXPECT_EQ(ioctl(request), 0) << request;
  // The count and flags are set by hand to what an earlier page could leave behind. The page
  // set-up must zero the count and clear load and unchanged, while the mode change bit survives.
  session_->work.overlay.print_count = 3;
  ditbl_->device.overlay_flags = kOverlayLoad | kOverlayUnchanged | kOverlayModeChanged;
  EXPECT_EQ(ioctl(kRequestPageSet), 0);
  EXPECT_EQ(session_->work.overlay.print_count, 0);
  EXPECT_EQ(ditbl_->device.overlay_flags, kOverlayModeChanged);
  EXPECT_EQ(ioctl(kRequestPageControl), 0);
  EXPECT_TRUE(printer_.calls.empty());
  // Suppression has to be taken back first, since it would keep page control from the printer
  // whatever the fit check says.
  ditbl_->device.page_suppressed = 0;
  ditbl_->device.fit_check = 1;   // the fit check still starts the printer's page
  EXPECT_EQ(ioctl(kRequestPageControl), 0);
  EXPECT_EQ(printer_.routines(), std::vector<std::string>{"zqfwr_pgctl"});
}

// The device's own code must come through as the error status, with -1 as the result of the
// request.
TEST_F(DeviceControl, AFailingRequestIsTheResult) {
  printer_.failing["zqfwr034_csejc"] = result_code("92", 0x12B4);
  EXPECT_EQ(ioctl(kRequestSheetEject), -1);
  EXPECT_EQ(error_status(), "92");
}

// Runs page control in formats 1, 2, 3 and 1 again on the same state, so each step also shows what
// the last one left behind. The two resolutions differ on purpose: with equal values an exchange
// could not be seen.
TEST_F(DeviceControl, PageSetUpByPrintFormat) {
  Prinf* prinf = ditbl_->prinf;
  prinf->x_resolution = 600;
  prinf->y_resolution = 300;
  DeviceState& device = ditbl_->device;
  device.origin[0][0] = 1000;
  device.origin[0][1] = 2000;
  device.origin[1][0] = 3000;
  // -1 stands for no origin value; the format 2 page below must turn it into an origin_y of 0
  // rather than use it as a position.
  device.origin[1][1] = -1;
  device.binding[0] = 500;
  device.binding_side = 1;
  device.newly_opened = 1;
  device.page.print_format = 1;
  ASSERT_EQ(ioctl(kRequestPageControl), 0);
  const DeviceWork& work = session_->work;
  EXPECT_EQ(work.kanji_pitch, 1440u);
  EXPECT_EQ(work.ank_pitch, 720u);
  EXPECT_EQ(work.full_ratio, 105);
  EXPECT_EQ(work.steps[4], 20);
  EXPECT_EQ(work.line_unit, 1200);
  // The left binding is added to the horizontal origin, 1000 + 500 = 1500, while the vertical
  // position stays at 2000.
  EXPECT_EQ(work.origin_x, 1500);
  EXPECT_EQ(work.cur_y, 2000);
  EXPECT_EQ(device.newly_opened, 0);
  device.page.print_format = 2;
  ASSERT_EQ(ioctl(kRequestPageControl), 0);
  // The landscape page exchanges the resolutions, so x becomes 300. Its origin is taken from the
  // second row, 3000 across.
  EXPECT_EQ(prinf->x_resolution, 300);
  EXPECT_EQ(work.origin_x, 3000);
  EXPECT_EQ(work.origin_y, 0);
  device.page.print_format = 3;
  ASSERT_EQ(ioctl(kRequestPageControl), 0);
  EXPECT_EQ(prinf->x_resolution, 300);  // formats 2 and 3 share the exchange
  EXPECT_EQ(work.kanji_pitch, 1164u);
  EXPECT_EQ(work.line_unit, 840);
  device.page.print_format = 1;
  ASSERT_EQ(ioctl(kRequestPageControl), 0);
  // Going back to portrait undoes the exchange, so x is 600 again. A second exchange on the format
  // 3 page would have shown 600 there already.
  EXPECT_EQ(prinf->x_resolution, 600);
}

TEST_F(DeviceControl, PhysicalOffsetsComeFromThePrinterOnly) {
  // -5 is a start value that neither path produces here, so it tells an untouched result from an
  // offset of 0.
  int32_t x = -5, y = -5;
  use_stream(true);
  // The handle is a made-up value, not a real device context. It will do because the stream case
  // must leave both results alone.
  Zqcdv_GetPhysOffset(ditbl_, reinterpret_cast<void*>(1), &x, &y);
  EXPECT_EQ(x, -5);
  use_stream(false);
  uint32_t error = 0;
  void* dc = ExApi_CreateDC("DISPLAY", nullptr, nullptr, nullptr, &error);
  ASSERT_NE(dc, nullptr);
  Zqcdv_GetPhysOffset(ditbl_, dc, &x, &y);
  ExApi_DeleteDC(dc, &error);
  EXPECT_EQ(x, 0);   // a display context has no unprintable margin
  EXPECT_EQ(y, 0);
  EXPECT_EQ(ditbl_->device.physical_offset[0], 0);
}

// The page set-up takes the overlay output mode from the overlay's kind
// (its suffix), the device and the printer information's DDOVL.
TEST_F(DeviceControl, ThePageSetUpSetsTheOverlayModeByTheOverlaysKind) {
  // The three ovd rows differ in the printer's settings alone and give three modes. The bmp row
  // repeats the settings of the third ovd row, so its other mode comes from the suffix. EMF stands
  // in upper case and must be recognised that way.
  struct Case {
    const char* kind;
    uint8_t draw_mode;
    uint8_t overlay_commands;
    uint32_t caps7;
    uint8_t mode;
  } cases[] = {{"ovd", 0, 0, 0, kOvlDrawnToo}, {"ovd", 0, 0, 1, kOvlCommands}, {"ovd", 1, 2, 1, kOvlResident},
               {"bmp", 1, 2, 1, kOvlPatternToo}, {"EMF", 0, 0, 0, kOvlPattern}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    use_stream(false);
    std::strcpy(ditbl_->device.page.overlay_suffix, c.kind);
    ditbl_->printer.draw_mode = c.draw_mode;
    ditbl_->printer.overlay_commands = c.overlay_commands;
    ditbl_->prinf->printer.position_flags = c.caps7;
    // Starts from a mode that no row expects, so a page set-up that left the mode alone would fail
    // each row.
    ditbl_->device.overlay_mode = kOvlMetafile;
    ASSERT_EQ(ioctl(kRequestPageControl), 0);
    EXPECT_EQ(ditbl_->device.overlay_mode, c.mode);
    EXPECT_EQ(session_->work.media_mode, c.mode);
  }
}

TEST_F(DeviceControl, OverlaySequenceAndDeferral) {
  overlays({"OVL1"});
  struct Case {
    uint8_t defer;
    int32_t result;
  };
  for (const Case& c : {Case{0, -1}, Case{1, 0}}) {
    // A cleared block has a previous mode of 0, so the page in mode 2 passes the sequence check in
    // both rounds and the page in mode 5 is the one that breaks it.
    session_->work.overlay = OverlayBlock{};
    ditbl_->device.deferred_code = 0;
    ditbl_->device.overlay_defer = c.defer;
    ASSERT_EQ(page(2), 0);
    EXPECT_EQ(session_->work.overlay.print_count, 1);
    EXPECT_EQ(page(5), c.result);
    if (c.result != 0) {
      EXPECT_EQ(error_status(), "9C");
      EXPECT_EQ(error_detail(), 0x30B0);
    } else {
      EXPECT_EQ(ditbl_->device.deferred_code, result_code("9C", 0x30B0));
      EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayDeferred | kOverlayLoad), kOverlayDeferred);
      EXPECT_EQ(session_->work.overlay.print_count, 0);  // the page prints without overlay
    }
  }
}

// Follows one slot through five pages: a first name loads, the same name is kept, the reload
// option loads it again, another name loads and releases, and a page without names releases what
// the last one printed.
TEST_F(DeviceControl, TheSameOverlayOnTheNextPageIsKept) {
  overlays({"OVL1"});
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged), kOverlayLoad);
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged), kOverlayUnchanged);
  ditbl_->prinf->overlay_options |= kOverlayOptionReload;
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged), kOverlayLoad);
  // The reload option is switched off again so that the load on the next page comes from the
  // changed name.
  ditbl_->prinf->overlay_options = 0;
  overlays({"OVL2"});
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayRelease), kOverlayLoad | kOverlayRelease);
  overlays({});
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(session_->work.overlay.print_count, 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & kOverlayRelease, kOverlayRelease);
}

// The same overlay under another mode is put out again: what the last page
// kept of it (a metafile, a printer's copy) was made in the old mode.
TEST_F(DeviceControl, TheSameOverlayInAnotherModeIsPutOutAgain) {
  overlays({"OVL1"});
  ASSERT_EQ(page(0), 0);
  // The second page is needed to reach the unchanged state, which the mode change must then turn
  // into a load.
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged), kOverlayUnchanged);
  ASSERT_EQ(page(3), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged | kOverlayModeChanged),
            kOverlayLoad | kOverlayModeChanged);
  // The page before recorded mode 3 as the previous mode, so this one sees neither a new name nor
  // a new mode and the overlay is kept again.
  ASSERT_EQ(page(3), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged | kOverlayModeChanged), kOverlayUnchanged);
}

// Capacity 2 is filled by A and B without a release. A is then found in slot 0, and C finds the
// cache full, empties it and registers itself as the only entry.
TEST_F(DeviceControl, TheOverlayCacheFindsAndEvicts) {
  ditbl_->device.overlay_cache = 1;
  ditbl_->prinf->cache_capacity = 2;
  for (const char* name : {"A", "B"}) {
    overlays({name});
    ASSERT_EQ(page(0), 0);
    EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayRelease), kOverlayLoad) << name;
  }
  overlays({"A"});
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayUnchanged), kOverlayUnchanged);
  EXPECT_EQ(session_->work.overlay.current, 0);
  overlays({"C"});
  ASSERT_EQ(page(0), 0);
  EXPECT_EQ(ditbl_->device.overlay_flags & (kOverlayLoad | kOverlayRelease), kOverlayLoad | kOverlayRelease);
  EXPECT_EQ(session_->work.overlay.registered, 1);
  EXPECT_EQ(session_->work.overlay.slots[0].name[0], 'C');
}

TEST_F(DeviceControl, SiaTakesSixteenNamesAndItsFirstNameByte) {
  ditbl_->prinf->device_type = kTypeSia;
  overlays({"S1", "S2", "S3"});
  // Byte 16 lies well behind the two characters and terminator of S1, so setting it does not
  // change the name that is compared and stored.
  ditbl_->ovname->names[0][16] = 'Q';
  ASSERT_EQ(page(1), 0);
  EXPECT_EQ(session_->work.overlay.print_count, 3);
  EXPECT_EQ(session_->work.overlay.sia_first_name, 'Q');
  // Slot numbers start at 1, so the third name, in slot 2, carries number 3.
  EXPECT_EQ(session_->work.overlay.slots[2].number, 3);
}

}  // namespace
}  // namespace engine_testing
