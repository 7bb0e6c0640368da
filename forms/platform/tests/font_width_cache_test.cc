// The font width cache through the exported entries: faces measured from
// the installed fonts once and found again, LRU ranks, replacement when
// full, the faces and jobs it leaves alone, and measured widths compared
// with the advances fontTools reads from the font files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "forms/platform/tests/text_recording.h"
#include "forms/platform/tests/width_test_bits.h"
#include "forms/platform/widths/text_widths.h"
#include "platform/gdi/font_catalog.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace {

using platform_testing::Context;
using platform_testing::open_context;
using width_testing::wide;
using testing_support::ScopedEnv;


uint8_t* entry_bitmap(const Context& context, uint32_t index) {
  return static_cast<uint8_t*>(context->width_cache_base) + index * 8192;
}

// The double-width codes of a face at a 16-pixel em, from the advances and
// the OS/2 average width fontTools reads from the file fc-match names.
struct ExpectedWidths {
  std::string file;
  std::string bits;  // '1' for a double-width code, 65,536 of them
};

ExpectedWidths font_tools_widths(const std::string& face) {
  const std::string script =
      "import subprocess, sys\n"
      "from fontTools.ttLib import TTFont\n"
      "path = subprocess.check_output(['fc-match', '-f', '%{file}', sys.argv[1]]).decode()\n"
      "font = TTFont(path, fontNumber=0)\n"
      "em = font['head'].unitsPerEm\n"
      "pixels = lambda units: int(units * 16 / em + 0.5)\n"
      "average = pixels(font['OS/2'].xAvgCharWidth)\n"
      "cmap, hmtx = font.getBestCmap(), font['hmtx']\n"
      "missing = hmtx[font.getGlyphOrder()[0]][0]\n"
      "advance = lambda code: hmtx[cmap[code]][0] if code in cmap else missing\n"
      "print(path)\n"
      "print(''.join('1' if code >= 32 and pixels(advance(code)) // average > 1 else '0' for code in range(65536)))\n";
  const std::string output =
      testing_support::command_output("/usr/bin/python3 -c \"" + script + "\" '" + face + "' 2>&1");
  const size_t line_end = output.find('\n');
  if (line_end == std::string::npos) return {output, ""};
  return {output.substr(0, line_end), output.substr(line_end + 1, 65536)};
}

Context unicode_context(uint8_t width_mode) {
  Context context = open_context();
  ExZqModSetAPICode(context.get(), 0);
  if (width_mode != 0) ExZqUniCharWidthComCrt(context.get(), nullptr, width_mode);
  return context;
}

TEST(FontWidthCache, MeasuredWidthsAreTheFontFilesAdvances) {
  for (const char* face : {"IPAGothic", "DejaVu Sans Mono"}) {
    const ExpectedWidths expected = font_tools_widths(face);
    ASSERT_EQ(expected.bits.size(), 65536u) << expected.file;
    EXPECT_EQ(std::filesystem::canonical(expected.file),
              std::filesystem::canonical(platform::gdi::font_file_of(face)));
    Context context = unicode_context(2);
    ExAPi_ResetCharWidth(context.get(), face);
    ASSERT_EQ(context->cache_count, 1u) << face;
    EXPECT_STREQ(context->face_names[0], face);
    EXPECT_EQ(context->current_bitmap, entry_bitmap(context, 0));
    uint32_t differing = 0, first = 0, doubles = 0;
    for (uint32_t code = 0; code < 65536; ++code) {
      doubles += expected.bits[code] == '1';
      if (wide(context->current_bitmap, code) == (expected.bits[code] == '1')) continue;
      if (differing++ == 0) first = code;
    }
    EXPECT_EQ(differing, 0u) << face << ": first U+" << std::hex << first;
    EXPECT_EQ(doubles > 10000, std::string(face) == "IPAGothic") << doubles;
  }
}

// Windows 98/Me measures a Shift JIS font over its ranges only; what lies
// between them counts as single width.
TEST(FontWidthCache, Windows98MeasuresAShiftJisFontByRanges) {
  ScopedEnv os("COBPLAT_OS_VERSION", "9x:4.10");
  Context context = unicode_context(2);
  ExAPi_ResetCharWidth(context.get(), "IPAGothic");
  ASSERT_EQ(context->cache_count, 1u);
  EXPECT_TRUE(wide(context->current_bitmap, 0x3042));
  EXPECT_TRUE(wide(context->current_bitmap, 0xA4CF));   // no glyph: the wide missing-glyph symbol
  EXPECT_FALSE(wide(context->current_bitmap, 0xA4D0));  // not measured
  EXPECT_FALSE(wide(context->current_bitmap, 0xD7FF));
  EXPECT_FALSE(wide(context->current_bitmap, 0xFFFF));
}

