// The conversion of whole overlays into the kind-1 work areas: elements
// kept whole in one area, the areas running out, the resolution's sources,
// bodies the walk refuses, missing arguments, and a run of one-byte
// changes through the conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/overlay/tests/command_rig.h"
#include "platform/gdi/device_context.h"

namespace {

using command_rig::CommandRig;
using command_rig::unit;
using namespace overlay_elements;

// Where the fixture's data record starts in the read buffer, and the
// descriptor block's record-form code.
constexpr size_t kRecordType = 384 + 776 + 16 + 36;
constexpr size_t kFormCode = 384 + 792 + 34;

// `count` horizontal lines a dot apart: about 25 bytes each.
Bytes many_lines(int count) { return line(unit(100), unit(100), unit(2000), unit(100), 6, count, unit(100), unit(100 + count - 1)); }

TEST(CommandConversion, AnEmptyOverlayLeavesNothing) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  rig.area(0).usedLength = 77;
  EXPECT_EQ(rig.convert(overlay_of(0, {})), 0);
  EXPECT_EQ(rig.area(0).usedLength, 0);
  EXPECT_EQ(rig.convert(overlay_of(1, {})), 0);
  EXPECT_EQ(rig.area(0).usedLength, 0);
}

// An element that does not fit behind the earlier ones goes whole into
// the next area; with none left the conversion gives -4 and the earlier
// elements stay.
TEST(CommandConversion, ElementsStayWholeInOneArea) {
  Bytes first = many_lines(1600), second = many_lines(1500);
  CommandRig alone;
  ASSERT_EQ(alone.convert(overlay_of(0, first)), 0);
  uint16_t first_size = alone.area(0).usedLength;
  ASSERT_GT(first_size, 33000);
  ASSERT_LT(first_size, 40000);

  CommandRig two(2);
  ASSERT_EQ(two.convert(overlay_of(0, cat({first, second}))), 0);
  EXPECT_EQ(two.area(0).usedLength, first_size);
  EXPECT_GT(two.area(1).usedLength, 30000);
  std::vector<std::string> listed = two.listed();
  EXPECT_EQ(listed.size(), 2u + 1600 + 1500) << "both pens and every line, read across the two areas";
  EXPECT_EQ(listed.back(), "Q x 1 100 1599 2000 1599");

  CommandRig one(1);
  EXPECT_EQ(one.convert(overlay_of(0, cat({first, second}))), kOverlayTooSmall);
  EXPECT_EQ(one.area(0).usedLength, first_size);
}

// An element whose commands outgrow the scratch area: -4, nothing of it
// appended. A text of 4,000 characters writes about 22 bytes each.
TEST(CommandConversion, AnElementBeyondTheScratchAreaIsRefused) {
  Bytes characters{0x28};
  for (int i = 0; i < 4000; ++i) characters.insert(characters.end(), {0xB0, 0xA1});
  const Bytes pictures[] = {many_lines(3000), cat({char_height(160), text(600, 1200, characters)})};
  for (const Bytes& picture : pictures) {
    CommandRig rig(4);
    EXPECT_EQ(rig.convert(overlay_of(0, cat({rect(0, 0, 60, 60), picture}))), kOverlayTooSmall);
    EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Q z 0 0 1 1 11 11"}));
    EXPECT_EQ(rig.area(1).usedLength, 0);
  }
}

TEST(CommandConversion, KindsWithoutConversionFailTheOverlay) {
  Bytes cut_dot_image = w({0x415F, 6, 4, 0, 0});  // too short for an image's fields
  Bytes bitmap = w({0x415F, 6, 18, 0, 0});
  for (const Bytes& element : {cut_dot_image, bitmap, box_text(600, 600, 100, 100, {0x41})}) {
    CommandRig rig;
    EXPECT_EQ(rig.convert(overlay_of(0, cat({rect(0, 0, 60, 60), element, rect(0, 0, 60, 60)}))), kOverlayPastData);
  }
}

