// A Windows printer device made by hand for the character tests: the
// drawing fixture's device with the run buffers, a field of characters
// built from a text, and a recording context that keeps what is drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "forms/platform/tests/text_recording.h"

namespace engine_testing {

class CharOutputTest : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    buffers_ = std::make_unique<formengine::CharBuffers>();
    dev_.char_buffers = buffers_.get();
    dev_.current_plane = 1;
    settings().draw_mode = 1;
    for (formengine::CharAttrSet* a : {&dev_.ank_attr, &dev_.kanji_attr}) *a = {};
    dev_.ank_attr.size = dev_.kanji_attr.size = 100;
    std::snprintf(ank_face_, sizeof ank_face_, "%s", "IPAGothic");
    std::snprintf(kanji_face_, sizeof kanji_face_, "%s", "IPAMincho");
  }
  // Draws into a recording instead of the printer page.
  void record() {
    recording_ = std::make_unique<platform_testing::RecordingDc>();
    zqfwr_ReleaseFont(&dev_, &fonts_);
    dev_.draw_dc = recording_->dc();
  }
  // What was drawn; the device goes back to the printer page.
  std::vector<platform_testing::Record> records() {
    zqfwr_ReleaseFont(&dev_, &fonts_);
    dev_.draw_dc = dc_;
    return recording_->records();
  }
  void TearDown() override {
    zqfwr_ReleaseFont(&dev_, &fonts_);
    dev_.draw_dc = dc_;
    recording_.reset();
    DrawingDeviceTest::TearDown();
  }
  // A field of Shift JIS text: bytes of 0x81 to 0x9F and 0xE0 to 0xFC lead
  // double-byte characters; `pitch` is every character's.
  formengine::ZqCharRun& field(const std::string& sjis, int32_t pitch = 0) {
    entries_.clear();
    for (size_t i = 0; i < sjis.size();) {
      formengine::ZqCharEntry e{};
      const auto lead = static_cast<uint8_t>(sjis[i]);
      const bool wide = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
      e.length = wide ? 2 : 1;
      std::memcpy(e.code, sjis.data() + i, e.length);
      e.kind = wide ? formengine::kRunDoubleByte : formengine::kRunSingleByte;
      e.pitch = pitch;
      entries_.push_back(e);
      i += e.length;
    }
    return set_entries();
  }
  formengine::ZqCharRun& set_entries() {
    run_ = {};
    run_.entries = entries_.data();
    run_.total = run_.count = static_cast<int32_t>(entries_.size());
    for (const auto& e : entries_) (e.kind == formengine::kRunSingleByte ? run_.ank_count : run_.jpn_count) += 1;
    return run_;
  }
  formengine::ZqCharEntry plane_char(uint8_t plane, uint8_t a, uint8_t b) {
    formengine::ZqCharEntry e{};
    e.code[0] = 0xFF;
    e.code[1] = plane;
    e.code[2] = a;
    e.code[3] = b;
    e.length = 4;
    e.kind = formengine::kRunDoubleByte;
    return e;
  }
  std::string status() const {
    char text[8];
    std::snprintf(text, sizeof text, "%c%c", char(ctx_.primary.code >> 8), char(ctx_.primary.code));
    return text;
  }
  uint16_t detail() const { return formengine::detail_of(ctx_.primary.code); }

  std::unique_ptr<formengine::CharBuffers> buffers_;
  std::unique_ptr<platform_testing::RecordingDc> recording_;
  std::vector<formengine::ZqCharEntry> entries_;
  formengine::ZqCharRun run_{};
};

}  // namespace engine_testing
