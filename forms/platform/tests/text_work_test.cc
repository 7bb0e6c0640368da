// The text work area through the exported entries: the methods chosen per
// platform and API code, colour and alignment reaching a recording device
// only when they change, drawing with expanded advances, per character on
// 95/98/Me and from an aligned copy, and string widths by each method.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "forms/platform/tests/text_recording.h"
#include "forms/platform/widths/text_widths.h"
#include "platform/gdi/device_context.h"
#include "testing/scoped_env.h"

namespace {

using platform::gdi::RecordType;
using printplatform::TextMethods;
using printplatform::TextWorkState;
using platform_testing::Context;
using platform_testing::count_of;
using platform_testing::open_context;
using platform_testing::RecordingDc;
using platform_testing::spaced_texts;
using testing_support::ScopedEnv;

// Values for COBPLAT_OS_VERSION. The 9x: prefix stands for the 95/98/Me line, a bare number for
// NT.
constexpr const char* kNt4 = "4.0";
constexpr const char* kNt3 = "3.51";
constexpr const char* kWindows98 = "9x:4.10";
constexpr const char* kWindows95Build950 = "9x:4.0.950";

// Opens a context and starts its text work area as if on the given version. The variable is
// restored on return, so the version has to be taken by then. In these tests API code 0 goes with
// UTF-16 text and 1 with ANSI bytes.
Context started_context(const char* version, uint8_t api_code) {
  ScopedEnv os("COBPLAT_OS_VERSION", version);
  Context context = open_context();
  ExZqModSetAPICode(context.get(), api_code);
  uint32_t error = 99;
  EXPECT_EQ(ExApi_StartWin32Api(context.get(), &error), 1);
  return context;
}

// The text entries' own view of UTF-16 text: its bytes.
std::string utf16_bytes(std::u16string_view text) {
  // The entries count bytes, so three units such as AあC make a length of 6.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// An image context with a 16-pixel font of the face selected.
class FontDc {
 public:
  // The context keeps the font it had before in before_, because the destructor has to put it back
  // before the new font can be deleted.
  explicit FontDc(const char* face) {
    dc_ = platform::gdi::DeviceContext::create_image(200, 50);
    LogFontA description{};
    description.height = -16;
    std::strncpy(description.face_name, face, sizeof description.face_name - 1);
    uint32_t error = 0;
    font_ = ExApi_CreateFontIndirect(&description, &error);
    before_ = ExApi_SelectObject(dc_, font_, &error);
  }
  ~FontDc() {
    uint32_t error = 0;
    ExApi_SelectObject(dc_, before_, &error);
    ExApi_DeleteObject(font_, &error);
    platform::gdi::DeviceContext::destroy(dc_);
  }
  void* dc() const { return dc_; }
  // Whether any pixel of the box is not white.
  bool inked(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    // The right and bottom edges are left out. The box must lie within the 200 by 50 image.
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        if (dc_->pixel({x, y}) != platform::gdi::rgb(255, 255, 255)) return true;
    return false;
  }

 private:
  platform::gdi::DeviceContext* dc_;
  void* font_;
  void* before_;
};

// The width methods are numbered 1 for GetCharWidth, 2 for GetCharWidth32, 3 for
// GetCharacterPlacement and 4 for GetTextExtentExPoint, as MethodNamesBySelector below shows by
// name. Windows 95 build 950 differs from 98 in one value: its default method under API code 1 is
// 1 instead of 4.
TEST(TextMethods, ChosenByApiCodeAndPlatform) {
  struct Case {
    const char* version;
    uint8_t api_code;
    // default, selector 2, selector 1 methods; GetCharWidth, GetCharWidth32 usable; output mode;
    // bytes single, double; layouts single, double; bytes per unit
    uint8_t expected[11];
  } cases[] = {
      {kWindows95Build950, 0, {1, 1, 1, 1, 0, 1, 2, 2, 1, 1, 2}}, {kWindows98, 0, {1, 1, 1, 1, 0, 1, 2, 2, 1, 1, 2}},
      {kNt3, 0, {2, 4, 2, 0, 1, 2, 2, 2, 1, 1, 2}},               {kNt4, 0, {3, 3, 2, 0, 1, 2, 2, 2, 1, 1, 2}},
      {"6.1", 0, {3, 3, 2, 0, 1, 2, 2, 2, 1, 1, 2}},              {kWindows95Build950, 1, {1, 4, 1, 1, 0, 2, 1, 2, 1, 2, 1}},
      {kWindows98, 1, {4, 4, 1, 1, 0, 2, 1, 2, 1, 2, 1}},         {kNt3, 1, {2, 4, 2, 0, 1, 2, 1, 2, 1, 2, 1}},
      {kNt4, 1, {3, 3, 2, 0, 1, 2, 1, 2, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    Context context = started_context(c.version, c.api_code);
    const TextWorkState& state = context->text_work;
    const TextMethods& m = state.methods;
    // Must keep the order of expected, since the two are compared byte by byte. For NT 4.0 with
    // API code 1 that reads: methods 3, 3 and 2, GetCharWidth32 alone usable, output mode 2, one
    // and two bytes per character, layouts 1 and 2, one byte per unit.
    const uint8_t chosen[11] = {m.default_width_method,
                                m.selector2_width_method,
                                m.selector1_width_method,
                                static_cast<uint8_t>(state.char_width_usable),
                                static_cast<uint8_t>(state.char_width32_usable),
                                m.output_mode,
                                m.single_char_bytes,
                                m.double_char_bytes,
                                m.single_advance_layout,
                                m.double_advance_layout,
                                m.unit_bytes};
    EXPECT_EQ(std::memcmp(chosen, c.expected, 11), 0) << c.version << " API code " << int(c.api_code);
  }
}

TEST(TextWorkArea, ColourAndAlignmentReachTheDeviceOnlyWhenTheyChange) {
  Context context = started_context(kNt4, 0);
  RecordingDc recording;
  uint32_t error = 0;
  const uint32_t first = ExApi_SetTextColorEx(context.get(), recording.dc(), 0x0000FF, &error);
  // The repeated colour is answered from the work area with the result of the first call.
  EXPECT_EQ(ExApi_SetTextColorEx(context.get(), recording.dc(), 0x0000FF, &error), first);
  ExApi_SetTextColorEx(context.get(), recording.dc(), 0x00FF00, &error);
  ExApi_SetTextAlignEx(context.get(), recording.dc(), 8, &error);
  ExApi_SetTextAlignEx(context.get(), recording.dc(), 8, &error);
  // The reset forgets the last colour and alignment, so the same values go to the device once
  // more.
  ExApi_ResetWin32Api(context.get());
  ExApi_SetTextColorEx(context.get(), recording.dc(), 0x00FF00, &error);
  ExApi_SetTextAlignEx(context.get(), recording.dc(), 8, &error);
  ExApi_EndWin32Api(context.get());
  ExApi_SetTextAlignEx(context.get(), recording.dc(), 8, &error);  // without a work area, every time
  ExApi_SetTextAlignEx(context.get(), recording.dc(), 8, &error);
  // Taken once into a variable, because reading the records ends the recording.
  const auto records = recording.records();
  // The first colour, the changed one, and that one again after the reset. The repeat in between
  // is not sent.
  EXPECT_EQ(count_of(records, RecordType::kTextColor), 3u);
  // One before the reset, one after it and two without a work area.
  EXPECT_EQ(count_of(records, RecordType::kTextAlign), 4u);
}

TEST(TextWorkArea, AFailedColourIsRememberedUntilTheReset) {
  Context context = started_context(kNt4, 0);
  uint32_t error = 0;
  // A null device context makes the call fail. The work area keeps the colour and the failing
  // result all the same.
  const uint32_t failed = ExApi_SetTextColorEx(context.get(), nullptr, 0x123456, &error);
  EXPECT_NE(error, 0u);
  // A marker that would be overwritten if the device were called again.
  error = 1234;
  EXPECT_EQ(ExApi_SetTextColorEx(context.get(), nullptr, 0x123456, &error), failed);
  EXPECT_EQ(error, 1234u);  // no call, no error written
  ExApi_ResetWin32Api(context.get());
  ExApi_SetTextColorEx(context.get(), nullptr, 0x123456, &error);
  // After the reset the device is asked again and fails again, which replaces the marker.
  EXPECT_NE(error, 1234u);
}

TEST(TextWorkArea, MetricSlotsZeroToFifteen) {
  Context context = open_context();
  TextMetricA metric{};
  metric.height = 21;
  // The slots belong to the work area, so before the start a metric can be neither stored nor
  // read.
  EXPECT_EQ(ExApi_SetTextMetricEx(context.get(), &metric, 0), 0);  // no work area yet
  EXPECT_EQ(ExApi_GetTextMetricEx(context.get(), 0), nullptr);
  uint32_t error = 0;
  ASSERT_EQ(ExApi_StartWin32Api(context.get(), &error), 1);
  TextWorkArea* area = context->text_work.work;
  // A second start succeeds without replacing the area. A new one would lose the stored metrics
  // and leave pointers into the old one dangling.
  EXPECT_EQ(ExApi_StartWin32Api(context.get(), &error), 1);  // an open area stays
  EXPECT_EQ(context->text_work.work, area);
  // The lowest and the highest valid slot.
  for (int32_t slot : {0, 15}) {
    EXPECT_EQ(ExApi_SetTextMetricEx(context.get(), &metric, slot), 1);
    ASSERT_NE(ExApi_GetTextMetricEx(context.get(), slot), nullptr);
    EXPECT_EQ(ExApi_GetTextMetricEx(context.get(), slot)->height, 21);
  }
  // One below the range, one above it and one far outside: storing gives 0 and reading gives null.
  for (int32_t slot : {-1, 16, 1000}) {
    EXPECT_EQ(ExApi_SetTextMetricEx(context.get(), &metric, slot), 0) << slot;
    EXPECT_EQ(ExApi_GetTextMetricEx(context.get(), slot), nullptr) << slot;
  }
}

TEST(TextOutput, AnsiDoubleByteAdvancesAreExpandedIntoPairs) {
  ScopedEnv japanese("COBPLAT_ANSI_CODEPAGE", "932");
  Context context = started_context(kNt4, 1);
  RecordingDc recording;
  const char text[] = "\x82\xa0\x82\xa2";  // two kana in Shift JIS
  // One advance for each character, while the text has two bytes for each.
  const int32_t advances[] = {10, 12};
  uint32_t error = 0;
  // The 1 before the error pointer goes with double-byte text. The ANSI calls in these tests that
  // pass single-byte text use 2.
  EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), recording.dc(), 5, 0, 0, nullptr, text, 4, advances, 1, &error), 1);
  int32_t expanded[4];
  // The expanded array lies in the second scratch buffer: the lead byte carries the whole advance
  // and the trail byte 0, so 10, 12 becomes 10, 0, 12, 0.
  std::memcpy(expanded, context->text_buffers[1], sizeof expanded);
  EXPECT_EQ(std::vector<int32_t>(expanded, expanded + 4), (std::vector<int32_t>{10, 0, 12, 0}));
  const auto drawn = spaced_texts(recording.records());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"あい");
  // The recording holds UTF-16, one unit for each kana, so the zero of each trail byte is gone
  // again.
  EXPECT_EQ(drawn[0].advances, (std::vector<int32_t>{10, 12}));
}

