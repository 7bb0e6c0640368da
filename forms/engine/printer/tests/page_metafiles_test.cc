// Page metafiles on a device made by hand: the names of the "METAOUT"
// kinds, the refused names, a page number cut to its digits that would
// replace an earlier page, the frame, a page recorded and replayed against
// the same page drawn directly, and the temporary metafiles of the merge
// route gone after the job.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "platform/gdi/metafile.h"
#include "testing/scoped_env.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;
using formengine::kRouteMerge;
using formengine::kRoutePageFiles;

constexpr uint32_t kBadName = 0x02B4474D;

// A path of the test's folder written as a Windows program would: a drive
// and backslashes.
std::string windows_form(const std::string& path) {
  std::string name = "C:" + path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

class PageMetafiles : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(dir_.file("OUT"));
    settings().draw_mode = kRoutePageFiles;
    std::snprintf(settings().base_name, sizeof settings().base_name, "INV");
    settings().page_digits = 3;
  }
  void TearDown() override {
    zqfwr066_clsemf(&ctx_, ditbl_, &dev_, 1);
    formengine::release_page_metafiles(&dev_);
    DrawingDeviceTest::TearDown();
  }
  void use(uint8_t kind, const std::string& path) {
    settings().metafile_kind = kind;
    std::snprintf(settings().metafile_path, sizeof settings().metafile_path, "%s", path.c_str());
  }
  // The name of the page after `counter` pages, "" when it is refused.
  std::string name_of(uint32_t counter) {
    ditbl_->page_counter = counter;
    char name[formengine::kMetafileName + 1] = {};
    ctx_.primary.code = 0;
    if (zqfwr067_emfname(&ctx_, ditbl_, &dev_, name) == 0) {
      EXPECT_EQ(ctx_.primary.code, kBadName);
      return "";
    }
    return name;
  }
  // Records a page: a filled box and a word, in twips.
  static void draw_page(void* dc) {
    uint32_t error = 0;
    ExApi_SetMapMode(dc, kTwipsMapping, &error);
    void* brush = ExApi_CreateSolidBrush(0x0000FF, &error);
    void* old = ExApi_SelectObject(dc, brush, &error);
    ExApi_Rectangle(dc, 1440, -1440, 4320, -2880, &error);
    ExApi_SelectObject(dc, old, &error);
    ExApi_DeleteObject(brush, &error);
    ExApi_ExtTextOut(dc, 1440, -4320, 0, nullptr, "PAGE", 4, nullptr, &error);
  }
  // A page recorded through the device's page metafile after `counter`
  // pages; false when it cannot be created.
  bool record_page(uint32_t counter) {
    ditbl_->page_counter = counter;
    void* dc = zqfwr064_opnemf(&ctx_, ditbl_, &dev_);
    if (dc == nullptr) return false;
    EXPECT_EQ(dev_.draw_dc, dc);
    EXPECT_NE(dev_.dev_flags & formengine::kDevPageMetafile, 0u);
    draw_page(dc);
    EXPECT_EQ(zqfwr066_clsemf(&ctx_, ditbl_, &dev_, 2), 1);
    EXPECT_EQ(dev_.dev_flags & formengine::kDevPageMetafile, 0u);
    return true;
  }
};

TEST_F(PageMetafiles, NamesOfTheKinds) {
  char cwd[1040];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string out = dir_.file("OUT");
  const std::string here = cwd;
  struct Case {
    uint8_t kind;
    std::string path;
    uint32_t counter;
    uint8_t digits;
    std::string name;  // "" refused
  } cases[] = {
      // The folder rule, with or without the closing backslash.
      {2, windows_form(out), 0, 3, out + "/INV001.EMF"},
      {5, windows_form(out) + "\\", 0, 3, out + "/INV001.EMF"},
      {2, out, 41, 3, out + "/INV042.EMF"},
      // A path that is no folder takes the number and ".EMF".
      {2, windows_form(out) + "\\P", 0, 3, out + "/P001.EMF"},
      // The current folder.
      {2, "", 0, 3, here + "/INV001.EMF"},
      {3, "", 7, 3, here + "/INV.EMF"},
      {6, windows_form(out), 7, 3, out + "/INV.EMF"},
      // Page numbers cut to their last digits.
      {2, out, 999, 3, out + "/INV000.EMF"},
      {2, out, 1233, 4, out + "/INV1234.EMF"},
      {2, out, 1233, 5, out + "/INV01234.EMF"},
      // One file for every page.
      {1, windows_form(out) + "\\ALL.EMF", 0, 3, out + "/ALL.EMF"},
      {4, windows_form(out) + "\\ALL.EMF", 9, 3, out + "/ALL.EMF"},
      // Refused: relative paths, no name, too long.
      {1, "ALL.EMF", 0, 3, ""},
      {1, "", 0, 3, ""},
      {2, "OUT\\P", 0, 3, ""},
      {3, "OUT", 0, 3, ""},
      {0, out, 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.path.substr(0, 80) + " " + std::to_string(c.counter));
    use(c.kind, c.path);
    settings().page_digits = c.digits;
    EXPECT_EQ(name_of(c.counter), c.name);
  }
  // The numbered and base-name kinds need a base name.
  settings().base_name[0] = '\0';
  for (uint8_t kind : {2, 3}) {
    use(kind, "");
    EXPECT_EQ(name_of(0), "") << int{kind};
  }
  use(3, windows_form(out));
  EXPECT_EQ(name_of(0), "");
}

