// Font and text members on images of the drawing layer: fonts made from
// their records and read back, what text drawing paints, widths and extents
// in logical units (ANSI text in Shift-JIS), the fonts a device offers and
// the device contexts of windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"
#include "testing/scoped_env.h"

namespace {

using platform::gdi::DeviceContext;
using printplatform::GcpResultsA;
using printplatform::LogPen;
using platform::gdi::Extent;
using platform::gdi::rgb;
using TextExtentEx = int32_t (*)(void*, const char*, int32_t, int32_t, int32_t*, int32_t*, Extent*, uint32_t*);
using CharWidthW = int32_t (*)(void*, uint32_t, uint32_t, int32_t*, uint32_t*);

// The record starts zeroed and strncpy stops one byte short of the field, so the face name keeps
// its terminating NUL even when cut. A negative height asks for the character height without
// internal leading.
LogFontA font_record(const char* face, int32_t height, int32_t weight = 400) {
  LogFontA font{};
  font.height = height;
  font.weight = weight;
  strncpy(font.face_name, face, sizeof font.face_name - 1);
  return font;
}

// Each test starts with a white 200 by 40 image that has a 20-unit DejaVu Sans selected. The
// fixture owns the image and the fonts in fonts_, so a test that replaces image_ must destroy the
// old one itself and leave the new one to TearDown.
class TextMembers : public testing::Test {
 protected:
  void SetUp() override { select("DejaVu Sans", -20); }
  // The order matters: the font found at the start goes back into the context first, so that no
  // font is deleted while selected, and the image goes last.
  void TearDown() override {
    ExApi_SelectObject(image_, previous_, &error_);
    for (void* font : fonts_) ExApi_DeleteObject(font, &error_);
    DeviceContext::destroy(image_);
  }
  // Makes a font, selects it and leaves its deletion to TearDown. The ASSERT leaves this helper
  // alone, so a test goes on after a failure here.
  void select(const char* face, int32_t height) {
    const LogFontA record = font_record(face, height);
    void* font = ExApi_CreateFontIndirect(&record, &error_);
    ASSERT_NE(font, nullptr);
    fonts_.push_back(font);
    void* before = ExApi_SelectObject(image_, font, &error_);
    // Kept from the first selection alone. A later one returns a font of fonts_, which TearDown
    // must not put back just before deleting it.
    if (previous_ == nullptr) previous_ = before;
  }
  // Asks for a range of one code, so a single width is written. The code may be a double-byte one
  // such as 0x82A0, and a result of -1 means nothing was written.
  int32_t width_of(uint32_t code) {
    int32_t width = -1;
    EXPECT_EQ(ExApi_GetCharWidth(image_, code, code, &width, &error_), 1);
    return width;
  }
  // Whether any pixel of the columns [left, right) is not white.
  bool inked(int32_t left, int32_t right) const {
    // The 40 rows are the height of the fixture's image. The caller keeps the columns within its
    // width.
    for (int32_t x = left; x < right; ++x) {
      for (int32_t y = 0; y < 40; ++y) {
        if (image_->pixel({x, y}) != rgb(255, 255, 255)) return true;
      }
    }
    return false;
  }
  // Declared before image_, so the code page is set before the image is created and restored after
  // everything else is gone.
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  DeviceContext* image_ = DeviceContext::create_image(200, 40);
  std::vector<void*> fonts_;
  void* previous_ = nullptr;
  // Starts at a value no test expects, so a later 0 shows that the member wrote it.
  uint32_t error_ = 99;
};

TEST_F(TextMembers, FontRecordsGoAndComeBack) {
  LogFontA record = font_record("IPAGothic", -24, 700);
  record.italic = 1;
  record.char_set = 128;
  void* font = ExApi_CreateFontIndirect(&record, &error_);
  ASSERT_NE(font, nullptr);
  fonts_.push_back(font);
  // A null buffer asks for the size of the record and copies nothing.
  EXPECT_EQ(ExApi_GetObject(font, 0, nullptr, &error_), static_cast<int32_t>(sizeof(LogFontA)));
  LogFontA back{};
  EXPECT_EQ(ExApi_GetObject(font, sizeof back, &back, &error_), static_cast<int32_t>(sizeof back));
  // Comparing all the bytes works because font_record zeroes the record, including what follows
  // the face name.
  EXPECT_EQ(memcmp(&back, &record, sizeof back), 0);

  // A Japanese face goes through UTF-8 and back to Shift-JIS whole.
  const LogFontA mincho = font_record("\x82\x6C\x82\x72 \x96\xBE\x92\xA9", -12);  // "ＭＳ 明朝"
  void* japanese = ExApi_CreateFontIndirect(&mincho, &error_);
  fonts_.push_back(japanese);
  ExApi_SelectObject(image_, japanese, &error_);
  char face[32];
  // The name takes nine bytes, four double-byte characters and a space, and the count includes the
  // NUL.
  EXPECT_EQ(ExApi_GetTextFace(image_, sizeof face, face, &error_), 10);
  EXPECT_STREQ(face, mincho.face_name);
  // Without a buffer the call still gives the length a full copy needs.
  EXPECT_EQ(ExApi_GetTextFace(image_, 0, nullptr, &error_), 10);
  // A short buffer keeps whole characters: "Ｍ" and not half of "Ｓ".
  EXPECT_EQ(ExApi_GetTextFace(image_, 4, face, &error_), 3);
  // Four bytes leave three beside the NUL. The first character takes two and the second would need
  // two more, so two bytes and the NUL are stored and 3 is returned.
  EXPECT_STREQ(face, "\x82\x6C");

  void* pen = ExApi_CreatePen(0, 3, rgb(1, 2, 3), &error_);
  LogPen pen_record{};
  EXPECT_EQ(ExApi_GetObject(pen, sizeof pen_record, &pen_record, &error_), 16);
  EXPECT_EQ(pen_record.width.x, 3);
  EXPECT_EQ(pen_record.color, rgb(1, 2, 3));
  ExApi_DeleteObject(pen, &error_);
  void* region = ExApi_CreateRectRgn(0, 0, 2, 2, &error_);
  // A region has no record to read back, so the call gives 0 with error 6 although the handle
  // itself is valid.
  EXPECT_EQ(ExApi_GetObject(region, 16, &pen_record, &error_), 0);
  EXPECT_EQ(error_, 6u);
  ExApi_DeleteObject(region, &error_);
}

TEST_F(TextMembers, MetricsTellFixedFromProportionalFaces) {
  TextMetricA metric{};
  ASSERT_EQ(ExApi_GetTextMetrics(image_, &metric, &error_), 1);
  EXPECT_EQ(error_, 0u);
  // The cell height includes the internal leading. Taking that off must leave the 20 of the
  // requested height -20.
  EXPECT_EQ(metric.height, metric.ascent + metric.descent);
  EXPECT_EQ(metric.height - metric.internal_leading, 20);  // the character height asked for
  EXPECT_EQ(metric.pitch_and_family & 1, 1);                 // variable pitch
  EXPECT_NE(width_of('i'), width_of('W'));

  select("DejaVu Sans Mono", -20);
  ASSERT_EQ(ExApi_GetTextMetrics(image_, &metric, &error_), 1);
  // The bit reads the other way round from its Win32 name, TMPF_FIXED_PITCH: set means variable
  // pitch and clear means fixed.
  EXPECT_EQ(metric.pitch_and_family & 1, 0);
  // One width for each code from 0x20 to 0x7E, both ends included: 0x7E - 0x20 + 1 = 95.
  std::vector<int32_t> widths(95);
  ASSERT_EQ(ExApi_GetCharWidth32(image_, 0x20, 0x7E, widths.data(), &error_), 1);
  for (int32_t width : widths) EXPECT_EQ(width, metric.average_char_width);
}

TEST_F(TextMembers, WidthsAndExtentsOfShiftJisText) {
  // These two members are looked up by name and cast to the aliases above. Nothing checks the
  // cast, so an alias must match the member's parameters exactly.
  auto extent_ex = reinterpret_cast<TextExtentEx>(ExZqProbeInternalMember("ExApi_GetTextExtentExPoint"));
  auto char_width_w = reinterpret_cast<CharWidthW>(ExZqProbeInternalMember("ExApi_GetCharWidthW"));
  ASSERT_NE(extent_ex, nullptr);
  ASSERT_NE(char_width_w, nullptr);
  select("IPAGothic", -20);
  const char text[] = "A\x82\xA0i";  // "Aあi"
  int32_t fit = -1;
  // One running extent per byte of the text, not per character: four bytes for three characters.
  int32_t dx[4] = {};
  Extent size{};
  ASSERT_EQ(extent_ex(image_, text, 4, 1000, &fit, dx, &size, &error_), 1);
  int32_t hiragana = 0;
  // The wide entry takes the UTF-16 code 0x3042, which is the same character as 0x82A0 in
  // Shift-JIS.
  ASSERT_EQ(char_width_w(image_, 0x3042, 0x3042, &hiragana, &error_), 1);
  EXPECT_EQ(width_of(0x82A0), hiragana);  // the double-byte code is the character
  const int32_t a = width_of('A');
  EXPECT_EQ(dx[0], a);
  // With widths of 10 for A and i and 20 for the kana, the running extents would be 10, 30, 30,
  // 40.
  EXPECT_EQ(dx[1], a + hiragana);  // both bytes of a character end where it does
  EXPECT_EQ(dx[2], a + hiragana);
  EXPECT_EQ(dx[3], a + hiragana + width_of('i'));
  EXPECT_EQ(size.cx, dx[3]);
  EXPECT_EQ(fit, 4);
  // The limit is one unit short of the end of the kana, so A alone fits. The fit counts bytes, and
  // null is accepted for the extents and the size.
  ASSERT_EQ(extent_ex(image_, text, 4, a + hiragana - 1, &fit, nullptr, nullptr, &error_), 1);
  EXPECT_EQ(fit, 1);

  // Logical units: twice as many pixels a unit, the same font height in
  // units, the same widths in units (to a unit of rounding).
  const int32_t plain = width_of('W');
  // The mode comes first because Win32 ignores window and viewport extents in the fixed mapping
  // modes. One unit to two pixels then makes the 20-unit font 40 pixels high.
  ExApi_SetMapMode(image_, 8, &error_);
  ExApi_SetWindowExtEx(image_, 1, 1, nullptr, &error_);
  ExApi_SetViewportExtEx(image_, 2, 2, nullptr, &error_);
  EXPECT_NEAR(width_of('W'), plain, 1);
  TextMetricA metric{};
  ASSERT_EQ(ExApi_GetTextMetrics(image_, &metric, &error_), 1);
  EXPECT_EQ(metric.height - metric.internal_leading, 20);

  GcpResultsA placement{};
  int32_t caret[4] = {};
  int32_t widths[4] = {};
  // The caller owns both arrays, and glyph_count tells the member how many entries they hold, here
  // one per byte of the text.
  placement.caret_pos = caret;
  placement.dx = widths;
  placement.glyph_count = 4;
  const uint32_t both = ExApi_GetCharacterPlacement(image_, text, 4, 0, &placement, 0, &error_);
  // The result packs two sizes in one word, with the height in the upper 16 bits.
  EXPECT_EQ(both >> 16, static_cast<uint32_t>(metric.height));
  // A caret position is the sum of the advances before it, so the last byte's caret leaves out its
  // own advance.
  EXPECT_EQ(caret[3], widths[0] + widths[1] + widths[2]);
}

TEST_F(TextMembers, TextDrawsWhereAdvancesPutIt) {
  ExApi_SetBkMode(image_, 1, &error_);  // transparent
  // The first advance moves the second letter to x = 100. The last advance places nothing, as no
  // letter follows it.
  const int32_t spread[] = {100, 10};
  ASSERT_EQ(ExApi_ExtTextOut(image_, 0, 0, 0, nullptr, "II", 2, spread, &error_), 1);
  EXPECT_EQ(error_, 0u);
  EXPECT_TRUE(inked(0, 20));
  EXPECT_FALSE(inked(20, 100));
  EXPECT_TRUE(inked(100, 120));

  // An opaque rectangle in the background colour, the text clipped to it.
  DeviceContext::destroy(image_);
  // A fresh white image keeps the ink of the first half out of the checks below, and TearDown
  // destroys this one instead.
  image_ = DeviceContext::create_image(200, 40);
  ExApi_SelectObject(image_, fonts_.back(), &error_);
  ExApi_SetBkColor(image_, rgb(0, 0, 255), &error_);
  const platform::gdi::Rect box{0, 0, 30, 40};
  // The text starts at x = 20 and four letters run well past the box's right edge at 30, so
  // without clipping there would be ink beyond it.
  ASSERT_EQ(ExApi_ExtTextOut(image_, 20, 0, 2 | 4, &box, "WWWW", 4, nullptr, &error_), 1);
  // This pixel lies left of the text, so its colour comes from the filled rectangle.
  EXPECT_EQ(image_->pixel({1, 1}), rgb(0, 0, 255));
  EXPECT_FALSE(inked(30, 200));
  EXPECT_EQ(ExApi_ExtTextOut(image_, 0, 0, 2, nullptr, "W", 1, nullptr, &error_), 0);
  EXPECT_EQ(error_, 87u);  // an opaque rectangle needs its rectangle
}

// In a vertical-writing face the alignment counts down the line: text
// aligned right ends at the point's y.
TEST_F(TextMembers, RightAlignedVerticalTextEndsAtThePoint) {
  DeviceContext::destroy(image_);
  // A tall image, since the line runs downwards. The fixture's inked() looks at 40 rows and cannot
  // serve here, hence the lambda below.
  image_ = DeviceContext::create_image(40, 200);
  select("@IPAGothic", -20);
  ExApi_SetBkMode(image_, 1, &error_);
  ExApi_SetTextAlign(image_, 2, &error_);  // TA_RIGHT
  const int32_t spread[] = {10, 10, 10, 10};  // a double-byte character advances by both bytes'
  // Each character advances 10 + 10 = 20 and the two together 40. Ending at y = 100, the line
  // starts at 60, with one character in rows 60 to 79 and the other in rows 80 to 99.
  ASSERT_EQ(ExApi_ExtTextOut(image_, 0, 100, 0, nullptr, "\x88\x9F\x88\x9F", 4, spread, &error_), 1);
  auto inked_rows = [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < 40; ++x)
        if (image_->pixel({x, y}) != rgb(255, 255, 255)) return true;
    return false;
  };
  EXPECT_FALSE(inked_rows(0, 60));
  EXPECT_TRUE(inked_rows(60, 80));
  EXPECT_TRUE(inked_rows(80, 100));
  EXPECT_FALSE(inked_rows(100, 200));
}

