// Line writes of a PDF session opened for them: lines in the command
// stream format placed by their carriage controls, read back with
// pdftotext; the refusals and the result fields of the control record.
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/devices/tests/recording_device.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/records/line_write.h"
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using formengine::put_counted_record;
using formengine::put_value_record;

constexpr int32_t kPitch = 1200;     // the session's line pitch (6 lines an inch)
constexpr int32_t kA4Height = 84188;

class LineWrites : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    set_open_u32(4, formengine::kOptionPageControl);
    open_job("PRTLPI 6\n");
  }
  // A line: the text at the column (1/7200 inch), the 16-bit length first.
  static std::string line(const std::string& text, int32_t column = 1440) {
    std::vector<uint8_t> stream;
    if (!text.empty()) {
      put_value_record(stream, 17, column);
      put_counted_record(stream, 99, text.data(), static_cast<uint32_t>(text.size()));
    }
    const uint16_t length = static_cast<uint16_t>(stream.size());
    std::string data(reinterpret_cast<const char*>(&length), 2);
    return data + std::string(stream.begin(), stream.end());
  }
  int32_t lwrite(const char* control, const std::string& data, uint32_t record_length = 0) {
    set_padded(0, "  ", 2);
    set_padded(18, control, 4);
    const uint32_t length = record_length != 0 ? record_length : static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    record_ = data;
    return ZelpLWriteLib(handle_, &ctl_, record_.data());
  }
};

TEST_F(LineWrites, CarriageControlsPlaceTheLines) {
  struct Step { const char* control; const char* text; int page; int32_t top; };
  // Line tops on their pages; "A080" from the top of page 3 passes the
  // page's end by 96,000 - 84,188 dots and prints that far down page 4.
  const Step steps[] = {
      {"P005", "L5", 1, 4 * kPitch},     {"A000", "SAME", 1, 4 * kPitch}, {"A002", "A2", 1, 6 * kPitch},
      {"B001", "B1", 1, 6 * kPitch},     {"A001", "", 0, 0},              {"A000", "EMPTY", 1, 8 * kPitch},
      {"P003", "P3", 2, 2 * kPitch},     {"BPAG", "BP", 2, 2 * kPitch},   {"A000", "TOP", 3, 0},
      {"A080", "FAR", 4, 80 * kPitch - kA4Height}, {"APAG", "AP", 5, 0}};
  int32_t column = 1440;
  for (const Step& s : steps) {
    ASSERT_EQ(lwrite(s.control, line(s.text, column)), 0) << s.control << " " << status();
    column += 2880;
    if (column > 40000) column = 1440;
  }
  // The result fields of the last: line 1 of page 5, the line position 0.
  EXPECT_EQ(u16(82), 1);
  EXPECT_EQ(u16(96), 5);
  EXPECT_EQ(u32(192), 5u);
  EXPECT_EQ(u32(196), 0u);
  finish();
  EXPECT_EQ(pages(), 5);
  const std::vector<Word> all = words();
  const Word* first = word(all, "L5");
  ASSERT_NE(first, nullptr);
  const double below = units_y(*first) - 4 * kPitch;
  for (const Step& s : steps) {
    if (*s.text == '\0') continue;
    const Word* w = word(all, s.text);
    ASSERT_NE(w, nullptr) << s.text;
    EXPECT_EQ(w->page, s.page) << s.text;
    EXPECT_NEAR(units_y(*w) - s.top, below, 2) << s.text;
  }
}

TEST_F(LineWrites, RefusedControlsAndLines) {
  struct Case { const char* control; std::string data; uint32_t record_length; const char* status; uint16_t detail; };
  const Case cases[] = {
      {"P000", line("X"), 0, "26", 0x3061},        // no line 0
      {"P071", line("X"), 0, "26", 0x3061},        // below the page's end
      {"X001", line("X"), 0, "26", 0x3062},
      {"CA01", line("X"), 0, "26", 0x3063},        // channels belong to the SIA device
      {"A0X1", line("X"), 0, "26", 0x3064},
      {"A001", line("LONG"), 9, "09", 0x3080},     // more than the record holds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lwrite(c.control, c.data, c.record_length), -1) << c.control;
    EXPECT_EQ(status(), c.status) << c.control;
    EXPECT_EQ(detail(), c.detail) << c.control;
  }
  // A bad stream record inside the line is the stream writer's to refuse.
  std::string cut = line("TEXT");
  cut.resize(cut.size() - 2);
  const uint16_t shorter = static_cast<uint16_t>(cut.size() - 2);
  std::memcpy(cut.data(), &shorter, 2);
  EXPECT_EQ(lwrite("A001", cut), -1);
  EXPECT_EQ(status(), "09");
  ASSERT_EQ(lwrite("A001", line("OK")), 0) << status();
}

TEST_F(LineWrites, BlocksAndPartitionsRefuseLineWrites) {
  form("G", plain_form());
  ASSERT_EQ(write("  ", "@ALLIM", "G"), 0) << status();
  session()->block = 2;
  EXPECT_EQ(lwrite("A001", line("X")), -1);
  EXPECT_EQ(status(), "6A");
  session()->block = 0;
  auto* constants = static_cast<formengine::form_model::PMedConst*>(session()->current_form);
  ASSERT_NE(constants, nullptr);
  constants->form_kind |= 0x80;
  EXPECT_EQ(lwrite("A001", line("X")), -1);
  EXPECT_EQ(status(), "6A");
  constants->form_kind &= 0x7F;
  EXPECT_EQ(lwrite("A001", line("X")), 0) << status();
}

