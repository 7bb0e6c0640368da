// The routing of the engine's device routines by the stream device type,
// the page coordinates and densities of ruled lines and boxes, and the
// open and close of device types that are no stream device.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "forms/engine/devices/tests/recording_device.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/streams/stream_device.h"

namespace {

using namespace engine_testing;
using formengine::Devtbl;

// A real PDF session supplies the Ditbl and the log, but run() sends routines through the
// fixture's own StreamFamily, which ends in recording_. The device type can therefore change from
// call to call without a real device of that type being opened.
class StreamRouting : public SessionTest {
 protected:
  void SetUp() override {
    std::ofstream(dir_.file("e")) << "";
    handle_ = open_plain("STREAM PDF\nSTREAMENV " + dir_.file("e") + "\nSTREAMFILE " + dir_.file("o.pdf") + "\n");
    ASSERT_NE(handle_, -1) << status();
    ditbl_ = block(handle_)->ditbl;
    Zqccm_ErrInit(&ctx_);
    ctx_.log = block(handle_)->log;
    // The two origins differ so that a mix-up of the axes shows in the results: 10 across becomes
    // 110, 20 down becomes 220.
    device_.origin[0] = 100;
    device_.origin[1] = 200;
  }
  // Tests leave other types behind, and the close goes by the type and refuses one that is no
  // stream device. The type the session was opened with has to be back first.
  void TearDown() override {
    ditbl_->prinf->device_type = formengine::kTypePdf;
    close(handle_);
  }
  // The error and the recorded calls are reset before the routine runs, so routed(), error() and
  // recording_ speak of the latest run alone. References into the recorded calls do not outlive
  // the next run.
  int32_t run(uint8_t type, formengine::DeviceRoutine routine, const formengine::DeviceArgs& args = {}) {
    ditbl_->prinf->device_type = type;
    Zqccm_ErrInit(&ctx_);
    ctx_.log = block(handle_)->log;
    recording_.calls.clear();
    return family_.run(&ctx_, ditbl_, &device_, routine, args);
  }
  // An empty result means that nothing reached the device, whether the routine was refused or
  // accepted without work.
  std::string routed() const { return recording_.calls.empty() ? "" : recording_.calls.back().routine; }
  // The status packs two characters into 16 bits, the high byte first, so 0x3039 reads "09". The
  // detail follows in decimal: 0x3DB0 gives "09 15792".
  std::string error() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return std::string{static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)} + " " +
           std::to_string(formengine::detail_of(ctx_.primary.code));
  }

  intptr_t handle_ = -1;
  formengine::Ditbl* ditbl_ = nullptr;
  ZqErrCtx ctx_{};
  RecordingDevice recording_;
  // family_ is built from recording_, so recording_ has to be declared before it; members are
  // initialized in the order of their declaration.
  formengine::StreamFamily family_{recording_};
  Devtbl device_{};
};

// kOther stands for a type that the family has no device for.
constexpr uint8_t kLw = formengine::kTypeLw, kPdf = formengine::kTypePdf, kXlsx = formengine::kTypeXlsx,
                  kOther = formengine::kTypeYmk;