TEST(TextOutput, Windows98DrawsEachUtf16CharacterAtTheSummedAdvances) {
  Context context = started_context(kWindows98, 0);
  const std::string text = utf16_bytes(u"AあC");
  const int32_t advances[] = {7, 16, 9};
  {
    RecordingDc recording;
    uint32_t error = 0;
    EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), recording.dc(), 100, 0, 0, nullptr, text.data(), 6, advances, 2,
                                 &error),
              1);
    const auto drawn = spaced_texts(recording.records());
    ASSERT_EQ(drawn.size(), 3u);
    // Each start is the one before plus its advance: 100, 100 + 7 = 107, 107 + 16 = 123. The last
    // advance, 9, appears in its record but moves nothing.
    const int32_t xs[] = {100, 107, 123};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(drawn[i].x, xs[i]);
      EXPECT_EQ(drawn[i].text, std::u16string(1, u"AあC"[i]));
      EXPECT_EQ(drawn[i].advances, std::vector<int32_t>{advances[i]});
    }
  }
  RecordingDc recording;
  uint32_t error = 0;
  // With no advances there is nothing to sum, and the string goes out in one call.
  EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), recording.dc(), 100, 0, 0, nullptr, text.data(), 6, nullptr, 2, &error),
            1);
  const auto drawn = spaced_texts(recording.records());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"AあC");
}

