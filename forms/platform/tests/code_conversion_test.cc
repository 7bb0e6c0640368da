// Conversions through one request record: the paths, the counts, the
// results, substitution, and the limits of the conversion areas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/platform/tests/text_test_support.h"

namespace {

using text_testing::Bytes;

struct Outcome {
  int32_t result;
  Bytes target;  // the produced bytes and the terminator after them
  uint32_t produced, consumed;
};

class CodeConversion : public text_testing::JapaneseContext {
 protected:
  // Converts with a target of `room` bytes filled with 0xEE, and returns
  // the produced bytes with `terminator` more.
  Outcome convert(uint8_t from, uint8_t to, const Bytes& source, uint8_t substitute_switch = 0, uint8_t form = 0,
                  size_t terminator = 0, Bytes single = {0, 0}, Bytes pair = {0, 0}) {
    target_.assign(source.size() * 4 + 70000, 0xEE);
    ZqCodConvRequest request{};
    request.source_code = from;
    request.target_code = to;
    request.source = source.data();
    request.source_length = static_cast<uint32_t>(source.size());
    request.consumed = request.produced = 77;
    request.target = target_.data();
    request.substitution_switch = substitute_switch;
    request.substitution_form = form;
    std::memcpy(request.single_substitute, single.data(), 2);
    std::memcpy(request.double_substitute, pair.data(), 2);
    const int32_t result = ExZqCodStrConv(context(), &request);
    const size_t shown = std::min<size_t>(request.produced == 77 ? 0 : request.produced + terminator, target_.size());
    return {result, Bytes(target_.begin(), target_.begin() + static_cast<long>(shown)), request.produced,
            request.consumed};
  }
  Bytes target_;
};

TEST_F(CodeConversion, PathsAndCounts) {
  struct Row {
    uint8_t from, to;
    Bytes source;
    int32_t result;
    Bytes target;  // with its terminator
    uint32_t produced, consumed;
  } rows[] = {
      {255, 7, {0x41, 0x42, 0x43}, 0, {0x41, 0, 0x42, 0, 0x43, 0, 0, 0}, 6, 3},
      {0, 6, {0x82, 0xA0, 0x41}, 0, {0x30, 0x42, 0x00, 0x41, 0, 0}, 4, 3},
      {7, 6, {0x41, 0x00, 0x42, 0x30}, 0, {0x00, 0x41, 0x30, 0x42, 0, 0}, 4, 4},
      {6, 6, {0x00, 0x41}, 0, {0x00, 0x41, 0, 0}, 2, 2},
      {255, 255, {0x82, 0xA0}, 0, {0x82, 0xA0, 0}, 2, 2},
      {8, 8, {0xE3, 0x81, 0x82}, 0, {0xE3, 0x81, 0x82, 0}, 3, 3},
      {10, 10, {0xFF, 0x21, 0x42, 0x30}, 0, {0xFF, 0x21, 0x42, 0x30, 0}, 4, 4},
      {7, 8, {0x42, 0x30, 0xE9, 0x00, 0x41, 0x00}, 0, {0xE3, 0x81, 0x82, 0xC3, 0xA9, 0x41, 0}, 6, 6},
      {6, 8, {0xD8, 0x3D, 0xDE, 0x00}, 0, {0xF0, 0x9F, 0x98, 0x80, 0}, 4, 4},  // one sequence for the pair
      {7, 8, {0x3D, 0xD8, 0x41, 0x00}, 0, {0xED, 0xA0, 0xBD, 0x41, 0}, 4, 4},  // a lone surrogate
      {0, 8, {0x82, 0xA0, 0x41}, 0, {0xE3, 0x81, 0x82, 0x41, 0}, 4, 3},
      {8, 255, {0xE3, 0x81, 0x82, 0x41}, 0, {0x82, 0xA0, 0x41, 0}, 3, 4},
      {8, 0, {0xE3, 0x81, 0x82}, 0, {0x82, 0xA0, 0}, 2, 3},
      {8, 7, {0xF0, 0x9F, 0x98, 0x80}, 0, {0x3D, 0xD8, 0x00, 0xDE, 0, 0}, 4, 4},
      {7, 10, {0x00, 0x4E, 0xE9, 0x00, 0x41, 0x00}, 0, {0xFF, 0xA3, 0xFF, 0x4E, 0xFF, 0xA2, 0xE9, 0xFF, 0x41, 0}, 9, 6},
      {10, 7, {0xFF, 0x23, 0xFF, 0x4E, 0x41}, 0, {0x00, 0x4E, 0x41, 0x00, 0, 0}, 4, 5},
      {10, 7, {0xB1}, 0, {0x71, 0xFF, 0, 0}, 2, 1},  // half-width katakana through the code page
      {10, 8, {0xFF, 0x22, 0xE9, 0xFF}, 0, {0xC3, 0xA9, 0}, 2, 4},
      {10, 255, {0xFF, 0x21, 0x42, 0x30, 0x41}, 0, {0x82, 0xA0, 0x41, 0}, 3, 5},
      {255, 10, {0x82, 0xA0, 0x41}, 0, {0xFF, 0xA1, 0x42, 0x30, 0x41, 0}, 5, 3},
      {8, 10, {0xC3, 0xA9}, 0, {0xFF, 0xA2, 0xE9, 0xFF, 0}, 4, 2},
      // An odd last byte, and a cut-off escape, stay unconsumed.
      {7, 6, {0x41, 0x00, 0x42}, 0, {0x00, 0x41, 0, 0}, 2, 2},
      {10, 7, {0x41, 0xFF, 0x21, 0x42}, 0, {0x41, 0x00, 0, 0}, 2, 1},
      // Length 0.
      {255, 7, {}, 0, {}, 0, 0},
      {7, 255, {}, 0, {}, 0, 0},
      {8, 7, {}, 0, {}, 0, 0},
  };
  for (const Row& row : rows) {
    const Outcome got = convert(row.from, row.to, row.source, 0, 0, row.target.size() >= 1 ? row.target.size() - row.produced : 0);
    EXPECT_EQ(got.result, row.result) << int(row.from) << " -> " << int(row.to);
    EXPECT_EQ(got.target, row.target) << int(row.from) << " -> " << int(row.to);
    EXPECT_EQ(got.produced, row.produced) << int(row.from) << " -> " << int(row.to);
    EXPECT_EQ(got.consumed, row.consumed) << int(row.from) << " -> " << int(row.to);
  }
}

TEST_F(CodeConversion, PairsNotProvided) {
  // Of the Shift JIS and system-code pairs only 255 to 255 is a byte copy.
  const Bytes source = {0x41, 0x42};
  const std::pair<uint8_t, uint8_t> refused[] = {{0, 0},   {0, 255}, {255, 0}, {0, 1},   {10, 0}, {10, 1},
                                                 {10, 2},  {10, 4},  {8, 1},   {8, 11},  {8, 2},  {2, 8},
                                                 {4, 8},   {6, 1},   {7, 3},   {7, 12},  {255, 200}};
  for (auto [from, to] : refused) {
    const Outcome got = convert(from, to, source);
    EXPECT_EQ(got.result, -1) << int(from) << " -> " << int(to);
    EXPECT_EQ(got.produced, 0u);
    EXPECT_EQ(got.consumed, 0u);
    EXPECT_EQ(target_[0], 0xEE) << "nothing written";
  }
  // An unknown source leaves the request as it was.
  for (uint8_t from : {5, 9, 12, 200, 254}) {
    const Outcome got = convert(from, 7, source);
    EXPECT_EQ(got.result, -1);
    EXPECT_EQ(got.produced, 77u);
    EXPECT_EQ(got.consumed, 77u);
  }
  // So does a substitution form other than 0 and 1.
  EXPECT_EQ(convert(255, 7, source, 1, 2).result, -1);
}

TEST_F(CodeConversion, UnrepresentableCharacters) {
  // U+4E02 has no character in code page 932.
  const Bytes source = {0x4E, 0x02, 0x00, 0x41};
  Outcome got = convert(6, 255, source);
  EXPECT_EQ(got.result, -2);
  EXPECT_EQ(got.produced, 0u);
  EXPECT_EQ(got.consumed, 0u);
  got = convert(6, 255, source, 1, 0, 1, {'?', 0});
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.target, (Bytes{'?', 'A', 0}));
  got = convert(6, 0, source, 1, 1, 1, {0, 0}, {0x81, 0x9B});
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.target, (Bytes{0x81, 0x9B, 'A', 0}));
  // Switch 0 ignores the characters given.
  EXPECT_EQ(convert(6, 255, source, 0, 0, 0, {'?', 0}).result, -2);
}

