// Decimal, hexadecimal and Base64 texts through the exported entries; the
// Base64 forms checked against coreutils base64 and Python's base64.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "forms/platform/numbers/number_texts.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace {

TEST(NumberTexts, DecimalFields) {
  // The number is right-aligned in exactly width characters, filled on the left with zeros when
  // blank is 0 and with spaces when it is 1. Digits that do not fit are lost from the left: 123456
  // in width 3 gives "456". Ten characters hold the largest 32-bit value.
  struct Case {
    uint8_t blank;
    uint32_t value;
    int32_t width;
    std::string written;
  };
  for (const Case& c : std::vector<Case>{{0, 42, 5, "00042"},
                                         {1, 123456, 3, "456"},
                                         {1, 0, 4, "   0"},
                                         {0, 4294967295u, 10, "4294967295"},
                                         {1, 7, 1, "7"}}) {
    char field[12];
    // No terminator is written, so the text is read back by its width, and the mark right behind
    // it must still be there.
    std::memset(field, '#', sizeof field);
    ExZqStrBinToStr(field, c.blank, c.value, c.width);
    EXPECT_EQ(std::string(field, c.width), c.written) << c.value;
    EXPECT_EQ(field[c.width], '#') << "no byte past the width";
  }
  // A width outside 1 to 10 writes nothing.
  for (int32_t width : {0, -1, 11}) {
    // Sixteen bytes are more than the refused width of 11, so a wrong write would show as a
    // changed mark instead of running past the array.
    char field[16];
    std::memset(field, '#', sizeof field);
    ExZqStrBinToStr(field, 0, 42, width);
    EXPECT_EQ(std::string(field, sizeof field), std::string(sizeof field, '#')) << width;
  }
}

TEST(NumberTexts, DecimalAndHexadecimalParses) {
  uint32_t value = 9;
  EXPECT_EQ(ExZqStrStrToBin("00123", 5, &value), 0);
  EXPECT_EQ(value, 123u);
  // A bad character fails the whole decimal parse and sets the value to 0, whatever digits came
  // before it; the hexadecimal parse below differs.
  EXPECT_EQ(ExZqStrStrToBin("12a", 3, &value), -1);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(ExZqStrStrToBin("12", 0, &value), 0);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(ExZqStrStrToBin("4294967296", 10, &value), 0);  // unsigned 32-bit arithmetic
  EXPECT_EQ(value, 0u);
  // A field without a terminator is read no further than its n bytes.
  const std::vector<char> field{'4', '2'};
  // The vector holds exactly two bytes, so reading a third is an error the sanitizer can report. A
  // string literal would hide it behind its terminator.
  EXPECT_EQ(ExZqStrStrToBin(field.data(), 2, &value), 0);
  EXPECT_EQ(value, 42u);
  const std::vector<char> hex_field{'A', '7'};
  EXPECT_EQ(ExZqStrHexstrToBin(hex_field.data(), 2, &value), 0);
  EXPECT_EQ(value, 0xA7u);

  EXPECT_EQ(ExZqStrHexstrToBin("FF", 4, &value), 0);  // stops at the terminator
  EXPECT_EQ(value, 255u);
  EXPECT_EQ(ExZqStrHexstrToBin("1f", 2, &value), -1);  // upper case only
  EXPECT_EQ(value, 1u);                                 // the digits read so far
  // Counts outside 1 to 8 and an empty text are refused before the value is touched, so the 5 set
  // here must survive all three calls.
  value = 5;
  for (int32_t n : {0, 9}) EXPECT_EQ(ExZqStrHexstrToBin("12", n, &value), -1);
  EXPECT_EQ(ExZqStrHexstrToBin("", 1, &value), -1);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(ExZqStrHexstrToBin("DEADBEEF", 8, &value), 0);
  EXPECT_EQ(value, 0xDEADBEEFu);

  char text[12];
  // The count is in bytes, taken from the low end of the value: 0x1234 gives "1234" with 2 and
  // "34" with 1. Each byte makes two digits and a terminator follows, so the largest count, 4,
  // needs nine characters.
  EXPECT_EQ(ExZqStrBinToHexstr(0x1234, 2, text), 0);
  EXPECT_STREQ(text, "1234");
  EXPECT_EQ(ExZqStrBinToHexstr(0xA1B2C3D4, 4, text), 0);
  EXPECT_STREQ(text, "A1B2C3D4");
  EXPECT_EQ(ExZqStrBinToHexstr(0x1234, 1, text), 0);
  EXPECT_STREQ(text, "34");
  for (int32_t count : {0, 5}) EXPECT_EQ(ExZqStrBinToHexstr(0x1234, count, text), -1);
}

