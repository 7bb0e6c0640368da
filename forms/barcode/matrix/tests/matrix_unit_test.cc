/*
 * Exercises the matrix symbol encoder stage by stage: requests become description strings,
 * descriptions become segments and codewords, and finished modules are held against known results.
 * request_of and item build the input of the first stage, while parse runs the second on a fresh
 * work object and hands it back, so that a test can look at version, segments, codewords and
 * placement counts. Two tests go on through EncodeTwoDCode to the final matrix. One compares it
 * module by module with zint's symbol, the other compares its mask and a hash with stored values.
 * There is no fixture, so tests build their own inputs.
 */
#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/matrix/matrix_engine.h"
#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {
namespace {

using Bytes = std::vector<uint8_t>;

// The request keeps a pointer to the vector's storage, so the vector must outlive the request; the
// tests therefore pass named vectors and no temporaries.
TwoDCodeRequest request_of(uint32_t kind, const std::vector<TwoDCodeItem>& items, uint32_t flags = 0,
                           int32_t version = 0, int32_t level = 15) {
  TwoDCodeRequest r;
  r.kind = kind;
  r.flags = flags;
  r.version = version;
  r.error_correction = level;
  r.item_count = int32_t(items.size());
  r.items = items.data();
  // Form 0 is chosen for exactly one item of mode 0. Several items, or a single item with an
  // explicit mode, give form 1.
  r.form = items.size() == 1 && items[0].mode == 0 ? 0 : 1;
  return r;
}

// A negative length means the text is measured with strlen; an explicit length is needed for data
// that contains a zero byte. The item points at the caller's text without copying it.
TwoDCodeItem item(uint32_t mode, const char* text, int32_t length = -1) {
  return {mode, length < 0 ? int32_t(std::strlen(text)) : length,
          reinterpret_cast<const uint8_t*>(text)};
}

TEST(MatrixDescription, TextOfASingleSymbol) {
  uint16_t error = 0;
  std::vector<TwoDCodeItem> automatic{item(0, "ABC123")};
  // Level 25 comes out as the letter Q and version 5 as the two-digit V05; the A after the level
  // letter marks the automatic form, where the data follows without a mode letter.
  EXPECT_EQ(BuildTwoDCodeDescription(
                request_of(2, automatic, k2DFlagVersion | k2DFlagErrorCorrection, 5, 25), &error),
            "V05,QA,ABC123");
  std::vector<TwoDCodeItem> explicit_items{item(1, "0123"), item(4, "x,y")};
  // Mode 1 is written as N and mode 4 as B with a four-digit byte count. The count is what lets
  // the comma in x,y be told from an item separator.
  EXPECT_EQ(BuildTwoDCodeDescription(request_of(2, explicit_items), &error), "MM,N0123,B0003x,y");
  std::string big(7367, '1');
  std::vector<TwoDCodeItem> too_big{item(0, big.c_str())};
  BuildTwoDCodeDescription(request_of(2, too_big), &error);
  EXPECT_EQ(error, kErrLayout);
}

// The model is set before parsing because the same description gives different results per model.
// Without an outcome pointer the return code is dropped, so callers that expect a failure have to
// pass one.
std::unique_ptr<TwoDCodeWork> parse(const std::string& text, int32_t model = kModel2,
                                    int* outcome = nullptr) {
  auto w = std::make_unique<TwoDCodeWork>();
  w->model = model;
  int rc = ParseTwoDCodeDescription(text, *w);
  if (outcome != nullptr) *outcome = rc;
  return w;
}

TEST(MatrixDescription, ClassesAndSegments) {
  auto cls = [](Bytes b) { return ClassifyCharacter(b.data(), b.data() + b.size()); };
  EXPECT_EQ(cls({'7'}), kModeNumeric);
  EXPECT_EQ(cls({'$'}), kModeAlnum);
  EXPECT_EQ(cls({'a'}), kModeByte);
  EXPECT_EQ(cls({0x00}), kModeByte) << "a zero byte is no alphanumeric character";
  // The two-byte cases sit at the edges: 0x889F is accepted, 0xEBC0 lies one past the last
  // encodable value 0xEBBF, and 0x7F is no valid second byte in Shift JIS.
  EXPECT_EQ(cls({0x88, 0x9F}), kModeKanji);
  EXPECT_EQ(cls({0xEB, 0xC0}), kModeByte);
  EXPECT_EQ(cls({0x81, 0x7F}), kModeByte);
  // Merging yields a mode able to hold both sides: digits fit into alphanumeric, but kanji and
  // digits have only byte mode in common.
  EXPECT_EQ(MergeModes(kModeKanji, kModeNumeric), kModeByte);
  EXPECT_EQ(MergeModes(kModeNumeric, kModeAlnum), kModeAlnum);

  auto w = parse("MA,ABC123");
  ASSERT_EQ(w->segments.size(), 1u);
  EXPECT_EQ(w->segments[0].mode, kModeAlnum);
  EXPECT_EQ(w->segments[0].length, 6);
  // The index counts from 0, so 0 is version 1.
  EXPECT_EQ(w->version_index, 0);
  auto b = parse("MA,abc");
  ASSERT_EQ(b->segments.size(), 1u);
  EXPECT_EQ(b->segments[0].mode, kModeByte);
  // An explicit numeric item with a comma: the comma ends it.
  auto n = parse("MM,N12,34");
  ASSERT_EQ(n->segments.size(), 2u);
  // After the comma, 34 has no mode letter of its own, yet it becomes a second segment, and an
  // alphanumeric one although it holds only digits.
  EXPECT_EQ(n->segments[0].mode, kModeNumeric);
  EXPECT_EQ(n->segments[1].mode, kModeAlnum);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(n->segments[1].data), 2), "34");
  // A byte item is taken whole, commas included.
  auto x = parse("MM,B0003x,y,N5");
  ASSERT_EQ(x->segments.size(), 2u);
  EXPECT_EQ(x->segments[0].length, 3);
  // Long runs of digits inside text get their own segment.
  auto mixed = parse("MA,abcdefgh0123456789012345678901234567890abcdefgh");
  // The 31 digits cost 104 bits as numeric against 248 as bytes. Even with 14 bits for their own
  // header and 12 for the byte segment that follows, splitting wins: 130 against 248.
  ASSERT_EQ(mixed->segments.size(), 3u);
  EXPECT_EQ(mixed->segments[1].mode, kModeNumeric);
}