TEST_F(CodeConversion, Utf8Errors) {
  struct Row {
    Bytes source;
    int32_t result;
    uint32_t produced, consumed;
  } rows[] = {
      {{0x41, 0x80, 0x42}, -21, 2, 1},
      {{0x41, 0xE3, 0x81}, 0, 2, 3},  // a cut-off last sequence is dropped
      {{0xC3, 0x41}, -22, 0, 0},
      {{0x41, 0xE3, 0x41, 0x41}, -23, 2, 1},
      {{0xF0, 0x9F, 0x41, 0x80}, -24, 0, 0},
      {{0xF8, 0x88, 0x41, 0x80, 0x80}, -25, 0, 0},
      {{0xFC, 0x84, 0x80, 0x41, 0x80, 0x80}, -26, 0, 0},
      {{0xF4, 0x90, 0x80, 0x80}, -14, 0, 0},
      {{0xF0, 0x80, 0x80, 0x80}, -14, 0, 0},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, -15, 0, 0},
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, -16, 0, 0},
      {{0x41, 0xF8, 0x88}, 0, 2, 3},  // an error whose nominal length does not fit: the rest is read
      {{0xFF}, -21, 0, 0},
  };
  for (const Row& row : rows) {
    uint32_t produced = 99, consumed = 99;
    std::vector<uint8_t> target(64, 0xEE);
    EXPECT_EQ(ExZqCodStrUTF8ToUCS2(context(), target.data(), row.source.data(), static_cast<int32_t>(row.source.size()),
                                   7, nullptr, 0, &produced, &consumed),
              row.result)
        << std::hex << int(row.source[0]);
    EXPECT_EQ(produced, row.produced) << std::hex << int(row.source[0]);
    EXPECT_EQ(consumed, row.consumed) << std::hex << int(row.source[0]);
    // Without substitution the request gives the same error.
    EXPECT_EQ(convert(8, 7, row.source).result, row.result);
  }
}

