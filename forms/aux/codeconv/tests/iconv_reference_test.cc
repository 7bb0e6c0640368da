// The converters, driven through the conversion library by code-set names,
// checked against the system's iconv (glibc) over every double-byte code.
// Intended differences are asserted as such:
//  - JIS X 0208 cells that glibc leaves unassigned convert arithmetically here;
//  - ISO-2022-JP output ends in the state of its last character (no closing
//    ESC ( B), and kana are written with SO / SI, which glibc refuses;
//  - EUC SS3 characters and the Shift-JIS user-defined area are substituted
//    where glibc refuses or maps to private use;
//  - an unknown escape sequence in ISO-2022-JP is invalid, where glibc
//    passes it through;
//  - UCS-2 surrogates are converted one by one, and a byte order mark is
//    dropped when converting from UCS-2;
//  - one-byte maps use 0xFF as "no mapping", so a character whose target
//    byte is 0xFF becomes the substitute.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/aux/codeconv/conversion_handle.h"
#include "forms/aux/codeconv/tests/converter_harness.h"
#include "platform/os/codepages/charset_converter.h"
#include "outside/charsetlib/ymk_code.h"
#include "platform/os/libraries/dynamic_library.h"

namespace codeconv::testing {
namespace {

using platform::os::CharsetConverter;

// The conversion library's entries, bound by name as its callers bind them.
struct Library {
  using Open = void* (*)(const char*, const char*);
  using Convert = size_t (*)(void*, const char**, size_t*, char**, size_t*);
  using Error = int (*)(void*);
  using Close = int (*)(void*);
  using Ext = int (*)(void*, const void*);

  Library() {
    handle = platform::os::load_library("iconvbridge");
    if (handle == nullptr) return;
    open = platform::os::find_entry<Open>(handle, "iconv_open");
    convert = platform::os::find_entry<Convert>(handle, "iconv");
    error = platform::os::find_entry<Error>(handle, "iconv_error");
    close = platform::os::find_entry<Close>(handle, "iconv_close");
    ext = platform::os::find_entry<Ext>(handle, "iconv_ext");
  }
  ~Library() {
    if (handle != nullptr) platform::os::free_library(handle);
  }
  void* handle = nullptr;
  Open open = nullptr;
  Convert convert = nullptr;
  Error error = nullptr;
  Close close = nullptr;
  Ext ext = nullptr;
};

Library& library() {
  static Library instance;
  return instance;
}

struct Outcome {
  std::string output;
  size_t consumed = 0;
  long result = 0;
  int error = 0;
};

class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(library().open(to, from)) {
    EXPECT_NE(cd_, reinterpret_cast<void*>(-1)) << from << " -> " << to;
  }
  ~Conversion() { library().close(cd_); }

  // Every call also checks that nothing is stored past the output it reports,
  // inside the room or beyond it.
  Outcome call(std::string_view input, size_t room) {
    constexpr char kUntouched = '\xA5';
    constexpr size_t kGuard = 8;
    Outcome o;
    o.output.assign(room + kGuard, kUntouched);
    const char* in = input.data();
    size_t in_left = input.size();
    char* out = o.output.data();
    size_t out_left = room;
    size_t result = library().convert(cd_, &in, &in_left, &out, &out_left);
    EXPECT_EQ(o.output.find_first_not_of(kUntouched, room - out_left), std::string::npos)
        << "stored past the output";
    o.output.resize(room - out_left);
    o.consumed = input.size() - in_left;
    o.result = result == static_cast<size_t>(-1) ? -1 : static_cast<long>(result);
    if (o.result < 0) o.error = library().error(cd_);
    return o;
  }
  // The whole text in one call, or nullopt.
  std::optional<std::string> all(std::string_view input) {
    Outcome o = call(input, input.size() * 4 + 16);
    if (o.result < 0) return std::nullopt;
    return o.output;
  }
  // The whole text with at most `room` output bytes a call, each call taking
  // up where the one before stopped for want of room.
  std::string in_rooms(std::string_view input, size_t room) {
    std::string collected;
    size_t consumed = 0;
    while (consumed < input.size()) {
      Outcome o = call(input.substr(consumed), room);
      collected += o.output;
      consumed += o.consumed;
      EXPECT_TRUE(o.result >= 0 || o.error == kErrorNoRoom) << o.error;
      EXPECT_GT(o.consumed, 0u) << room;
      if (o.consumed == 0 || (o.result < 0 && o.error != kErrorNoRoom)) break;
    }
    return collected;
  }
  void reset() { library().convert(cd_, nullptr, nullptr, nullptr, nullptr); }
  void* descriptor() { return cd_; }