TEST(TextOutput, AFailedCharacterFailsTheCallButTheOthersAreDrawn) {
  ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  Context context = started_context(kWindows98, 0);
  const std::string text = utf16_bytes(u"ABC");
  const int32_t advances[] = {7, 8, 9};
  RecordingDc recording;
  uint32_t error = 0;
  {
    // Makes one call fail with error 5, which hits the first character. The calls after it go
    // through.
    ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ExtTextOutW=1/5");
    EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), recording.dc(), 0, 0, 0, nullptr, text.data(), 6, advances, 2,
                                 &error),
              0);
  }
  // The error of the failed character survives the successful calls that follow it.
  EXPECT_EQ(error, 5u);
  const auto drawn = spaced_texts(recording.records());
  ASSERT_EQ(drawn.size(), 2u);
  // A is missing but its advance still counts: B starts at 7 and C at 7 + 8 = 15.
  EXPECT_EQ(drawn[0].x, 7);
  EXPECT_EQ(drawn[1].x, 15);
}

// Noncharacters (a national item's HIGH-VALUES are U+FFFF) are drawn as
// the replacement character, the characters around them as they are: across
// the line and down it in a vertical-writing face.
TEST(TextOutput, NoncharactersAreDrawnWithTheTextAroundThem) {
  ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  Context context = started_context(kNt4, 0);
  const std::u16string across = {u'I', 0xFFFF, 0xFDD0, 0xFFFE, u'I'};
  // Four advances of 30 put the last letter at x = 120, where its ink is looked for below.
  const int32_t advances[] = {30, 30, 30, 30, 10};
  FontDc font("DejaVu Sans");
  uint32_t error = 99;
  // The temporary string lives until the call has returned, so the pointer into it stays valid
  // that long.
  EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), font.dc(), 0, 0, 0, nullptr, utf16_bytes(across).data(), 10, advances,
                               2, &error),
            1);
  EXPECT_EQ(error, 0u);
  EXPECT_TRUE(font.inked(0, 0, 10, 50));
  EXPECT_TRUE(font.inked(120, 0, 130, 50));

  FontDc vertical("@IPAGothic");
  const std::u16string down = {0x65E5, 0xFFFF};
  const int32_t steps[] = {16, 16};
  // Set back so that the 0 checked below must come from the second call.
  error = 99;
  EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), vertical.dc(), 0, 0, 0, nullptr, utf16_bytes(down).data(), 4, steps, 2,
                               &error),
            1);
  EXPECT_EQ(error, 0u);
  // The first character fills the first step of 16 rows down the line.
  EXPECT_TRUE(vertical.inked(0, 0, 20, 16));
}

