// Width tables through the exported entries: the built-in bitmaps a
// context starts with and selects by width mode, overrides, face bitmaps of
// width information, and the supplementary planes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/global_memory.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "forms/platform/tests/width_test_bits.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace {

using platform_testing::open_context;
using width_testing::wide;
using width_testing::mark;


ZqUniInfo* new_info() {
  uint32_t error = 99;
  auto* info = static_cast<ZqUniInfo*>(ExZqUniInfoTblCtl(0, nullptr, nullptr, &error));
  EXPECT_NE(info, nullptr);
  EXPECT_EQ(error, 0u);
  return info;
}

ZqUniOverride* face_override(ZqUniInfo* info, const char* face) {
  uint32_t error = 99;
  auto* area = static_cast<ZqUniOverride*>(ExZqUniInfoTblCtl(2, info, face, &error));
  EXPECT_EQ(error, 0u) << face;
  return area;
}

TEST(BuiltinWidths, ContextStartsWithBitmapOneAndModesSelectTheOthers) {
  auto context = open_context();
  EXPECT_EQ(context->current_bitmap, context->default_bitmap);
  EXPECT_EQ(std::memcmp(context->default_bitmap, context->builtin_bitmaps[0], 8192), 0);
  struct Case {
    uint8_t mode;
    uint32_t code;
    bool wide;
  } cases[] = {
      {1, 0x007F, true},  {1, 0x0041, false}, {1, 0x00A7, true},  {1, 0x0391, true},  {1, 0x0401, true},
      {1, 0x2010, true},  {1, 0x3000, true},  {1, 0x3094, true},  {1, 0x30FE, true},  {1, 0x4E00, true},
      {1, 0xFF01, true},  {1, 0xFF61, false}, {1, 0x00C0, false}, {1, 0x31F0, false}, {2, 0x1100, true},
      {2, 0x00C0, false}, {2, 0xAC00, true},  {2, 0xE000, true},  {2, 0xFF61, false}, {2, 0x00A7, true},
      {4, 0x00C0, true},  {4, 0x00CF, true},  {4, 0x00BF, false}, {4, 0x31FF, true},  {4, 0x3042, true},
  };
  for (const Case& c : cases) {
    auto fresh = open_context();
    ExZqUniCharWidthComCrt(fresh.get(), nullptr, c.mode);
    EXPECT_EQ(fresh->width_mode, c.mode);
    EXPECT_EQ(wide(fresh->current_bitmap, c.code), c.wide) << "mode " << int(c.mode) << " code " << std::hex << c.code;
  }
}

