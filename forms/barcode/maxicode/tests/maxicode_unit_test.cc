// MaxiCode codewords of the edge cases, the structured carrier fields and
// the Reed-Solomon codewords (checked against a separate computation in
// Python).
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "forms/barcode/maxicode/maxicode_message.h"
#include "forms/barcode/maxicode/maxicode_symbol.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

// The data codewords of a message (primary data, then secondary data), or
// {-e} on error e; `mode` is the program mode in and the symbol mode out.
std::vector<int32_t> maxi_data(const std::string& data, int32_t mode = 0) {
  MaxiMessage m{};
  uint16_t e = EncodeMaxiMessage(mode, reinterpret_cast<const uint8_t*>(data.data()), data.size(), m);
  if (e) return {-int32_t(e)};
  std::vector<int32_t> v(m.codewords, m.codewords + 10);
  int32_t secondary = m.codewords[0] == 5 ? 68 : 84;
  v.insert(v.end(), m.codewords + 20, m.codewords + 20 + secondary);
  return v;
}

// The codewords up to the first of a run of padding to the end.
std::vector<int32_t> maxi_prefix(const std::string& data, int32_t mode = 0) {
  std::vector<int32_t> v = maxi_data(data, mode);
  while (v.size() > 1 && (v.back() == 33 || v.back() == 28)) v.pop_back();
  return v;
}

TEST(MaxiCodeMessage, CodewordsOfTheEdgeCases) {
  struct Case {
    std::string data;
    std::vector<int32_t> codewords;
  } cases[] = {
      {"ABC", {4, 1, 2, 3}},
      {"123456789", {4, 31, 7, 22, 60, 52, 21}},
      {"12345678", {4, 49, 50, 51, 52, 53, 54, 55, 56}},    // one by one in A
      {"A12345678", {4, 1, 49, 50, 51, 52, 53, 54, 55, 56}},  // fewer than 9 remain
      {"Ab", {4, 1, 59, 2}},                                  // Shift B
      {"Abc", {4, 1, 63, 2, 3}},                              // Latch B
      {"abC", {4, 63, 1, 2, 59, 3}},                          // Shift A
      {"abCD", {4, 63, 1, 2, 56, 3, 4}},                      // 2 Shift A
      {"abCDE", {4, 63, 1, 2, 57, 3, 4, 5}},                  // 3 Shift A
      {"abCDEF", {4, 63, 1, 2, 58 + 5, 3, 4, 5, 6}},          // Latch A (63 in B)
      {"A\xC0", {4, 1, 60, 0}},                               // Shift C
      {"\xC0\xC1", {4, 60, 60, 0, 1, 58}},                    // Lock-in C, Latch A to pad
      {"\xE0\xE1", {4, 61, 61, 0, 1, 58}},                    // Lock-in D
      {"\x01\x02", {4, 62, 62, 1, 2}},                        // Lock-in E, PAD 28
  };
  for (const auto& c : cases) EXPECT_EQ(maxi_prefix(c.data), c.codewords) << c.data;
  // Nothing but padding after ABC, in the primary and the whole secondary.
  std::vector<int32_t> abc = maxi_data("ABC");
  EXPECT_EQ(abc.size(), 94u);
  for (size_t i = 4; i < abc.size(); ++i) EXPECT_EQ(abc[i], 33) << i;
  EXPECT_EQ(maxi_data("ABC", 1).size(), 78u);
  EXPECT_EQ(maxi_data("ABC", 1)[0], 5);
}

TEST(MaxiCodeMessage, CapacityOfUpperCaseText) {
  EXPECT_EQ(maxi_data(std::string(93, 'A')).size(), 94u);
  EXPECT_EQ(maxi_data(std::string(94, 'A')), std::vector<int32_t>{-17});
  EXPECT_EQ(maxi_data(std::string(77, 'A'), 1).size(), 78u);
  EXPECT_EQ(maxi_data(std::string(78, 'A'), 1), std::vector<int32_t>{-17});
  // Every byte value has a codeword somewhere.
  for (int32_t b = 0; b < 256; ++b) {
    int32_t set;
    EXPECT_GE(MaxiCodeword(kMaxiSetA, b, set), 0) << b;
  }
}