// Page 1001 with three digits would be named like page 1: the page fails
// and page 1's file stays as it was. A kind-"M" job rewrites its one file.
TEST_F(PageMetafiles, ACutPageNumberNeverReplacesAnEarlierPage) {
  use(2, windows_form(dir_.file("OUT")));
  ASSERT_TRUE(record_page(0));
  const std::string first = dir_.file("OUT/INV001.EMF");
  const auto size = fs::file_size(first);
  const auto written = fs::last_write_time(first);
  ASSERT_TRUE(record_page(1));
  EXPECT_FALSE(record_page(1000));
  EXPECT_EQ(ctx_.primary.code, kBadName);
  EXPECT_EQ(dev_.draw_dc, nullptr);
  EXPECT_EQ(dev_.dev_flags & formengine::kDevPageMetafile, 0u);
  EXPECT_EQ(fs::file_size(first), size);
  EXPECT_EQ(fs::last_write_time(first), written);
  EXPECT_FALSE(record_page(1001));  // page 1002 would replace page 2

  use(3, windows_form(dir_.file("OUT")));
  EXPECT_TRUE(record_page(0));
  EXPECT_TRUE(record_page(1));
  EXPECT_TRUE(fs::exists(dir_.file("OUT/INV.EMF")));
}

TEST_F(PageMetafiles, ReplayedPageEqualsThePageDrawnDirectly) {
  use(2, dir_.file("OUT"));
  ASSERT_TRUE(record_page(0));
  std::string reason;
  std::unique_ptr<platform::gdi::Metafile> recorded(platform::gdi::load_metafile(dir_.file("OUT/INV001.EMF"), &reason));
  ASSERT_NE(recorded, nullptr) << reason;
  // The frame of a page without a form: the printer's page.
  uint32_t error = 0;
  // (the recording keeps the frame to the reference's pixels).
  EXPECT_NEAR(recorded->frame_width(), ExApi_GetDeviceCaps(dev_.printer_dc, 4, &error) * 100, 5);
  EXPECT_NEAR(recorded->frame_height(), ExApi_GetDeviceCaps(dev_.printer_dc, 6, &error) * 100, 5);
  const int32_t width = recorded->width(), height = recorded->height();
  ASSERT_GT(width, 4000);
  auto* replayed = platform::gdi::DeviceContext::create_image(width, height, 600, 600);
  auto* direct = platform::gdi::DeviceContext::create_image(width, height, 600, 600);
  ASSERT_TRUE(recorded->play(replayed, {0, 0, width, height}));
  draw_page(direct);
  int32_t w1 = 0, h1 = 0, s1 = 0, w2 = 0, h2 = 0, s2 = 0;
  const uint8_t* a = replayed->image_rows(&w1, &h1, &s1);
  const uint8_t* b = direct->image_rows(&w2, &h2, &s2);
  ASSERT_TRUE(a != nullptr && b != nullptr && s1 == s2 && h1 == h2);
  size_t differing = 0;
  for (size_t i = 0; i < static_cast<size_t>(s1) * h1; ++i) differing += a[i] != b[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_NE(direct->pixel({610, 610}), direct->pixel({10, 10}));  // the box was drawn
  platform::gdi::DeviceContext::destroy(replayed);
  platform::gdi::DeviceContext::destroy(direct);
}

// A form gives the frame of kinds "F", "R", "M"; "FP", "RP", "MP" keep the
// printer's page.
TEST_F(PageMetafiles, TheFrameOfTheKinds) {
  session_->pages.form.paper_width = 7200 * 5;    // 5 x 7 inches
  session_->pages.form.paper_length = 7200 * 7;
  uint32_t error = 0;
  const int32_t page_width = ExApi_GetDeviceCaps(dev_.printer_dc, 4, &error) * 100;
  for (auto [kind, width, height] : {std::tuple{2, 12700, 17780}, std::tuple{5, page_width, 0}}) {
    use(static_cast<uint8_t>(kind), dir_.file("OUT"));
    ASSERT_TRUE(record_page(static_cast<uint32_t>(kind)));
    std::unique_ptr<platform::gdi::Metafile> m(
        platform::gdi::load_metafile(dir_.file("OUT/INV00" + std::to_string(kind + 1) + ".EMF")));
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->frame_width(), width, 5) << kind;
    if (height != 0) {
      EXPECT_NEAR(m->frame_height(), height, 5);
    }
  }
}

TEST_F(PageMetafiles, TemporaryMetafilesGoneAfterTheJob) {
  const std::string work = dir_.file("work");
  fs::create_directories(work);
  testing_support::ScopedEnv folder("ZELDTMP", (work + "/").c_str());
  settings().draw_mode = kRouteMerge;
  ASSERT_TRUE(record_page(0));
  ASSERT_TRUE(record_page(1));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(work)) {
    EXPECT_EQ(entry.path().filename().string().substr(0, 3), "EMF");
    ++files;
  }
  EXPECT_EQ(files, 2u);
  formengine::release_page_metafiles(&dev_);
  EXPECT_TRUE(fs::is_empty(work));
  // A work folder that cannot take the file: "21", nothing left open.
  testing_support::ScopedEnv missing("ZELDTMP", dir_.file("none/").c_str());
  EXPECT_FALSE(record_page(2));
  EXPECT_EQ(ctx_.primary.code, 0x02B63231u);
  EXPECT_EQ(dev_.dev_flags & formengine::kDevPageMetafile, 0u);
}

}  // namespace
}  // namespace engine_testing