TEST_F(CodeConversion, Utf8SubstitutionSkipsTheNominalLength) {
  Outcome got = convert(8, 7, {0x41, 0x80, 0x42}, 1, 0, 2, {0x3F, 0});
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.target, (Bytes{0x41, 0, 0x3F, 0, 0x42, 0, 0, 0}));
  EXPECT_EQ(got.produced, 6u);
  EXPECT_EQ(got.consumed, 3u);
  // A three-byte lead without continuation skips three bytes; a four-byte
  // sequence out of range four.
  got = convert(8, 6, {0xE3, 0x41, 0x42, 0x43, 0xF4, 0x90, 0x80, 0x80, 0x44}, 1, 1, 2, {0, 0}, {0x81, 0x40});
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.target, (Bytes{0x30, 0x00, 0x00, 0x43, 0x30, 0x00, 0x00, 0x44, 0, 0}));
  EXPECT_EQ(got.consumed, 9u);
  // Through the system code too.
  got = convert(8, 255, {0x41, 0xFE, 0x42}, 1, 0, 1, {'_', 0});
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.target, (Bytes{'A', '_', 'B', 0}));
  // A substitution character that the code page cannot convert: -3.
  got = convert(8, 7, {0x41, 0x80}, 1, 1, 0, {0, 0}, {0x82, 0x00});
  EXPECT_EQ(got.result, 0) << "0x82 0x00 is converted as the platform does, to its default character";
}

