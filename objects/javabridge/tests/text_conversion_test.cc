// Text conversions and blank trimming, checked against Python's codecs.
#include "objects/javabridge/text_conversion.h"

#include <gtest/gtest.h>

#include "objects/javabridge/argument_values.h"
#include "objects/javabridge/tests/python_codecs.h"
#include "testing/scoped_env.h"

namespace {

using namespace javabridge;
using testing_support::ScopedEnv;

// The bytes Python's codec makes of the text given as a Python literal.
std::string python_encode(const std::string& literal, const char* codec) {
  // The parentheses make encode() apply to the whole expression, so a literal written in several
  // adjacent pieces is encoded as one string.
  return javabridge_testing::python_bytes("(" + literal + ").encode('" + codec + "')");
}

TEST(TextConversionTest, ShiftJisAgreesWithPythonsCp932AndEnglishWithCp1252) {
  struct Case {
    const char* language;
    std::u16string java;
    const char* python;  // what the code page holds after the fix-ups
    const char* codec;
  };
  // In the second row Java's U+301C must leave as the bytes cp932 has for U+FF5E and come back as
  // U+301C. The fix-up therefore has to work in both directions, and a change to one direction
  // alone fails one of the two checks below.
  const Case cases[] = {
      {"ja_JP", u"日本語ｱA", "'\\u65e5\\u672c\\u8a9e\\uff71A'", "cp932"},
      {"ja_JP", u"\u301C\u2212\u2016\u00A2\u00A3\u00AC", "'\\uff5e\\uff0d\\u2225\\uffe0\\uffe1\\uffe2'", "cp932"},
      {"en_US", u"caf\u00e9 \u20ac", "'caf\\u00e9 \\u20ac'", "cp1252"},
  };
  for (const Case& c : cases) {
    // The same two functions serve both languages, and LC_ALL decides the code page, so it has to
    // be set before either one is called.
    ScopedEnv all("LC_ALL", c.language);
    std::string expected = python_encode(c.python, c.codec);
    EXPECT_EQ(utf16_to_sjis(c.java), expected) << c.python;
    // Back again, Java's own forms return.
    EXPECT_EQ(sjis_to_utf16(expected).value_or(u"(invalid)"), c.java) << c.python;
  }
}

TEST(TextConversionTest, BadTextIsRefusedOrReplacedNeverOverrun) {
  ScopedEnv all("LC_ALL", "ja_JP");
  EXPECT_FALSE(sjis_to_utf16("A\x81"));       // a lead byte without its second byte
  EXPECT_FALSE(sjis_to_utf16("\x85\x40"));    // unassigned in the code page
  // The length 5 keeps the inner zero byte and the CD behind it in the string. Conversion ends at
  // that zero, so what follows it is dropped and the text is not refused.
  EXPECT_EQ(sjis_to_utf16(std::string("AB\0CD", 5)).value_or(u"-"), u"AB");
  // The literal is split because B is a hex digit and would otherwise be read as part of the \x
  // escape.
  EXPECT_EQ(utf16_to_sjis(u"A\xD800" u"B"), "A?B");  // a lone surrogate
  // U+1F600 takes two UTF-16 units and each is replaced by itself, hence two question marks.
  EXPECT_EQ(utf16_to_sjis(u"\U0001F600"), "??");
  EXPECT_EQ(utf16_to_sjis(u""), "");
}

TEST(TextConversionTest, TrimmersCutOnlyATrailingRunOfBlanks) {
  struct Case {
    std::string data;
    int32_t (*trim)(char*, int32_t);
    int32_t length;
  };
  // A blank can't be recognised from the end of the data alone. In 82 20 20 20 the first 20
  // belongs to the character begun by 82, so two bytes remain, while B1 20 20 20 leaves one.
  const Case cases[] = {
      {"ABC     ", trim_sjis_alphanumeric, 3},
      {"ABCDEFGH", trim_sjis_alphanumeric, 8},
      {"\xB1   ", trim_sjis_alphanumeric, 1},          // half-width katakana is one byte
      {"\x82\x20  ", trim_sjis_alphanumeric, 2},       // 0x20 as a second byte is no blank
      {"AB \x81", trim_sjis_alphanumeric, 4},          // a last lead byte stays within the data
      {"        ", trim_sjis_alphanumeric, 0},
      {"\x82\xA0\x81\x40\x81\x40", trim_sjis_national, 2},
      {"\x82\xA0\x81\x40 ", trim_sjis_national, 5},    // a one-byte blank is kept
      {"\x82\xA0\x81", trim_sjis_national, 3},
      {"ab\xC3\xA9  ", trim_utf8_alphanumeric, 4},
      {"\xE3\x80\x80 ", trim_utf8_alphanumeric, 3},
      {"\xF0\x9F\x98\x80 ", trim_utf8_alphanumeric, 4},  // a four-byte sequence is one character
      {"a\xF0", trim_utf8_alphanumeric, 2},
  };
  for (const Case& c : cases) {
    // The trimmers take a writable pointer, so they get a copy with two spare bytes behind the
    // data. The length passed leaves those two out.
    std::string buffer = c.data + std::string(2, '\0');
    EXPECT_EQ(c.trim(buffer.data(), static_cast<int32_t>(c.data.size())), c.length) << c.data;
  }
  // A length of zero or less comes back unchanged, and the buffer must not be touched.
  char empty[2] = {' ', 0};
  EXPECT_EQ(trim_sjis_alphanumeric(empty, 0), 0);
  EXPECT_EQ(trim_sjis_alphanumeric(empty, -5), -5);
  EXPECT_EQ(empty[0], ' ');
}

TEST(TextConversionTest, NationalBlanksOfUtf16FollowTheCodeSet) {
  // Both zero bytes and blanks occur inside the text, so the length 6 is given explicitly. With
  // code set 4 the units read 0041 3000 3000, and the two ideographic spaces are cut, leaving 2
  // bytes.
  std::string big = std::string("\x00\x41\x30\x00\x30\x00", 6) + std::string(2, '\0');
  EXPECT_EQ(trim_utf16_national(big.data(), 6, 4), 2);
  std::string little = std::string("\x41\x00\x00\x30\x00\x30", 6) + std::string(2, '\0');
  EXPECT_EQ(trim_utf16_national(little.data(), 6, 0), 2);
  // Five bytes are two whole units and half of a third. The stray last byte doesn't stop the blank
  // before it from being cut, so again 2 bytes remain.
  std::string odd = std::string("\x41\x00\x00\x30\x00", 5) + std::string(2, '\0');
  EXPECT_EQ(trim_utf16_national(odd.data(), 5, 0), 2);
}

TEST(ArgumentValuesTest, ValuesAndTheChoiceOfForm) {
  // 'Y' separates the two readings of a boolean: as an argument it is false because it is not '1',
  // as a field it is true because it is not '0'.
  unsigned char yes = '1', other = 'Y';
  int32_t int_kind = kIntKind, float_kind = kFloatKind, bool_kind = kBooleanKind, object_kind = kObjectKind;
  int32_t seven = 7;
  float half = 0.5f;
  EXPECT_EQ(convert_argument_value(kBooleanKind, &yes).z, JNI_TRUE);
  EXPECT_EQ(convert_argument_value(kBooleanKind, &other).z, JNI_FALSE);
  EXPECT_EQ(boolean_field(other), JNI_TRUE);
  EXPECT_EQ(boolean_field('0'), JNI_FALSE);
  // Kinds outside 1 to 9 give a value whose 64-bit member is zero, whatever the address points to.
  EXPECT_EQ(convert_argument_value(0, &seven).j, 0);
  EXPECT_EQ(convert_argument_value(10, &seven).j, 0);
  EXPECT_EQ(convert_argument_value(-3, &seven).j, 0);

  // The number serves as a reference that is compared and never followed, as no VM takes part in
  // this test.
  auto object = reinterpret_cast<jobject>(0x1234);
  const void* descriptors[] = {&float_kind, &int_kind, &object_kind};
  const void* values[] = {&half, &seven, object};
  auto area = build_arguments(3, descriptors, values, nullptr);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->size(), 3u);
  EXPECT_EQ((*area)[0].f, 0.5f);
  EXPECT_EQ((*area)[1].i, 7);
  EXPECT_EQ((*area)[2].l, object);
  // A null first object selects the pairs form.
  jobject none = nullptr;
  // The list has one entry although the count is 2, so the choice of form may look at the first
  // entry and no further.
  const void* null_first[] = {nullptr};
  // In the pairs form an object is given by the address of its reference, unlike the list form
  // above, where the reference itself stands in the list.
  const void* pairs[] = {&object_kind, &none, &bool_kind, &yes};
  area = build_arguments(2, descriptors, null_first, pairs);
  ASSERT_TRUE(area);
  EXPECT_EQ((*area)[0].l, nullptr);
  EXPECT_EQ((*area)[1].z, JNI_TRUE);
  EXPECT_EQ(build_arguments(0, nullptr, nullptr, nullptr)->size(), 0u);
  EXPECT_EQ(build_arguments(-1, nullptr, nullptr, nullptr)->size(), 0u);
  // The lists hold three entries, so the count has to be refused before they are walked.
  EXPECT_FALSE(build_arguments(256, descriptors, values, nullptr));
  EXPECT_FALSE(build_arguments(1, nullptr, nullptr, nullptr));
}