// UTF-16 at an odd address is drawn and measured from the aligned copy.
TEST(TextOutput, Utf16AtAnOddAddressIsUsedFromAnAlignedCopy) {
  Context context = started_context(kNt4, 0);
  const std::string text = utf16_bytes(u"Wiあ");
  // One byte in front moves the text to an odd address, provided the string's own storage starts
  // at an even one.
  std::string odd_place = "." + text;
  const char* odd = odd_place.data() + 1;
  // Checks that the address really is odd. Otherwise the test would pass without the copy being
  // used.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(odd) & 1, 1u);
  FontDc font("DejaVu Sans");
  // On NT 4.0 selectors 0 and 2 lead to GetCharacterPlacement and selector 1 to GetCharWidth32, so
  // both methods are tried on the odd text.
  for (int32_t selector : {0, 1, 2}) {
    int32_t even_widths[3] = {}, odd_widths[3] = {};
    uint32_t error = 0;
    ASSERT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), text.data(), 6, even_widths, 2, selector, nullptr,
                                      &error),
              1);
    ASSERT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), odd, 6, odd_widths, 2, selector, nullptr, &error),
              1);
    EXPECT_EQ(std::vector<int32_t>(odd_widths, odd_widths + 3), std::vector<int32_t>(even_widths, even_widths + 3))
        << "selector " << selector;
    // Equal arrays could also be two arrays of zeros. W being wider than i shows that real widths
    // were measured.
    EXPECT_GT(even_widths[0], even_widths[1]);
  }
  RecordingDc recording;
  uint32_t error = 0;
  EXPECT_EQ(ExApi_ExtTextOutEx(context.get(), recording.dc(), 0, 0, 0, nullptr, odd, 6, nullptr, 2, &error), 1);
  const auto drawn = spaced_texts(recording.records());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"Wiあ");
}