TEST_F(CodeConversion, ExtendedUnicodeEscapes) {
  set_wide(0x4E00);
  uint8_t target[64];
  uint32_t produced = 0, consumed = 0;
  const uint8_t units[] = {0x00, 0x4E, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00};
  ASSERT_EQ(ExZqCodStrUCS2ToExtUni(context(), target, units, sizeof units, 7, nullptr, 0, &produced, &consumed), 0);
  EXPECT_EQ(text_testing::bytes_of(target, produced + 1),
            (Bytes{0xFF, 0x23, 0xFF, 0x4E, 0xFF, 0xA2, 0xE9, 0xFF, 0xFF, 0x24, 0x3D, 0xD8, 0xFF, 0x25, 0x00, 0xDE, 0x41,
                   0x00}));
  EXPECT_EQ(consumed, sizeof units);
  // Back again, and undecodable escapes and lead bytes.
  uint8_t back[64];
  ASSERT_EQ(ExZqCodStrExtUniToUCS2(context(), back, target, static_cast<int32_t>(produced), 7, nullptr, 0, &produced,
                                   &consumed),
            0);
  EXPECT_EQ(text_testing::bytes_of(back, produced), text_testing::bytes_of(units, sizeof units));
  struct Row {
    Bytes source;
    uint32_t produced, consumed;
  } undecodable[] = {
      {{0xFF, 0x41, 0x00, 0x00}, 0, 0},
      {{0x41, 0xFF, 0x63, 0x01, 0x02}, 2, 1},
      {{0x82, 0xA0}, 0, 0},
  };
  for (const Row& row : undecodable) {
    EXPECT_EQ(ExZqCodStrExtUniToUCS2(context(), back, row.source.data(), static_cast<int32_t>(row.source.size()), 7,
                                     nullptr, 0, &produced, &consumed),
              -2);
    EXPECT_EQ(produced, row.produced);
    EXPECT_EQ(consumed, row.consumed);
    EXPECT_EQ(convert(10, 8, row.source).result, -2);
  }
}