TEST(FontWidthCache, FacesAreMeasuredOnceAndRankedByUse) {
  Context context = unicode_context(0);
  for (const char* face : {"IPAMincho", "IPAGothic", "Liberation Sans", "IPAMincho"}) {
    ExAPi_ResetCharWidth(context.get(), face);
  }
  ASSERT_EQ(context->cache_count, 3u);
  EXPECT_EQ(context->cache_capacity, 256u);
  EXPECT_STREQ(context->face_names[2], "Liberation Sans");
  EXPECT_EQ(context->lru_ranks[0], 1);  // Mincho
  EXPECT_EQ(context->lru_ranks[2], 2);  // the third face
  EXPECT_EQ(context->lru_ranks[1], 3);  // Gothic
  EXPECT_EQ(context->cache_index, 0);
  EXPECT_EQ(context->current_bitmap, entry_bitmap(context, 0));
  EXPECT_TRUE(wide(entry_bitmap(context, 1), 0x3042));
  EXPECT_FALSE(wide(entry_bitmap(context, 1), 0x0041));
  // Found again without making a font.
  ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_CreateFontIndirect");
  ExAPi_ResetCharWidth(context.get(), "IPAGothic");
  EXPECT_EQ(context->cache_count, 3u);
  EXPECT_EQ(context->current_bitmap, entry_bitmap(context, 1));
  EXPECT_EQ(context->lru_ranks[1], 1);
  EXPECT_EQ(context->lru_ranks[0], 2);
  EXPECT_EQ(context->lru_ranks[2], 3);
}

// A cache built for two faces is full: a new face is measured into the
// entry used longest ago.
class FullCache : public testing::Test {
 protected:
  void SetUp() override {
    context_ = unicode_context(2);
    uint32_t error = 0;
    info_ = static_cast<ZqUniInfo*>(ExZqUniInfoTblCtl(0, nullptr, nullptr, &error));
    for (const char* face : {"IPAMincho", "IPAGothic"}) ExZqUniInfoTblCtl(2, info_, face, &error);
    ASSERT_EQ(ExZqUniCharWidthFntCrt(context_.get(), info_, 2, &error), 0);
    ExZqUniInfoTblDel(info_);
    ExAPi_ResetCharWidth(context_.get(), "IPAGothic");
    ASSERT_EQ(context_->lru_ranks[1], 1);
    ASSERT_EQ(context_->lru_ranks[0], 2);
  }
  Context context_;
  ZqUniInfo* info_ = nullptr;
};

TEST_F(FullCache, ANewFaceTakesTheEntryWithTheHighestRank) {
  ASSERT_TRUE(wide(entry_bitmap(context_, 0), 0x00A7));  // bitmap 2: ambiguous width
  ExAPi_ResetCharWidth(context_.get(), "DejaVu Sans Mono");
  EXPECT_EQ(context_->cache_count, 2u);
  EXPECT_STREQ(context_->face_names[0], "DejaVu Sans Mono");
  EXPECT_EQ(context_->lru_ranks[0], 1);
  EXPECT_EQ(context_->lru_ranks[1], 2);
  EXPECT_EQ(context_->current_bitmap, entry_bitmap(context_, 0));
  EXPECT_FALSE(wide(context_->current_bitmap, 0x00A7));  // measured
}

// An entry whose font cannot be made is given up: no face name stands over
// the bits of the face it replaced.
TEST_F(FullCache, AFontThatCannotBeMadeGivesTheEntryUp) {
  ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_CreateFontIndirect");
  ExAPi_ResetCharWidth(context_.get(), "DejaVu Sans Mono");
  EXPECT_STREQ(context_->face_names[0], "");
  EXPECT_STREQ(context_->face_names[1], "IPAGothic");
  EXPECT_EQ(context_->lru_ranks[0], 2);
  EXPECT_EQ(context_->lru_ranks[1], 1);
  EXPECT_EQ(context_->current_bitmap, context_->default_bitmap);
}