 private:
  void* cd_;
};

std::string two(int a, int b) { return {static_cast<char>(a), static_cast<char>(b)}; }
const std::string kEscAscii = "\x1b(B";
const std::string kEscKanji = "\x1b$B";

TEST(IconvReferenceTest, EveryJisX0208CodeAgreesWithGlibc) {
  ASSERT_NE(library().open, nullptr);
  CharsetConverter glibc_euc_to_jis("ISO-2022-JP", "EUC-JP");
  CharsetConverter glibc_euc_to_sjis("SHIFT_JIS", "EUC-JP");
  CharsetConverter glibc_sjis_to_jis("ISO-2022-JP", "SHIFT_JIS");
  Conversion euc_to_jis("ISO-2022-JP", "EUC-JP");
  Conversion jis_to_euc("EUC-JP", "ISO-2022-JP");
  Conversion jis_to_sjis("sjis", "ISO-2022-JP");
  Conversion sjis_to_jis("ISO-2022-JP", "sjis");
  int assigned = 0, unassigned = 0;
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      SCOPED_TRACE(::testing::Message() << std::hex << j1 << " " << j2);
      const std::string euc = two(j1 | 0x80, j2 | 0x80);
      const std::string jis = kEscKanji + two(j1, j2) + kEscAscii + "A";
      euc_to_jis.reset();
      jis_to_euc.reset();
      jis_to_sjis.reset();
      sjis_to_jis.reset();
      std::optional<std::string> ours_jis = euc_to_jis.all(euc + "A");
      std::optional<std::string> ours_euc = jis_to_euc.all(jis);
      std::optional<std::string> ours_sjis = jis_to_sjis.all(jis);
      ASSERT_TRUE(ours_jis && ours_euc && ours_sjis);
      EXPECT_EQ(*ours_euc, euc + "A");
      std::optional<std::string> ours_back = sjis_to_jis.all(*ours_sjis);
      EXPECT_EQ(ours_back, jis);

      std::optional<std::string> glibc_jis = glibc_euc_to_jis.convert_all(euc + "A");
      if (!glibc_jis) {
        // Unassigned in glibc's table: converted by arithmetic here.
        ++unassigned;
        EXPECT_EQ(*ours_jis, jis);
        continue;
      }
      ++assigned;
      EXPECT_EQ(*ours_jis, *glibc_jis);
      std::optional<std::string> glibc_sjis = glibc_euc_to_sjis.convert_all(euc + "A");
      ASSERT_TRUE(glibc_sjis);
      EXPECT_EQ(hex(*ours_sjis), hex(*glibc_sjis));
      EXPECT_EQ(glibc_sjis_to_jis.convert_all(*ours_sjis), jis);
    }
  }
  EXPECT_GT(assigned, 6800);
  EXPECT_EQ(assigned + unassigned, 94 * 94);
}

