// Symbols drawn through the entries and read back by outside readers (zbar's
// zbarimg and ZXing's ZXingReader), or, for the symbologies no reader here
// decodes, by their published element tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::run_command;

// Test symbols are drawn to PNG files, decoded, and compared with the text expected from each. A
// case describes its symbol in this struct, the drawing helper turns it into an image, and the
// path goes to the zbar and ZXing helpers. Where those are not used, the helper hands back the
// page itself, and one row of its pixels is decoded from bar and space widths. Expected texts are
// written out by hand and include any padding or check digit the entry adds.
struct Symbol {
  uint32_t type;
  std::string data;
  uint32_t flags;
  std::string name;
  int32_t extension = 0;
};

// Draws the symbol with 2-pixel modules on a white page and saves it.
std::string draw_png(const Symbol& s, testing::DcPtr* keep = nullptr) {
  auto page = testing::white_page(3400, 160);
  BarCodeRect r{20, 20, 3380, 140};
  BarCodeOptions o{};
  o.flags = s.flags | kFlagModuleWidth | (s.extension ? uint32_t(kFlagExtension) : 0u);
  o.module_width = 2;
  o.extension = s.extension;
  uint16_t e = 0;
  // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a failed
  // draw the page is still saved, and the comparison in the caller runs as well.
  EXPECT_EQ(FBarCodeDrawEx(page.get(), &r, s.type, s.data.data(), uint32_t(s.data.size()), &o, &e),
            1)
      << s.name << " error " << e;
  std::string path = testing::output_path(s.name + ".png");
  page->save_png(path);
  // The move empties page, so it has to come after the save.
  if (keep != nullptr) *keep = std::move(page);
  return path;
}

std::string zbar(const std::string& path, const std::string& settings = "") {
  std::string out = run_command("zbarimg -q --raw " + settings + " '" + path + "' 2>/dev/null");
  // Only one newline is removed, the one zbarimg prints after the symbol, so a newline at the end
  // of the data itself would survive. A failed read gives an empty string, as error output is
  // discarded.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// ZXingReader prints the content's bytes in hex on its "Bytes:" line.
std::string zxing(const std::string& path) { return testing::zxing_bytes(path, ""); }

std::string all_ascii() {
  std::string s;
  // The string begins with NUL, so it must be passed with its length and not as a C string.
  for (int c = 0; c < 128; ++c) s.push_back(char(c));
  return s;
}

TEST(Readers, Code128ThroughBothGenerations) {
  // The literals holding \x01 are split because a following b or c would be taken as another hex
  // digit of the escape.
  struct Case { std::string data; std::string name; } cases[] = {
      {"ABC", "c128-set-a"},
      {"abc", "c128-set-b"},
      {"1234", "c128-set-c"},
      {"123", "c128-c-then-a"},
      {std::string("ab\x01" "c"), "c128-shift"},
      {std::string("A\x01" "b"), "c128-a-to-b"},
      {"AB1234ab99c", "c128-a-c-b-c-b"},
      {"Hello, World 123456", "c128-mixed"},
      {all_ascii(), "c128-full-ascii"},
  };
  for (const auto& c : cases) {
    std::string path = draw_png({kTypeCode128, c.data, kFlagAddCheck, c.name});
    EXPECT_EQ(zbar(path), c.data) << c.name;
    EXPECT_EQ(zxing(path), c.data) << c.name;
  }
  // The second generation draws the same symbol.
  auto page = testing::white_page(600, 120);
  BarCodeRect r{10, 10, 590, 110};
  BarCodeOptions2 o{};
  o.options.flags = kFlagAddCheck | kFlagModuleWidth;
  o.options.module_width = 2;
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw2(page.get(), &r, kTypeCode128, "Gen2 123456", &o, &e), 1);
  std::string path = testing::output_path("c128-second-generation.png");
  page->save_png(path);
  EXPECT_EQ(zbar(path), "Gen2 123456");
}

TEST(Readers, Code39AndNw7) {
  const std::string all39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  // Code 39 adds the values 10, 11 and 12 of "ABC" to 33, which is X. For "A123B" the sum is
  // 16+1+2+3+17 = 39, and 9 brings it to 48, a multiple of 16. zbar reports the NW-7 start and
  // stop letters and ZXing leaves them out, hence two expected texts.
  struct Case { Symbol symbol; std::string zbar_text, zxing_text; } cases[] = {
      {{kTypeCode39, "ABC", kFlagAddStartStop | kFlagAddCheck, "c39-check"}, "ABCX", "ABCX"},
      {{kTypeCode39, all39, kFlagAddStartStop, "c39-all"}, all39, all39},
      {{kTypeCode39, "*CODE39*", 0, "c39-own-start-stop"}, "CODE39", "CODE39"},
      {{kTypeNw7, "A123B", kFlagAddCheck, "nw7-check"}, "A1239B", "1239"},
      {{kTypeNw7, "A0123456789-$:/.+D", 0, "nw7-all"}, "A0123456789-$:/.+D", "0123456789-$:/.+"},
      {{kTypeNw7, "C1234D", kFlagGapInPattern, "nw7-gap-in-pattern"}, "C1234D", "1234"},
  };
  for (const auto& c : cases) {
    std::string path = draw_png(c.symbol);
    EXPECT_EQ(zbar(path), c.zbar_text) << c.symbol.name;
    EXPECT_EQ(zxing(path), c.zxing_text) << c.symbol.name;
  }
}

