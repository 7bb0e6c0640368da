// Raster images as printer commands: the printed sizes against the size
// table, the raster read back by tests/raster_commands.py and compared with
// the selection patterns applied to the source bits, the 131,004-byte
// limit, the split of the raster at 65,501 bytes, and the images passed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/overlay/commands/raster_images.h"
#include "forms/overlay/tests/image_elements.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using namespace image_elements;
using namespace backdrop::commands;
using testing_support::command_output;

// A chain of kind-1 areas, the scratch area and the image area.
struct Chain {
  explicit Chain(int areas = 3, bool image_area = true) : storage(size_t(areas), Bytes(kWorkAreaSize, 0xEE)),
                                                           nodes(size_t(areas)), scratch(kWorkAreaSize),
                                                           image(image_area ? kWorkAreaSize : 0) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].area = storage[i].data();
      nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    place = {&nodes[0], nodes[0].area, &nodes[0].usedLength};
  }
  // Starts writing behind `used` bytes of the first area.
  void start_at(uint16_t used) {
    nodes[0].usedLength = used;
    place.position = nodes[0].area + used;
  }
  int32_t convert(const Bytes& elements, uint16_t dpi, int32_t* left = nullptr) {
    const uint8_t* cursor = elements.data();
    int32_t remaining = int32_t(elements.size());
    OverlayDrawState state{};
    CommandWriter writer(scratch.data(), kWorkAreaSize);
    int32_t r = convert_raster_image(&cursor, &remaining, writer, dpi, image.empty() ? nullptr : image.data(), &place,
                                     &state);
    if (left != nullptr) *left = remaining;
    return r;
  }
  // What was written from `from` bytes into the first area on.
  Bytes written(uint16_t from = 0) const {
    Bytes out;
    for (size_t i = 0; i < nodes.size(); ++i) {
      size_t start = i == 0 ? from : 0;
      out.insert(out.end(), nodes[i].area + start, nodes[i].area + nodes[i].usedLength);
      if (&nodes[i] == place.node) break;
    }
    return out;
  }
  std::vector<Bytes> storage;
  std::vector<OverlayWorkArea> nodes;
  Bytes scratch, image;
  RasterPlacement place{};
};

Bytes pattern_bits(int width, int height) {
  Bytes b(size_t((width + 7) / 8) * size_t(height));
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 53 + i / 7);
  return b;
}

// The image from (240, 240) overlay units: at `dpi`, (41, 41) in dots at 240.
Bytes image(int width, int height, const Bytes& bits, uint8_t code, size_t first = 0, size_t rest = 0x7FFF) {
  RasterFields f;
  f.code = code;
  return raster(240, 240, 960, 720, width, height, bits, f, first, rest);
}

std::string read_back(uint8_t code, uint16_t dpi, int width, int height, const Bytes& bits, const Bytes& sent) {
  testing_support::TempDir dir;
  overlay_fixture::write_file(dir.file("source.bin"), bits);
  overlay_fixture::write_file(dir.file("sent.bin"), sent);
  return command_output("/usr/bin/python3 " + testing_support::in_source("forms/overlay/tests/raster_commands.py") +
                        " " + std::to_string(code) + " " + std::to_string(dpi) + " " + std::to_string(width) + " " +
                        std::to_string(height) + " " + dir.file("source.bin") + " " + dir.file("sent.bin") + " 2>&1");
}