TEST(MatrixCodewords, VersionChoice) {
  // The cases sit on both sides of a limit. At level M, 34 digits need 4 + 10 + 114 = 128 bits,
  // exactly the 16 data codewords of version 1, while 35 need 131 and move to version 2. The last
  // case shows that an explicit V03 is kept although version 2 would do.
  struct Case { std::string description; int32_t model; int32_t version; } cases[] = {
      {"MA," + std::string(34, '1'), kModel2, 1},
      {"MA," + std::string(35, '1'), kModel2, 2},
      {"LA," + std::string(40, '1'), kModel1, 1},
      {"LA," + std::string(41, '1'), kModel1, 2},
      {"MA,12345", kMicro, 2},
      {"0A,12345", kMicro, 1},
      {"MA,abc", kMicro, 3},
      {"V03,MA," + std::string(35, '1'), kModel2, 3},
  };
  for (const auto& c : cases) {
    int rc = 0;
    auto w = parse(c.description, c.model, &rc);
    ASSERT_EQ(rc, 0) << c.description;
    EXPECT_EQ(w->version_index + 1, c.version) << c.description;
  }
  // These must fail and not be adjusted: six digits exceed the five of M1, a forced version 1 is
  // not raised for 35 digits, and M1 does not offer level M.
  for (auto [description, model] : {std::pair<std::string, int32_t>{"0A,123456", kMicro},
                                    {"V01,MA," + std::string(35, '1'), kModel2},
                                    {"V01,MA,1", kMicro}}) {
    int rc = 0;
    parse(description, model, &rc);
    EXPECT_EQ(rc, -1) << description;
  }
}

TEST(MatrixCodewords, NumericCapacities) {
  // Model 1 holds one digit less than model 2 in version 1-L, 40 against 41. The 7089 of version
  // 40-L follows from 4 + 14 + 2363 x 10 = 23648 bits, which is exactly 2956 data codewords.
  struct Case { int32_t model, version, level, digits; } cases[] = {
      {kModel1, 1, 1, 40},    {kModel1, 1, 2, 33},   {kModel1, 1, 3, 25},  {kModel1, 1, 4, 16},
      {kModel1, 14, 1, 1167}, {kModel1, 14, 2, 877}, {kModel1, 14, 3, 738}, {kModel1, 14, 4, 498},
      {kModel2, 1, 1, 41},    {kModel2, 1, 4, 17},   {kModel2, 40, 1, 7089}, {kModel2, 40, 4, 3057},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumericCapacity(c.model, c.version, c.level), c.digits)
        << c.model << " " << c.version << " " << c.level;
}