// Enumeration procedure that collects face names in the vector whose address travels in the
// parameter. It answers 1 for the first two faces and 0 from the third on, which ends the
// enumeration.
int32_t count_faces(const LogFontA* font, const TextMetricA* metric, uint32_t type, intptr_t parameter) {
  auto* seen = reinterpret_cast<std::vector<std::string>*>(parameter);
  EXPECT_GT(metric->height, 0);
  EXPECT_NE(type & 4, 0u);  // scalable
  seen->push_back(font->face_name);
  return seen->size() < 3 ? 1 : 0;
}

TEST_F(TextMembers, FontsOfTheDevice) {
  std::vector<std::string> seen;
  // The enumeration returns the procedure's last answer, here the 0 given at the third face.
  EXPECT_EQ(ExApi_EnumFontFamilies(image_, nullptr, count_faces, reinterpret_cast<intptr_t>(&seen), &error_), 0);
  EXPECT_EQ(seen.size(), 3u);  // stopped by the procedure's 0
  // The procedure decides by the size of the vector. With the three names left in, the next face
  // would get 0 instead of 1.
  seen.clear();
  EXPECT_EQ(ExApi_EnumFontFamilies(image_, "DejaVu Sans", count_faces, reinterpret_cast<intptr_t>(&seen), &error_),
            1);
  EXPECT_EQ(seen, std::vector<std::string>{"DejaVu Sans"});
  seen.clear();
  // With no matching face the procedure is not called, and the result is still 1.
  EXPECT_EQ(ExApi_EnumFontFamilies(image_, "No Such Face", count_faces, reinterpret_cast<intptr_t>(&seen), &error_),
            1);
  EXPECT_TRUE(seen.empty());
}