// The size rules of the printed width and height: v stored dots.
int64_t s_of(int64_t r) { return r == 0 ? 0 : r <= 2 ? 1 : r - 1; }
struct SizeRule {
  uint8_t code;
  std::function<int64_t(int64_t)> at240, at400, at160;
};
const SizeRule kRules[] = {
    {0xB1, [](int64_t v) { return v / 2 + v % 2; }, [](int64_t v) { return v / 6 * 5 + s_of(v % 6); },
     [](int64_t v) { return v / 3 + (v % 3 == 2); }},
    {0xB3, [](int64_t v) { int64_t r = v % 5; return v / 5 * 3 + (r == 1 || r == 2 ? 1 : r >= 3 ? 2 : 0); },
     [](int64_t v) { return v; }, [](int64_t v) { return v / 5 * 2 + (v % 5 > 1); }},
    {0xC0, [](int64_t v) { return v / 2 * 3 + (v % 2 ? 2 : 0); }, nullptr, [](int64_t v) { return v; }},
    {0xC1, [](int64_t v) { return v; }, [](int64_t v) { int64_t r = v % 3; return v / 3 * 5 + (r == 1 ? 1 : r == 2 ? 3 : 0); },
     [](int64_t v) { return v / 3 * 2 + (v % 3 > 0); }},
    {0xC2, [](int64_t v) { int64_t r = v % 3; return v / 3 * 4 + (r > 0 ? r + 1 : 0); }, nullptr,
     [](int64_t v) { return v / 9 * 8 + s_of(v % 9); }},
    {0xF1, [](int64_t v) { int64_t r = v % 5; return v / 5 * 6 + (r > 0 ? r + 1 : 0); }, [](int64_t v) { return 2 * v; },
     [](int64_t v) { return v / 5 * 4 + s_of(v % 5); }},
    {0xC4, [](int64_t v) { return v / 5 * 4 + s_of(v % 5); },
     [](int64_t v) { int64_t r = v % 3; return v / 3 * 4 + (r > 0 ? r + 1 : 0); },
     [](int64_t v) { int64_t r = v % 15; return v / 15 * 8 + (r > 0 ? (r + 1) / 2 : 0); }},
    {0xD0, [](int64_t v) { return 3 * v; }, nullptr, [](int64_t v) { return 2 * v; }},
    {0xD1, [](int64_t v) { return 2 * v; }, nullptr, [](int64_t v) { int64_t r = v % 3; return v / 3 * 4 + (r > 0 ? r + 1 : 0); }},
};

TEST(RasterCommands, PrintedSizesFollowTheSizeTable) {
  for (const SizeRule& rule : kRules) {
    const std::pair<uint16_t, const std::function<int64_t(int64_t)>*> at[] = {
        {240, &rule.at240}, {400, &rule.at400}, {160, &rule.at160}};
    for (auto [dpi, f] : at) {
      for (int64_t v = 0; v <= 61; ++v) {
        for (bool rows : {false, true}) {
          int64_t want = *f ? (*f)(v) : -1;
          ASSERT_EQ(printed_dots(rule.code, dpi, rows, v), want) << int(rule.code) << " at " << dpi << ", " << v;
        }
      }
    }
  }
  EXPECT_EQ(printed_dots(0xB2, 240, false, 10), -1);
}