TEST_F(LineWrites, GuardLinesAreNotPrinted) {
  // Lines of 1,200: the first two lines and the last 2,400 dots of the page
  // are the guard.
  session()->records.top_guard = 1;
  ASSERT_EQ(lwrite("P001", line("TOPLINE")), 0) << status();
  EXPECT_EQ(u16(82), 3) << "moved to the first line below the guard";
  ASSERT_EQ(lwrite("P070", line("BOTTOM")), 0) << status();
  EXPECT_EQ(u16(96), 2) << "a line within the guard of the page's end starts a page";
  EXPECT_EQ(u16(82), 3);
  finish();
  const std::vector<Word> all = words();
  const Word* top = word(all, "TOPLINE");
  const Word* bottom = word(all, "BOTTOM");
  ASSERT_TRUE(top != nullptr && bottom != nullptr);
  EXPECT_EQ(bottom->page, 2);
  EXPECT_NEAR(top->y_min, bottom->y_min, 0.01);
}

// The form's ruled lines still waiting when a page starts are drawn by the
// line write that starts it, before its line.
TEST_F(LineWrites, PendingRuledLinesAreDrawn) {
  form("G", plain_form());
  ASSERT_EQ(write("  ", "@ALLIM", "G"), 0) << status();
  formengine::form_model::PMACSTBL* medium = session()->records.medium;
  ASSERT_NE(medium, nullptr);
  formengine::form_model::PMedFigure rule{};
  rule.head.kind = formengine::form_model::kFigureLine;
  const int32_t at[4] = {30000, 1000, 30000, 20000};  // line, column, line, column
  std::memcpy(rule.drawing.coordinates, at, sizeof at);
  rule.drawing.line_width = 0x80000000u | 60;
  medium->figures = &rule;
  medium->figure_count = 1;
  session()->pages.form.has_ruled_lines = 1;
  session()->adv_mode |= formengine::kAdvRuledLinesPending;
  ASSERT_EQ(lwrite("A001", line("RULED")), 0) << status();
  EXPECT_EQ(session()->adv_mode & formengine::kAdvRuledLinesPending, 0);
  medium->figures = nullptr;
  medium->figure_count = 0;
  finish();
  const engine_testing::Raster r = engine_testing::render_page(output(), dir_.file("page"));
  ASSERT_GT(r.width, 0);
  auto pixels = [](int32_t units) { return engine_testing::px((units + 1417) / 100.0); };
  // 0.6 points at 600 dots per inch: 5 pixels across the line, and
  // nothing else down the column below the line's text.
  EXPECT_NEAR(r.dark_in_column(pixels(10000), pixels(4000), r.height), 5, 1);
}

// The SIA stream printer's rules, on a session told it is one (its device
// calls recorded): channels, "P" only once its text area (the current
// medium name) holds text, and no new page for a line above.
TEST_F(LineWrites, SiaStreamPrinterControls) {
  formengine::Zelct* s = session();
  // Notes the SIA work flags as the device is called for the line.
  struct FlagsSeen : engine_testing::RecordingDevice {
    int32_t run(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, formengine::DeviceRoutine routine,
                const formengine::DeviceArgs& args) override {
      flags.push_back(session->work.work_flags);
      return RecordingDevice::run(ctx, ditbl, work, routine, args);
    }
    formengine::Zelct* session = nullptr;
    std::vector<uint8_t> flags;
  } recorder;
  recorder.session = s;
  formengine::DeviceFamily* family = s->ditbl->device.stream_family;
  s->ditbl->device.stream_family = &recorder;
  s->prinf->device_type = formengine::kTypeSia;
  struct Case { const char* control; bool text; const char* status; uint16_t detail; };
  const Case cases[] = {
      {"P005", false, "26", 0x3061},  // "P" while the text area is blank
      {"CA00", true, "26", 0x3063},   // channel 0
      {"CAX1", true, "26", 0x3064},
      {"CA01", true, "00", 0},
      {"CB12", true, "00", 0},
      {"P005", true, "00", 0},
      {"P002", true, "62", 0x00B0},   // above the line: no new page on this device
  };
  for (const Case& c : cases) {
    std::memset(s->current_medium, 0, sizeof s->current_medium);
    if (c.text) std::memcpy(s->current_medium, "SIAFORM", 7);
    EXPECT_EQ(lwrite(c.control, line("X")), std::string(c.status) == "00" ? 0 : -1) << c.control;
    EXPECT_EQ(status(), c.status) << c.control;
    if (c.detail != 0) {
      EXPECT_EQ(detail(), c.detail) << c.control;
    }
    if (std::string(c.status) == "00") {
      EXPECT_EQ(u16(82), 0) << "the SIA device reports no position";
    }
  }
  // The text of the line reaches the device while bits 0 and 2 are set;
  // bit 0 goes when the line is through, bit 2 stays.
  bool in_line = false;
  for (size_t i = 0; i < recorder.calls.size(); ++i)
    if (recorder.calls[i].routine == "zqfchr300_write") in_line = in_line || recorder.flags[i] == 0x05;
  EXPECT_TRUE(in_line);
  EXPECT_EQ(s->work.work_flags, formengine::kWorkLineWritten);
  std::memset(s->current_medium, 0, sizeof s->current_medium);
  s->prinf->device_type = formengine::kTypePdf;
  s->ditbl->device.stream_family = family;
}

using LineWritesNotOpened = RecordsSession;

TEST_F(LineWritesNotOpened, SessionWithoutPageControlRefusesLineWrites) {
  open_job();
  const uint16_t none = 0;
  record_.assign(reinterpret_cast<const char*>(&none), 2);
  EXPECT_EQ(ZelpLWriteLib(handle_, &ctl_, record_.data()), -1);
  EXPECT_EQ(status(), "90");
  EXPECT_EQ(detail(), 0x3063);
}

}  // namespace
}  // namespace records_testing