TEST(WindowContexts, GivenAndReleasedOnce) {
  uint32_t error = 99;
  void* screen = ExApi_GetDC(nullptr, &error);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ExApi_GetDeviceCaps(screen, 8, &error), 1024);
  // Its address serves as a window handle that belongs to no window.
  int dummy = 0;
  // The refused release leaves the context held, so the release with the right window that follows
  // succeeds.
  EXPECT_EQ(ExApi_ReleaseDC(&dummy, screen, &error), 0);  // not that window's
  EXPECT_EQ(ExApi_ReleaseDC(nullptr, screen, &error), 1);
  EXPECT_EQ(ExApi_ReleaseDC(nullptr, screen, &error), 0);  // released already
  EXPECT_EQ(ExApi_GetDC(&dummy, &error), nullptr);
  EXPECT_EQ(error, 1400u);
}

}  // namespace

namespace {

// Counts the calls that get through to language_tags, so a test can tell attempts stopped before
// the entry from real ones.
int tag_calls = 0;
// Stands in for the caller's shaping library. It fails on a null context, and otherwise echoes the
// script as the one tag, which shows that the parameters and the results passed through.
int32_t language_tags(void* dc, void*, void*, uint32_t script, int32_t most, uint32_t* tags, int32_t* count) {
  ++tag_calls;
  if (dc == nullptr) return static_cast<int32_t>(0x80070057);
  tags[0] = script;
  *count = most > 0 ? 1 : 0;
  return 0;
}

// An entry of the caller's shaping library that keeps the words it was
// called with: each member must hand its parameters on in their order.
std::vector<uintptr_t> words_seen;

template <typename T>
uintptr_t word(T value) {
  // The branch is chosen at compile time because neither cast compiles for the other kind of type.
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else {
    return static_cast<uintptr_t>(value);
  }
}

// Left undefined, so an entry type that does not match the specialization below stops the build.
template <typename Entry>
struct Recorder;
template <typename... Parameters>
struct Recorder<int32_t (*)(Parameters...)> {
  // A static function, so its address has exactly the entry's type. Each call replaces words_seen,
  // one word per parameter in order.
  static int32_t entry(Parameters... parameters) {
    words_seen = {word(parameters)...};
    return 0;
  }
};

// A distinct value for parameter n: a pointer never followed, or a number.
template <typename T>
T nth(uintptr_t n) {
  // Gives 0x1003 for n = 3. No two positions share a value, so swapped, dropped or repeated
  // parameters change the recorded words.
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(0x1000 + n);
  } else {
    return static_cast<T>(0x1000 + n);
  }
}

