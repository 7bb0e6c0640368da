// Record code conversion: the character preparation of the byte path and
// the conversions through the platform, compared with glibc iconv; the
// library path through the iconv stand-in registered as the engine does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/conversion/byte_preparation.h"
#include "forms/engine/conversion/output_code.h"
#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/platform/tests/text_test_support.h"
#include "testing/tree_paths.h"

namespace formengine {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes glibc(const char* to, const char* from, const Bytes& source) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " -> " << to;
  Bytes out(source.size() * 4 + 8);
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source.data()));
  char* put = reinterpret_cast<char*>(out.data());
  size_t left = source.size(), room = out.size();
  EXPECT_NE(iconv(cd, &in, &left, &put, &room), static_cast<size_t>(-1)) << from << " -> " << to;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(BytePreparation, ZeroBytesAndBlankPairs) {
  struct Case {
    uint8_t kind;
    Bytes text;
    Bytes expected;
  } cases[] = {
      // Pairs join left to right; a single blank stays.
      {kKindShiftJis, bytes("A  B   C D"), {'A', 0x81, 0x40, 'B', 0x81, 0x40, ' ', 'C', ' ', 'D'}},
      // A trail byte 0x40 of a double-byte character is no blank.
      {kKindShiftJis, {0x81, 0x40, ' ', ' '}, {0x81, 0x40, 0x81, 0x40}},
      {kKindEuc, {' ', ' ', 0xA4, 0xA2, ' '}, {0xA1, 0xA1, 0xA4, 0xA2, ' '}},
      {kKindEucSecond, {0, 0}, {0xA1, 0xA1}},
      // EBCDIC: blanks are 0x40; inside a double-byte run 0x40 0x40 is a character.
      {kKindYmkKana, {0x40, 0x40, 0x28, 0x40, 0x40, 0x29, 0x00, 0x40},
       {0xA1, 0xA1, 0x28, 0x40, 0x40, 0x29, 0xA1, 0xA1}},
  };
  for (const Case& c : cases) {
    ByteText text = c.text;
    blank_zero_bytes(c.kind, text);
    join_blank_pairs(c.kind, text);
    EXPECT_EQ(text, c.expected) << int(c.kind);
  }
}

TEST(BytePreparation, EucSingleShiftsMatchGlibc) {
  // Half-width katakana of Shift JIS written as EUC: each byte after 0x8E,
  // as glibc writes it.
  Bytes kana;
  for (int byte = 0xA1; byte <= 0xDF; ++byte) kana.push_back(static_cast<uint8_t>(byte));
  EXPECT_EQ(with_euc_prefixes(kModeHalfWidth, kana), glibc("EUC-JP", "SHIFT_JIS", kana));
  EXPECT_EQ(with_euc_prefixes(kModeHalfWidth, bytes("AB")), bytes("AB"));
  // A pair whose second byte has its high bit clear is a supplementary
  // character: 0x8F and the pair with the high bit set; glibc reads it as
  // one JIS X 0212 character.
  const Bytes supplementary = with_euc_prefixes(kModeCharControl, {0xB0, 0x21, 0xA4, 0xA2, 'x'});
  EXPECT_EQ(supplementary, (Bytes{0x8F, 0xB0, 0xA1, 0xA4, 0xA2, 'x'}));
  EXPECT_EQ(glibc("UCS-2BE", "EUC-JP", Bytes(supplementary.begin(), supplementary.begin() + 3)).size(), 2u);
}

TEST(BytePreparation, ShiftJisAsEucMatchesGlibcForEveryJisCharacter) {
  size_t compared = 0;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const Bytes pair = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      iconv_t cd = iconv_open("EUC-JP", "SHIFT_JIS");
      Bytes expected(8);
      char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(pair.data()));
      char* put = reinterpret_cast<char*>(expected.data());
      size_t left = 2, room = expected.size();
      const bool known = iconv(cd, &in, &left, &put, &room) != static_cast<size_t>(-1);
      iconv_close(cd);
      if (!known) continue;
      expected.resize(expected.size() - room);
      ASSERT_EQ(shift_jis_as_euc(pair), expected) << std::hex << lead << " " << trail;
      ++compared;
    }
  }
  EXPECT_GT(compared, 6800u);
  EXPECT_EQ(shift_jis_as_euc({'A', 0xB1, 0xF0, 0x40, 0x81}), (Bytes{'A', 0x8E, 0xB1, 0xA1, 0xB2, 0xA1, 0xB2}));
}