TEST(RasterCommands, TheRasterIsTheSelectionPatternsOfTheSourceBits) {
  struct Case {
    const char* what;
    uint8_t code;
    uint16_t dpi;
    int width, height;
    size_t first, rest;   // partition sizes of the data
  } cases[] = {
      {"240 copied at 240", 0xC1, 240, 33, 7, 0, 0x7FFF},
      {"240 copied over partitions", 0xF0, 240, 33, 7, 10, 9},
      {"480 at 240, 90 wide", 0xB1, 240, 90, 5, 0, 0x7FFF},
      {"160 at 240, 90 wide", 0xC0, 240, 90, 5, 13, 20},
      {"400 at 240", 0xB3, 240, 47, 11, 0, 0x7FFF},
      {"180 at 240", 0xC2, 240, 31, 7, 0, 0x7FFF},
      {"200 at 240", 0xC3, 240, 29, 6, 0, 0x7FFF},
      {"300 at 240", 0xC4, 240, 23, 9, 0, 0x7FFF},
      {"80 at 240", 0xD0, 240, 9, 3, 0, 0x7FFF},
      {"120 at 240", 0xD1, 240, 13, 4, 0, 0x7FFF},
      {"480 at 400", 0xB1, 400, 37, 13, 0, 0x7FFF},
      {"400 copied at 400", 0xB3, 400, 19, 4, 0, 0x7FFF},
      {"240 at 400, width 3k + 1", 0xC1, 400, 31, 4, 5, 7},
      {"240 at 400, printed a multiple of 8", 0xC1, 400, 24, 4, 0, 0x7FFF},
      {"200 at 400", 0xF1, 400, 21, 5, 0, 0x7FFF},
      {"300 at 400", 0xC4, 400, 22, 5, 0, 0x7FFF},
      {"480 at 160, height 3k + 1", 0xB1, 160, 30, 10, 0, 0x7FFF},
      {"400 at 160, height 4", 0xB3, 160, 30, 4, 0, 0x7FFF},
      {"300 at 160", 0xC4, 160, 47, 31, 8, 16},
      {"240 at 160", 0xC1, 160, 25, 7, 0, 0x7FFF},
      {"180 at 160", 0xC2, 160, 28, 10, 0, 0x7FFF},
      {"200 at 160", 0xC3, 160, 26, 6, 0, 0x7FFF},
      {"160 copied at 160", 0xC0, 160, 16, 3, 0, 0x7FFF},
      {"80 at 160", 0xD0, 160, 5, 2, 0, 0x7FFF},
      {"120 at 160", 0xD1, 160, 14, 5, 0, 0x7FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bits = pattern_bits(c.width, c.height);
    Bytes elements = cat({escape(9), colour_escape(8, 2), image(c.width, c.height, bits, c.code, c.first, c.rest),
                          end_picture()});
    Chain chain;
    int32_t left = 0;
    ASSERT_EQ(chain.convert(elements, c.dpi, &left), 0);
    EXPECT_EQ(left, 2);  // past the image: END PICTURE is next
    std::string answer = read_back(c.code, c.dpi, c.width, c.height, bits, chain.written());
    EXPECT_NE(answer.find("ok"), std::string::npos) << answer;
    // The position: the corners' least in printer dots.
    std::string position = std::to_string(240 * c.dpi / 1440 + 1) + " " + std::to_string(240 * c.dpi / 1440 + 1) + " ";
    EXPECT_EQ(answer.rfind(position, 0), 0u) << answer;
  }
}

TEST(RasterCommands, ImagesOfMoreThan131004BytesAreNotSent) {
  // 131,004 bytes copied at 240 (4 bytes a row) fill three areas; 131,005
  // (5 bytes a row) are passed with nothing written.
  struct Case {
    int width, height;
    bool sent;
  } cases[] = {{32, 32751, true}, {40, 26201, false}};
  for (const Case& c : cases) {
    Bytes bits(size_t(c.width / 8) * size_t(c.height), 0x5A);
    Bytes elements = cat({image(c.width, c.height, bits, 0xC1, 30000, 30000), end_picture()});
    Chain chain;
    int32_t left = 0;
    ASSERT_EQ(chain.convert(elements, 240, &left), 0);
    EXPECT_EQ(left, 2);
    Bytes sent = chain.written();
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    std::string answer = read_back(0xC1, 240, c.width, c.height, bits, sent);
    EXPECT_NE(answer.find("131004 32\nok"), std::string::npos) << answer;
    EXPECT_EQ(chain.place.node, &chain.nodes[2]);
  }
}

TEST(RasterCommands, TheRasterGoesOnInTheNextAreaAt65501Bytes) {
  Bytes bits = pattern_bits(90, 40);
  Bytes elements = cat({image(90, 40, bits, 0xB1), end_picture()});  // rescaled byte by byte
  Chain chain;
  chain.start_at(65400);
  ASSERT_EQ(chain.convert(elements, 240), 0);
  EXPECT_EQ(chain.nodes[0].usedLength, kRasterAreaFill);
  EXPECT_EQ(chain.place.node, &chain.nodes[1]);
  EXPECT_EQ(chain.place.position, chain.nodes[1].area + chain.nodes[1].usedLength);
  EXPECT_EQ(chain.place.used, &chain.nodes[1].usedLength);
  std::string answer = read_back(0xB1, 240, 90, 40, bits, chain.written(65400));
  EXPECT_NE(answer.find("ok"), std::string::npos) << answer;

  // The commands are never split: too few bytes left for them, they and the
  // raster start the next area.
  Chain late;
  late.start_at(65490);
  ASSERT_EQ(late.convert(elements, 240), 0);
  EXPECT_EQ(late.nodes[0].usedLength, 65490);
  EXPECT_EQ(late.nodes[1].area[0], 0x1C);
  // A partition copied whole goes to the next area when it does not fit.
  Chain copied;
  copied.start_at(65000);
  Bytes copy_bits = pattern_bits(64, 100);  // 800 bytes in one partition
  ASSERT_EQ(copied.convert(cat({image(64, 100, copy_bits, 0xC1), end_picture()}), 240), 0);
  EXPECT_LT(copied.nodes[0].usedLength, 65000 + 40);
  EXPECT_EQ(copied.nodes[1].usedLength, 800);
  // No area left: -4, what was placed stays.
  Chain full(1);
  full.start_at(65400);
  EXPECT_EQ(full.convert(elements, 240), kOverlayTooSmall);
  EXPECT_EQ(full.nodes[0].usedLength, kRasterAreaFill);
}

TEST(RasterCommands, ImagesPassedAndRefused) {
  Bytes bits = pattern_bits(16, 4);
  Bytes line_after = line(100, 100, 200, 100, 1);
  RasterFields five;
  five.identifier = 5;
  RasterFields other_form;
  other_form.form = 0xF8;
  struct Case {
    const char* what;
    Bytes elements;
    uint16_t dpi;
    int32_t result;
    bool image_area = true;
  } cases[] = {
      // Identifier 5 passes by itself: the line behind it is left for the loop.
      {"identifier 5", cat({raster(240, 240, 960, 720, 16, 4, bits, five), line_after}), 240, 0},
      {"another form", cat({raster(240, 240, 960, 720, 16, 4, bits, other_form), line_after}), 240, 0},
      {"160 at 400", cat({image(16, 4, bits, 0xC0), line_after}), 400, 0},
      {"180 at 400", cat({image(16, 4, bits, 0xC2), line_after}), 400, 0},
      {"80 at 400", cat({image(16, 4, bits, 0xD0), line_after}), 400, 0},
      {"120 at 400", cat({image(16, 4, bits, 0xD1), line_after}), 400, 0},
      {"unknown code", cat({image(16, 4, bits, 0xB2), line_after}), 240, -1},
      {"escape 12 in front", cat({escape(12), image(16, 4, bits, 0xC1), line_after}), 240, -1},
      {"data ending early", cat({image(16, 5, bits, 0xC1), line_after}), 240, -1},
      {"partitions past the data", [&] {
         Bytes cut = image(16, 4, bits, 0xC1, 4, 4);
         cut.resize(cut.size() - 3);
         return cut;
       }(), 240, -1},
      {"rescaled over partitions without the image area", cat({image(16, 4, bits, 0xB1, 4, 4), line_after}), 240, -1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain(3, c.image_area);
    int32_t left = 0;
    EXPECT_EQ(chain.convert(c.elements, c.dpi, &left), c.result);
    EXPECT_TRUE(chain.written().empty());
    if (c.result == 0) {
      EXPECT_EQ(left, int32_t(line_after.size()));
    }
  }
  // Rescaled from one partition needs no image area.
  Chain without(3, false);
  EXPECT_EQ(without.convert(cat({image(16, 4, bits, 0xB1), line_after}), 240), 0);
  EXPECT_FALSE(without.written().empty());
}

}  // namespace