// The text gets exactly the size that the length function promises. The length passed in is the
// capacity and the one that comes back is what was written; the two must agree, which checks the
// length function with every call.
std::string encode(const std::string& bytes, uint32_t line_length) {
  std::string text(ExZqStrBase64BinToStrleng(static_cast<uint32_t>(bytes.size()), line_length), '\0');
  uint32_t length = static_cast<uint32_t>(text.size());
  EXPECT_EQ(ExZqStrBase64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                text.data(), &length, line_length),
            0);
  EXPECT_EQ(length, text.size());
  return text;
}

// Here the promised size is only an upper bound, as fill, blanks and line ends count towards it
// but yield no bytes. The buffer is therefore cut to the length that comes back; "YQ==" leaves one
// byte. The cut is made after a failure too, so callers can check the bytes decoded before it.
int decode(const std::string& text, std::string& bytes) {
  bytes.assign(ExZqStrBase64StrToBinleng(static_cast<uint32_t>(text.size())), '\0');
  uint32_t length = static_cast<uint32_t>(bytes.size());
  const int result = ExZqStrBase64Decode(text.data(), static_cast<uint32_t>(text.size()),
                                         reinterpret_cast<uint8_t*>(bytes.data()), &length);
  bytes.resize(length);
  return result;
}

TEST(NumberTexts, Base64SmallGroupsAndLengths) {
  EXPECT_EQ(encode("abc", 0), "YWJj");
  EXPECT_EQ(encode("ab", 0), "YWI=");
  EXPECT_EQ(encode("a", 0), "YQ==");
  // Three bytes make four characters, so 57 bytes fill one line of 76 exactly and need no break.
  // One byte more starts another group, 80 characters plus two for the CR LF between the lines, 82
  // in all. Nothing is added after the last line, and line length 0 means no breaks, hence 80.
  EXPECT_EQ(ExZqStrBase64BinToStrleng(57, 76), 76u);
  EXPECT_EQ(ExZqStrBase64BinToStrleng(58, 76), 82u);
  EXPECT_EQ(ExZqStrBase64BinToStrleng(58, 0), 80u);
  EXPECT_EQ(ExZqStrBase64BinToStrleng(58, 200), 82u);  // capped at 76
  EXPECT_EQ(ExZqStrBase64BinToStrleng(6, 5), 8u);  // raised to 8: one line
  // Only whole groups of four count: seven characters hold one, which is three bytes.
  EXPECT_EQ(ExZqStrBase64StrToBinleng(7), 3u);

  std::string bytes;
  EXPECT_EQ(decode("YQ==", bytes), 0);
  EXPECT_EQ(bytes, "a");
  EXPECT_EQ(decode("YWI=", bytes), 0);
  EXPECT_EQ(bytes, "ab");
  EXPECT_EQ(decode("YW Jj", bytes), 0);
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(decode("YWJj\r\nYWJj\r\n", bytes), 0);
  EXPECT_EQ(bytes, "abcabc");
  // Result 1 still delivers the groups completed before the break. "YWJ" below has none, so its
  // length is 0.
  EXPECT_EQ(decode("YWJjY", bytes), 1);  // ends inside a group
  EXPECT_EQ(bytes, "abc");
  uint8_t out[4];
  uint32_t length = sizeof out;
  EXPECT_EQ(ExZqStrBase64Decode("YWJ", 3, out, &length), 1);
  EXPECT_EQ(length, 0u);
}

