// EAN, UPC and add-on symbols drawn through both generations of the linear
// entries and through FMultiBarCodeDraw, at every rotation, read back by zbar
// (zbarimg) and ZXing (ZXingReader).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using testing::run_command;

// Draws retail symbols to PNG files and checks that independent readers get the expected digits
// back. draw_symbol() sends one set of options through the chosen entry and saves the page; zbar()
// and zxing() then run the command-line readers on that file and reduce their output to one
// comparable string. The two tests walk tables of ReaderCase rows, one for main symbols and one
// for symbols with an add-on. Both reader programs have to be on the path, or the comparisons
// fail.
enum class Entry { kFirst, kSecond, kMulti };

struct Drawn {
  std::string path;
  int32_t result = 0;
  uint16_t error = 0;
};

// Draws at 2-pixel modules in a page large enough for every rotation.
Drawn draw_symbol(Entry entry, uint32_t type, const std::string& data, uint32_t flags,
                  int32_t rotation, const std::string& name) {
  auto page = testing::white_page(520, 520);
  BarCodeRect r{20, 20, 500, 500};
  // The long side, 480 pixels, follows the direction in which the bars advance: across the page at
  // 0 and 180 degrees, down it at 90 and 270.
  if (rotation == 0 || rotation == 180) r = {20, 150, 500, 330};
  else r = {170, 20, 350, 500};
  BarCodeOptions o{};
  o.flags = flags | kFlagModuleWidth | kFlagRotation;
  o.module_width = 2;
  o.rotation = rotation;
  Drawn d;
  switch (entry) {
    case Entry::kFirst:
      d.result = FBarCodeDrawEx(page.get(), &r, type, data.data(), uint32_t(data.size()), &o,
                                &d.error);
      break;
    case Entry::kSecond: {
      // The second generation's options contain the first's, so the same settings reach both
      // entries.
      BarCodeOptions2 o2{};
      o2.options = o;
      d.result = FBarCodeDraw2Ex(page.get(), &r, type, data.data(), uint32_t(data.size()), &o2,
                                 &d.error);
      break;
    }
    case Entry::kMulti: {
      // The settings go to the main symbol only; the other members stay zero. This entry takes no
      // length, so the data ends at its first null character.
      MultiBarCodeOptions m{};
      m.main = o;
      d.result = FMultiBarCodeDraw(page.get(), &r, type, data.c_str(), &m, &d.error);
      break;
    }
  }
  // Saved even when the call failed, so the page can be looked at; callers check the result before
  // they trust a reading.
  d.path = testing::output_path(name + ".png");
  page->save_png(d.path);
  return d;
}