// The words a call should record: one_to(2) is 0x1001, 0x1002, the same values as nth gives.
std::vector<uintptr_t> one_to(uintptr_t count) {
  std::vector<uintptr_t> words;
  for (uintptr_t n = 1; n <= count; ++n) words.push_back(0x1000 + n);
  return words;
}

TEST(ShapingMembers, EntriesGetTheParametersInTheirOrder) {
  uint32_t error = 99;
  // The entry and the error pointer come last and are not handed on, so the entry sees the eight
  // parameters before them.
  EXPECT_EQ(ExApi_ScriptItemizeOpenType(nth<const char16_t*>(1), nth<int32_t>(2), nth<int32_t>(3),
                                        nth<const void*>(4), nth<const void*>(5), nth<void*>(6), nth<uint32_t*>(7),
                                        nth<int32_t*>(8), Recorder<ScriptItemizeEntry>::entry, &error),
            0);
  EXPECT_EQ(words_seen, one_to(8));
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_ScriptShapeOpenType(nth<void*>(1), nth<void*>(2), nth<void*>(3), nth<uint32_t>(4), nth<uint32_t>(5),
                                      nth<int32_t*>(6), nth<void**>(7), nth<int32_t>(8), nth<const char16_t*>(9),
                                      nth<int32_t>(10), nth<int32_t>(11), nth<uint16_t*>(12), nth<void*>(13),
                                      nth<uint16_t*>(14), nth<void*>(15), nth<int32_t*>(16),
                                      Recorder<ScriptShapeEntry>::entry, &error),
            0);
  // The counts differ from one call to the next, so words left from the previous member could not
  // pass for this one's.
  EXPECT_EQ(words_seen, one_to(16));
  EXPECT_EQ(ExApi_ScriptPlaceOpenType(nth<void*>(1), nth<void*>(2), nth<void*>(3), nth<uint32_t>(4), nth<uint32_t>(5),
                                      nth<int32_t*>(6), nth<void**>(7), nth<int32_t>(8), nth<const char16_t*>(9),
                                      nth<uint16_t*>(10), nth<void*>(11), nth<int32_t>(12), nth<const uint16_t*>(13),
                                      nth<const void*>(14), nth<int32_t>(15), nth<int32_t*>(16), nth<void*>(17),
                                      nth<void*>(18), Recorder<ScriptPlaceEntry>::entry, &error),
            0);
  EXPECT_EQ(words_seen, one_to(18));
  EXPECT_EQ(ExApi_ScriptGetFontLanguageTags(nth<void*>(1), nth<void*>(2), nth<void*>(3), nth<uint32_t>(4),
                                            nth<int32_t>(5), nth<uint32_t*>(6), nth<int32_t*>(7),
                                            Recorder<ScriptLanguageTagsEntry>::entry, &error),
            0);
  EXPECT_EQ(words_seen, one_to(7));
}