TEST(StringWidths, MethodNamesBySelector) {
  struct Case {
    const char* version;
    uint8_t api_code;
    const char* names[3];  // selector 0, 1, 2
  } cases[] = {
      {kNt4, 0, {"GetCharacterPlacement()", "GetCharWidth32()", "GetCharacterPlacement()"}},
      {kNt3, 0, {"GetCharWidth32()", "GetCharWidth32()", "GetTextExtentExPoint()"}},
      {kWindows98, 0, {"GetCharWidth()", "GetCharWidth()", "GetCharWidth()"}},
      {kWindows98, 1, {"GetTextExtentExPoint()", "GetCharWidth()", "GetTextExtentExPoint()"}},
  };
  FontDc font("DejaVu Sans");
  for (const Case& c : cases) {
    Context context = started_context(c.version, c.api_code);
    for (int32_t selector = 0; selector < 3; ++selector) {
      int32_t widths[2] = {};
      const char* name = nullptr;
      uint32_t error = 0;
      // Two units of UTF-16 or two ANSI bytes, so both API codes give two widths. The kind passed
      // below is 1 for the UTF-16 text and 2 for the single-byte text.
      const std::string text = c.api_code == 0 ? utf16_bytes(u"AB") : std::string("AB");
      EXPECT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), text.data(), static_cast<uint32_t>(text.size()),
                                        widths, 1 + (c.api_code != 0), selector, &name, &error),
                1);
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.names[selector]) << c.version << " API " << int(c.api_code) << " selector " << selector;
      // The second width shows that the method went through the whole string.
      EXPECT_GT(widths[1], 0);
    }
  }
}

// Every method gives the same widths, one per character; the extents
// method takes differences of running extents.
TEST(StringWidths, EveryMethodGivesOneWidthPerCharacter) {
  ScopedEnv japanese("COBPLAT_ANSI_CODEPAGE", "932");
  FontDc font("IPAGothic");
  struct Case {
    const char* version;
    uint8_t api_code;
    int32_t selector;
    int32_t kind;
    std::string text;
  } cases[] = {
      {kNt3, 0, 1, 1, utf16_bytes(u"AあW")},           // GetCharWidth32
      {kNt3, 0, 2, 1, utf16_bytes(u"AあW")},           // extents
      {kNt4, 0, 0, 1, utf16_bytes(u"AあW")},           // placement
      {kWindows98, 0, 0, 1, utf16_bytes(u"AあW")},     // GetCharWidth
      {kNt3, 1, 2, 1, "\x82\xa0\x82\xa2\x82\xa0"},     // extents over double-byte characters
      {kNt4, 1, 0, 1, "\x82\xa0\x82\xa2\x82\xa0"},     // placement over double-byte characters
      {kNt4, 1, 1, 1, "\x82\xa0\x82\xa2\x82\xa0"},     // GetCharWidth32 of the double-byte codes
  };
  for (const Case& c : cases) {
    Context context = started_context(c.version, c.api_code);
    // Four slots for three characters: the last must keep its -1, even where the text has six
    // bytes.
    int32_t widths[4] = {-1, -1, -1, -1};
    uint32_t error = 0;
    const char* name = nullptr;
    EXPECT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), c.text.data(), static_cast<uint32_t>(c.text.size()),
                                      widths, c.kind, c.selector, &name, &error),
              1)
        << name;
    const bool ansi = c.api_code != 0;
    // In this 16-pixel face a Latin letter is 8 wide and a kana 16. The running extents of AあW are
    // 8, 24 and 32, and their differences give 8, 16, 8 again.
    const std::vector<int32_t> expected = ansi ? std::vector<int32_t>{16, 16, 16, -1} : std::vector<int32_t>{8, 16, 8, -1};
    EXPECT_EQ(std::vector<int32_t>(widths, widths + 4), expected) << c.version << " " << name;
  }
}

TEST(StringWidths, ASurrogatePairIsOneCharacterALoneHighSurrogateAUnit) {
  FontDc font("IPAGothic");
  Context context = started_context(kNt4, 0);
  // The character beyond U+FFFF takes two units, so the text has four units, or 8 bytes, but three
  // widths.
  const std::string paired = utf16_bytes(u"A\U00020BB7B");
  // The two bytes are the unit 0xD842 in little-endian order, a high surrogate with nothing after
  // it.
  const std::string lone = utf16_bytes(u"A") + std::string("\x42\xd8", 2);
  int32_t widths[4] = {-1, -1, -1, -1};
  uint32_t error = 0;
  EXPECT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), paired.data(), 8, widths, 1, 1, nullptr, &error), 1);
  EXPECT_EQ(widths[0], 8);
  // Just not zero, as the width depends on the glyph the face gives for this character.
  EXPECT_GT(widths[1], 0);
  EXPECT_EQ(widths[2], 8);
  // A width for each half of the pair would have filled this slot.
  EXPECT_EQ(widths[3], -1);
  int32_t lone_widths[3] = {-1, -1, -1};
  // The lone surrogate gets a width of its own, so two units give two widths and the third slot
  // stays untouched.
  EXPECT_EQ(ExApi_GetCharWidthOfStr(context.get(), font.dc(), lone.data(), 4, lone_widths, 1, 1, nullptr, &error), 1);
  EXPECT_EQ(lone_widths[0], 8);
  EXPECT_GT(lone_widths[1], 0);
  EXPECT_EQ(lone_widths[2], -1);
}