TEST(FontWidthCache, AGivenUpNewEntryIsNotKept) {
  Context context = unicode_context(0);
  ExAPi_ResetCharWidth(context.get(), "IPAGothic");
  ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_CreateFontIndirect");
  ExAPi_ResetCharWidth(context.get(), "IPAMincho");
  EXPECT_EQ(context->cache_count, 1u);
  EXPECT_EQ(context->lru_ranks[0], 1);
  EXPECT_STREQ(context->face_names[1], "");
  EXPECT_EQ(context->current_bitmap, context->default_bitmap);
}

// What stays current when there is nothing to measure.
TEST(FontWidthCache, FacesWithoutAFontAndMultibyteJobs) {
  struct Case {
    uint8_t api_code;
    uint8_t width_mode;
    const char* face;
    bool default_current;  // else the bitmap current before stays
  } cases[] = {
      {0, 0, "", false},     {0, 0, nullptr, false}, {0, 0, "No Such Face", false},
      {0, 2, "", true},      {0, 2, "No Such Face", true}, {1, 0, "IPAMincho", false},
      {1, 2, "IPAMincho", false},
  };
  for (const Case& c : cases) {
    Context context = unicode_context(c.width_mode);
    ExAPi_ResetCharWidth(context.get(), "IPAGothic");
    const uint8_t* before = context->current_bitmap;
    ASSERT_NE(before, context->default_bitmap);
    ExZqModSetAPICode(context.get(), c.api_code);
    ExAPi_ResetCharWidth(context.get(), c.face);
    EXPECT_EQ(context->current_bitmap, c.default_current ? context->default_bitmap : before)
        << int(c.api_code) << " " << int(c.width_mode) << " " << (c.face ? c.face : "(null)");
    if (c.default_current) {  // no face stays selected
      EXPECT_EQ(context->cache_index, static_cast<int16_t>(context->cache_capacity));
      ExZqUniCharWidthUse(context.get(), "IPAGothic", 16);
      EXPECT_EQ(context->current_bitmap, before);
    }
    EXPECT_EQ(context->cache_count, 1u);
  }
}

// With a width mode set, a face is measured on the printer DC given to the
// context: its state saved before and restored after, the font made for the
// face selected there, and the widths the same as the screen's.
TEST(FontWidthCache, AWidthModeMeasuresOnThePrinterDc) {
  using platform::gdi::RecordType;
  Context screen = unicode_context(2);
  ExAPi_ResetCharWidth(screen.get(), "IPAGothic");
  ASSERT_EQ(screen->cache_count, 1u);

  Context context = unicode_context(2);
  platform_testing::RecordingDc printer;
  ExZqUniSetDChpr(context.get(), printer.dc());
  ExAPi_ResetCharWidth(context.get(), "IPAGothic");
  ExZqUniSetDChpr(context.get(), nullptr);
  ASSERT_EQ(context->cache_count, 1u);
  EXPECT_STREQ(context->face_names[0], "IPAGothic");
  EXPECT_EQ(std::memcmp(context->current_bitmap, screen->current_bitmap, 8192), 0);

  const std::vector<platform_testing::Record> records = printer.records();
  std::vector<uint16_t> order;
  for (const auto& record : records) {
    if (record.type == static_cast<uint16_t>(RecordType::kSave) ||
        record.type == static_cast<uint16_t>(RecordType::kRestore) ||
        (record.type == static_cast<uint16_t>(RecordType::kSelectFont) &&
         record.arguments.find("IPAGothic") != std::string::npos))
      order.push_back(record.type);
  }
  EXPECT_EQ(order, (std::vector<uint16_t>{static_cast<uint16_t>(RecordType::kSave),
                                          static_cast<uint16_t>(RecordType::kSelectFont),
                                          static_cast<uint16_t>(RecordType::kRestore)}));
}

