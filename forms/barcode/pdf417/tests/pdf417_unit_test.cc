// PDF417 compaction codewords, symbol sizes and the Reed-Solomon codewords
// (checked against a separate computation in Python).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/pdf417/pdf417_symbol.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

std::unique_ptr<Pdf417Symbol> fresh_symbol() {
  auto s = std::make_unique<Pdf417Symbol>();
  std::memset(s.get(), 0, sizeof(Pdf417Symbol));
  return s;
}

// The data codewords (after the length descriptor), or {-e} on error e.
std::vector<int32_t> compact(const std::string& data) {
  auto s = fresh_symbol();
  uint16_t e = CompactPdf417(reinterpret_cast<const uint8_t*>(data.data()), data.size(), *s);
  if (e) return {-int32_t(e)};
  return std::vector<int32_t>(s->codewords + 1, s->codewords + s->count);
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(Pdf417Compaction, CodewordsOfTheEdgeCases) {
  struct Case {
    std::string data;
    std::vector<int32_t> codewords;
  } cases[] = {
      {"ABC", {1, 89}},
      {"abc", {810, 32}},
      {"Ab", {27, 59}},                     // LL latch
      {"aB", {810, 811}},                   // AS shift, one letter
      {"aBCD", {810, 868, 32, 119}},        // ML, AL for three letters
      {"A;", {29, 29}},                     // PS for a short punctuation run
      {"A;<>", {28, 750, 32}},              // ML, PL for a long one
      {"1a", {841, 810}},                   // ML, then LL from Mixed
      {"AB\x80" "CDEFG", {1, 913, 128, 63, 125, 209}},  // byte shift keeps Alpha
      {"\x80" "ABC", {901, 128, 65, 66, 67}},            // short text taken in
      {repeat('\xff', 6), {924, 429, 11, 71, 222, 855}},
      {repeat('\xff', 7), {901, 429, 11, 71, 222, 855, 255}},
      {repeat('\x80', 7) + "12345",
       {901, 215, 312, 558, 104, 768, 128, 902, 124, 745}},  // digits after bytes
      {"12345678", {902, 138, 628, 478}},  // eight digits at the end: numeric
      {"1234567", {841, 63, 125, 187}},  // seven: text (Mixed)
  };
  for (const auto& c : cases) EXPECT_EQ(compact(c.data), c.codewords) << c.data;
}

TEST(Pdf417Compaction, DigitRunsBeforeALetter) {
  auto has_numeric = [](const std::vector<int32_t>& v) {
    for (int32_t c : v)
      if (c == 902) return true;
    return false;
  };
  EXPECT_FALSE(has_numeric(compact("\x80\x80\x80\x80\x80\x80" "1234567890123A")));
  EXPECT_TRUE(has_numeric(compact("\x80\x80\x80\x80\x80\x80" "12345678901234A")));
  EXPECT_FALSE(has_numeric(compact("1234567890123A")));
  EXPECT_EQ(compact("12345678901234A").front(), 902);
}

TEST(Pdf417Compaction, CapacityAndTheDataEnd) {
  // 1,032 bytes: 1 + 1 + 172 x 5 = 862 codewords fit; 1,038 do not.
  EXPECT_EQ(compact(repeat('\x80', 1032)).size(), 861u);
  EXPECT_EQ(compact(repeat('\x80', 1038)), std::vector<int32_t>{-16});
  EXPECT_EQ(compact(repeat('A', 1726)).size(), 863u);
  EXPECT_EQ(compact(repeat('A', 1727)), std::vector<int32_t>{-16});
  EXPECT_EQ(compact(repeat('7', 2580)), std::vector<int32_t>{-16});
  // The Mixed run of a three-character text segment goes on over the 14
  // digits after it, up to the data's end: nine codewords, no numeric latch.
  std::vector<int32_t> mixed = compact("A1+12345678901234");
  EXPECT_EQ(mixed, (std::vector<int32_t>{28, 50, 32, 94, 156, 218, 270, 32, 94}));
}

TEST(Pdf417Symbol, LevelsAndSizes) {
  struct Level { int32_t data, level, count; } levels[] = {
      {2, 2, 8}, {40, 2, 8}, {41, 3, 16}, {160, 3, 16}, {161, 4, 32}, {320, 4, 32}, {321, 5, 64},
      {863, 5, 64}};
  for (const auto& l : levels) {
    int32_t level, count;
    Pdf417Level(l.data, level, count);
    EXPECT_EQ(level, l.level) << l.data;
    EXPECT_EQ(count, l.count) << l.data;
  }
  struct Size {
    int32_t count, columns, rows;  // count before padding; given columns/rows (0: none)
    uint16_t error;
    int32_t want_columns, want_rows, want_count;
  } sizes[] = {
      {3, 0, 0, 0, 1, 11, 3},        // ABC
      {13, 0, 0, 0, 2, 11, 14},      // total 21: one padding codeword
      {864, 0, 0, 0, 16, 58, 864},   // total 928
      {22, 5, 0, 0, 5, 7, 27},       // total 30, columns 5: 7 rows, 5 padding
      {22, 0, 10, 0, 4, 10, 32},     // rows 10: 30 / 10 + 1 columns
      {22, 5, 4, 17, 0, 0, 0},       // 20 places for 30 codewords
      {864, 0, 3, 17, 0, 0, 0},      // 310 columns
      {93, 1, 0, 17, 0, 0, 0},       // 110 rows
  };
  for (const auto& z : sizes) {
    auto s = fresh_symbol();
    s->count = z.count;
    for (int32_t i = 1; i < z.count; ++i) s->codewords[i] = i % 900;
    ASSERT_EQ(FinishPdf417(*s, z.columns, z.rows), z.error) << z.count;
    if (z.error) continue;
    EXPECT_EQ(s->columns, z.want_columns) << z.count;
    EXPECT_EQ(s->rows, z.want_rows) << z.count;
    EXPECT_EQ(s->count, z.want_count) << z.count;
    EXPECT_EQ(s->codewords[0], z.want_count);
    EXPECT_EQ(s->count + s->error_correction_count, s->rows * s->columns);
    for (int32_t i = z.count; i < s->count; ++i) EXPECT_EQ(s->codewords[i], 900);
  }
}

TEST(Pdf417Symbol, RowIndicators) {
  auto s = fresh_symbol();
  s->count = 3;
  ASSERT_EQ(FinishPdf417(*s, 0, 0), 0);
  // 11 rows, 1 column, level 2: q = 3, s = 6 + 1, c = 0.
  int32_t left[6] = {3, 7, 0, 33, 37, 30}, right[6] = {0, 3, 7, 30, 33, 37};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(s->left_indicators[r], left[r]) << r;
    EXPECT_EQ(s->right_indicators[r], right[r]) << r;
  }
}