class RecordConversion : public text_testing::JapaneseContext {
 protected:
  SessionCodes codes(uint8_t session, uint8_t output, uint8_t printer_file = 1, uint8_t little = 0) {
    SessionCodes codes{};
    setup_code_conversions(&codes, {session, output, 1, printer_file, little, 6});
    return codes;
  }
  int32_t convert(const SessionCodes& codes, CodeConvDesc desc, const Bytes& source, Bytes& out,
                  size_t room = 4096) {
    out.assign(room, 0xEE);
    const int32_t result = convert_text(context(), codes, &desc, source.data(), source.size(), out.data(), room);
    out.resize(static_cast<size_t>(desc.result_length));
    return result;
  }
};

TEST_F(RecordConversion, DescriptorsAndSubstitutes) {
  SessionCodes set = codes(kKindShiftJis, kKindUnicode, kKindEuc, 1);
  EXPECT_EQ(set.record_out.source_code_set, 0);
  EXPECT_EQ(set.record_out.target_code_set, 10);
  EXPECT_EQ(set.system_out.source_code_set, 255);
  EXPECT_EQ(set.system_out.target_code_set, 10);
  EXPECT_EQ(set.record_printer.target_code_set, 1);
  EXPECT_EQ(set.printer_file.source_code_set, 1);
  for (const CodeConvDesc* d : {&set.record_out, &set.form_out, &set.system_out, &set.record_printer,
                                &set.printer_file, &set.work})
    EXPECT_EQ(d->reserved, 0xFFFF);
  EXPECT_EQ(codes(kKindUnicode, kKindUnicode, 1, 1).form_out.source_code_set, 7);
  EXPECT_EQ(codes(kKindUnicode, kKindUnicode, 1, 0).form_out.source_code_set, 6);

  struct Case {
    uint8_t kind;
    Bytes wide;
    Bytes narrow;
  } cases[] = {
      {kKindShiftJis, {0x81, 0x51}, {'_'}}, {kKindEuc, {0xA1, 0xB2}, {'_'}},
      {kKindEucSecond, {0xA1, 0xB2}, {'_'}}, {kKindYmkKana, {0xA1, 0xB2}, {0x6D}},
      {kKindYmkAsciiOther, {0xA1, 0xB2}, {0x6D}}, {kKindUnicode, {0xFF, 0x21, 0xFF, 0x3F}, {'_'}},
      {kKindYmkKanaSecond, {}, {}},
  };
  for (const Case& c : cases) {
    const Substitutes s = codes(c.kind, c.kind).substitutes;
    EXPECT_EQ(Bytes(s.wide, s.wide + s.wide_length), c.wide) << int(c.kind);
    EXPECT_EQ(Bytes(s.narrow, s.narrow + s.narrow_length), c.narrow) << int(c.kind);
  }
  uint8_t mark[4];
  failed_conversion_mark(1, mark);
  EXPECT_EQ(Bytes(mark, mark + 4), (Bytes{0xFF, 0x21, 0x3F, 0xFF}));
}

TEST_F(RecordConversion, ShiftJisToUcs2InBothOrdersAsGlibc) {
  // Kanji, kana, ASCII and a half-width kana byte.
  const Bytes text = {0x93, 0xFA, 0x96, 0x7B, 0x82, 0xA0, 'A', 'b', '1', 0xB1};
  for (uint8_t little : {0, 1}) {
    const SessionCodes set = codes(kKindShiftJis, kKindShiftJis, kKindUnicode, little);
    Bytes out;
    ASSERT_EQ(convert(set, set.record_printer, text, out), 0);
    EXPECT_EQ(out, glibc(little ? "UCS-2LE" : "UCS-2BE", "SHIFT_JIS", text)) << int(little);
  }
}