TEST_F(StreamRouting, RoutinesGoToTheDeviceOfTheType) {
  struct Case {
    uint8_t type;
    formengine::DeviceRoutine routine;
    int32_t result;
    const char* routed;   // "" nothing reached the device
    const char* error;    // after a failure
  };
  // A result of 0 with nothing routed is a routine the type accepts and ignores, such as
  // zqfwr_stmbcd under PDF. Status 09 refuses an unknown type, with detail 15792 or 15824
  // depending on the routine; status 42 comes from a known type that cannot do the work. The link
  // text passes even for kOther.
  const Case cases[] = {
      {kLw, formengine::DeviceRoutine::zqfwr_stmwrt, 0, "zqlwk_write", ""},
      {kPdf, formengine::DeviceRoutine::zqfwr_stmwrt, 0, "zqpdf_write", ""},
      {kXlsx, formengine::DeviceRoutine::zqfwr_stmwrt, 0, "zqxlsx_write", ""},
      {kOther, formengine::DeviceRoutine::zqfwr_stmwrt, -1, "", "09 15792"},
      {kPdf, formengine::DeviceRoutine::zqfwr_stmbcd, 0, "", ""},
      {kPdf, formengine::DeviceRoutine::zqfwr_stmrbcd, 0, "zqpdf070_wrrbcd", ""},
      {kLw, formengine::DeviceRoutine::zqfchrspl_linktext, 0, "", ""},
      {kOther, formengine::DeviceRoutine::zqfchrspl_linktext, 0, "", ""},
      {kXlsx, formengine::DeviceRoutine::zqstm_SetPartition, 0, "zqxlsx_SetPartition", ""},
      {kXlsx, formengine::DeviceRoutine::zqstm_xlsxclose, 0, "zqxlsx_BookClose", ""},
      {kLw, formengine::DeviceRoutine::zqstm_pgctl, 0, "zqlwk_pgctl", ""},
      {kPdf, formengine::DeviceRoutine::zqstm_pgset, 0, "zqpdf_pgset", ""},
      {kLw, formengine::DeviceRoutine::zqstm_csins, 0, "", ""},
      {kOther, formengine::DeviceRoutine::zqstm_print, -1, "", "09 15792"},
      {kPdf, formengine::DeviceRoutine::zqfmd_stmvdget, -1, "", "42 16082"},   // no media block to fetch into
      {kXlsx, formengine::DeviceRoutine::zqfmd_stmvdwrt, 0, "", ""},
      {kOther, formengine::DeviceRoutine::zqfmd_stmvdrst, -1, "", "09 15824"},
      {kLw, formengine::DeviceRoutine::zqfmd_stmgraph, -1, "", "42 16080"},
      {kXlsx, formengine::DeviceRoutine::zqfol_stmole2wrt, -1, "", "42 16081"},
      {kOther, formengine::DeviceRoutine::zqfmd_stmgraph, -1, "", "09 15824"},
      {kLw, formengine::DeviceRoutine::zqfchr300_write, 0, "zqfchr300_write", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + formengine::routine_name(c.routine));
    EXPECT_EQ(run(c.type, c.routine), c.result);
    // This is checked for failures too: a refused routine must not have touched the device.
    EXPECT_EQ(routed(), c.routed);
    if (c.result < 0) {
      EXPECT_EQ(error(), c.error);
    }
  }
}