// The error correction of a codeword sequence at levels 2 to 5 against the
// remainder of d(x) x^k by the generator prod (x - 3^i), in Python.
TEST(Pdf417Symbol, ErrorCorrectionMatchesPython) {
  for (int32_t level = 2; level <= 5; ++level) {
    int32_t e = 2 << level;
    std::vector<int32_t> data;
    for (int32_t i = 0; i < 40 + level * 7; ++i) data.push_back((i * 337 + level * 91) % 929);
    data[0] = int32_t(data.size());
    std::vector<int32_t> ours(size_t(e), 0);
    Pdf417ErrorCorrection(data.data(), int32_t(data.size()), e, ours.data());
    std::ostringstream script;
    script << "python3 -c '\nk=" << e << "\nd=[";
    for (int32_t v : data) script << v << ",";
    script << "]\ng=[1]\nfor i in range(1,k+1):\n r=pow(3,i,929)\n"
              " g=[(a-r*b)%929 for a,b in zip(g+[0],[0]+g)]\n"
              "m=d+[0]*k\nfor i in range(len(d)):\n c=m[i]\n"
              " for j in range(k+1): m[i+j]=(m[i+j]-c*g[j])%929\n"
              "print(\" \".join(str((-x)%929) for x in m[len(d):]))'";
    std::istringstream out(testing::run_command(script.str()));
    std::vector<int32_t> theirs;
    for (int32_t v; out >> v;) theirs.push_back(v);
    EXPECT_EQ(ours, theirs) << "level " << level;
  }
}

}  // namespace
}  // namespace barsymbols