// The ten primary data codewords of a carrier message and its mode.
std::vector<int32_t> carrier_primary(const std::string& data, int32_t mode = 2) {
  std::vector<int32_t> v = maxi_data(data, mode);
  v.resize(10);
  return v;
}

std::vector<int32_t> packed(int32_t mode, const std::string& postal, const std::string& country,
                            const std::string& service) {
  CarrierFields f{};
  f.mode = mode;
  f.postal_length = int32_t(postal.size());
  for (size_t i = 0; i < postal.size(); ++i) f.postal[i] = uint8_t(postal[i]);
  f.country_digits = int32_t(country.size());
  for (size_t i = 0; i < country.size(); ++i) f.country[i] = uint8_t(country[i]);
  f.service_digits = int32_t(service.size());
  for (size_t i = 0; i < service.size(); ++i) f.service[i] = uint8_t(service[i]);
  uint8_t p[10];
  PackCarrierPrimary(f, p);
  return std::vector<int32_t>(p, p + 10);
}

TEST(MaxiCodeMessage, CarrierFields) {
  const std::string gs = "\x1d", header = "[)>\x1e" "01\x1d" "96";
  // Postal code 152382802, country 840, class 1: bits laid out by hand.
  EXPECT_EQ(packed(2, "152382802", "840", "001"),
            (std::vector<int32_t>{34, 20, 45, 20, 17, 18, 2, 18, 7, 0}));
  EXPECT_EQ(carrier_primary("12345" + gs + "840" + gs + "001" + gs + "DATA"),
            packed(2, "12345", "840", "001"));
  EXPECT_EQ(carrier_primary("ABC 123" + gs + "826" + gs + "1" + gs + "x"),
            packed(3, "ABC 12", "826", "1"));
  EXPECT_EQ(carrier_primary("1234567890" + gs + "1" + gs + "2"), packed(2, "123456789", "1", "2"));
  EXPECT_EQ(carrier_primary(header + "12345" + gs + "840" + gs + "001" + gs + "X", 0),
            packed(2, "12345", "840", "001"));
  // Unusable fields: everything goes to the secondary message.
  for (const std::string& bad : {"12a45" + gs + "1" + gs + "2", "123" + gs + "12345" + gs + "1",
                                 "123" + gs + "1024" + gs + "1", "123" + gs + "1" + gs + "9999",
                                 "123" + gs + "8x0" + gs + "1", header.substr(0, 8) + "x"}) {
    std::vector<int32_t> all = maxi_data(bad, 2);
    EXPECT_EQ(std::vector<int32_t>(all.begin(), all.begin() + 10), packed(2, "", "", "")) << bad;
    if (bad[0] == '[') continue;  // the header makes any mode a carrier message
    std::vector<int32_t> alone = maxi_data(bad, 0);
    EXPECT_EQ(std::vector<int32_t>(all.begin() + 10, all.begin() + 20),
              std::vector<int32_t>(alone.begin() + 1, alone.begin() + 11))
        << bad;
  }
  // 126 digits fill the secondary data exactly; 127 bytes are too many.
  const std::string fields = "1" + gs + "1" + gs + "1" + gs;
  EXPECT_EQ(maxi_data(fields + std::string(126, '7'), 2).size(), 94u);
  EXPECT_EQ(maxi_data(fields + std::string(127, '7'), 2), std::vector<int32_t>{-17});
  EXPECT_EQ(maxi_data(fields + std::string(85, 'A'), 2), std::vector<int32_t>{-17});
}