// Against Python's unicodedata: bitmap 2 is exactly the wide, full-width
// and ambiguous characters of East Asian width together with the blocks
// that are double width whole; bitmaps 1 and 3 (modes 1 and 4) hold every
// CJK unified ideograph of 0x3400 to 0x9FFF, those code page 932 lacks
// (U+4E02) too.
TEST(BuiltinWidths, BitmapsAgainstTheEastAsianWidths) {
  const std::string listed = testing_support::command_output(
      "/usr/bin/python3 -c \"import unicodedata as u; print(u.unidata_version); "
      "print(''.join('1' if u.east_asian_width(chr(c)) in 'WFA' else '0' for c in range(65536))); "
      "print(''.join('1' if u.name(chr(c), '').startswith('CJK UNIFIED IDEOGRAPH') and "
      "u.east_asian_width(chr(c)) == 'W' else '0' for c in range(65536)))\"");
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(listed.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << listed;
  ASSERT_EQ(lines[1].size(), 65536u);
  ASSERT_EQ(lines[2].size(), 65536u);
  const std::vector<std::pair<uint32_t, uint32_t>> whole = {{0x1100, 0x1159}, {0x2E80, 0x303E}, {0x3040, 0x4DBF},
                                                            {0x4E00, 0xD7FF}, {0xE000, 0xFAFF}, {0xFE30, 0xFE6F},
                                                            {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}};
  auto in_whole = [&](uint32_t code) {
    for (auto [first, last] : whole)
      if (code >= first && code <= last) return true;
    return false;
  };
  for (const uint8_t mode : {1, 2, 4}) {
    auto context = open_context();
    ExZqUniCharWidthComCrt(context.get(), nullptr, mode);
    std::vector<uint32_t> differing;
    for (uint32_t code = 0; code < 65536; ++code) {
      const bool is_wide = wide(context->default_bitmap, code);
      if (mode == 2 ? is_wide != (lines[1][code] == '1' || in_whole(code)) : lines[2][code] == '1' && !is_wide)
        differing.push_back(code);
    }
    EXPECT_TRUE(differing.empty()) << "mode " << int(mode) << ": " << differing.size()
                                   << " codes differ from Unicode " << lines[0] << ", the first U+" << std::hex
                                   << (differing.empty() ? 0 : differing[0]) << " (run generate_builtin_widths.py)";
    const uint8_t unit[2] = {0x02, 0x4E};
    EXPECT_EQ(ExZqUniGetWidth(context.get(), unit, 2), 2) << "mode " << int(mode);
  }
}

// The common override changes only the 32-bit words whose mask is not zero,
// there as (word & ~mask) | value.
TEST(WidthOverrides, ApplyByThirtyTwoBitWordsWhereTheMaskIsSet) {
  auto context = open_context();
  ZqUniInfo* info = new_info();
  uint32_t error = 99;
  auto* common = static_cast<ZqUniOverride*>(ExZqUniInfoTblCtl(1, info, nullptr, &error));
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(static_cast<void*>(common), ExZqUniInfoTblCtl(1, info, nullptr, &error));  // made once
  mark(common->value, 0x0041);   // mask word zero: value ignored
  mark(common->mask, 0x3042);    // 0x3042 single width
  mark(common->mask, 0x0061);    // word of 0x0060..0x007F: value 0x0062 set, 0x007F kept as the mask lacks it
  mark(common->value, 0x0062);
  ExZqUniCharWidthComCrt(context.get(), info, 1);
  EXPECT_FALSE(wide(context->default_bitmap, 0x0041));
  EXPECT_FALSE(wide(context->default_bitmap, 0x3042));
  EXPECT_TRUE(wide(context->default_bitmap, 0x3041));
  EXPECT_TRUE(wide(context->default_bitmap, 0x0062));
  EXPECT_TRUE(wide(context->default_bitmap, 0x007F));
  ExZqUniInfoTblDel(info);
}

TEST(WidthInformation, FaceNamesRequestsAndErrors) {
  const uint32_t blocks = ExZqProbeGlobalBlocksInUse();
  ZqUniInfo* info = new_info();
  EXPECT_EQ(info->capacity, 256u);
  char long_name[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  ZqUniOverride* area = face_override(info, long_name);
  ASSERT_NE(area, nullptr);
  EXPECT_STREQ(info->first_face->face_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(std::strlen(long_name), 40u);                 // the caller's text is left alone
  EXPECT_EQ(face_override(info, long_name), area);       // and finds the same entry again
  for (int face = 1; face < 256; ++face) ASSERT_NE(face_override(info, ("face " + std::to_string(face)).c_str()), nullptr);
  EXPECT_EQ(info->face_count, 256u);
  struct Case {
    uint8_t request;
    bool with_info;
    const char* face;
    uint32_t error;
  } cases[] = {{2, true, "a 257th face", 2}, {1, false, nullptr, 3}, {2, false, "face", 3}, {3, true, "face", 3},
               {2, true, nullptr, 3}};
  for (const Case& c : cases) {
    uint32_t error = 0;
    EXPECT_EQ(ExZqUniInfoTblCtl(c.request, c.with_info ? info : nullptr, c.face, &error), nullptr);
    EXPECT_EQ(error, c.error) << int(c.request) << " " << (c.face ? c.face : "(null)");
  }
  EXPECT_EQ(info->face_count, 256u);
  ExZqUniInfoTblDel(info);
  ExZqUniInfoTblDel(nullptr);
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
}

TEST(WidthInformation, MemoryShortageGivesErrorOneAndLinksNothing) {
  ZqUniInfo* info = new_info();
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc=61");
    uint32_t error = 0;
    EXPECT_EQ(ExZqUniInfoTblCtl(2, info, "Gothic", &error), nullptr);
    EXPECT_EQ(error, 1u);
  }
  EXPECT_EQ(info->face_count, 0u);
  EXPECT_EQ(info->first_face, nullptr);
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc=61/8");
    uint32_t error = 0;
    EXPECT_EQ(ExZqUniInfoTblCtl(0, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, 1u);
  }
  ExZqUniInfoTblDel(info);
}

// Three faces become cache bitmaps 0 to 2, each the built-in bitmap of the
// width mode (not the default bitmap) with the face's override.
TEST(FaceBitmaps, BuiltPerFaceAndSelectedByName) {
  auto context = open_context();
  ZqUniInfo* info = new_info();
  const char* faces[] = {"Mincho", "Gothic", "Arial"};
  for (const char* face : faces) mark(face_override(info, face)->mask, 0x3000);
  mark(face_override(info, "Gothic")->value, 0x3000);  // Gothic keeps 0x3000 wide, the others make it single
  mark(face_override(info, "Arial")->mask, 0x00C0);
  mark(face_override(info, "Arial")->value, 0x00C0);
  ExZqUniCharWidthComCrt(context.get(), info, 2);       // default bitmap from bitmap 2
  uint32_t error = 99;
  ASSERT_EQ(ExZqUniCharWidthFntCrt(context.get(), info, 4, &error), 0);
  EXPECT_EQ(context->cache_capacity, 3u);
  EXPECT_EQ(context->cache_count, 3u);
  EXPECT_EQ(context->current_bitmap, context->default_bitmap);  // building selects nothing
  auto* base = static_cast<uint8_t*>(context->width_cache_base);

  ExZqUniCharWidthUse(context.get(), "Gothic", 16);
  EXPECT_EQ(context->current_bitmap, base + 8192);
  EXPECT_EQ(context->cache_index, 1);
  EXPECT_TRUE(wide(context->current_bitmap, 0x3000));
  EXPECT_TRUE(wide(context->current_bitmap, 0x00C0));  // bitmap 3 of mode 4
  ExZqUniCharWidthUse(context.get(), "Mincho", 1);     // another character mode changes nothing
  EXPECT_EQ(context->cache_index, 1);
  ExZqUniCharWidthUse(context.get(), "Mincho", 16);
  EXPECT_EQ(context->current_bitmap, base);
  EXPECT_FALSE(wide(context->current_bitmap, 0x3000));
  for (const char* other : {"Century", "", static_cast<const char*>(nullptr)}) {
    ExZqUniCharWidthUse(context.get(), "Arial", 16);
    ExZqUniCharWidthUse(context.get(), other, 16);
    EXPECT_EQ(context->current_bitmap, context->default_bitmap);
    EXPECT_EQ(context->cache_index, 3);
  }
  ExZqUniInfoTblDel(info);
}

// Building again for more faces than the cache holds makes a cache of the
// new size; the bitmaps of all faces are written inside it.
TEST(FaceBitmaps, BuildingAgainForMoreFacesGrowsTheCache) {
  auto context = open_context();
  ZqUniInfo* two = new_info();
  face_override(two, "Mincho");
  face_override(two, "Gothic");
  uint32_t error = 0;
  ASSERT_EQ(ExZqUniCharWidthFntCrt(context.get(), two, 1, &error), 0);
  ExZqUniCharWidthUse(context.get(), "Gothic", 16);
  ZqUniInfo* five = new_info();
  for (const char* face : {"A", "B", "C", "D", "E"}) face_override(five, face);
  mark(face_override(five, "E")->mask, 0x4E00);
  ASSERT_EQ(ExZqUniCharWidthFntCrt(context.get(), five, 1, &error), 0);
  EXPECT_EQ(context->cache_capacity, 5u);
  EXPECT_EQ(context->cache_count, 5u);
  EXPECT_EQ(context->current_bitmap, context->default_bitmap);
  ExZqUniCharWidthUse(context.get(), "E", 16);
  EXPECT_EQ(context->cache_index, 4);
  EXPECT_FALSE(wide(context->current_bitmap, 0x4E00));
  EXPECT_EQ(ExZqUniCharWidthFntCrt(context.get(), nullptr, 1, &error), 0);
  ExZqUniInfoTblDel(two);
  ExZqUniInfoTblDel(five);
}

TEST(FaceBitmaps, ApplyUsesTheFaceOverrideElseTheCommonOne) {
  auto context = open_context();
  ExZqUniCharWidthApply(context.get(), "Gothic");  // nothing attached: nothing happens
  ZqUniInfo* info = new_info();
  mark(face_override(info, "Gothic")->mask, 0x3041);
  uint32_t error = 0;
  auto* common = static_cast<ZqUniOverride*>(ExZqUniInfoTblCtl(1, info, nullptr, &error));
  mark(common->mask, 0x3042);
  ExZqUniInfoTblAdrSet(context.get(), info);  // the context frees it at close
  ExZqUniCharWidthApply(context.get(), "Gothic");
  EXPECT_FALSE(wide(context->current_bitmap, 0x3041));
  EXPECT_TRUE(wide(context->current_bitmap, 0x3042));
  ExZqUniCharWidthApply(context.get(), "Mincho");
  EXPECT_FALSE(wide(context->current_bitmap, 0x3042));
}

ZqUniSuppleInfo* new_supple() {
  uint32_t error = 99;
  auto* info = static_cast<ZqUniSuppleInfo*>(ExZqUniSuppleInfoTblCtl(0, nullptr, nullptr, 0, 0, &error));
  EXPECT_EQ(error, 0u);
  return info;
}

uint8_t* plane_bitmap(ZqUniSuppleInfo* info, uint8_t request, const char* face, int plane, uint8_t lookup_only,
                      uint32_t* error) {
  return static_cast<uint8_t*>(ExZqUniSuppleInfoTblCtl(request, info, face, plane, lookup_only, error));
}

TEST(SupplementaryPlanes, BitmapsStartDoubleWidthAndLookupsCreateNothing) {
  const uint32_t blocks = ExZqProbeGlobalBlocksInUse();
  ZqUniSuppleInfo* info = new_supple();
  ASSERT_NE(info, nullptr);
  uint32_t error = 99;
  EXPECT_EQ(plane_bitmap(info, 1, nullptr, 2, 1, &error), nullptr);
  EXPECT_EQ(error, 0u);
  uint8_t* common = plane_bitmap(info, 1, nullptr, 2, 0, &error);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(plane_bitmap(info, 1, nullptr, 2, 1, &error), common);
  EXPECT_TRUE(wide(common, 0) && wide(common, 0xFFFF));
  uint8_t* gothic = plane_bitmap(info, 2, "Gothic", 2, 0, &error);
  ASSERT_NE(gothic, nullptr);
  EXPECT_TRUE(wide(gothic, 0x1234));
  EXPECT_EQ(plane_bitmap(info, 2, "Mincho", 2, 1, &error), nullptr);  // the plane holds only another face
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(plane_bitmap(info, 2, "Gothic", 3, 1, &error), nullptr);
  EXPECT_EQ(plane_bitmap(info, 2, "Gothic", 2, 1, &error), gothic);
  EXPECT_EQ(info->name_count, 1u);
  ASSERT_NE(plane_bitmap(info, 2, "Gothic", 16, 0, &error), nullptr);  // the same name in another plane
  EXPECT_EQ(info->name_count, 1u);
  ExZqUniSuppleInfoTblDel(info);
  ExZqUniSuppleInfoTblDel(nullptr);
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
}

TEST(SupplementaryPlanes, BadPlanesRequestsAndTheNameCapacity) {
  ZqUniSuppleInfo* info = new_supple();
  struct Case {
    uint8_t request;
    bool with_info;
    int plane;
    uint32_t error;
  } cases[] = {{1, true, 0, 3}, {1, true, 17, 3}, {2, true, 17, 3}, {2, true, -1, 3},
               {1, false, 1, 3}, {3, true, 1, 3}};
  for (const Case& c : cases) {
    uint32_t error = 0;
    EXPECT_EQ(plane_bitmap(c.with_info ? info : nullptr, c.request, "Gothic", c.plane, 0, &error), nullptr);
    EXPECT_EQ(error, c.error) << int(c.request) << " plane " << c.plane;
  }
  uint32_t error = 0;
  for (int face = 0; face < 256; ++face) {
    ASSERT_NE(plane_bitmap(info, 2, ("face " + std::to_string(face)).c_str(), 1 + face % 16, 0, &error), nullptr);
  }
  EXPECT_EQ(plane_bitmap(info, 2, "face 257", 1, 0, &error), nullptr);
  EXPECT_EQ(error, 2u);
  EXPECT_NE(plane_bitmap(info, 2, "face 0", 5, 0, &error), nullptr);  // a known name still gets planes
  ExZqUniSuppleInfoTblDel(info);
}

TEST(SupplementaryPlanes, SelectingAFaceSetsEveryPlaneBitmap) {
  auto context = open_context();
  ExZqUniSuppleCharWidthUse(context.get(), "Gothic", 16);  // nothing attached
  ZqUniSuppleInfo* info = new_supple();
  uint32_t error = 0;
  uint8_t* common2 = plane_bitmap(info, 1, nullptr, 2, 0, &error);
  uint8_t* gothic2 = plane_bitmap(info, 2, "Gothic", 2, 0, &error);
  uint8_t* gothic5 = plane_bitmap(info, 2, "Gothic", 5, 0, &error);
  ExZqUniSuppleInfoTblAdrSet(context.get(), info);
  ExZqUniSuppleCharWidthUse(context.get(), "Gothic", 16);
  EXPECT_EQ(context->plane_bitmaps[1], gothic2);
  EXPECT_EQ(context->plane_bitmaps[4], gothic5);
  EXPECT_EQ(context->plane_bitmaps[0], nullptr);
  ExZqUniSuppleCharWidthUse(context.get(), "Mincho", 2);
  EXPECT_EQ(context->plane_bitmaps[1], gothic2);
  for (const char* other : {"Mincho", ""}) {
    ExZqUniSuppleCharWidthUse(context.get(), other, 16);
    EXPECT_EQ(context->plane_bitmaps[1], common2);
    EXPECT_EQ(context->plane_bitmaps[4], nullptr);
  }
}

}  // namespace
