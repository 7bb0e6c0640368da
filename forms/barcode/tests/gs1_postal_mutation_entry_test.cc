// A short mutation run over GS1-128 element strings (FNC1 anywhere, cut AIs,
// over-long variable elements), the payment form, data identifiers and the
// postal option words. Every call must end in a symbol or an error code. The
// size entries read the caller's data directly, which here lies in a heap
// block of exactly its length, so the sanitizer build catches any read past
// it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

// Random but mostly plausible input is fed to the linear and postal entries for a fixed number of
// rounds. The generator struct builds data strings and option blocks piece by piece, and both
// tests draw from one such object per run, so each pick shifts all later ones. A round resets the
// error word, calls an entry and checks the pair of result and error. Success counts gathered on
// the way must pass a floor at the end, so a run where nearly everything is refused also fails.
struct ElementMutator : testing::RandomPicker {
  ElementMutator() : RandomPicker(20261218) {}
  char any_byte() { return char(pick(0, 255)); }
  std::string digits(int32_t n) {
    std::string d;
    for (int32_t i = 0; i < n; ++i) d.push_back(char('0' + pick(0, 9)));
    return d;
  }
  // AIs of both tables, whole and cut short.
  std::string ai() {
    // The index bound 28 below is the last of these 29 entries and has to move with the table.
    static const char* kAis[] = {"00", "01", "10", "17", "21", "23", "24", "250", "253", "30",
                                 "3103", "37", "390", "391", "402", "421", "43", "703", "8003",
                                 "80030", "8102", "81020", "90", "91", "99", "9", "8", "4", "5"};
    std::string a = kAis[pick(0, 28)];
    // The new length runs from 0 to the full size, so "3103" may become "31", vanish altogether or
    // stay whole.
    if (pick(0, 4) == 0) a.resize(size_t(pick(0, int32_t(a.size()))));
    return a;
  }
  std::string gs1() {
    std::string d;
    int32_t elements = pick(0, 4);
    if (pick(0, 3) != 0) d += '\xF0';
    for (int32_t e = 0; e < elements; ++e) {
      d += ai();
      int32_t length = pick(0, 3) == 0 ? pick(20, 60) : pick(0, 20);  // over-long now and then
      for (int32_t i = 0; i < length; ++i) {
        int32_t k = pick(0, 20);
        // Of the 21 values of k, 0 gives a separator, 1 an arbitrary byte, 2 to 11 a digit and 12
        // to 20 a capital letter. The arbitrary byte may be NUL, so the string's length has to
        // travel with it.
        d.push_back(k == 0 ? '\xF0' : k == 1 ? any_byte() : k < 12 ? char('0' + pick(0, 9))
                                                               : char('A' + pick(0, 25)));
      }
      if (pick(0, 1) == 0) d += '\xF0';
    }
    return d;
  }
  // Produces 40 to 46 characters: a two-digit prefix, usually "91", and 38 to 44 digits. The
  // corrupted position may fall in the prefix too, and the string is never empty, so the index
  // range is valid.
  std::string payment() {
    std::string d = pick(0, 5) == 0 ? digits(2) : "91";
    d += digits(pick(38, 44));
    if (pick(0, 6) == 0) d[size_t(pick(0, int32_t(d.size()) - 1))] = any_byte();
    return d;
  }
  std::string data_identifier() {
    static const char* kIds[] = {"3N", "1P", "Z", "3", "1", "", "Q"};
    // The empty identifier together with a length of 0 yields empty data, so zero-length input is
    // covered.
    std::string d = kIds[pick(0, 6)];
    int32_t length = pick(0, 16);
    for (int32_t i = 0; i < length; ++i) {
      int32_t k = pick(0, 12);
      // The third case covers the bytes 0xA1 to 0xDF.
      d.push_back(k == 0 ? any_byte() : k == 1 ? ' ' : k == 2 ? char(0xA1 + pick(0, 62))
                                 : k == 3 ? char('a' + pick(0, 25)) : char('A' + pick(0, 25)));
    }
    return d;
  }
  BarCodeOptions2 options() {
    BarCodeOptions2 o{};
    // No offscreen drawing: its bitmap is as large as the symbol, which
    // random ratios make huge.
    o.options.flags = uint32_t(random()) & ~uint32_t(kFlagMeasureOnly | kFlagOffscreen);
    // Nine times in ten the width stays between 1 and 3; the tenth may be zero, negative or large.
    o.options.module_width = pick(0, 9) == 0 ? pick(-3, 16) : pick(1, 3);
    o.options.bar_height = pick(0, 9) == 0 ? pick(-3, 5000) : pick(0, 200);
    o.options.character_gap = pick(-2, 8);
    o.options.rotation = pick(0, 3) * 90;
    o.options.element_ratio = uint16_t(pick(0, 3) == 0 ? random() : 0x0103);
    o.correction_mode = pick(0, 3) == 0 ? uint32_t(random()) : 1u;
    for (int i = 0; i < 4; ++i) {
      o.bar_corrections[i] = int16_t(pick(-3, 3));
      o.space_corrections[i] = int16_t(pick(-3, 3));
    }
    return o;
  }
};