TEST(CommandConversion, TheResolutionsSources) {
  struct Case {
    const char* name;
    uint8_t flags;
    uint16_t resolution;
    int32_t device_dpi;       // 0: no device context
    const char* header_code;  // the four EBCDIC bytes at 214, or null for none
    int32_t dpi;              // -1: no conversion
  };
  const Case cases[] = {
      {"the header's P240", 0, 0, 0, "\xD7\xF2\xF4\xF0", 240},
      {"the header's P160", 0, 0, 0, "\xD7\xF1\xF6\xF0", 160},
      {"the handle's 400", 0x08, 400, 0, "\xD7\xF2\xF4\xF0", 400},
      {"the handle's 300: the header", 0x08, 300, 0, "\xD7\xF1\xF6\xF0", 160},
      {"the device's 400", 0x01, 160, 400, "\xD7\xF2\xF4\xF0", 400},
      {"a 300 dpi device: the header", 0x01, 0, 300, "\xD7\xF2\xF4\xF0", 240},
      {"bit 0 without a device: the header", 0x09, 160, 0, "\xD7\xF4\xF0\xF0", 400},
      {"none", 0, 0, 0, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    Bytes file = overlay_of(0, rect(1440, 1440, 2880, 2880));
    for (int i = 0; i < 4; ++i) file[size_t(214 + i)] = c.header_code ? uint8_t(c.header_code[i]) : 0;
    ASSERT_EQ(rig.read(file), 0);
    platform::gdi::DeviceContext* dc =
        c.device_dpi ? platform::gdi::DeviceContext::create_image(8, 8, c.device_dpi, c.device_dpi) : nullptr;
    rig.handle.dc = dc;
    rig.handle.flags = c.flags;
    rig.handle.resolution = c.resolution;
    int32_t result = rig.convert();
    if (dc) platform::gdi::DeviceContext::destroy(dc);
    if (c.dpi < 0) {
      EXPECT_EQ(result, kOverlayPastData);
      continue;
    }
    ASSERT_EQ(result, 0);
    std::string d = std::to_string(c.dpi + 1), d2 = std::to_string(2 * c.dpi + 1);
    EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Q z 0 0 " + d + " " + d + " " + d2 + " " + d2}));
  }
}

// The handle's origin moves every position; segment markers are passed,
// also between a figure and its attributes.
TEST(CommandConversion, OriginAndSegmentMarkers) {
  CommandRig rig;
  rig.handle.originX = 10;
  rig.handle.originY = 20;
  Bytes marker = w({0xF004, 0});
  ASSERT_EQ(rig.convert(overlay_of(0, cat({marker, rect(0, 0, 60, 60), marker, circle(600, 600, 60), edge_width(18),
                                          marker, circle(600, 600, 60)}))),
            0);
  EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Q z 0 0 11 21 21 31", "Q s 1 0", "Q { 1 0 111 121 10 0 0",
                                                    "Q s 3 0", "Q { 1 0 111 121 10 0 0"}));
}