TEST(IconvReferenceTest, KanaAgreeWithGlibcThroughEightBitJis) {
  CharsetConverter glibc_euc_to_sjis("SHIFT_JIS", "EUC-JP");
  Conversion euc_to_j8("jiskana8", "EUC-JP");
  Conversion j8_to_sjis("sjis", "jiskana8");
  Conversion euc_to_j7("ISO-2022-JP", "EUC-JP");
  for (int kana = 0xA1; kana <= 0xDF; ++kana) {
    const std::string euc = two(0x8E, kana);
    std::optional<std::string> j8 = euc_to_j8.all(euc);
    ASSERT_TRUE(j8);
    EXPECT_EQ(j8_to_sjis.all(*j8), glibc_euc_to_sjis.convert_all(euc));
    // glibc's ISO-2022-JP has no kana; here they go through SO / SI.
    euc_to_j7.reset();
    EXPECT_EQ(euc_to_j7.all(euc + "A"), "\x0e" + std::string(1, static_cast<char>(kana & 0x7F)) + "\x0f" + "A");
  }
}

TEST(IconvReferenceTest, SubstitutionsWhereGlibcRefusesOrUsesPrivateUse) {
  // SS3 (JIS X 0212) has no place in JIS.
  CharsetConverter glibc_euc_to_jis("ISO-2022-JP", "EUC-JP");
  EXPECT_EQ(glibc_euc_to_jis.convert_all("\x8f\xb0\xa1"), std::nullopt);
  Conversion euc_to_jis("ISO-2022-JP", "EUC-JP");
  Outcome o = euc_to_jis.call("\x8f\xb0\xa1", 16);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.output, "?");
  // The CP932 user-defined area maps to private use in glibc.
  CharsetConverter glibc_cp932("UTF-16BE", "CP932");
  EXPECT_EQ(glibc_cp932.convert_all("\xf0\x40"), std::string("\xe0\x00", 2));
  Conversion sjis_to_jis("ISO-2022-JP", "sjis");
  o = sjis_to_jis.call("\xf0\x40", 16);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.output, "?");
}

TEST(IconvReferenceTest, EveryUcs2UnitAgreesWithGlibcUtf8) {
  std::string ucs2, surrogates;
  for (unsigned unit = 1; unit < 0x10000; ++unit) {
    std::string bytes = two(unit >> 8, unit & 0xFF);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      surrogates += bytes;
    } else if (unit != 0xFEFF) {
      ucs2 += bytes;
    }
  }
  CharsetConverter glibc_to_utf8("UTF-8", "UCS-2BE");
  CharsetConverter glibc_from_utf8("UCS-2BE", "UTF-8");
  Conversion to_utf8("UTF8", "UCS2");
  Conversion from_utf8("UCS2", "UTF8");
  Conversion le_to_utf8("UTF8", "UCS2LE");
  Conversion swap("UCS2LE", "UCS2");
  std::optional<std::string> utf8 = to_utf8.all(ucs2);
  ASSERT_TRUE(utf8);
  EXPECT_TRUE(utf8 == glibc_to_utf8.convert_all(ucs2));
  EXPECT_TRUE(from_utf8.all(*utf8) == ucs2);
  EXPECT_TRUE(glibc_from_utf8.convert_all(*utf8) == ucs2);
  std::optional<std::string> little = swap.all(ucs2);
  ASSERT_TRUE(little);
  EXPECT_TRUE(le_to_utf8.all(*little) == utf8);

  // Surrogates: refused by glibc, encoded one by one here, and back.
  EXPECT_EQ(glibc_to_utf8.convert_all(surrogates), std::nullopt);
  std::optional<std::string> encoded = to_utf8.all(surrogates);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->size(), surrogates.size() / 2 * 3);
  EXPECT_TRUE(from_utf8.all(*encoded) == surrogates);
  // A byte order mark is kept by glibc, dropped here.
  EXPECT_EQ(glibc_to_utf8.convert_all(std::string("\xfe\xff\x00\x41", 4)), std::string("\xef\xbb\xbf\x41"));
  EXPECT_EQ(to_utf8.all(std::string("\xfe\xff\x00\x41", 4)), "A");
}