// A PDF fetch splits the file's path into the device's media block
// before the device takes its kind; a media delete without the block's
// work-copy mark deletes nothing.
TEST_F(StreamRouting, PdfFetchSplitsThePathIntoTheMediaBlock) {
  formengine::StreamMedia media{};
  // The mark starts at 1 so that its clearing by the fetch can be seen. The delete below then
  // finds it at 0 and has to leave the file alone.
  media.delete_mark = 1;
  device_.media = &media;
  const std::string file = dir_.file("F040.BMP");
  std::ofstream(file) << "kept";
  formengine::DeviceArgs args;
  args.name = file.c_str();
  args.value = 10;
  ASSERT_EQ(run(kPdf, formengine::DeviceRoutine::zqfmd_stmvdget, args), 0) << error();
  EXPECT_EQ(routed(), "zqpdf_ImageKind");
  EXPECT_EQ(recording_.calls.back().value, 10);
  // The folder comes without its closing slash and the extension without its dot.
  EXPECT_EQ(std::string(media.folder) + "|" + media.name + "|" + media.extension, dir_.path().string() + "|F040|BMP");
  EXPECT_EQ(media.delete_mark, 0) << "a new fetch";
  ASSERT_EQ(run(kPdf, formengine::DeviceRoutine::zqfmd_stmvddel), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  // Under AUTOMEDIATYPE!!! the suffix gives the kind when it names one.
  ditbl_->stream.auto_media_type = 1;
  const std::string jpeg = dir_.file("photo.jpeg");
  const std::string other = dir_.file("notes.txt");
  // args.value is still 10 from above. The suffix jpeg overrides it with 12, while txt names no
  // kind and the caller's 10 stands.
  for (const auto& [name, kind] : {std::pair{jpeg, 12}, std::pair{other, 10}}) {
    args.name = name.c_str();
    ASSERT_EQ(run(kPdf, formengine::DeviceRoutine::zqfmd_stmvdget, args), 0) << error();
    EXPECT_EQ(recording_.calls.back().value, kind) << name;
  }
  // media is local to this test, but device_ lives on into TearDown, so the pointer must not stay
  // behind.
  device_.media = nullptr;
}

TEST_F(StreamRouting, CarriageReturnAndPositionKeepToTheOrigin) {
  device_.position[0] = 5000;
  formengine::DeviceArgs args;
  args.value = 720;
  // Both moves are made in device_ itself and need no stream device, so the unknown type succeeds
  // as well. The position is absolute from the origin: 720 + 100 gives 820 whatever the 5000 was,
  // and the carriage return goes back to 100.
  for (uint8_t type : {kLw, kOther}) {
    ASSERT_EQ(run(type, formengine::DeviceRoutine::zqstm_hpa, args), 0);
    EXPECT_EQ(device_.position[0], 820);
    ASSERT_EQ(run(type, formengine::DeviceRoutine::zqstm_cr), 0);
    EXPECT_EQ(device_.position[0], 100);
  }
}

TEST_F(StreamRouting, LinesAndBoxesReachTheDeviceInPageCoordinatesAndDensities) {
  uint8_t line[64] = {};
  const int32_t points[4] = {10, 20, 30, 40};
  // A line record holds its four coordinates from byte 48, a box record from byte 72. They are
  // copied as bytes because the buffers promise no alignment for int32_t.
  std::memcpy(line + 48, points, sizeof points);
  formengine::DeviceArgs args;
  args.data = line;
  args.length = sizeof line;
  ASSERT_EQ(run(kPdf, formengine::DeviceRoutine::zqfvd_stmksn, args), 0);
  int32_t moved[4];
  std::memcpy(moved, recording_.calls.back().data.data() + 48, sizeof moved);
  EXPECT_EQ(std::vector<int32_t>(moved, moved + 4), (std::vector<int32_t>{110, 220, 130, 240}));

  struct Case {
    uint8_t fill;
    uint8_t pattern;
    uint8_t fill_after;
    uint8_t pattern_after;
  };
  // The pattern is converted to a density just when the fill is 255: 240 becomes 40 and 7 becomes
  // 100. Pattern 0 clears the fill as well, and with fill 10 both bytes pass unchanged.
  const Case cases[] = {{255, 240, 255, 40}, {255, 0, 0, 0},    {255, 232, 255, 90},
                        {255, 247, 255, 5},  {255, 7, 255, 100}, {10, 240, 10, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fill) + "/" + std::to_string(c.pattern));
    uint8_t box[88] = {};
    box[64] = c.fill;
    box[66] = c.pattern;
    std::memcpy(box + 72, points, sizeof points);
    args.data = box;
    args.length = sizeof box;
    ASSERT_EQ(run(kLw, formengine::DeviceRoutine::zqfvd_stmbox, args), 0);
    const std::string& sent = recording_.calls.back().data;
    EXPECT_EQ(routed(), "zqlwk_box");
    // The record is kept as char, which may be signed; without the cast 255 could compare as -1.
    EXPECT_EQ(static_cast<uint8_t>(sent[64]), c.fill_after);
    EXPECT_EQ(static_cast<uint8_t>(sent[66]), c.pattern_after);
    std::memcpy(moved, sent.data() + 72, sizeof moved);
    EXPECT_EQ(moved[0], 110);
    EXPECT_EQ(moved[3], 240);
    EXPECT_EQ(box[72], 10) << "the engine's record stays as it was";
  }
}

TEST_F(StreamRouting, OpenAndCloseRefuseWhatIsNoStreamDevice) {
  // These calls go to the engine's own open and close, not through family_, so the type is set
  // directly and the error is reset by hand between calls to let each check read its own.
  ditbl_->prinf->device_type = kOther;
  EXPECT_EQ(zqfop_stmopn(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error(), "10 15632");
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfcl_stmcls(&ctx_, ditbl_, &device_), -1);
  EXPECT_EQ(error(), "40 15648");

  // An SIA device never opens: without an output file "18", else no library.
  ditbl_->prinf->device_type = formengine::kTypeSia;
  ditbl_->stream.file[0] = '\0';
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfop_stmopn(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error(), "18 15632");
  // Any name that is not empty passes the file check, so the open gets as far as the library and
  // fails there with another status.
  std::strcpy(ditbl_->stream.file, "x");
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfop_stmopn(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error(), "99 3344");

  // A session driven through the IMD library has no stream device.
  ditbl_->prinf->device_type = kPdf;
  // The type is a valid PDF again, so the refusal can come from the device class alone.
  ditbl_->device.device_class = 1;
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfop_stmopn(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error(), "10 3344");
  // The session is still open, and TearDown has to close it as an ordinary stream session.
  ditbl_->device.device_class = 0;
}

}  // namespace