// The width lookup, the character classes and the counters read what the
// tables and the cache made current.
TEST(FontWidthCache, TheLookupAndCharacterClassesSeeTheCurrentBitmaps) {
  constexpr uint8_t kUnit = 2, kPair = 12, kUcs2Little = 7;
  Context context = unicode_context(0);
  auto unit_width = [&](char16_t unit) { return ExZqUniGetWidth(context.get(), &unit, kUnit); };
  auto unit_class = [&](char16_t unit) {
    return ExZqStrCharType(context.get(), reinterpret_cast<const char*>(&unit), 0, nullptr, kUcs2Little);
  };
  EXPECT_EQ(unit_width(u'A'), 1);
  EXPECT_EQ(unit_width(u'あ'), 2);  // bitmap 1
  EXPECT_EQ(unit_class(u'あ'), 0x22);
  // The counter by Unicode width, over the extended-Unicode escape of あ.
  auto wide_count = [&] {
    int32_t narrow = 0, wide = 0;
    EXPECT_EQ(ExZqStrCharCountUCS2(context.get(), "\xff\x21\x42\x30", 4, &narrow, &wide), 1);
    return wide;
  };
  EXPECT_EQ(wide_count(), 1);
  ExAPi_ResetCharWidth(context.get(), "DejaVu Sans Mono");
  EXPECT_EQ(unit_width(u'あ'), 1);
  EXPECT_EQ(unit_class(u'あ'), 0x32);
  EXPECT_EQ(wide_count(), 0);
  ExAPi_ResetCharWidth(context.get(), "IPAGothic");
  EXPECT_EQ(unit_width(u'あ'), 2);
  EXPECT_EQ(wide_count(), 1);
  EXPECT_EQ(unit_width(u'A'), 1);  // whatever the bitmap says

  const char16_t pair[2] = {0xD840, 0xDC0B};  // U+2000B, plane 2
  EXPECT_EQ(ExZqUniGetWidth(context.get(), pair, kPair), 2);  // no plane bitmap
  uint32_t error = 0;
  auto* planes = static_cast<ZqUniSuppleInfo*>(ExZqUniSuppleInfoTblCtl(0, nullptr, nullptr, 0, 0, &error));
  auto* gothic = static_cast<uint8_t*>(ExZqUniSuppleInfoTblCtl(2, planes, "IPAGothic", 2, 0, &error));
  gothic[0x000B >> 3] &= static_cast<uint8_t>(~(0x80u >> (0x000B & 7)));
  ExZqUniSuppleInfoTblAdrSet(context.get(), planes);
  ExZqUniSuppleCharWidthUse(context.get(), "IPAGothic", 16);
  EXPECT_EQ(ExZqUniGetWidth(context.get(), pair, kPair), 1);
  EXPECT_EQ(ExZqStrCharType(context.get(), reinterpret_cast<const char*>(pair), 0, nullptr, kUcs2Little), 0x64);
}

// Closing the context frees every block of the width tables: attached
// information, face bitmaps, the font width cache, its measuring buffer and
// the text work area.
TEST(FontWidthCache, ClosingTheContextFreesEveryWidthBlock) {
  const uint32_t blocks = ExZqProbeGlobalBlocksInUse();
  {
    Context context = unicode_context(0);
    uint32_t error = 0;
    auto* info = static_cast<ZqUniInfo*>(ExZqUniInfoTblCtl(0, nullptr, nullptr, &error));
    ExZqUniInfoTblCtl(2, info, "IPAMincho", &error);
    ExZqUniInfoTblCtl(1, info, nullptr, &error);
    ASSERT_EQ(ExZqUniCharWidthFntCrt(context.get(), info, 1, &error), 0);
    ExZqUniInfoTblAdrSet(context.get(), info);
    auto* planes = static_cast<ZqUniSuppleInfo*>(ExZqUniSuppleInfoTblCtl(0, nullptr, nullptr, 0, 0, &error));
    ExZqUniSuppleInfoTblCtl(1, planes, nullptr, 2, 0, &error);
    ExZqUniSuppleInfoTblCtl(2, planes, "IPAGothic", 3, 0, &error);
    ExZqUniSuppleInfoTblAdrSet(context.get(), planes);
    ASSERT_EQ(ExApi_StartWin32Api(context.get(), &error), 1);
    ExAPi_ResetCharWidth(context.get(), "IPAGothic");
    ASSERT_NE(context->measuring_buffer, nullptr);
    EXPECT_GT(ExZqProbeGlobalBlocksInUse(), blocks);
  }
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
}

TEST(FontWidthCache, TheEnumerationCallbackTakesTheFirstNamedFace) {
  LogFontA font{};
  char name[512] = "unchanged";
  EXPECT_EQ(ExAPi_EnumFontFamExProc(&font, nullptr, 4, reinterpret_cast<intptr_t>(name)), 1);
  EXPECT_STREQ(name, "unchanged");
  std::strcpy(font.face_name, "IPAGothic");
  EXPECT_EQ(ExAPi_EnumFontFamExProc(&font, nullptr, 4, reinterpret_cast<intptr_t>(name)), 0);
  EXPECT_STREQ(name, "IPAGothic");
}

}  // namespace