TEST(ShapingMembers, EntriesOfTheCallerAndGlyphsDrawnHere) {
  // Failed attempts are repeated after a wait. Zero keeps the test from pausing.
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  uint32_t error = 99;
  uint32_t tags[2] = {};
  int32_t count = 0;
  // Its address is merely a context that is not null. The entry above does not look behind it.
  int dc = 0;
  EXPECT_EQ(ExApi_ScriptGetFontLanguageTags(&dc, nullptr, nullptr, 0x6E61706A, 2, tags, &count, language_tags, &error),
            0);
  EXPECT_EQ(tags[0], 0x6E61706Au);
  EXPECT_EQ(count, 1);
  // The successful call above was counted too.
  tag_calls = 0;
  {
    // Two attempts failing for want of memory, then the entry's own answer.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ScriptGetFontLanguageTags=2");
    // The null context makes the entry itself fail, so this code can be told from the injected
    // failures.
    EXPECT_EQ(ExApi_ScriptGetFontLanguageTags(nullptr, nullptr, nullptr, 0, 2, tags, &count, language_tags, &error),
              static_cast<int32_t>(0x80070057));
  }
  EXPECT_EQ(tag_calls, 1);  // its failure without error 8 is returned at once
  // Without an entry the member answers by itself, with the same failure code and error 87.
  EXPECT_EQ(ExApi_ScriptGetFontLanguageTags(&dc, nullptr, nullptr, 0, 2, tags, &count, nullptr, &error),
            static_cast<int32_t>(0x80070057));
  EXPECT_EQ(error, 87u);

  DeviceContext* image = DeviceContext::create_image(60, 40);
  const LogFontA record = font_record("DejaVu Sans", -30);
  void* font = ExApi_CreateFontIndirect(&record, &error);
  void* before = ExApi_SelectObject(image, font, &error);
  const uint16_t glyphs[] = {36, 37};  // glyph numbers of the face, as a shaper gives them
  // Nothing but the position, the glyph numbers and their count is given. The null pointers must
  // not keep the glyphs from being drawn.
  EXPECT_EQ(ExApi_ScriptTextOut(image, nullptr, 2, 2, 0, nullptr, nullptr, nullptr, 0, glyphs, 2, nullptr, nullptr,
                                nullptr, nullptr, &error),
            0);
  EXPECT_EQ(error, 0u);
  bool inked = false;
  for (int32_t x = 0; x < 60 && !inked; ++x) {
    for (int32_t y = 0; y < 40 && !inked; ++y) inked = image->pixel({x, y}) != rgb(255, 255, 255);
  }
  EXPECT_TRUE(inked);
  // The font is deselected before it is deleted.
  ExApi_SelectObject(image, before, &error);
  ExApi_DeleteObject(font, &error);
  DeviceContext::destroy(image);
  // A recording keeps characters, not glyph numbers.
  void* recording = ExApi_CreateMetaFile(nullptr, &error);
  EXPECT_EQ(ExApi_ScriptTextOut(recording, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, glyphs, 2, nullptr, nullptr,
                                nullptr, nullptr, &error),
            -1);
  EXPECT_EQ(error, 120u);
  // Closing ends the recording and gives a metafile, which has to be deleted in its turn.
  ExApi_DeleteMetaFile(ExApi_CloseMetaFile(recording, &error), &error);
}

}  // namespace
