// EAN, UPC and add-on symbols drawn through both generations of the linear
// entries and through FMultiBarCodeDraw, at every rotation, read back by zbar
// (zbarimg) and ZXing (ZXingReader).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using testing::run_command;

// The enumerator's number goes into the names of the saved pages (kSecond at 90 degrees gives
// "ean-upc-1-90.png"), so reordering the values renames those images.
enum class Entry { kFirst, kSecond, kMulti };

// Draws at 2-pixel modules into `r` on `page`. 1, or 0 with *error set.
int32_t draw_into(Hdc page, BarCodeRect r, Entry entry, uint32_t type, const std::string& data,
                  uint32_t flags, int32_t rotation, uint16_t* error) {
  // `r` is a copy, so the rectangle an entry writes back is lost here. Tests that use this helper
  // check the symbol through the readers and not through its reported size.
  BarCodeOptions o{};
  o.flags = flags | kFlagModuleWidth | kFlagRotation;
  o.module_width = 2;
  o.rotation = rotation;
  switch (entry) {
    case Entry::kFirst:
      return FBarCodeDrawEx(page, &r, type, data.data(), uint32_t(data.size()), &o, error);
    case Entry::kSecond: {
      BarCodeOptions2 o2{};
      o2.options = o;
      return FBarCodeDraw2Ex(page, &r, type, data.data(), uint32_t(data.size()), &o2, error);
    }
    case Entry::kMulti: {
      // The caller's flags land in `main.flags`, not in the composite's own flags. The gap and the
      // add-on's options stay zero, so the add-on cases run with the defaults for both. The data
      // goes in as a zero-ended string here, without a length.
      MultiBarCodeOptions m{};
      m.main = o;
      return FMultiBarCodeDraw(page, &r, type, data.c_str(), &m, error);
    }
  }
  // All three enumerators return above; this line only gives the function a value on the path the
  // compiler still sees after the switch.
  return 0;
}

// The rectangle of place `i` on a page of symbols: 240 x 180 cells in
// rows for 0 and 180 degrees, 180 x 480 in columns for 90 and 270.
BarCodeRect cell(int i, int32_t rotation) {
  // Upright symbols get 250 x 120 pixels in two columns, with 10 pixels between neighbours. Place
  // 3 is column 1, row 1: left 280, top 150, right 530, bottom 270. Place 9, the last one used,
  // ends at 660, inside the page height of 680.
  if (rotation == 0 || rotation == 180)
    return {20 + (i % 2) * 260, 20 + (i / 2) * 130, 20 + (i % 2) * 260 + 250, 20 + (i / 2) * 130 + 120};
  // Turned symbols swap the two sizes and stand six to a row. Place 9 is column 3, row 1: left
  // 410, top 280, right 530, bottom 530. Column 5 ends at 790, inside the page width of 800.
  return {20 + (i % 6) * 130, 20 + (i / 6) * 260, 20 + (i % 6) * 130 + 120, 20 + (i / 6) * 260 + 250};
}