TEST(NumberTexts, Base64RefusesWhatWouldNotFit) {
  uint8_t source[3] = {'a', 'b', 'c'};
  char text[3];
  uint32_t length = sizeof text;
  EXPECT_EQ(ExZqStrBase64Encode(source, 3, text, &length, 0), 1);
  EXPECT_EQ(length, 0u);
  // The refused call set the length to 0, so the capacity is restored before the empty source is
  // tried.
  length = 4;
  EXPECT_EQ(ExZqStrBase64Encode(source, 0, text, &length, 0), 1);
  EXPECT_EQ(ExZqStrBase64Encode(nullptr, 3, text, &length, 0), 1);
  uint8_t bytes[8];
  // Result 2 stands for too little room, as against 1 for a text that ends inside a group.
  length = 2;
  EXPECT_EQ(ExZqStrBase64Decode("YWJj", 4, bytes, &length), 2);
  EXPECT_EQ(length, 0u);
  // "AAAAYQ=" promises three bytes by its length but holds four: the last
  // one is refused rather than written past the capacity.
  std::memset(bytes, '#', sizeof bytes);
  length = 3;
  EXPECT_EQ(ExZqStrBase64Decode("AAAAYQ=", 7, bytes, &length), 2);
  EXPECT_EQ(bytes[3], '#');
}

std::string without_crlf(std::string text) {
  std::string plain;
  for (char c : text)
    if (c != '\r' && c != '\n') plain += c;
  return plain;
}

// The text with lines broken every 76 characters and in one line, as
// coreutils and Python write them.
TEST(NumberTexts, Base64AgreesWithCoreutilsAndPython) {
  testing_support::TempDir folder;
  // Sizes 1 and 2 end in fill, 57 fills one line exactly, 58 is the first to need a second line
  // and 200 takes four.
  for (size_t size : {1, 2, 57, 58, 200}) {
    std::string bytes;
    // As 37 is odd, the values do not repeat within 256 bytes, so swapped or shifted bytes cannot
    // pass unnoticed.
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    const std::string file = folder.file("bytes" + std::to_string(size));
    FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    std::string coreutils = testing_support::command_output("base64 -w 76 " + file);
    // The tool ends its last line with a newline and breaks lines with LF alone, while the encoder
    // writes CR LF and only between lines. Both differences are evened out before the comparison.
    if (!coreutils.empty() && coreutils.back() == '\n') coreutils.pop_back();
    std::string ours = encode(bytes, 76);
    std::string crlf_free = ours;
    for (size_t at; (at = crlf_free.find("\r\n")) != std::string::npos;) crlf_free.replace(at, 2, "\n");
    EXPECT_EQ(crlf_free, coreutils) << size;
    EXPECT_EQ(ours.find('\n') == std::string::npos, size <= 57) << size;

    // Python's b64encode writes no line breaks, so it is compared with the one-line form and with
    // the broken form once its breaks are removed.
    const std::string python = testing_support::command_output("python3 -c \"import base64,sys;sys.stdout.write(base64.b64encode("
                                              "open('" + file + "','rb').read()).decode())\"");
    EXPECT_EQ(encode(bytes, 0), python) << size;
    EXPECT_EQ(without_crlf(ours), python) << size;

    std::string back;
    EXPECT_EQ(decode(ours, back), 0);
    EXPECT_EQ(back, bytes) << size;
  }
}

// A short mutation run: texts of alphabet characters, fill, blanks and
// stray bytes, decoded into heap buffers of exactly the capacity promised,
// so the sanitizer reports a byte written past one.
TEST(NumberTexts, MutatedTextsStayInsideTheirBuffers) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(20261228);
  const std::string pieces = "AZaz09+/= \r\n\t\x80\xff-_.";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 24, 'A');
    for (char& c : text) c = pieces[random() % pieces.size()];
    // No slack is added, and a promise of zero bytes is passed as a null pointer. The result
    // itself is not compared with anything; only its range and the reported length are checked.
    std::vector<uint8_t> bytes(ExZqStrBase64StrToBinleng(static_cast<uint32_t>(text.size())));
    uint32_t length = static_cast<uint32_t>(bytes.size());
    const int32_t result = ExZqStrBase64Decode(text.data(), static_cast<uint32_t>(text.size()),
                                               bytes.empty() ? nullptr : bytes.data(), &length);
    EXPECT_TRUE(result >= 0 && result <= 2) << text;
    EXPECT_LE(length, bytes.size()) << text;

    // At most eight characters, the longest the hexadecimal parse takes. An empty text passes
    // count 0, which it refuses with -1.
    const std::string digits = text.substr(0, 8);
    uint32_t value = 0;
    const int32_t hex = ExZqStrHexstrToBin(digits.c_str(), static_cast<int32_t>(digits.size()), &value);
    EXPECT_TRUE(hex == 0 || hex == -1);
  }
}

}  // namespace