TEST(IconvReferenceTest, ShiftJisToUtf8AndBackAgreesWithGlibcCp932) {
  std::string sjis;
  CharsetConverter glibc_to_utf8("UTF-8", "CP932");
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      std::string code = two(lead, trail);
      if (glibc_to_utf8.convert_all(code)) sjis += code;
    }
  }
  for (int b = 0x20; b <= 0xDF; ++b) {
    if (b < 0x7F || b >= 0xA1) sjis.push_back(static_cast<char>(b));
  }
  Conversion to_utf8("UTF8", "sjis");
  Conversion from_utf8("sjis", "UTF8");
  std::optional<std::string> expected = glibc_to_utf8.convert_all(sjis);
  ASSERT_TRUE(expected);
  std::optional<std::string> ours = to_utf8.all(sjis);
  ASSERT_TRUE(ours);
  EXPECT_TRUE(ours == expected);

  CharsetConverter glibc_from_utf8("CP932", "UTF-8");
  EXPECT_TRUE(from_utf8.all(*ours) == glibc_from_utf8.convert_all(*ours));

  // Small output rooms make the chained steps stop and resume mid-text
  // (three bytes hold any character).
  for (size_t room : {3, 4, 5, 7, 11}) {
    EXPECT_TRUE(to_utf8.in_rooms(sjis, room) == *expected) << room;
  }
}

// Every UCS-2 character but the surrogates (which glibc's UTF-8 refuses),
// as UTF-8, into Shift-JIS: glibc's code page 932 bytes where it has them,
// the substitute "?", counted, where it has none. The library's table holds
// what glibc reads back, so the few characters glibc writes as a code that
// it reads as another character (its one-way mappings: U+00A5 as 0x5C, ...)
// become "?" here.
TEST(IconvReferenceTest, EveryCharacterFromUtf8ToShiftJisAgreesWithGlibcCp932) {
  CharsetConverter glibc_from_utf8("CP932", "UTF-8");
  CharsetConverter glibc_to_utf8("UTF-8", "CP932");
  CharsetConverter encode("UTF-8", "UCS-2BE");
  // The whole range, and a sample of it (ASCII, Latin, Greek and Cyrillic
  // with many gaps, kana, full- and half-width forms) for small rooms.
  std::string utf8, expected, sample_utf8, sample_expected;
  long substitutes = 0, one_way = 0;
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit < 0xE000) continue;
    std::optional<std::string> character = encode.convert_all(two(unit >> 8, unit & 0xFF));
    ASSERT_TRUE(character);
    std::optional<std::string> code = glibc_from_utf8.convert_all(*character);
    std::string result = "?";
    if (code && glibc_to_utf8.convert_all(*code) == character) {
      result = *code;
    } else {
      one_way += code.has_value();
      ++substitutes;
    }
    utf8 += *character;
    expected += result;
    if (unit < 0x500 || (unit >= 0x3000 && unit < 0x3100) || unit >= 0xFF00) {
      sample_utf8 += *character;
      sample_expected += result;
    }
  }
  EXPECT_EQ(one_way, 9);

  Conversion from_utf8("sjis", "UTF8");
  Outcome o = from_utf8.call(utf8, utf8.size());
  EXPECT_EQ(o.result, substitutes);
  EXPECT_EQ(o.consumed, utf8.size());
  EXPECT_TRUE(o.output == expected);

  // Small output rooms stop the chained steps mid-text, one- and two-byte
  // codes at the end of the room alike.
  for (size_t room : {2, 3, 4, 5, 7, 64, 65}) {
    EXPECT_TRUE(from_utf8.in_rooms(sample_utf8, room) == sample_expected) << room;
  }
}

struct BadInput {
  const char* from;
  const char* to;
  const char* glibc_from;
  const char* glibc_to;
  std::string input;
  int error;  // ours; glibc reports the matching EINVAL (22) or EILSEQ (42)
};