TEST_F(RecordConversion, Ucs2ToShiftJisWithZeroUnitsAsBlanks) {
  const Bytes sjis = {0x93, 0xFA, 'x', 0x82, 0xA0};
  for (uint8_t little : {0, 1}) {
    Bytes ucs2 = glibc(little ? "UCS-2LE" : "UCS-2BE", "SHIFT_JIS", sjis);
    ucs2.insert(ucs2.begin() + 2, {0, 0});
    const SessionCodes set = codes(kKindUnicode, kKindShiftJis, 1, little);
    CodeConvDesc desc = set.record_out;
    desc.target_code_set = 0;
    Bytes out;
    ASSERT_EQ(convert(set, desc, ucs2, out), 0);
    EXPECT_EQ(out, (Bytes{0x93, 0xFA, ' ', 'x', 0x82, 0xA0}));
    // An odd last byte is no character.
    ucs2.push_back(0x41);
    ASSERT_EQ(convert(set, desc, ucs2, out), 0);
    EXPECT_EQ(out.size(), 6u);
  }
}

TEST_F(RecordConversion, ByteRulesAndRoom) {
  // Character-control data of Shift JIS kept in Shift JIS: blanks pair up.
  SessionCodes set = codes(kKindShiftJis, kKindShiftJis);
  CodeConvDesc desc = set.record_out;
  desc.mode = kModeCharControl;
  Bytes out;
  ASSERT_EQ(convert(set, desc, {'A', ' ', ' ', 0, 'B'}, out), 0);
  EXPECT_EQ(out, (Bytes{'A', 0x81, 0x40, ' ', 'B'}));
  set.keep_blank_pairs = 1;
  ASSERT_EQ(convert(set, desc, {' ', ' '}, out), 0);
  EXPECT_EQ(out, bytes("  "));

  // Half-width text towards EUC doubles: the whole result or nothing.
  set = codes(kKindShiftJis, kKindEuc);
  desc = set.record_out;
  desc.mode = kModeHalfWidth;
  const Bytes kana(8, 0xB1);
  EXPECT_EQ(convert(set, desc, kana, out, 15), kConversionNoRoom);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(convert(set, desc, kana, out, 16), 0);
  EXPECT_EQ(out, glibc("EUC-JP", "SHIFT_JIS", kana));
  // Record data of Shift JIS in an EUC output, blanks of character-control
  // data paired first.
  const Bytes text = {0x93, 0xFA, 0x96, 0x7B, 'a', 0xB1, ' ', ' '};
  ASSERT_EQ(convert(set, set.record_out, text, out), 0);
  EXPECT_EQ(out, glibc("EUC-JP", "SHIFT_JIS", text));
  desc.mode = kModeCharControl;
  ASSERT_EQ(convert(set, desc, text, out), 0);
  EXPECT_EQ(out, glibc("EUC-JP", "SHIFT_JIS", {0x93, 0xFA, 0x96, 0x7B, 'a', 0xB1, 0x81, 0x40}));
}

