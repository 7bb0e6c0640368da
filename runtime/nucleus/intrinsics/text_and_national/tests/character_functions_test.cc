// The character and national functions: case, REVERSE, trailing spaces,
// NATIONAL in Shift-JIS and Unicode programs, and the UTF-8 / UTF-16
// conversions checked against glibc's iconv.
#include <iconv.h>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// glibc's conversion of the whole input, or nothing when it refuses it.
std::optional<Bytes> iconv_convert(const char* to, const char* from, const Bytes& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  Bytes output(input.size() * 4 + 8);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
  size_t in_left = input.size();
  char* out = reinterpret_cast<char*>(output.data());
  size_t out_left = output.size();
  const size_t done = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
  output.resize(output.size() - out_left);
  return output;
}

class CharacterFunctionsTest : public testing::Test {
 protected:
  CharacterFunctionsTest() { unit.program.code_set = CODE_SET_UNICODE; }

  Bytes national(const Bytes& source, int32_t result_length, uint8_t sign_flags = 0) {
    Bytes result(result_length, 0xEE);
    const NationalArguments a{source.data(), static_cast<int32_t>(source.size()), result.data(), result_length,
                              sign_flags};
    QTR8NTNL(&unit.program, &a);
    return result;
  }
  // A plain conversion's result and the length written.
  using PlainEntry = void (*)(PROGRAM_CONTROL_AREA*, const UnicodeConversionArguments*);
  std::pair<Bytes, int32_t> convert(PlainEntry entry, const Bytes& source, int32_t result_length) {
    Bytes result(result_length, 0xEE);
    int32_t written = -1;
    const UnicodeConversionArguments a{source.data(), static_cast<int32_t>(source.size()), result.data(),
                                       result_length, &written};
    entry(&unit.program, &a);
    return {result, written};
  }
  using SubstitutingEntry = void (*)(PROGRAM_CONTROL_AREA*, const SubstitutingConversionArguments*);
  std::pair<Bytes, int32_t> substitute(SubstitutingEntry entry, const Bytes& source, const Bytes& replacement,
                                       int32_t result_length) {
    Bytes result(result_length, 0xEE);
    int32_t written = -1;
    const SubstitutingConversionArguments a{source.data(),
                                            static_cast<int32_t>(source.size()),
                                            replacement.data(),
                                            static_cast<int32_t>(replacement.size()),
                                            result.data(),
                                            result_length,
                                            &written};
    entry(&unit.program, &a);
    return {result, written};
  }
  // The run unit was ended after message 86 with these inserts.
  void expect_conversion_end(const std::string& code) {
    ASSERT_EQ(unit.messages.size(), 1u);
    EXPECT_EQ(unit.messages[0].number, 86u);
    EXPECT_EQ(unit.messages[0].inserts, (std::vector<std::string>{"U", code}));
    EXPECT_EQ(unit.abnormal_ends, std::vector<int32_t>{86});
    unit.messages.clear();
    unit.abnormal_ends.clear();
  }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(CharacterFunctionsTest, CaseReverseAndTrailingSpaces) {
  const Bytes source{'A', 'b', 'Z', '9', 0xE0, 0xC1, '['};
  Bytes result(source.size());
  CaseArguments c{source.data(), static_cast<uint32_t>(source.size()), result.data()};
  QTR8LCAS(&unit.program, &c);
  EXPECT_EQ(result, (Bytes{'a', 'b', 'z', '9', 0xE0, 0xC1, '['}));
  QTR8UCAS(&unit.program, &c);
  EXPECT_EQ(result, (Bytes{'A', 'B', 'Z', '9', 0xE0, 0xC1, '['}));

  Bytes text = bytes_of("ABCD");
  const ReverseArguments overlapping{text.data(), 3, text.data()};
  QTR8REVS(&unit.program, &overlapping);
  EXPECT_EQ(text, bytes_of("CBAD"));
  EXPECT_TRUE(unit.messages.empty());
  const ReverseArguments empty{text.data(), 0, text.data()};
  QTR8REVS(&unit.program, &empty);
  EXPECT_EQ(text, bytes_of("CBAD"));
  ASSERT_EQ(unit.messages.size(), 1u);
  EXPECT_EQ(unit.messages[0].number, 904u);
  EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"REVERSE"});
  EXPECT_TRUE(unit.live.empty());

  auto trimmed = [this](const Bytes& data, uint8_t national) {
    int32_t length = -1;
    const TrimmedLengthArguments a{data.data(), static_cast<int32_t>(data.size()), national, &length};
    QTR8STCL(&unit.program, &a);
    return length;
  };
  EXPECT_EQ(trimmed(bytes_of("ABC  "), 0), 3);
  EXPECT_EQ(trimmed(bytes_of("   "), 0), 0);
  EXPECT_EQ(trimmed({0x00, 0x30, 0x41, 0x00, 0x00, 0x30}, 0x80), 2);  // U+3000 little-endian
  EXPECT_EQ(trimmed({0x00, 0x30, 0x00, 0x30}, 0x80), 0);
  unit.program.national_flags = NATIONAL_BIG_ENDIAN | NATIONAL_SPACE_IS_ASCII;
  EXPECT_EQ(trimmed({0x00, 0x41, 0x00, 0x20, 0x00, 0x20}, 0x80), 1);
  unit.program.code_set = CODE_SET_ANSI;
  EXPECT_EQ(trimmed({0x82, 0x60, 0x81, 0x40}, 0x80), 1);
  unit.program.code_set = CODE_SET_MAKER;
  EXPECT_EQ(trimmed({0x82, 0x60, 0xA1, 0xA1, 0xA1, 0xA1}, 0x80), 1);
}