TEST(CommandConversion, BodiesTheWalkRefuses) {
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;  // written at `at` of the read buffer
    int32_t bytes_read;          // 0: as read
    int16_t record_form;         // 0: as read
  };
  const Case cases[] = {
      {"record form 3", 0, {}, 0, 3},
      {"a body shorter than its headers", 0, {}, 1000, 0},
      {"a data record of another type", kRecordType, {0xF4, 0x02}, 0, 0},
      {"a descriptor of record form 3", kFormCode, {0x00, 0x80}, 0, 0},
      {"an element past the data", 0, {}, int32_t(kRecordType + 6 + 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    ASSERT_EQ(rig.read(overlay_of(0, rect(0, 0, 60, 60))), 0);
    std::copy(c.bytes.begin(), c.bytes.end(), rig.request.dataBuffer + c.at);
    if (c.bytes_read) rig.request.bytesRead = c.bytes_read;
    if (c.record_form) rig.request.recordForm = c.record_form;
    EXPECT_EQ(rig.convert(), kOverlayPastData);
  }
}

// Missing arguments: -6 and the draw state untouched.
TEST(CommandConversion, MissingArguments) {
  CommandRig rig;
  ASSERT_EQ(rig.read(overlay_of(0, rect(0, 0, 60, 60))), 0);
  OverlayPluginHandle& h = rig.handle;
  std::memset(rig.draw_state(), 0xEE, sizeof(OverlayDrawState));
  std::vector<uint8_t> untouched(reinterpret_cast<uint8_t*>(rig.draw_state()),
                                 reinterpret_cast<uint8_t*>(rig.draw_state()) + sizeof(OverlayDrawState));
  EXPECT_EQ(fovditofm(nullptr, &h, &rig.request), kOverlayBadArgument);
  EXPECT_EQ(fovditofm(&rig.area(0), &h, nullptr), kOverlayBadArgument);
  OverlayWorkArea no_area{nullptr, nullptr, 0};
  EXPECT_EQ(fovditofm(&no_area, &h, &rig.request), kOverlayBadArgument);
  OverlayWorkArea* scratch = h.areaList2;
  OverlayWorkArea* second = scratch->next;
  scratch->next = nullptr;
  EXPECT_EQ(rig.convert(), kOverlayBadArgument) << "no second kind-2 area";
  scratch->next = second;
  h.areaList2 = nullptr;
  EXPECT_EQ(rig.convert(), kOverlayBadArgument);
  h.areaList2 = scratch;
  OverlayWorkArea* states = h.stateAreaList;
  h.stateAreaList = nullptr;
  EXPECT_EQ(rig.convert(), kOverlayBadArgument);
  h.stateAreaList = states;
  EXPECT_EQ(std::memcmp(untouched.data(), rig.draw_state(), untouched.size()), 0);
  EXPECT_EQ(rig.convert(), 0);
}

// The conversion leaves its input as it found it: a buffer converted twice
// gives the same commands (the arcs of edition 0 are adjusted on copies).
TEST(CommandConversion, ConvertingTwiceGivesTheSameCommands) {
  Bytes arcs = cat({escape9(0x302), line_width(24), w({0x41EE}), at(602, 603), w({1, 0, 0, 1, 120}), w({0x420E}),
                    at(1202, 603), w({0, 1, uint16_t(-1), 0, 120}), escape19()});
  CommandRig rig;
  ASSERT_EQ(rig.read(overlay_of(0, arcs)), 0);
  std::vector<uint8_t> input(rig.request.dataBuffer, rig.request.dataBuffer + rig.request.bytesRead);
  ASSERT_EQ(rig.convert(), 0);
  std::string once = rig.bytes();
  ASSERT_EQ(rig.convert(), 0);
  EXPECT_EQ(rig.bytes(), once);
  EXPECT_EQ(std::memcmp(input.data(), rig.request.dataBuffer, input.size()), 0);
}

// One-byte changes at every position of the picture of form 0 and 1
// overlays holding every figure kind: an answer of the conversion each
// time, the used lengths within the areas and nothing written behind them.
TEST(CommandConversion, OneByteChangesEverywhere) {
  Bytes characters{0x28, 0xB0, 0xA1, 0xB0, 0xA2};
  Bytes picture = cat({line(600, 600, 1200, 600, 24, 2, 600, 900), rect(0, 0, 600, 300), hatched(), rect(60, 60, 300, 300),
                       circle(900, 900, 300), ellipse(900, 900, 300, 150), segment(0, 0, 600, 0),
                       escape9(0x302), line_width(18), segment(60, 60, 600, 60), w({0x41EE}), at(602, 603),
                       w({1, 0, 0, 1, 120}), escape19(), char_height(160), text(600, 1200, characters)});
  for (int form : {0, 1}) {
    CommandRig rig(2);
    ASSERT_EQ(rig.read(overlay_of(form, picture)), 0);
    ASSERT_EQ(rig.convert(), 0);
    uint8_t* buffer = rig.request.dataBuffer;
    std::vector<uint8_t> original(buffer, buffer + rig.request.bytesRead);
    for (size_t at = kRecordType; at < original.size(); ++at) {
      for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(original[at] ^ 0x21)}) {
        buffer[at] = value;
        int32_t result = rig.convert();
        ASSERT_TRUE(result == 0 || result == -1 || result == -4 || result == -6) << at << " " << result;
        ASSERT_LE(rig.area(0).usedLength, kWorkAreaSize);
        ASSERT_LE(rig.area(1).usedLength, kWorkAreaSize);
      }
      buffer[at] = original[at];
    }
  }
}

}  // namespace