// EUC and YMK records reach Shift JIS through the library the engine
// registers with the platform (the iconv stand-in, loaded by name).
class LibraryRecordConversion : public RecordConversion {
 protected:
  void SetUp() override {
    RecordConversion::SetUp();
    library_ = dlopen(testing_support::built("bin/libvantoriconv.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    open_ = reinterpret_cast<void* (*)(const char*, const char*)>(dlsym(library_, "iconv_open"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(library_, "iconv_close"));
  }
  void TearDown() override {
    for (void* handle : handles_) close_(handle);
    if (library_ != nullptr) dlclose(library_);
  }
  void registered(const char* from, uint32_t key) {
    void* handle = open_("UCS2", from);
    ASSERT_NE(handle, reinterpret_cast<void*>(-1));
    handles_.push_back(handle);
    ASSERT_EQ(ExZqCodRegAdrIconv(context(), handle, key, dlsym(library_, "iconv")), 1);
  }
  void* library_ = nullptr;
  void* (*open_)(const char*, const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  std::vector<void*> handles_;
};

TEST_F(LibraryRecordConversion, EucToShiftJisAsGlibc) {
  const Bytes euc = {0xC6, 0xFC, 0xCB, 0xDC, 'a', 0x8E, 0xB1, ' ', ' '};
  SessionCodes set = codes(kKindEuc, kKindShiftJis);
  Bytes out;
  // Without a registered library the platform's result is passed on.
  EXPECT_EQ(convert(set, set.record_out, euc, out), kPlatformNotRegistered);
  registered("U90", 0x10005);
  ASSERT_EQ(convert(set, set.record_out, euc, out), 0);
  EXPECT_EQ(out, glibc("SHIFT_JIS", "EUC-JP", euc));
  // Character-control data keeps its kana and pairs its blanks.
  CodeConvDesc desc = set.record_out;
  desc.mode = kModeCharControl;
  ASSERT_EQ(convert(set, desc, euc, out), 0);
  Bytes expected = glibc("SHIFT_JIS", "EUC-JP", {0xC6, 0xFC, 0xCB, 0xDC, 'a', 0x8E, 0xB1, 0xA1, 0xA1});
  EXPECT_EQ(out, expected);
}

TEST_F(LibraryRecordConversion, YmkRecordsReadBackAsWritten) {
  // The stand-in writes Shift JIS text as YMK; the engine reads it back.
  const Bytes sjis = {0x93, 0xFA, 0x96, 0x7B, 'A', '1', 0xB1, 0x82, 0xA0};
  void* writer = open_("ymkkana", "sjis");
  ASSERT_NE(writer, reinterpret_cast<void*>(-1));
  handles_.push_back(writer);
  auto convert_entry = reinterpret_cast<size_t (*)(void*, const char**, size_t*, char**, size_t*)>(
      dlsym(library_, "iconv"));
  Bytes ymk(64);
  const char* in = reinterpret_cast<const char*>(sjis.data());
  char* put = reinterpret_cast<char*>(ymk.data());
  size_t left = sjis.size(), room = ymk.size();
  ASSERT_EQ(convert_entry(writer, &in, &left, &put, &room), 0u);
  ymk.resize(ymk.size() - room);
  registered("ymkkana", 0x20005);
  const SessionCodes set = codes(kKindYmkKana, kKindShiftJis);
  Bytes out;
  ASSERT_EQ(convert(set, set.record_out, ymk, out), 0);
  EXPECT_EQ(out, sjis);
}

// Single characters for Unicode output, through a session block laid out
// by hand.
class CharacterConversion : public LibraryRecordConversion {
 protected:
  Zelct* session_for(uint8_t kind) {
    session_ = std::make_unique<Zelct>();
    prinf_ = std::make_unique<Prinf>();
    prinf_->device_type = kTypePdf;
    session_->prinf = prinf_.get();
    session_->module = context();
    session_->codes = codes(kind, kKindUnicode);
    return session_.get();
  }
  Bytes ank(uint8_t c) {
    uint8_t out[16];
    return Bytes(out, out + zqfcd_ank(session_.get(), c, out));
  }
  Bytes jpn(uint8_t a, uint8_t b) {
    uint8_t out[16];
    const uint8_t character[2] = {a, b};
    return Bytes(out, out + zqfcd_jpn(session_.get(), character, out));
  }
  std::unique_ptr<Zelct> session_;
  std::unique_ptr<Prinf> prinf_;
};

TEST_F(CharacterConversion, UnicodeOutput) {
  session_for(kKindShiftJis);
  EXPECT_EQ(ank('A'), bytes("A"));
  // A kanji becomes one four-byte escape holding its UCS-2 bytes.
  const Bytes kanji = jpn(0x93, 0xFA);
  ASSERT_EQ(kanji.size(), 4u);
  EXPECT_EQ(kanji[0], 0xFF);
  const Bytes unit = glibc("UCS-2BE", "SHIFT_JIS", {0x93, 0xFA});
  EXPECT_TRUE((kanji[2] == unit[1] && kanji[3] == unit[0]) || (kanji[2] == unit[0] && kanji[3] == unit[1]));

  // EUC without its library: the single byte prints "_", the double-byte
  // character the failed-conversion mark of the PDF byte order.
  session_for(kKindEuc);
  EXPECT_EQ(ank('A'), bytes("_"));
  EXPECT_EQ(jpn(0xC6, 0xFC), (Bytes{0xFF, 0x21, 0xFF, 0x3F}));
  registered("U90", 0x10005);
  EXPECT_EQ(jpn(0xC6, 0xFC), kanji);

  // EBCDIC kana: 0x4F is sent as 0x6A, 0x5A as 0x4F.
  registered("ymkkana", 0x20005);
  session_for(kKindYmkKana);
  const Bytes vertical = ank(0x6A);
  EXPECT_EQ(ank(0x4F), vertical);
  EXPECT_NE(ank(0x4F), bytes("_"));
  // With the converters' own EBCDIC text the character goes unchanged.
  auto ditbl = std::make_unique<Ditbl>();
  ditbl->flags = kDitblEbcdicThroughConverters;
  session_->ditbl = ditbl.get();
  const Bytes plain = ank(0x4F);
  session_->ditbl = nullptr;
  EXPECT_EQ(ank(0x5A), plain);
}

// Single characters for the devices' own output codes: the Windows
// printer's converters as its code hooks choose them, the PDF device's,
// and the XLSX book, which takes them as they are.
TEST_F(CharacterConversion, OtherOutputsGoThroughTheDevicesConverters) {
  auto ditbl = std::make_unique<Ditbl>();
  auto printer = std::make_unique<WinDevtbl>();
  auto pdf = std::make_unique<PdfDevtbl>();
  // EUC records on the printer: user-defined rows by rule (row 85 first),
  // the single shift dropped, without any iconv library.
  Zelct* session = session_for(kKindEuc);
  session->codes = codes(kKindEuc, kKindShiftJis);
  prinf_->device_type = kTypeWindowsPrinter;
  ditbl->device_kind = kDeviceWindowsPrinter;
  session->ditbl = ditbl.get();
  session->device_work = printer.get();
  printer->kana_shift[0] = 1;
  printer->kana_shift[1] = 0xF5;
  EXPECT_EQ(jpn(0xF5, 0xA1), (Bytes{0xF0, 0x40}));
  EXPECT_EQ(jpn(0xFE, 0xFE), (Bytes{0xF4, 0xFC}));
  EXPECT_EQ(ank(0xB1), (Bytes{0xB1}));
  // Shift JIS records toward EUC output: a half-width kana gets its shift.
  session->codes = codes(kKindShiftJis, kKindEuc);
  EXPECT_EQ(ank(0xB1), (Bytes{0x8E, 0xB1}));
  EXPECT_EQ(ank('A'), bytes("A"));
  // The PDF device: the same single shift; a double-byte character its
  // converter cannot take becomes the EUC substitute, not its own bytes.
  prinf_->device_type = kTypePdf;
  ditbl->device_kind = kDeviceStream;
  session->device_work = pdf.get();
  EXPECT_EQ(ank(0xB1), (Bytes{0x8E, 0xB1}));
  EXPECT_EQ(jpn(0x88, 0x9F), (Bytes{0xA1, 0xB2}));
  prinf_->device_type = kTypeXlsx;
  EXPECT_EQ(jpn(0x88, 0x9F), (Bytes{0x88, 0x9F}));
  EXPECT_EQ(ank(0xB1), (Bytes{0xB1}));
}

TEST_F(CharacterConversion, SessionCallsChooseTheirCodeSets) {
  for (uint8_t little : {0, 1}) {
    Zelct* session = session_for(kKindUnicode);
    session->codes = codes(kKindUnicode, kKindUnicode, kKindShiftJis, little);
    const Bytes sjis = {0x93, 0xFA, 0x96, 0x7B, 'a'};
    const Bytes ucs2 = glibc(little ? "UCS-2LE" : "UCS-2BE", "SHIFT_JIS", sjis);
    uint8_t out[64];
    size_t produced = 0;
    // Record data of character-control mode to Shift JIS.
    ASSERT_EQ(zqfcd_callreccnv(session, kToShiftJis, kModeCharControl, ucs2.data(), ucs2.size(), out, sizeof out,
                               &produced), 0);
    EXPECT_EQ(Bytes(out, out + produced), sjis);
    // System text to the application's UCS-2, in the session's byte order.
    ASSERT_EQ(zqfcd_systoaplcnvbuff(session, sjis.data(), sjis.size(), out, sizeof out, &produced), 0);
    EXPECT_EQ(Bytes(out, out + produced), ucs2);
    // A room too small is a failure, not a cut text.
    EXPECT_EQ(zqfcd_systoaplcnvbuff(session, sjis.data(), sjis.size(), out, 3, &produced), kConversionNoRoom);
    EXPECT_EQ(produced, 0u);
  }
}

// A session opens with its descriptors set from its code kinds.
class SessionCodesTest : public engine_testing::SessionTest {};

TEST_F(SessionCodesTest, OpenSetsTheDescriptors) {
  const intptr_t session = open_plain();
  ASSERT_EQ(status(), "00");
  const SessionCodes& codes = block(session)->codes;
  // Code type 0: the data is in the system code, Shift JIS.
  EXPECT_EQ(block(session)->code_type, 0);
  EXPECT_EQ(codes.record_out.from, kKindShiftJis);
  EXPECT_EQ(codes.record_out.to, kKindShiftJis);
  EXPECT_EQ(codes.system_out.source_code_set, 255);
  EXPECT_EQ(codes.work.reserved, 0xFFFF);
  EXPECT_EQ(codes.substitutes.wide[0], 0x81);
  EXPECT_EQ(close(session), 0);
}

}  // namespace
}  // namespace formengine

namespace formengine {
namespace {

using OutputCodeTest = SessionCodesTest;

TEST_F(OutputCodeTest, UnicodeOutputOnlyWhereItCanBeHad) {
  const intptr_t handle = open_plain();
  ASSERT_EQ(status(), "00");
  Zelct* session = block(handle);
  struct Case {
    const char* name;
    uint8_t device_code, device_type, session_code;
    uint32_t options;
    const char* os_version;
    uint8_t result;
  };
  const Case cases[] = {
      {"a code other than Unicode as it is", 2, kTypeWindowsPrinter, 1, 0, "9x:4.10", 2},
      {"the PDF device", 16, kTypePdf, 1, 0, "9x:4.10", 16},
      {"a Unicode session", 16, kTypeWindowsPrinter, 16, 0, "9x:4.10", 16},
      {"a platform with Unicode", 16, kTypeWindowsPrinter, 1, 0, nullptr, 16},
      {"Windows 98 without the option", 16, kTypeWindowsPrinter, 1, 0, "9x:4.10", 255},
      {"Windows 98 with option 0x00400000", 16, kTypeWindowsPrinter, 1, 0x00400000, "9x:4.10", 16},
  };
  const uint8_t kept_type = session->prinf->device_type;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.os_version);
    session->prinf->device_type = c.device_type;
    session->code_type = c.session_code;
    session->options = c.options;
    EXPECT_EQ(zqccm061_code(&session->own_context, session, c.device_code), c.result);
  }
  session->prinf->device_type = kept_type;
  session->code_type = 0;
  session->options = 0;
  EXPECT_EQ(close(handle), 0);
}

}  // namespace
}  // namespace formengine