// Checks the error correction codewords of a message against the remainder
// of d(x) x^k by prod (x - 2^i) in GF(64), computed in Python.
std::vector<int32_t> python_check(const std::vector<int32_t>& data, int32_t k) {
  std::ostringstream script;
  script << "python3 -c '\nk=" << k << "\nd=[";
  for (int32_t v : data) script << v << ",";
  script << "]\nE=[1]\nfor i in range(62):\n v=E[-1]*2\n E.append(v^0x43 if v&64 else v)\n"
            "L={E[i]:i for i in range(63)}\n"
            "mul=lambda a,b: 0 if a==0 or b==0 else E[(L[a]+L[b])%63]\n"
            "g=[1]\nfor i in range(1,k+1):\n r=E[i]\n"
            " g=[a^mul(r,b) for a,b in zip(g+[0],[0]+g)]\n"
            "m=d+[0]*k\nfor i in range(len(d)):\n c=m[i]\n"
            " for j in range(k+1): m[i+j]^=mul(c,g[j])\n"
            "print(\" \".join(str(x) for x in m[len(d):]))'";
  std::istringstream out(testing::run_command(script.str()));
  std::vector<int32_t> theirs;
  for (int32_t v; out >> v;) theirs.push_back(v);
  return theirs;
}

TEST(MaxiCodeMessage, ErrorCorrectionMatchesPython) {
  for (int32_t mode : {0, 1}) {
    MaxiMessage m{};
    std::string data = "Error correction: 1234567890 abc \xC0\xE9 XYZ";
    ASSERT_EQ(EncodeMaxiMessage(mode, reinterpret_cast<const uint8_t*>(data.data()), data.size(), m), 0);
    ASSERT_EQ(m.count, 144);
    std::vector<int32_t> primary(m.codewords, m.codewords + 10);
    EXPECT_EQ(std::vector<int32_t>(m.codewords + 10, m.codewords + 20), python_check(primary, 10));
    int32_t secondary = mode == 1 ? 68 : 84, k = mode == 1 ? 28 : 20;
    for (int32_t half = 0; half < 2; ++half) {
      std::vector<int32_t> d, check;
      for (int32_t i = half; i < secondary; i += 2) d.push_back(m.codewords[20 + i]);
      for (int32_t i = half; i < 2 * k; i += 2) check.push_back(m.codewords[20 + secondary + i]);
      EXPECT_EQ(check, python_check(d, k)) << "mode " << mode << " half " << half;
    }
  }
}

// Our modules against libzint's for data where both choose the same code
// sets: standard, enhanced and both carrier modes.
TEST(MaxiCodeSymbol, ModulesEqualZint) {
  const std::string gs = "\x1d";
  struct Case { int32_t zint_mode; std::string primary, text, ours; int32_t program; } cases[] = {
      {4, "", "ABC", "ABC", 0},
      {4, "", "HELLO WORLD 123456789 abc", "HELLO WORLD 123456789 abc", 0},
      {5, "", "ENHANCED 42", "ENHANCED 42", 1},
      {2, "152382802840001", "SECONDARY", "152382802" + gs + "840" + gs + "001" + gs + "SECONDARY", 2},
      {3, "B1050 056999", "UK DATA", "B1050 " + gs + "056" + gs + "999" + gs + "UK DATA", 2},
  };
  for (const auto& c : cases) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_MAXICODE;
    z->option_1 = c.zint_mode;
    snprintf(z->primary, sizeof z->primary, "%s", c.primary.c_str());
    ASSERT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(c.text.data()),
                              int(c.text.size())),
              ZINT_ERROR)
        << z->errtxt;
    MaxiMessage m{};
    int32_t mode = c.program;
    ASSERT_EQ(EncodeMaxiMessage(mode, reinterpret_cast<const uint8_t*>(c.ours.data()), c.ours.size(), m), 0);
    int32_t differ = 0;
    for (int32_t r = 0; r < kMaxiRows; ++r)
      for (int32_t col = 0; col < kMaxiColumns; ++col)
        differ += MaxiModuleDark(m, r, col) != bool((z->encoded_data[r][col >> 3] >> (col & 7)) & 1);
    EXPECT_EQ(differ, 0) << c.text;
    ZBarcode_Delete(z);
  }
  // The map: every codeword bit once, 13 fixed dark modules.
  std::vector<int32_t> seen(865, 0);
  int32_t dark = 0;
  for (const auto& row : kMaxiModuleMap)
    for (int16_t k : row) k > 0 ? ++seen[size_t(k)] : k == -1 ? ++dark : 0;
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 864);
  EXPECT_EQ(dark, 13);
}

}  // namespace
}  // namespace barsymbols