// zbarimg prints one "TYPE:text" line per symbol it finds.
std::string zbar(const std::string& path) {
  // The four types are switched on by name so that they are reported as themselves. Sorting makes
  // the text independent of the order in which zbarimg finds the symbols: an EAN-2 add-on comes
  // before its EAN-8 symbol. An unread page gives an empty string.
  std::string out = run_command(
      "zbarimg -q -Supca.enable -Supce.enable -Sean2.enable -Sean5.enable '" + path +
      "' 2>/dev/null | sort");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

std::string zxing(const std::string& path) {
  std::istringstream out(run_command("ZXingReader '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(out, line))
    if (line.rfind("Text:", 0) == 0) {
      // Takes what stands between the first and last quote of the first Text: line, or the rest of
      // that line when it is not quoted.
      std::string text = line.substr(5);
      size_t a = text.find('"'), b = text.rfind('"');
      return a != std::string::npos && b > a ? text.substr(a + 1, b - a - 1) : text;
    }
  return "(nothing read)";
}

struct ReaderCase {
  uint32_t type;
  std::string data;
  uint32_t flags;
  std::string zbar_text;   // as zbarimg reports it
  std::string zxing_text;  // empty: ZXing is not asked
};

// Rows differ in where the check digit comes from. 490123456789 sums to 24 + 3 * 34 = 126, so 4 is
// added; for kTypeEan2 the final 0 gives way to that 4. UPC-E 425261 is read back with its leading
// 0 and check digit 4.
const ReaderCase kMainSymbols[] = {
    {kTypeEan13, "4901234567894", 0, "EAN-13:4901234567894", "4901234567894"},
    {kTypeEan1, "490123456789", kFlagAddCheck, "EAN-13:4901234567894", "4901234567894"},
    {kTypeEan2, "4901234567890", kFlagAddCheck, "EAN-13:4901234567894", "4901234567894"},
    {kTypeEan13, "4901234567894", kFlagVerifyCheck | kFlagEanLeadingDigit,
     "EAN-13:4901234567894", "4901234567894"},
    {kTypeEan8, "4902102", kFlagAddCheck, "EAN-8:49021028", "49021028"},
    {kTypeEan8, "49021028", kFlagVerifyCheck, "EAN-8:49021028", "49021028"},
    {kTypeUpcA, "03600029145", kFlagAddCheck, "UPC-A:036000291452", "036000291452"},
    {kTypeUpcA, "036000291452", kFlagVerifyCheck, "UPC-A:036000291452", "036000291452"},
    {kTypeUpcE, "425261", kFlagAddCheck, "UPC-E:04252614", "04252614"},
    {kTypeUpcE, "1234565", kFlagVerifyCheck, "UPC-E:01234565", "01234565"},
};

TEST(EanUpcReaders, MainSymbolsAllEntriesAndRotations) {
  for (const ReaderCase& c : kMainSymbols)
    for (Entry entry : {Entry::kFirst, Entry::kSecond, Entry::kMulti})
      for (int32_t rotation : {0, 90, 180, 270}) {
        // The composite entry reads only 0x4 and 0x8 as EAN types.
        if (entry == Entry::kMulti && (c.type == kTypeEan1 || c.type == kTypeEan2)) continue;
        // The flags belong in the name because 4901234567894 occurs twice as EAN-13 with different
        // flags, and the second picture would overwrite the first.
        std::string name = "ean-upc-" + c.data + "-" + std::to_string(int(entry)) + "-" +
                           std::to_string(rotation) + "-" + std::to_string(c.flags);
        Drawn d = draw_symbol(entry, c.type, c.data, c.flags, rotation, name);
        ASSERT_EQ(d.result, 1) << name << " error " << d.error;
        EXPECT_EQ(zbar(d.path), c.zbar_text) << name;
        // ZXing is asked once per row, for the upright symbol of the first entry; zbar reads all
        // 112 pictures.
        if (rotation == 0 && entry == Entry::kFirst) EXPECT_EQ(zxing(d.path), c.zxing_text) << name;
      }
}

TEST(EanUpcReaders, AddOnsThroughTheComposite) {
  // Without flags the main symbol's check digit is in the data: 490123456789, 4, then 12. With
  // kFlagAddCheck it is usually left out, as in 490123456789 and 52495. The EAN-8 row does have an
  // eighth digit, 1, which appears in neither reading: the symbol ends in the computed 8.
  const ReaderCase cases[] = {
      {kTypeEan13, "490123456789412", 0, "EAN-13:4901234567894 EAN-2:12", ""},
      {kTypeEan13, "490123456789412345", 0, "EAN-13:4901234567894 EAN-5:12345", ""},
      {kTypeEan13, "49012345678952495", kFlagAddCheck, "EAN-13:4901234567894 EAN-5:52495",
       ""},
      {kTypeEan8, "4902102153", kFlagAddCheck, "EAN-2:53 EAN-8:49021028", ""},
      {kTypeUpcA, "03600029145212", 0, "EAN-2:12 UPC-A:036000291452", ""},
      {kTypeUpcA, "0360002914512345", kFlagAddCheck, "EAN-5:12345 UPC-A:036000291452", ""},
      {kTypeUpcE, "425261412", 0, "EAN-2:12 UPC-E:04252614", ""},
      {kTypeUpcE, "42526112345", kFlagAddCheck, "EAN-5:12345 UPC-E:04252614", ""},
  };
  for (const ReaderCase& c : cases)
    for (int32_t rotation : {0, 90, 180, 270}) {
      std::string name = "addon-" + c.data + "-" + std::to_string(rotation);
      Drawn d = draw_symbol(Entry::kMulti, c.type, c.data, c.flags, rotation, name);
      ASSERT_EQ(d.result, 1) << name << " error " << d.error;
      EXPECT_EQ(zbar(d.path), c.zbar_text) << name;
    }
}

}  // namespace
}  // namespace barsymbols