TEST(ArgumentValuesTest, CharactersInEachCodeSet) {
  ScopedEnv all("LC_ALL", "ja_JP");
  const unsigned char sjis[2] = {0x82, 0xA0};  // HIRAGANA LETTER A
  EXPECT_EQ(cobol_char_to_java(sjis, 2), 0x3042);
  const unsigned char big[2] = {0x30, 0x42};
  EXPECT_EQ(cobol_char_to_java(big, 4), 0x3042);
  unsigned char item[2];
  java_char_to_cobol(0x3042, 2, item);
  EXPECT_EQ(item[0], 0x82);
  EXPECT_EQ(item[1], 0xA0);
  // A one-byte character must also overwrite the second byte, which still holds 0xA0 from the
  // conversion before.
  java_char_to_cobol(u'A', 2, item);
  EXPECT_EQ(item[0], 'A');
  EXPECT_EQ(item[1], 0);
  java_char_to_cobol(0x3042, 4, item);
  EXPECT_EQ(item[0], 0x30);
  EXPECT_EQ(item[1], 0x42);
  // Code set 0 is checked by going there and back, so this test doesn't fix its byte order.
  java_char_to_cobol(0x3042, 0, item);
  EXPECT_EQ(cobol_char_to_java(item, 0), 0x3042);
}

}  // namespace