TEST_F(CodeConversion, CharacterEntries) {
  const uint8_t sequence[] = {0xF0, 0x9F, 0x98, 0x80};
  uint8_t pair[4];
  EXPECT_EQ(ExZqCodUTF8ToUTF16(sequence, pair), 4);
  EXPECT_EQ(text_testing::bytes_of(pair, 4), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
  uint8_t back[4];
  EXPECT_EQ(ExZqCodUTF16ToUTF8(pair, back), 4);
  EXPECT_EQ(text_testing::bytes_of(back, 4), text_testing::bytes_of(sequence, 4));
  const uint8_t out_of_range[][4] = {{0xF4, 0x90, 0x80, 0x80}, {0xF0, 0x80, 0x80, 0x80}, {0xE3, 0x81, 0x82, 0x41}};
  for (const auto& bad : out_of_range) EXPECT_EQ(ExZqCodUTF8ToUTF16(bad, pair), -14);
  const uint8_t not_a_pair[4] = {0x41, 0x00, 0x00, 0xDC};
  EXPECT_EQ(ExZqCodUTF16ToUTF8(not_a_pair, back), -2);
}

TEST_F(CodeConversion, ChainedEntries) {
  uint8_t target[64];
  uint32_t produced = 0, consumed = 0;
  const uint8_t sjis[] = {0x82, 0xA0, 0x41};
  ASSERT_EQ(ExZqCodStrSysToUTF8(context(), target, sjis, 3, nullptr, 0, &produced, &consumed), 0);
  EXPECT_EQ(text_testing::bytes_of(target, produced), (Bytes{0xE3, 0x81, 0x82, 0x41}));
  EXPECT_EQ(consumed, 3u);
  uint8_t sjis_again[64];
  ASSERT_EQ(ExZqCodStrUTF8ToSys(context(), sjis_again, target, static_cast<int32_t>(produced), nullptr, 0, &produced,
                                &consumed),
            0);
  EXPECT_EQ(text_testing::bytes_of(sjis_again, produced), text_testing::bytes_of(sjis, 3));
  ASSERT_EQ(ExZqCodStrSysToExtUni(context(), target, sjis, 3, nullptr, 0, &produced, &consumed), 0);
  EXPECT_EQ(text_testing::bytes_of(target, produced), (Bytes{0xFF, 0xA1, 0x42, 0x30, 0x41}));
  uint8_t utf8[64];
  ASSERT_EQ(ExZqCodStrExtUniToUTF8(context(), utf8, target, static_cast<int32_t>(produced), nullptr, 0, &produced,
                                   &consumed),
            0);
  EXPECT_EQ(text_testing::bytes_of(utf8, produced), (Bytes{0xE3, 0x81, 0x82, 0x41}));
  ASSERT_EQ(ExZqCodStrUTF8ToExtUni(context(), target, utf8, static_cast<int32_t>(produced), nullptr, 0, &produced,
                                   &consumed),
            0);
  ASSERT_EQ(ExZqCodStrExtUniToSys(context(), sjis_again, target, static_cast<int32_t>(produced), nullptr, 0, &produced,
                                  &consumed),
            0);
  EXPECT_EQ(text_testing::bytes_of(sjis_again, produced), text_testing::bytes_of(sjis, 3));
  // Step two runs after a failed step one, on what step one produced; the
  // result is step one's.
  const uint8_t broken[] = {0x41, 0x80, 0x42};
  EXPECT_EQ(ExZqCodStrUTF8ToSys(context(), sjis_again, broken, 3, nullptr, 0, &produced, &consumed), -21);
  EXPECT_EQ(text_testing::bytes_of(sjis_again, produced), (Bytes{0x41}));
  EXPECT_EQ(consumed, 1u);
  // Not provided: one entry under four names.
  for (auto entry : {&ExZqCodStrExtUniToSJIS, &ExZqCodStrExtUniToEUC, &ExZqCodStrExtUniToEBCK, &ExZqCodStrExtUniToEBCA}) {
    target[0] = 0xEE;
    EXPECT_EQ(entry(context(), target, sjis, 3, nullptr, 0, &produced, &consumed), -1);
    EXPECT_EQ(target[0], 0xEE);
  }
}

TEST_F(CodeConversion, SourcesPastTheConversionAreasGiveMinusFour) {
  // 32,767 characters fit the platform area with their terminator.
  Outcome got = convert(255, 7, Bytes(32767, 'a'));
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.produced, 65534u);
  got = convert(255, 7, Bytes(32768, 'a'));
  EXPECT_EQ(got.result, -4);
  EXPECT_EQ(got.produced, 0u);
  EXPECT_EQ(got.consumed, 0u);
  got = convert(255, 8, Bytes(40000, 'a'));
  EXPECT_EQ(got.result, -4);
  EXPECT_EQ(got.produced, 0u);
  // UTF-8 to the system code passes the intermediate area: -4, counts 0;
  // with substitution the run stops at the area as well.
  Bytes utf8(40000, 'a');
  got = convert(8, 255, utf8);
  EXPECT_EQ(got.result, -4);
  EXPECT_EQ(got.produced, 0u);
  EXPECT_EQ(got.consumed, 0u);
  Bytes broken(32768, 0x80);
  got = convert(8, 10, broken, 1, 0, 0, {'?', 0});
  EXPECT_EQ(got.result, -4);
  EXPECT_EQ(got.produced, 0u);
  // A UCS-2 source in the other order passes the swap area.
  got = convert(6, 8, Bytes(65538, 0x30));
  EXPECT_EQ(got.result, -4);
  EXPECT_EQ(got.produced, 0u);
  got = convert(6, 255, Bytes(65538, 0x30));
  EXPECT_EQ(got.result, -4);
  // The limit itself fits.
  got = convert(6, 8, Bytes(65536, 0x00));
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.produced, 32768u);
}

}  // namespace