TEST_F(CharacterFunctionsTest, NationalInShiftJisPrograms) {
  unit.program.code_set = CODE_SET_ANSI;
  EXPECT_EQ(national({0x41, 0x31}, 6), (Bytes{0x82, 0x60, 0x82, 0x50, 0x81, 0x40}));
  EXPECT_EQ(national({0x88, 0x9F, 0x20}, 4), (Bytes{0x88, 0x9F, 0x81, 0x40}));
  EXPECT_EQ(national({0x60, 0xB0, 0x2D, 0x5C, 0x7E}, 10),
            (Bytes{0x81, 0x65, 0x81, 0x5C, 0x81, 0x7C, 0x81, 0x8F, 0x81, 0x60}));
  // A lead byte without its second byte, and control bytes.
  EXPECT_EQ(national({0x01, 0x88}, 4), (Bytes{0x81, 0x40, 0x81, 0x40}));
  // Signed numeric sources: -12 with a trailing embedded sign, a leading
  // separate sign.
  EXPECT_EQ(national({0x31, 0x52}, 4, 0x80), (Bytes{0x82, 0x50, 0x82, 0x51}));
  EXPECT_EQ(national({'-', '1', '2'}, 4, 0xE0), (Bytes{0x82, 0x50, 0x82, 0x51}));
  // The result holds what fits; an odd last byte stays as it was.
  EXPECT_EQ(national({'A', 'B', 'C'}, 5), (Bytes{0x82, 0x60, 0x82, 0x61, 0xEE}));
  EXPECT_EQ(national({}, 3), (Bytes{0x81, 0x40, 0xEE}));
  unit.options["@ZEV_FUNCTION_NATIONAL"] = "MODE2";
  EXPECT_EQ(national({0x60, 0xB0}, 4), (Bytes{0x81, 0x4D, 0x81, 0x5B}));
  unit.options["@ZEV_FUNCTION_NATIONAL"] = "MODE2,MODE3";  // longer than 5: the default here
  EXPECT_EQ(national({0x60}, 2), (Bytes{0x81, 0x65}));
  // Other code sets leave the result unchanged.
  unit.program.code_set = CODE_SET_MAKER;
  EXPECT_EQ(national({0x41}, 2), (Bytes{0xEE, 0xEE}));
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(CharacterFunctionsTest, NationalInUnicodePrograms) {
  // A, space, "-", half-width katakana A (U+FF71), in UTF-8.
  const Bytes source{'A', ' ', '-', 0xEF, 0xBD, 0xB1};
  EXPECT_EQ(national(source, 14), (Bytes{0x21, 0xFF, 0x00, 0x30, 0x0D, 0xFF, 0xA2, 0x30, 0x00, 0x30, 0x00, 0x30,
                                         0x00, 0x30}));
  unit.options["@ZEV_FUNCTION_NATIONAL"] = ",MODE3";
  EXPECT_EQ(national({'-', '`'}, 4), (Bytes{0x12, 0x22, 0x18, 0x20}));
  unit.options["@ZEV_FUNCTION_NATIONAL"] = "MODE2,MODE4";
  EXPECT_EQ(national({'-', '`'}, 4), (Bytes{0x0D, 0xFF, 0x40, 0xFF}));
  unit.options.clear();
  // Big-endian with the ASCII national space; a trailing embedded sign.
  unit.program.national_flags = NATIONAL_BIG_ENDIAN | NATIONAL_SPACE_IS_ASCII;
  EXPECT_EQ(national({0x31, 0x52}, 6, 0x80), (Bytes{0xFF, 0x11, 0xFF, 0x12, 0x00, 0x20}));
  EXPECT_EQ(national({'+', '7'}, 4, 0xE0), (Bytes{0xFF, 0x17, 0x00, 0x20}));
  EXPECT_TRUE(unit.messages.empty());
  // A result shorter than twice the source ends the run unit.
  national({'A', 'B'}, 3);
  EXPECT_EQ(unit.abnormal_ends, std::vector<int32_t>{9999});
  unit.abnormal_ends.clear();
  national({0xFF}, 2);
  expect_conversion_end("0x459");
}

TEST_F(CharacterFunctionsTest, ConversionsAgreeWithIconv) {
  const std::vector<Bytes> texts = {bytes_of("plain"), {0xC3, 0xA9}, {0xE3, 0x81, 0x82, 'x'},
                                    {0xF0, 0x9F, 0x98, 0x80, 0xF4, 0x8F, 0xBF, 0xBF}, {0xEF, 0xBF, 0xBF}};
  for (const Bytes& text : texts) {
    const std::optional<Bytes> utf16 = iconv_convert("UTF-16LE", "UTF-8", text);
    ASSERT_TRUE(utf16);
    const int32_t size = static_cast<int32_t>(utf16->size()) + 4;
    auto [national_text, units_written] = convert(QTR8UCS2, text, size);
    EXPECT_EQ(units_written, static_cast<int32_t>(utf16->size()));
    EXPECT_TRUE(std::equal(utf16->begin(), utf16->end(), national_text.begin()));
    EXPECT_EQ(Bytes(national_text.end() - 4, national_text.end()), (Bytes{0x00, 0x30, 0x00, 0x30}));
    auto [back, bytes_written] = convert(QTR8UTF8, *utf16, static_cast<int32_t>(text.size()) + 2);
    EXPECT_EQ(bytes_written, static_cast<int32_t>(text.size()));
    EXPECT_EQ(back, [&] { Bytes b = text; b.insert(b.end(), {0x20, 0x20}); return b; }());
    auto [substituted, length] = substitute(QTR8CNTN, text, {0x3F, 0x00}, size);
    EXPECT_EQ(length, static_cast<int32_t>(utf16->size()));
  }
  // What iconv refuses, the conversions refuse: an unpaired surrogate, an
  // encoded surrogate, a cut sequence.
  EXPECT_FALSE(iconv_convert("UTF-8", "UTF-16LE", {0x00, 0xD8, 0x41, 0x00}));
  convert(QTR8UTF8, {0x00, 0xD8, 0x41, 0x00}, 8);
  expect_conversion_end("0x459");
  for (const Bytes& bad : {Bytes{0xED, 0xA0, 0x80}, Bytes{0xF0, 0x9F, 0x98}, Bytes{0xC0, 0x80}}) {
    EXPECT_FALSE(iconv_convert("UTF-16LE", "UTF-8", bad));
    convert(QTR8UCS2, bad, 8);
    expect_conversion_end("0x459");
  }
  // Too small a result.
  convert(QTR8UCS2, bytes_of("abc"), 4);
  expect_conversion_end("0x7a");
  // Empty sources pad the whole result.
  EXPECT_EQ(convert(QTR8UCS2, {}, 4), (std::pair<Bytes, int32_t>{{0x00, 0x30, 0x00, 0x30}, 0}));
  EXPECT_EQ(convert(QTR8UTF8, {}, 3), (std::pair<Bytes, int32_t>{{0x20, 0x20, 0x20}, 0}));
  // Big-endian national data.
  unit.program.national_flags = NATIONAL_BIG_ENDIAN;
  EXPECT_EQ(convert(QTR8UCS2, {0xC3, 0xA9}, 4), (std::pair<Bytes, int32_t>{{0x00, 0xE9, 0x30, 0x00}, 2}));
  EXPECT_EQ(convert(QTR8UTF8, {0x00, 0xE9}, 3), (std::pair<Bytes, int32_t>{{0xC3, 0xA9, 0x20}, 2}));
  EXPECT_TRUE(unit.live.empty());
}

TEST_F(CharacterFunctionsTest, SubstitutingConversions) {
  // UTF-8 to national: invalid bytes and an encoded surrogate become the
  // substitute; trailing spaces are dropped.
  auto [result, length] = substitute(QTR8CNTN, {0x41, 0xFF, 0x42, 0xED, 0xA0, 0x80, 0x20}, {0x1A, 0x00}, 12);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(Bytes(result.begin(), result.begin() + 8), (Bytes{0x41, 0x00, 0x1A, 0x00, 0x42, 0x00, 0x1A, 0x00}));
  std::tie(result, length) = substitute(QTR8CNTN, {0xFF, 0x41}, {0x3D, 0xD8, 0x00, 0xDE}, 6);
  EXPECT_EQ(result, (Bytes{0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}));
  EXPECT_EQ(length, 6);
  std::tie(result, length) = substitute(QTR8CNTN, bytes_of("    "), {0x1A, 0x00}, 4);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(unit.messages.empty());
  // No substitute, or no room for it.
  substitute(QTR8CNTN, {0x41, 0xFF}, {}, 8);
  expect_conversion_end("CODE=0x459");
  substitute(QTR8CNTN, {0x41, 0xFF}, {0x3D, 0xD8, 0x00, 0xDE}, 4);
  expect_conversion_end("CODE=0x459");

  // National to UTF-8: an unpaired surrogate becomes the substitute text;
  // trailing national spaces are dropped.
  std::tie(result, length) =
      substitute(QTR8CDSP, {0x41, 0x00, 0x00, 0xD8, 0x42, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x30}, bytes_of("?"), 8);
  EXPECT_EQ(length, 6);  // A, one "?" (the surrogate takes B with it), U+1F600
  EXPECT_EQ(result, (Bytes{0x41, 0x3F, 0xF0, 0x9F, 0x98, 0x80, 0xEE, 0xEE}));
  EXPECT_TRUE(unit.messages.empty());
  // A substitute text longer than the room left ends the run unit instead
  // of writing past the result.
  std::tie(result, length) = substitute(QTR8CDSP, {0x41, 0x00, 0x00, 0xDC}, bytes_of("[bad]"), 4);
  EXPECT_EQ(Bytes(result.begin() + 1, result.end()), (Bytes{0xEE, 0xEE, 0xEE}));
  expect_conversion_end("CODE=0x459");
  substitute(QTR8CDSP, {0x00, 0xDC}, {}, 4);
  expect_conversion_end("CODE=0x459");

  // Only Unicode programs.
  unit.program.code_set = CODE_SET_ANSI;
  substitute(QTR8CDSP, {0x41, 0x00}, {}, 4);
  substitute(QTR8CNTN, {0x41}, {}, 4);
  EXPECT_EQ(unit.abnormal_ends, (std::vector<int32_t>{9999, 9999}));
  EXPECT_TRUE(unit.live.empty());
}

}  // namespace