TEST(IconvReferenceTest, InvalidAndTruncatedInputAgreeWithGlibc) {
  const BadInput cases[] = {
      {"EUC-JP", "ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "A\xa4", kErrorTruncated},
      {"EUC-JP", "ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "A\xa4\x41", kErrorInvalid},
      {"EUC-JP", "ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "A\x8e", kErrorTruncated},
      {"EUC-JP", "ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "A\xff", kErrorInvalid},
      {"sjis", "ISO-2022-JP", "SHIFT_JIS", "ISO-2022-JP", "A\x88", kErrorTruncated},
      {"sjis", "ISO-2022-JP", "SHIFT_JIS", "ISO-2022-JP", "A\x81\x7f", kErrorInvalid},
      {"ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "EUC-JP", "A\x1b$", kErrorTruncated},
      {"ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "EUC-JP", "A\x1b$B0", kErrorTruncated},
      {"ISO-2022-JP", "EUC-JP", "ISO-2022-JP", "EUC-JP", "A\xb1", kErrorInvalid},
      {"UTF8", "UCS2", "UTF-8", "UCS-2BE", "A\xe3\x81", kErrorTruncated},
      {"UTF8", "UCS2", "UTF-8", "UCS-2BE", "A\xc0\x80", kErrorInvalid},
      {"UTF8", "UCS2", "UTF-8", "UCS-2BE", "A\xf0\x9f\x98\x80", kErrorInvalid},
      {"UTF8", "UCS2", "UTF-8", "UCS-2BE", "A\x80", kErrorInvalid},
      {"UCS2", "UTF8", "UCS-2BE", "UTF-8", std::string("\x00\x41\x30", 3), kErrorTruncated},
      // Through the library's chained steps.
      {"sjis", "UTF8", "CP932", "UTF-8", "Ab\x88", kErrorTruncated},
      {"sjis", "UTF8", "CP932", "UTF-8", "Ab\x81\x7f", kErrorInvalid},
      {"UTF8", "sjis", "UTF-8", "CP932", "Ab\xe3\x81", kErrorTruncated},
      {"UTF8", "sjis", "UTF-8", "CP932", "Ab\xc0\x80", kErrorInvalid},
  };
  for (const BadInput& t : cases) {
    SCOPED_TRACE(std::string(t.from) + " " + hex(t.input));
    Conversion ours(t.to, t.from);
    Outcome o = ours.call(t.input, 64);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.error, t.error);

    CharsetConverter glibc(t.glibc_to, t.glibc_from);
    std::string out(64, '\0');
    const char* in = t.input.data();
    size_t in_left = t.input.size();
    char* cursor = out.data();
    size_t out_left = out.size();
    CharsetConverter::Status status = glibc.convert(in, in_left, cursor, out_left);
    EXPECT_EQ(status, t.error == kErrorTruncated ? CharsetConverter::Status::kIncomplete
                                                 : CharsetConverter::Status::kInvalid);
    // Both stop at the same place.
    EXPECT_EQ(o.consumed, t.input.size() - in_left);
  }

  // An unknown designation passes glibc as plain bytes; it is invalid here.
  CharsetConverter glibc("EUC-JP", "ISO-2022-JP");
  EXPECT_EQ(glibc.convert_all("A\x1b(Z"), std::string("A\x1b(Z"));
  Conversion ours("EUC-JP", "ISO-2022-JP");
  Outcome o = ours.call("A\x1b(Z", 16);
  EXPECT_EQ(o.error, kErrorInvalid);
  EXPECT_EQ(o.consumed, 1u);
}

TEST(IconvReferenceTest, ShiftStatesSurviveEveryBufferBoundary) {
  const std::string euc = "Ab" + two(0xB0, 0xA1) + two(0xA4, 0xA2) + "c\r\n" + two(0xA5, 0xAB) + "d" +
                          two(0xB0, 0xA1) + "ef";
  CharsetConverter glibc("ISO-2022-JP", "EUC-JP");
  std::optional<std::string> expected = glibc.convert_all(euc);
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->substr(expected->size() - 2), "ef");

  // Output split at every size that holds an escape sequence: the writer's
  // state goes on from call to call.
  for (size_t room = 3; room <= 8; ++room) {
    Conversion to_jis("ISO-2022-JP", "EUC-JP");
    std::string jis;
    size_t consumed = 0;
    while (consumed < euc.size()) {
      Outcome o = to_jis.call(std::string_view(euc).substr(consumed), room);
      jis += o.output;
      consumed += o.consumed;
      ASSERT_TRUE(o.result == 0 || o.error == kErrorNoRoom);
      ASSERT_TRUE(o.consumed > 0 || !o.output.empty());
    }
    EXPECT_EQ(hex(jis), hex(*expected)) << room;
  }

  // Input split at every position: the reader's state goes on, and a cut
  // character or escape sequence is given again with the rest.
  for (size_t cut = 1; cut < expected->size(); ++cut) {
    Conversion to_euc("EUC-JP", "ISO-2022-JP");
    Outcome first = to_euc.call(std::string_view(*expected).substr(0, cut), 64);
    ASSERT_TRUE(first.result == 0 || first.error == kErrorTruncated) << cut;
    Outcome rest = to_euc.call(std::string_view(*expected).substr(first.consumed), 64);
    EXPECT_EQ(rest.result, 0);
    EXPECT_EQ(hex(first.output + rest.output), hex(euc)) << cut;
  }
}

TEST(IconvReferenceTest, SettingsBlockSwitchesToTheExtendedEntries) {
  Conversion sjis_to_jis("ISO-2022-JP", "sjis");
  unsigned char block[160] = {};
  block[44] = '#';
  block[45] = 2;
  block[52] = 5;      // policy 5, little-endian word
  block[56] = 3;
  block[61] = 0x22;   // double-byte substitute
  block[62] = 0x2E;
  ASSERT_EQ(library().ext(sjis_to_jis.descriptor(), block), 0);
  Outcome o = sjis_to_jis.call("A\xf0\x40", 32);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(hex(o.output), "41 1B 24 42 22 2E");
}

}  // namespace
}  // namespace codeconv::testing

namespace codeconv::testing {
namespace {

// The byte glibc gives for `input` in `to`, or nullopt when it refuses.
std::optional<std::string> glibc(const char* to, const char* from, std::string_view input) {
  CharsetConverter converter(to, from);
  return converter.convert_all(input);
}

// Every byte of one one-byte set into another, through the library by name
// (codeconv4). 0xFF is the byte maps' "no mapping": a character whose
// target byte is 0xFF (ISO-8859-1's y with diaeresis) becomes the substitute.
TEST(IconvReferenceTest, OneByteSetsAgreeWithGlibcOnEveryByte) {
  struct SetPair {
    const char* from;
    const char* to;
  };
  for (SetPair pair : {SetPair{"IBM037", "ISO-8859-1"}, SetPair{"ISO-8859-1", "IBM037"},
                       SetPair{"ISO-8859-1", "ascii"}, SetPair{"IBM037", "IBM037"}}) {
    SCOPED_TRACE(std::string(pair.from) + " -> " + pair.to);
    Conversion ours(pair.to, pair.from);
    const std::string question = glibc(pair.to, "ASCII", "?").value_or("");
    int substituted = 0;
    for (int b = 0; b < 256; ++b) {
      const std::string in(1, static_cast<char>(b));
      std::optional<std::string> expected = glibc(pair.to, pair.from, in);
      Outcome o = ours.call(in, 4);
      if (!expected || *expected == "\xff") {
        ++substituted;
        EXPECT_EQ(o.result, 1) << b;
        EXPECT_EQ(o.output, question) << b;
      } else {
        EXPECT_EQ(o.result, 0) << b;
        EXPECT_EQ(hex(o.output), hex(*expected)) << b;
      }
    }
    if (std::string_view(pair.to) == "ascii") {
      EXPECT_EQ(substituted, 128);
    }
    if (std::string_view(pair.from) == std::string_view(pair.to)) {
      EXPECT_EQ(substituted, 1);
    }
  }
}

// EUC-JP and Shift-JIS into ISO-8859-1 (codeconv5, codeconv8): single bytes
// and kana as glibc maps them, every two-byte character the substitute.
TEST(IconvReferenceTest, JapaneseSetsToOneByteAgreeWithGlibc) {
  struct Source {
    const char* name;
    std::vector<std::string> characters;
  };
  Source euc{"EUC-JP", {}}, sjis{"SHIFT_JIS", {}};
  for (int b = 0; b < 0x80; ++b) {
    euc.characters.push_back(std::string(1, static_cast<char>(b)));
    sjis.characters.push_back(std::string(1, static_cast<char>(b)));
  }
  for (int k = 0xA1; k <= 0xDF; ++k) {
    euc.characters.push_back(two(0x8E, k));
    sjis.characters.push_back(std::string(1, static_cast<char>(k)));
  }
  for (int j = 0x21; j <= 0x7E; j += 3) {
    euc.characters.push_back(two(0xB0, j | 0x80));
    euc.characters.push_back("\x8f" + two(0xB0, j | 0x80));
    sjis.characters.push_back(two(0x88, 0x9F + j % 0x50));
  }
  for (const Source& source : {euc, sjis}) {
    SCOPED_TRACE(source.name);
    Conversion ours("ISO-8859-1", source.name);
    for (const std::string& ch : source.characters) {
      SCOPED_TRACE(hex(ch));
      Outcome o = ours.call(ch, 4);
      std::optional<std::string> expected = glibc("ISO-8859-1", source.name, ch);
      if (ch.size() > 1 && static_cast<uint8_t>(ch[0]) != 0x8E) {
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.output, "?");
      } else if (expected) {
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(hex(o.output), hex(*expected));
      } else {
        // Kana and the yen / overline of Shift-JIS's roman half: nothing in
        // ISO-8859-1 but the substitute.
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.output, "?");
      }
    }
  }
  // glibc's Shift-JIS roman half: 0x5C is the yen sign, which ISO-8859-1 holds.
  EXPECT_EQ(Conversion("ISO-8859-1", "SHIFT_JIS").call("\x5c", 4).output, "\xa5");
}

// YMK written from a one-byte set (codeconv4) and read back (codeconv7),
// compared with the charsetlib stand-in's own mapping of the same text.
TEST(IconvReferenceTest, YmkRoundTripAgreesWithTheCharsetLibrary) {
  std::string text;
  for (int b = 0x20; b < 0x7F; ++b) text.push_back(static_cast<char>(b));
  Conversion to_ymk("YMK", "ISO-8859-1");
  Conversion from_ymk("ISO-8859-1", "YMK");
  Outcome written = to_ymk.call(text, 512);
  ASSERT_EQ(written.result, 0);
  std::string expected(512, '\0');
  size_t produced = 0;
  ASSERT_EQ(ymk::pc_to_ymk(text, ymk::kKana, expected.data(), expected.size(), produced),
            ymk::kConverted);
  expected.resize(produced);
  EXPECT_EQ(hex(written.output), hex(expected));
  Outcome back = from_ymk.call(written.output, 512);
  EXPECT_EQ(back.result, 0);
  EXPECT_EQ(back.output, text);

  // A double-byte character of the stand-in's YMK text has no place in the
  // one-byte set: one substitute, and the single bytes around it as they are.
  std::string mixed(512, '\0');
  ASSERT_EQ(ymk::pc_to_ymk("A\x88\x9f" "B", ymk::kKana, mixed.data(), mixed.size(), produced),
            ymk::kConverted);
  mixed.resize(produced);
  Outcome o = from_ymk.call(mixed, 16);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.output, "A?B");
}

}  // namespace
}  // namespace codeconv::testing