// Brings an expectation into the shape zbar() returns: words in ascending order with one blank
// between them. The leading blank that the callers' `want` starts with disappears in the split,
// and repeated words are kept.
std::string sorted_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// zbarimg prints one "TYPE:text" line per symbol it finds.
std::string zbar(const std::string& path) {
  // The cases expect the prefixes UPC-A, UPC-E, EAN-2 and EAN-5, so these types are switched on by
  // name. The output is sorted because the order in which symbols are found on a page depends on
  // the scan. A failing command gives an empty string, which then fails the comparison.
  std::string out = run_command(
      "zbarimg -q -Supca.enable -Supce.enable -Sean2.enable -Sean5.enable '" + path +
      "' 2>/dev/null | sort");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // The trailing newlines are gone by now, so each one left separates two symbols and becomes the
  // single blank that sorted_words() writes.
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// Returns the text of the first symbol reported, so a page for this reader should hold just one.
std::string zxing(const std::string& path) {
  std::istringstream out(run_command("ZXingReader '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(out, line))
    if (line.rfind("Text:", 0) == 0) {
      std::string text = line.substr(5);
      size_t a = text.find('"'), b = text.rfind('"');
      // Cutting from the first quote to the last keeps quotes inside the text. A line without a
      // pair of quotes is returned as it stands after "Text:".
      return a != std::string::npos && b > a ? text.substr(a + 1, b - a - 1) : text;
    }
  return "(nothing read)";
}

struct ReaderCase {
  uint32_t type;
  std::string data;
  uint32_t flags;
  // Holds the whole number even where `data` lacks digits: UPC-E "425261" is read as 04252614,
  // with the 0 in front and the check digit 4 behind. An add-on case lists two words, one for each
  // part.
  std::string zbar_text;   // as zbarimg reports it
  std::string zxing_text;  // empty: ZXing is not asked
};

// Every case reads differently: zbar reports a symbol found twice once.
const ReaderCase kMainSymbols[] = {
    {kTypeEan13, "4901234567894", 0, "EAN-13:4901234567894", "4901234567894"},
    {kTypeEan1, "978020137962", kFlagAddCheck, "EAN-13:9780201379624", "9780201379624"},
    {kTypeEan2, "7612345678909", kFlagAddCheck, "EAN-13:7612345678900", "7612345678900"},
    {kTypeEan13, "5901234123457", kFlagVerifyCheck | kFlagEanLeadingDigit,
     "EAN-13:5901234123457", "5901234123457"},
    {kTypeEan8, "4902102", kFlagAddCheck, "EAN-8:49021028", "49021028"},
    {kTypeEan8, "96385074", kFlagVerifyCheck, "EAN-8:96385074", "96385074"},
    {kTypeUpcA, "03600029145", kFlagAddCheck, "UPC-A:036000291452", "036000291452"},
    {kTypeUpcA, "012345678905", kFlagVerifyCheck, "UPC-A:012345678905", "012345678905"},
    {kTypeUpcE, "425261", kFlagAddCheck, "UPC-E:04252614", "04252614"},
    {kTypeUpcE, "1234565", kFlagVerifyCheck, "UPC-E:01234565", "01234565"},
};

// One page per entry and rotation holds every case; zbar reads them all.
TEST(EanUpcReaders, MainSymbolsAllEntriesAndRotations) {
  for (Entry entry : {Entry::kFirst, Entry::kSecond, Entry::kMulti})
    for (int32_t rotation : {0, 90, 180, 270}) {
      auto page = testing::white_page(800, 680);
      std::string name = "ean-upc-" + std::to_string(int(entry)) + "-" + std::to_string(rotation);
      std::string want;
      int i = 0;
      for (const ReaderCase& c : kMainSymbols) {
        // The composite entry reads only 0x4 and 0x8 as EAN types.
        if (entry == Entry::kMulti && (c.type == kTypeEan1 || c.type == kTypeEan2)) continue;
        uint16_t e = 0;
        // `i` advances only for cases that are drawn, so the ones skipped for the composite entry
        // leave no empty places.
        ASSERT_EQ(draw_into(page.get(), cell(i++, rotation), entry, c.type, c.data, c.flags,
                            rotation, &e), 1) << name << " " << c.data << " error " << e;
        want += " " + c.zbar_text;
      }
      std::string path = testing::output_path(name + ".png");
      page->save_png(path);
      EXPECT_EQ(zbar(path), sorted_words(want)) << name;
    }
  // ZXing reads each main symbol on its own.
  for (const ReaderCase& c : kMainSymbols) {
    // The 250 x 130 rectangle leaves 20 white pixels on each side of the page.
    auto page = testing::white_page(290, 170);
    uint16_t e = 0;
    ASSERT_EQ(draw_into(page.get(), {20, 20, 270, 150}, Entry::kFirst, c.type, c.data, c.flags,
                        0, &e), 1);
    std::string path = testing::output_path("ean-upc-zxing-" + c.data + ".png");
    page->save_png(path);
    EXPECT_EQ(zxing(path), c.zxing_text) << c.data;
  }
}

TEST(EanUpcReaders, AddOnsThroughTheComposite) {
  // The composite finds the add-on by the data's length. 15 digits are 13 + 2; 17 digits are 12 +
  // 5, so 761234567890 gets its check digit 0 and 52495 is the add-on. With kFlagAddCheck a
  // full-length main number has its last digit replaced: 4902102153 splits into 49021021 and 53,
  // and the bars read 49021028.
  const ReaderCase cases[] = {
      {kTypeEan13, "490123456789412", 0, "EAN-13:4901234567894 EAN-2:12", ""},
      {kTypeEan13, "978020137962412345", 0, "EAN-13:9780201379624 EAN-5:12345", ""},
      {kTypeEan13, "76123456789052495", kFlagAddCheck, "EAN-13:7612345678900 EAN-5:52495",
       ""},
      {kTypeEan8, "4902102153", kFlagAddCheck, "EAN-2:53 EAN-8:49021028", ""},
      {kTypeUpcA, "03600029145286", 0, "EAN-2:86 UPC-A:036000291452", ""},
      {kTypeUpcA, "0123456789051234", kFlagAddCheck, "EAN-5:51234 UPC-A:012345678905", ""},
      {kTypeUpcE, "425261499", 0, "EAN-2:99 UPC-E:04252614", ""},
      {kTypeUpcE, "12345690210", kFlagAddCheck, "EAN-5:90210 UPC-E:01234565", ""},
  };
  for (int32_t rotation : {0, 90, 180, 270}) {
    auto page = testing::white_page(1080, 1080);
    std::string name = "addon-" + std::to_string(rotation);
    std::string want;
    int i = 0;
    for (const ReaderCase& c : cases) {
      uint16_t e = 0;
      // One offset serves as the top of an upright strip or the left edge of a turned one. The
      // eighth strip runs from 930 to 1050, inside the 1080-pixel page.
      int32_t at = 20 + 130 * i++;
      BarCodeRect r = rotation == 0 || rotation == 180 ? BarCodeRect{20, at, 520, at + 120}
                                                       : BarCodeRect{at, 20, at + 120, 520};
      ASSERT_EQ(draw_into(page.get(), r, Entry::kMulti, c.type, c.data, c.flags, rotation, &e),
                1) << name << " " << c.data << " error " << e;
      want += " " + c.zbar_text;
    }
    std::string path = testing::output_path(name + ".png");
    page->save_png(path);
    EXPECT_EQ(zbar(path), sorted_words(want)) << name;
  }
}

}  // namespace
}  // namespace barsymbols