// The data in a heap block of exactly its length (no terminating NUL).
std::unique_ptr<char[]> exact_copy(const std::string& d) {
  // An empty string still gets one byte, so the block is never zero-sized.
  auto block = std::make_unique<char[]>(d.size() + (d.empty() ? 1 : 0));
  std::copy(d.begin(), d.end(), block.get());
  return block;
}

TEST(Gs1PostalMutation, LinearCallsEndInASymbolOrAnError) {
  auto page = testing::white_page(800, 300);
  ElementMutator m;
  const uint32_t types[] = {kTypeGs1_128, kTypeGs1_128Payment, kTypeCode39DataIdStrict,
                            kTypeCode39DataIdLenient};
  int drawn = 0, measured = 0;
  for (int round = 0; round < 1000; ++round) {
    uint32_t type = types[round % 4];
    std::string data = type == kTypeGs1_128         ? m.gs1()
                       : type == kTypeGs1_128Payment ? m.payment()
                                                     : m.data_identifier();
    BarCodeOptions2 o = m.options();
    // Braced initialisers are evaluated left to right, so the four picks are taken in a fixed
    // order.
    BarCodeRect r{m.pick(-50, 100), m.pick(-50, 100), m.pick(0, 820), m.pick(0, 320)};
    uint16_t e = 0;
    int32_t result = FBarCodeDraw2Ex(page.get(), &r, type, data.data(), uint32_t(data.size()),
                                     &o, &e);
    ASSERT_TRUE(result == 1 || (result == 0 && e != 0)) << "round " << round;
    // The assertion above has limited result to 0 or 1, so adding it counts the successes.
    drawn += result;
    auto block = exact_copy(data);
    BarCodeOptions2 sized = m.options();
    // The flag is forced on here, whereas the drawing call leaves it to chance.
    sized.options.flags |= kFlagModuleWidth;
    e = 0;
    int32_t length = FGetBarCodeSize2Ex(page.get(), type, block.get(), uint32_t(data.size()),
                                        &sized, &e);
    ASSERT_TRUE(length > 0 || e != 0) << "round " << round;
    measured += length > 0;
  }
  EXPECT_GT(drawn, 60);
  EXPECT_GT(measured, 60);
}

TEST(Gs1PostalMutation, PostalCallsEndInASymbolOrAnError) {
  auto page = testing::white_page(1200, 400, 600);
  ElementMutator m;
  int drawn = 0;
  for (int round = 0; round < 1500; ++round) {
    PostalOptions o{};
    o.words[0] = uint32_t(m.random());
    for (int i = 1; i < 5; ++i)
      o.words[i] = uint32_t(m.pick(0, 4) == 0 ? int32_t(m.random()) : m.pick(0, 400));
    BarCodeRect r{m.pick(-50, 200), m.pick(-50, 200), m.pick(0, 1250), m.pick(0, 450)};
    std::string digits = m.digits(m.pick(0, 13));
    // The byte may be NUL, in which case c_str() hands over a string that ends at once.
    if (m.pick(0, 5) == 0 && !digits.empty()) digits[0] = m.any_byte();
    uint16_t e = 0;
    int32_t size[2] = {};
    int32_t result = 0;
    // The 1500 rounds give each of the four entries 375 calls.
    switch (round % 4) {
      case 0: result = FUspBarCodeDrawEx(page.get(), &r, digits.c_str(), &o, &e); break;
      case 1: result = FFIMDrawEx(page.get(), &r, m.pick(-1, 4), &o, &e); break;
      case 2: result = FGetUspBarCodeSizeEx(page.get(), m.pick(4, 12), &o, size, &e); break;
      default: result = FGetFIMSizeEx(page.get(), &o, size, &e); break;
    }
    ASSERT_TRUE(result == 1 || (result == 0 && e != 0)) << "round " << round;
    drawn += result;
  }
  EXPECT_GT(drawn, 50);
}

}  // namespace
}  // namespace barsymbols
