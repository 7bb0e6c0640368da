// User-defined characters drawn from their bitmap files through the
// device's vector-data routines, recorded around the PDF device.
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/glyph_images.h"
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

// The vector-data calls that reach the device, the others passed on.
class RecordingFamily : public formengine::DeviceFamily {
 public:
  // Keeps a plain pointer without taking ownership, so the wrapped family must outlive the
  // recorder.
  explicit RecordingFamily(formengine::DeviceFamily* inner) : inner_(inner) {}
  // Notes a call before passing it on with its arguments unchanged; the result is the inner
  // family's, so recording does not alter what is drawn.
  int32_t run(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, formengine::DeviceRoutine routine,
              const formengine::DeviceArgs& args) override {
    using R = formengine::DeviceRoutine;
    // A null name is kept as an empty string, since a std::string must not be built from null.
    if (routine == R::zqfmd_stmvdget) read.push_back(args.name != nullptr ? args.name : "");
    if (routine == R::zqfmd_stmvdwrt) {
      // The data is untyped and is read as a GlyphImageDraw for this routine only; its values are
      // copied, so the record does not depend on the caller's struct.
      const auto* draw = static_cast<const formengine::GlyphImageDraw*>(args.data);
      drawn.push_back({draw->letter, draw->left, draw->top, draw->right, draw->bottom});
    }
    if (routine == R::zqfmd_stmvddel) ++released;
    return inner_->run(ctx, ditbl, work, routine, args);
  }
  formengine::DeviceFamily* inner() const { return inner_; }
  struct Drawn {
    char letter;
    int32_t left, top, right, bottom;
  };
  std::vector<std::string> read;
  std::vector<Drawn> drawn;
  int released = 0;

 private:
  formengine::DeviceFamily* inner_;
};

class GlyphImages : public LayoutSession {
 protected:
  void SetUp() override {
    LayoutSession::SetUp();
    formengine::DeviceState& device = ditbl()->device;
    // Wrapped only after the base SetUp has opened the PDF, so calls made while opening are not
    // recorded.
    recorder_ = std::make_unique<RecordingFamily>(device.stream_family);
    device.stream_family = recorder_.get();
    std::strcpy(device.glyph_folder, dir_.path().c_str());
    // 0xF040 has an image, upright and turned.
    device.glyph_normal[0xF040 / 8] |= 0x80 >> (0xF040 % 8);
    // One bit per code, highest bit first: 0xF040 / 8 is byte 7688, and the remainder 0 gives the
    // mask 0x80.
    device.glyph_vertical[0xF040 / 8] |= 0x80 >> (0xF040 % 8);
    uint32_t length = 0;
    // Both files get the same bytes, so only the name that was read tells the upright image from
    // the turned one.
    const uint8_t* image = formengine::button_image(1, 0, &length);
    for (const char* name : {"F040.BMP", "VF040.BMP"})
      std::ofstream(dir_.file(name), std::ios::binary).write(reinterpret_cast<const char*>(image), length);
  }
  void TearDown() override {
    // The device must let go of the recorder before the fixture frees it, and the base teardown
    // then runs on the original family.
    ditbl()->device.stream_family = recorder_->inner();
    LayoutSession::TearDown();
  }
  std::unique_ptr<RecordingFamily> recorder_;
};

TEST_F(GlyphImages, UserDefinedCharactersAreDrawnFromTheirFiles) {
  const std::string text = kKan + "\xF0\x40" + kJi;
  struct Case {
    const char* name;
    int32_t rotation;       // of the full-width characters
    uint8_t turns;          // of the field
    const char* file;       // null: nothing drawn
  };
  const Case cases[] = {
      {"upright", 0, 0, "F040.BMP"},
      {"full-width characters turned by 90 degrees", 90, 0, "VF040.BMP"},
      {"a turned field draws no image", 0, 1, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // The recordings grow across the cases, so each case is measured against the counts before it.
    const size_t before = recorder_->drawn.size();
    const size_t texts = calls().size();
    CharField f = field(7200, 7200 + 2400 * static_cast<int32_t>(i), 21000);
    f.kanji_rotation = c.rotation;
    f.rotation = c.turns;
    ASSERT_EQ(lay_out(f, text), 0) << status();
    const auto written = calls();
    ASSERT_EQ(written.size() - texts, 2u) << "the characters on both sides of the image";
    // Two advances of 1050, the first kanji's and the image's, make 2100 units or 21 points.
    if (c.turns == 0) {
      EXPECT_NEAR(written.back().x - written[texts].x, 21, 0.001) << "past the image";
    }
    // Leaves here because the last entry of `drawn` would belong to an earlier case.
    if (c.file == nullptr) {
      EXPECT_EQ(recorder_->drawn.size(), before);
      continue;
    }
    ASSERT_EQ(recorder_->drawn.size(), before + 1);
    EXPECT_EQ(recorder_->read.back(), dir_.file(c.file));
    const RecordingFamily::Drawn& d = recorder_->drawn.back();
    EXPECT_EQ(d.letter, 'A');
    // The image starts one full-width pitch into the field, at 8250.
    EXPECT_EQ(d.left, 7200 + 1050);
    EXPECT_EQ(d.right - d.left, 1050);
    EXPECT_EQ(d.bottom - d.top, 1050);
    // Both counts are running totals: every image drawn so far has been released, 1 after the
    // first case and 2 after the second.
    EXPECT_EQ(recorder_->released, static_cast<int>(recorder_->drawn.size()));
  }
}

}  // namespace