TEST(StringWidths, TheSingleByteTableAnswersAnsiSingleBytesWithoutTheDevice) {
  FontDc font("DejaVu Sans");
  for (uint8_t api_code : {1, 0}) {
    Context context = started_context(kNt4, api_code);
    // Runs before the faults below are set, since the table is filled from the device. It becomes
    // valid for the ANSI code alone.
    ExApi_SetDefAnkCharWidth(context.get(), font.dc());
    EXPECT_EQ(context->text_work.work->single_widths_valid, api_code != 0 ? 1u : 0u);
    // The injected failures are tried again, here without a wait.
    ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
    ScopedEnv fault("COBPLAT_FAULT",
                    "exapi:ExApi_GetCharWidth32,exapi:ExApi_GetCharWidth32W,exapi:ExApi_GetCharacterPlacement,"
                    "exapi:ExApi_GetCharacterPlacementW");
    int32_t widths[2] = {};
    const char* name = nullptr;
    uint32_t error = 0;
    const std::string text = api_code != 0 ? std::string("Wi") : utf16_bytes(u"Wi");
    const int32_t result = ExApi_GetCharWidthOfStr(context.get(), font.dc(), text.data(),
                                                   static_cast<uint32_t>(text.size()), widths, 2, 0, &name, &error);
    if (api_code != 0) {
      EXPECT_EQ(result, 1);
      // The table reports itself under this name instead of a device method.
      EXPECT_STREQ(name, "Default");
      // The cast keeps the index between 0 and 255 where char is signed.
      EXPECT_EQ(widths[0], context->text_work.work->single_widths[static_cast<uint8_t>('W')]);
      EXPECT_GT(widths[0], widths[1]);
    } else {
      EXPECT_EQ(result, 0);  // the device is asked, and fails
      // The name of the method is given even when the method fails.
      EXPECT_STREQ(name, "GetCharacterPlacement()");
    }
  }
}

// Strings and arrays past the 65,536-byte scratch buffers fail with error
// 122 and write nothing past them.
TEST(TextBuffers, TooLongStringsFail) {
  FontDc font("DejaVu Sans");
  Context utf16 = started_context(kNt4, 0);
  // Three bytes over the limit: one is skipped to reach an odd address and 65538 are passed, two
  // more than the buffer holds.
  std::string long_text(65536 + 3, 'A');
  std::vector<int32_t> widths(65536, 0);
  uint32_t error = 0;
  // The odd address calls for an aligned copy, and 65538 bytes do not fit in the 65536 of the
  // scratch buffer.
  EXPECT_EQ(ExApi_GetCharWidthOfStr(utf16.get(), font.dc(), long_text.data() + 1, 65538, widths.data(), 1, 0,
                                    nullptr, &error),
            0);
  EXPECT_EQ(error, 122u);
  error = 0;
  // Drawing needs the same copy and meets the same limit.
  EXPECT_EQ(ExApi_ExtTextOutEx(utf16.get(), font.dc(), 0, 0, 0, nullptr, long_text.data() + 1, 65538, nullptr, 1,
                               &error),
            0);
  EXPECT_EQ(error, 122u);
  Context ansi = started_context(kNt3, 1);
  error = 0;
  // Selector 2 on NT 3.51 measures by running extents, one 4-byte value per byte of text: 16386 *
  // 4 = 65544, just over the buffer. The text alone would fit.
  EXPECT_EQ(ExApi_GetCharWidthOfStr(ansi.get(), font.dc(), long_text.data(), 16386, widths.data(), 1, 2,
                                    nullptr, &error),
            0);
  EXPECT_EQ(error, 122u);
  error = 0;
  // Here it is the expanded advances that do not fit, again 16386 values of 4 bytes.
  EXPECT_EQ(ExApi_ExtTextOutEx(ansi.get(), font.dc(), 0, 0, 0, nullptr, long_text.data(), 16386, widths.data(), 1,
                               &error),
            0);
  EXPECT_EQ(error, 122u);
}

}  // namespace