TEST(MatrixCodewords, PublishedExampleOfVersion1M) {
  auto w = parse("MM,N01234567");
  EXPECT_EQ(w->version_index, 0);
  Bytes data(w->codewords.begin(), w->codewords.begin() + 16);
  // Traced: mode 0001, count 8 in ten bits, then 012, 345 and 67 in 10, 10 and 7 bits, then the
  // terminator and zero bits up to the byte boundary at 0x80. The bytes 0xEC and 0x11 alternate to
  // fill the 16 data codewords.
  EXPECT_EQ(data, (Bytes{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
                         0xEC, 0x11, 0xEC, 0x11}));
  Bytes ec(w->codewords.begin() + 16, w->codewords.begin() + 26);
  EXPECT_EQ(ec, (Bytes{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
  // The upper six of the 18 bits are the version itself, here 7; the lower twelve are its check
  // bits.
  EXPECT_EQ(VersionInformation(7), 0x07C94u);
  // Data that fills the data codewords exactly: no terminator, no padding.
  auto full = parse("LM,B0017abcdefghijklmnopq");  // 4 + 8 + 17 x 8 = 148 bits of 152
  // The 12 header bits shift each character by half a byte, so the last codeword holds the low
  // half of q in its high bits: 0x71 gives 0x10.
  EXPECT_EQ(full->codewords[18], uint8_t('q' << 4));
}

TEST(MatrixSymbol, ModelOneLayout) {
  for (int32_t version : {1, 2, 14}) {
    std::string digits(version == 14 ? 400 : 10 * version, '7');
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "V%02d,LA,", version);
    int rc = 0;
    auto w = parse(prefix + digits, kModel1, &rc);
    ASSERT_EQ(rc, 0) << version;
    int32_t side = w->side;
    // The bottom right corner module must be dark in model 1.
    EXPECT_EQ(w->finished(side - 1, side - 1), 1) << version;
    // Every codeword of the table is placed, no more.
    EXPECT_EQ(w->written, w->total) << version;
    int extensions = 0;
    for (int32_t y = side - 9; y > 12; y -= 8) ++extensions;
    // The loop steps up the edge by 8 from side - 9. Side 21 starts at 12 and counts none, side 25
    // counts 16 only, and side 73 counts 64 down to 16, which is seven.
    EXPECT_EQ(extensions, version == 1 ? 0 : version == 2 ? 1 : 7);
  }
}

TEST(MatrixSymbol, MicroQrM1UsesThirtySixDataModules) {
  auto w = parse("0A,12345", kMicro);
  int32_t data_modules = 0;
  for (int32_t y = 0; y < w->side; ++y)
    for (int32_t x = 0; x < w->side; ++x) data_modules += w->region(x, y);
  EXPECT_EQ(data_modules, 36);
  // Five digits fill M1 exactly: a 3-bit count and no mode bits, then 10 + 7 bits, make the 20.
  EXPECT_EQ(w->to_place, 36);  // 20 data bits and 16 error correction bits
}

// zint's symbol as rows of 0 and 1, the mask forced to `mask`.
std::vector<uint8_t> zint_matrix(int symbology, const std::string& data, int version, int level,
                                 int mask, int* side) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->option_1 = level;
  s->option_2 = version;
  // zint takes the mask plus one in the second byte, since 0 there leaves the choice to zint.
  s->option_3 = (mask + 1) << 8;
  std::vector<uint8_t> m;
  // Warnings lie below ZINT_ERROR and still give a symbol. On an error the matrix stays empty and
  // side is not written, so the caller's 0 fails its size check.
  if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) <
      ZINT_ERROR) {
    *side = s->width;
    // encoded_data packs eight modules into a byte, the lowest bit being the leftmost module.
    for (int y = 0; y < s->rows; ++y)
      for (int x = 0; x < s->width; ++x) m.push_back((s->encoded_data[y][x >> 3] >> (x & 7)) & 1);
  }
  ZBarcode_Delete(s);
  return m;
}