TEST(Readers, InterleavedTwoOfFive) {
  // Check digits weight the data 3, 1, 3 from the right: "1234" gives 12+3+6+1 = 22, so 8 is
  // added, and a zero in front makes the count even. With the check in place the last digit is
  // replaced: "123" gives 9+2+3 = 14, so "1234" becomes "1236".
  struct Case { Symbol symbol; std::string want; } cases[] = {
      {{kTypeItf, "12345", 0, "itf-leading-zero"}, "012345"},
      {{kTypeItf, "12345", kFlagAddCheck, "itf-check-odd"}, "123457"},
      {{kTypeItf, "1234", kFlagAddCheck, "itf-check-even"}, "012348"},
      {{kTypeItf, "1234", kFlagAddCheck | kFlagCheckPlace, "itf-check-in-place"}, "1236"},
      {{kTypeItf, "123456789012345678901234567890", 0, "itf-long"},
       "123456789012345678901234567890"},
      {{kTypeItf14, "1234567890123", 0, "itf14-13-digits"}, "01234567890123"},
      {{kTypeItf14, "12345678901234", kFlagAddCheck, "itf14-check", 6}, "12345678901231"},
      {{kTypeItf14, "123456789012", kFlagAddCheck, "itf14-12-digits", 4}, "01234567890128"},
  };
  for (const auto& c : cases) {
    std::string path = draw_png(c.symbol);
    EXPECT_EQ(zbar(path, "--set i25.min-length=4"), c.want) << c.symbol.name;
    // The four-digit "1236" is left to zbar alone, which the setting above tells to accept that
    // length.
    if (c.want.size() >= 6) {
      EXPECT_EQ(zxing(path), c.want) << c.symbol.name;
    }
  }
}

// Reads the digits of a two-of-five symbol from its runs: wide is anything
// above twice the narrowest run.
std::string read_two_of_five(std::vector<int32_t> runs, bool interleaved) {
  // The list must not be empty, since the result of min_element is dereferenced. With a narrowest
  // run of 2 pixels, runs of 5 or more count as wide.
  int32_t narrow = *std::min_element(runs.begin(), runs.end());
  std::vector<int> kinds;
  for (int32_t r : runs) kinds.push_back(r > 2 * narrow ? 1 : 0);
  // Each pattern has exactly two wide elements; the first four positions weigh 1, 2, 4 and 7, with
  // a total of 11 standing for 0.
  static const char* table[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};
  auto digit_of = [&](const std::string& p) -> char {
    for (int d = 0; d < 10; ++d)
      if (p == table[d]) return char('0' + d);
    return '?';
  };
  std::string out;
  if (interleaved) {
    // The size test comes first so that the iterator ranges after it stay within the vector.
    if (kinds.size() < 7 || std::vector<int>(kinds.begin(), kinds.begin() + 4) != std::vector<int>{0, 0, 0, 0} ||
        std::vector<int>(kinds.end() - 3, kinds.end()) != std::vector<int>{1, 0, 0})
      return "bad start or stop";
    // Ten runs carry two digits, the first in the five bars and the second in the five spaces
    // between them. Four digits therefore take 4 + 20 + 3 = 27 runs.
    for (size_t i = 4; i + 10 <= kinds.size() - 3; i += 10) {
      std::string a, b;
      for (int k = 0; k < 5; ++k) {
        a += char('0' + kinds[i + 2 * k]);
        b += char('0' + kinds[i + 2 * k + 1]);
      }
      out += digit_of(a);
      out += digit_of(b);
    }
    return out;
  }
  // The start is six runs including its closing space, but the stop is five because the space
  // after its last bar is not part of the symbol.
  if (kinds.size() < 11 || std::vector<int>(kinds.begin(), kinds.begin() + 6) != std::vector<int>{1, 0, 1, 0, 0, 0} ||
      std::vector<int>(kinds.end() - 5, kinds.end()) != std::vector<int>{1, 0, 0, 0, 1})
    return "bad start or stop";
  for (size_t i = 6; i + 10 <= kinds.size() - 5; i += 10) {
    std::string p;
    for (int k = 0; k < 5; ++k) {
      // Only bars carry data here, so a wide space means the symbol is malformed.
      if (kinds[i + 2 * k + 1] != 0) return "wide space in a digit";
      p += char('0' + kinds[i + 2 * k]);
    }
    out += digit_of(p);
  }
  return out;
}

TEST(Readers, TwoOfFiveByPublishedPatterns) {
  struct Case { Symbol symbol; bool interleaved; std::string want; } cases[] = {
      {{kTypeIndustrial2of5, "123456", 0, "industrial"}, false, "123456"},
      {{kTypeIndustrial2of5, "1234", kFlagAddCheck, "industrial-check"}, false, "12348"},
      {{kTypeItf6, "12345", kFlagAddCheck, "itf6-check", 3}, true, "123457"},
      {{kTypeItf6, "1234", kFlagAddCheck, "itf6-4-digits"}, true, "012348"},
      {{kTypeItf16, "123456789012345", 0, "itf16-15-digits", 3}, true, "0123456789012345"},
      {{kTypeItf, "987654", 0, "itf-own-reading"}, true, "987654"},
  };
  for (const auto& c : cases) {
    testing::DcPtr page;
    draw_png(c.symbol, &page);
    // Row 40 lies 20 pixels below the top of the drawing rectangle, so it crosses the bars.
    std::vector<int32_t> runs = testing::runs_along_row(*page, 40);
    if (c.symbol.extension > 0) {
      // Drop the bearer frame's sides: a band, then the quiet zone.
      runs.erase(runs.begin(), runs.begin() + 2);
      runs.erase(runs.end() - 2, runs.end());
    }
    EXPECT_EQ(read_two_of_five(runs, c.interleaved), c.want) << c.symbol.name;
  }
}

}  // namespace
}  // namespace barsymbols