TEST(MatrixSymbol, SameModulesAsZintForTheSameVersionLevelAndMask) {
  struct Case { int32_t model; std::string data; int32_t level; } cases[] = {
      {kModel2, "HELLO WORLD", 1},     {kModel2, "0123456789012345", 2},
      {kModel2, "lower case bytes", 3}, {kModel2, std::string(300, 'A'), 4},
      {kModel2, std::string(1000, '9'), 1},
      {kMicro, "12345", 2}, {kMicro, "HELLO", 1}, {kMicro, "abcdef", 2},
      {kMicro, "0123456789012345", 3}, {kMicro, "123", 0},
  };
  const char level_letters[5] = {'0', 'L', 'M', 'Q', 'H'};
  for (const auto& c : cases) {
    std::string description = std::string(1, level_letters[c.level]) + "A," + c.data;
    TwoDCodeSymbol ours;
    ASSERT_EQ(EncodeTwoDCode(description, c.model, ours), 0) << c.data;
    auto w = parse(description, c.model);
    int side = 0;
    // zint's levels start at 1, so the M1 case, level 0 here, is passed as 1.
    int zint_level = c.model == kMicro ? std::max(1, c.level) : c.level;
    // Version and mask are forced to the values chosen here. Two correct encoders may pick
    // different masks, and then the matrices would differ although both symbols are readable.
    std::vector<uint8_t> theirs =
        zint_matrix(c.model == kMicro ? BARCODE_MICROQR : BARCODE_QRCODE, c.data, ours.version,
                    zint_level, w->mask, &side);
    ASSERT_EQ(side, ours.side) << c.data;
    EXPECT_EQ(theirs, ours.matrix) << c.data << " version " << ours.version << " mask " << w->mask;
  }
}

// FNV-1a: xor first, then multiply, with the product wrapping at 64 bits. The result depends on
// byte order, so moved modules change it as well as flipped ones.
uint64_t fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// The mask each symbol takes and its modules, across the models, versions
// and levels, held as they were before the mask evaluation went word-wide:
// the choice weighs every 2 x 2 block, run and finder-like pattern, so any
// module misread shows here.
TEST(MatrixSymbol, MaskChoiceAndModulesHeldAcrossVersions) {
  struct Case {
    int32_t model;
    const char* description;
    int32_t mask;
    uint64_t hash;
  } cases[] = {
      {kModel2, "V01,LA,", 0, 467740640970810335ull},
      {kModel2, "V02,MA,", 0, 9297841824176208551ull},
      {kModel2, "V06,QA,", 2, 6085285242315648098ull},
      {kModel2, "V07,HA,", 0, 1886667356596822599ull},
      {kModel2, "V09,LA,", 4, 9380923558398353199ull},
      {kModel2, "V14,MA,", 4, 803539856314301617ull},
      {kModel2, "V21,QA,", 4, 5284060510148104443ull},
      {kModel2, "V27,HA,", 4, 2759519002229130927ull},
      {kModel2, "V33,LA,", 0, 3294688296719769845ull},
      {kModel2, "V40,MA,", 4, 4753270402781107443ull},
      {kModel2, "V40,HA,", 0, 342523043313534933ull},
      {kModel1, "V01,LA,", 3, 10671586844718683602ull},
      {kModel1, "V05,MA,", 0, 18030665134321336026ull},
      {kModel1, "V09,HA,", 0, 370005433916639764ull},
      {kModel1, "V14,QA,", 4, 10139273409150255862ull},
      {kMicro, "V01,0A,", -1, 11082461132517607714ull},
      {kMicro, "V02,LA,", -1, 16593640036151377017ull},
      {kMicro, "V03,MA,", -1, 16561322106594365152ull},
      {kMicro, "V04,QA,", -1, 16063336911385190620ull},
  };
  for (const Case& c : cases) {
    // Micro symbols get digits only, because M1 can encode nothing else.
    std::string data = c.model == kMicro ? "12345" : "MASK 0123456789";
    TwoDCodeSymbol symbol;
    ASSERT_EQ(EncodeTwoDCode(c.description + data, c.model, symbol), 0) << c.description;
    // The Micro cases report -1 here, so a change in their masking shows up only through the hash
    // below.
    EXPECT_EQ(symbol.mask, c.mask) << c.model << " " << c.description;
    EXPECT_EQ(fnv(symbol.matrix), c.hash) << c.model << " " << c.description;
  }
}

}  // namespace
}  // namespace barsymbols
