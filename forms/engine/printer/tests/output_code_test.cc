// Output conversion of the Windows printer device, one character at a time,
// through the converters the device open binds (the iconv stand-in, the
// character information and host-code stand-ins): EUC against glibc's
// EUC-JP to CP932, the user-area rule, the plane characters, the host
// kinds through the host-code library and through iconv, the substitutes,
// and two threads converting at once.
#include <iconv.h>

#include <thread>
#include <vector>

#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/tests/drawing_fixture.h"

namespace engine_testing {
namespace {

using Bytes = std::vector<uint8_t>;
using formengine::CodeRequest;

Bytes glibc(const char* to, const char* from, const Bytes& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char* src = reinterpret_cast<char*>(const_cast<uint8_t*>(in.data()));
  size_t left = in.size();
  char buffer[16];
  char* out = buffer;
  size_t room = sizeof buffer;
  const size_t result = iconv(cd, &src, &left, &out, &room);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return {};
  return Bytes(buffer, out);
}

class OutputCode : public DrawingDeviceTest {
 protected:
  void TearDown() override {
    formengine::release_code_libraries(&dev_);
    DrawingDeviceTest::TearDown();
  }
  // The device's code libraries for a record of `code_type`.
  void open_codes(uint8_t code_type, bool planes = false) {
    formengine::release_code_libraries(&dev_);
    session_->code_type = code_type;
    settings().info_option_plane = planes ? 1 : 0;
    ditbl_->flags = 0;
    ASSERT_EQ(zqfop330_code(&ctx_, ditbl_, &dev_), 0) << std::hex << ctx_.primary.code;
    // EUC through the maker's code prints through the plane characters.
    ASSERT_EQ((ditbl_->flags & formengine::kOptionEucThroughPlanes) != 0, planes && code_type == 2);
    if (code_type <= 2 || code_type == 7 || code_type == 16) ditbl_->flags |= formengine::kOptionNoEbcdicLibrary;
    else ASSERT_EQ(zqfop332_kcode(&ctx_, ditbl_, &dev_), 0);
  }
  Bytes jpn(uint8_t from, uint8_t to, const Bytes& in, uint8_t* plane = nullptr) {
    return run(from, to, in, plane, true);
  }
  Bytes ank(uint8_t from, uint8_t to, const Bytes& in) { return run(from, to, in, nullptr, false); }
  Bytes run(uint8_t from, uint8_t to, const Bytes& in, uint8_t* plane, bool double_byte) {
    uint8_t out[16] = {};
    CodeRequest r{from, to, in.data(), static_cast<int32_t>(in.size()), out, -1, 0, sizeof out};
    if (double_byte) formengine::convert_jpn(ditbl_, &dev_, &r);
    else formengine::convert_ank(ditbl_, &dev_, &r);
    if (plane != nullptr) *plane = r.plane;
    return r.result_length < 0 ? Bytes{} : Bytes(out, out + r.result_length);
  }
  const Bytes kSubstitute = {0x81, 0x51};
};

TEST_F(OutputCode, EucDoubleByteCharactersAsGlibcConvertsThemToCp932) {
  open_codes(2);
  int compared = 0;
  for (int row = 0xA1; row <= 0xF4; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const Bytes euc = {static_cast<uint8_t>(row), static_cast<uint8_t>(cell)};
      const Bytes expected = glibc("CP932", "EUC-JP", euc);
      if (expected.size() != 2) continue;
      ASSERT_EQ(jpn(2, 1, euc), expected) << std::hex << row << cell;
      ++compared;
    }
  }
  EXPECT_GT(compared, 6800);
  // Bytes that are no EUC character give the substitute, nothing of a
  // partial conversion.
  for (const Bytes& bad : {Bytes{0xFF, 0xFE}, Bytes{0xA1, 0x20}, Bytes{0x8F, 0xFF}})
    EXPECT_EQ(jpn(2, 1, bad), kSubstitute) << std::hex << int(bad[0]) << int(bad[1]);
}

TEST_F(OutputCode, TheUserAreaRuleMapsEucRowsIntoTheShiftJisUserRows) {
  struct Case {
    uint8_t base;
    uint8_t row, cell;
    formengine::UserArea area;
    uint8_t sjis[2];
  } cases[] = {
      {0xF5, 0xF5, 0xA1, formengine::UserArea::kMapped, {0xF0, 0x40}},
      {0xF5, 0xF6, 0xA1, formengine::UserArea::kMapped, {0xF0, 0x9F}},
      {0xF5, 0xF5, 0xDF, formengine::UserArea::kMapped, {0xF0, 0x7E}},
      {0xF5, 0xF5, 0xE0, formengine::UserArea::kMapped, {0xF0, 0x80}},   // 0x7F is skipped
      {0xF5, 0xFE, 0xFE, formengine::UserArea::kMapped, {0xF4, 0xFC}},
      {0xF5, 0xF4, 0xFE, formengine::UserArea::kNotApplicable, {}},
      {0xF5, 0xFF, 0xA1, formengine::UserArea::kSubstitute, {}},         // limit 255 above row 235
      {0xE6, 0xF9, 0xFE, formengine::UserArea::kMapped, {0xF9, 0xFC}},   // the 20th row
      {0xE6, 0xFA, 0xA1, formengine::UserArea::kSubstitute, {}},         // limit 0xFA
      {0xE6, 0xFE, 0xFE, formengine::UserArea::kSubstitute, {}},
  };
  for (const Case& c : cases) {
    uint8_t out[2] = {};
    EXPECT_EQ(formengine::user_area_rule(c.row, c.cell, c.base, out), c.area) << std::hex << int(c.row) << int(c.cell);
    if (c.area == formengine::UserArea::kMapped) {
      EXPECT_EQ(Bytes(out, out + 2), Bytes(c.sjis, c.sjis + 2));
    }
  }

  // Through the converter: the session's user-area word (form 1, row 85)
  // as the device open takes it; rows past the limit give the substitute;
  // form 3 takes 3-byte codes; the alternative library maps nothing.
  settings().kana_shift = 0x0155;
  open_codes(2);
  EXPECT_EQ(jpn(2, 1, {0xF5, 0xA1}), Bytes({0xF0, 0x40}));
  EXPECT_EQ(jpn(2, 1, {0xFE, 0xFE}), Bytes({0xF4, 0xFC}));
  settings().kana_shift = 0x0146;
  open_codes(2);
  EXPECT_EQ(jpn(2, 1, {0xFA, 0xA1}), kSubstitute);
  EXPECT_EQ(jpn(2, 1, {0xB0, 0xA1}), glibc("CP932", "EUC-JP", {0xB0, 0xA1}));
  settings().kana_shift = 0x0355;
  open_codes(2);
  EXPECT_EQ(jpn(2, 1, {0x8F, 0xF5, 0xA1}), Bytes({0xF0, 0x40}));
  EXPECT_NE(jpn(2, 1, {0xF5, 0xA1}), Bytes({0xF0, 0x40}));
  dev_.dev_flags |= formengine::kDevInstalledIconv;
  EXPECT_NE(jpn(2, 1, {0x8F, 0xF5, 0xA1}), Bytes({0xF0, 0x40}));
}

TEST_F(OutputCode, SingleByteCharactersTowardAndFromEuc) {
  open_codes(2);
  struct Case {
    uint8_t from, to;
    Bytes in, out;
  } cases[] = {
      {2, 1, {0x8E, 0xB1}, {0xB1}}, {2, 1, {'A'}, {'A'}}, {7, 1, {0x8E, 0xDF}, {0xDF}},
      {1, 2, {0xB1}, {0x8E, 0xB1}}, {1, 7, {'z'}, {'z'}}, {1, 1, {0xB1}, {0xB1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ank(c.from, c.to, c.in), c.out) << int(c.from) << ">" << int(c.to);
}

TEST_F(OutputCode, PlaneCharactersThroughTheCharacterInformationLibrary) {
  open_codes(2, true);
  ASSERT_NE(dev_.charinfo_entry, nullptr);
  uint8_t plane = 0;
  // The four codes the plane path maps directly, with no iconv call.
  const auto iconv_entry = dev_.iconv;
  dev_.iconv = nullptr;
  const Bytes direct = jpn(2, 1, {0xF7, 0xA8}, &plane);
  dev_.iconv = iconv_entry;
  ASSERT_EQ(direct.size(), 4u);
  EXPECT_EQ(plane, 1);
  EXPECT_EQ(direct[0], 0xFF);
  {
    uint8_t out[8] = {};
    const uint8_t euc[2] = {0xF7, 0xA8};
    CodeRequest r{2, 1, euc, 2, out, 0, 0, sizeof out};
    dev_.iconv = nullptr;
    zqfwr_EucJpnToSjis(ditbl_, &dev_, &r);
    dev_.iconv = iconv_entry;
    EXPECT_EQ(Bytes(out, out + r.result_length), Bytes({0x76, 0xA8}));
  }
  // A code the EUC converter cannot take gives the substitute's plane
  // character, nothing of a partial conversion.
  EXPECT_EQ(jpn(2, 1, {0xFF, 0xFE}), Bytes({0xFF, 1, 0x81, 0x51}));
  EXPECT_EQ(jpn(2, 1, {0xA4}), Bytes({0xFF, 1, 0x81, 0x51}));
  // An ordinary EUC character: plane 1 and its Shift JIS form.
  EXPECT_EQ(jpn(2, 1, {0xB0, 0xA1}, &plane), Bytes({0xFF, 1, 0x88, 0x9F}));

  // Host double-byte codes: the stand-in's rows 0x81 to 0x83 are the extra
  // planes 2 to 4, the user rows and unknown codes the substitute of plane 1.
  open_codes(3);
  EXPECT_EQ(jpn(3, 1, {0x81, 0xA1})[1], 2);
  EXPECT_EQ(jpn(3, 1, {0x82, 0xA1})[1], 3);
  EXPECT_EQ(jpn(3, 1, {0x83, 0xA1})[1], 4);
  EXPECT_EQ(jpn(3, 1, {0x84, 0xA1}, &plane), Bytes({0xFF, 1, 0x81, 0x51}));
  EXPECT_EQ(plane, 1);
  EXPECT_EQ(jpn(6, 1, {0x40, 0x40}), Bytes({0xFF, 1, 0x81, 0x51}));
  for (int kind = -1; kind <= 5; ++kind)
    EXPECT_EQ(zqfwr_PlaneOfKind(kind), kind >= 1 && kind <= 3 ? kind + 1 : 1) << kind;
  // Without the library every code is the substitute.
  dev_.charinfo_entry = nullptr;
  EXPECT_EQ(jpn(3, 1, {0x81, 0xA1}), Bytes({0xFF, 1, 0x81, 0x51}));
}

TEST_F(OutputCode, HostSingleBytesThroughTheHostCodeLibraryAndThroughIconv) {
  // The letters, digits and blank every host kind shares come out the same
  // both ways, and back.
  const std::string shared = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  for (uint8_t kind : {3, 4, 5, 6}) {
    SCOPED_TRACE(int(kind));
    open_codes(kind);
    ASSERT_NE(dev_.chk_ebcd, nullptr);
    std::vector<Bytes> by_library;
    for (char c : shared) {
      by_library.push_back(ank(1, kind, {static_cast<uint8_t>(c)}));
      ASSERT_EQ(by_library.back().size(), 1u);
      EXPECT_EQ(ank(kind, 1, by_library.back()), Bytes({static_cast<uint8_t>(c)}));
    }
    ditbl_->flags |= formengine::kOptionNoEbcdicLibrary;
    if (kind == 4 || kind == 5) {
      ASSERT_EQ(zqfwr33C_chgiconv(ditbl_, &dev_, kind), 0);
    }
    for (size_t i = 0; i < shared.size(); ++i) {
      EXPECT_EQ(ank(1, kind, {static_cast<uint8_t>(shared[i])}), by_library[i]) << shared[i];
      EXPECT_EQ(ank(kind, 1, by_library[i]), Bytes({static_cast<uint8_t>(shared[i])})) << shared[i];
    }
    // EBCDIC "A" is 0xC1 in every kind.
    EXPECT_EQ(ank(kind, 1, {0xC1}), Bytes({'A'}));
  }
  // A byte neither way knows: the single-byte substitute toward Shift JIS,
  // the host one toward the host code.
  open_codes(3);
  EXPECT_EQ(ank(3, 1, {0x62}), Bytes({'a'}));
  ditbl_->flags |= formengine::kOptionNoEbcdicLibrary;
  EXPECT_EQ(ank(3, 1, {0x62}), Bytes({'_'}));
  EXPECT_EQ(ank(1, 3, {0x80}), Bytes({0x6D}));
  // Double-byte Shift JIS toward the kana host kind, and the host
  // substitute when it cannot be converted.
  open_codes(3);
  // (The converter keeps the shift state of the host code: the first
  // character after a change comes with its shift byte.)
  const Bytes hiragana = jpn(1, 3, {0x82, 0xA0});
  ASSERT_GE(hiragana.size(), 2u);
  EXPECT_NE(Bytes(hiragana.end() - 2, hiragana.end()), Bytes({0x42, 0x6D}));
  EXPECT_EQ(jpn(1, 3, {0xFF, 0xFF}), Bytes({0x42, 0x6D}));
  settings().substitutes.host_jpn_length = 2;
  settings().substitutes.host_jpn[0] = 0x44;
  settings().substitutes.host_jpn[1] = 0x44;
  EXPECT_EQ(jpn(1, 3, {0xFF, 0xFF}), Bytes({0x44, 0x44}));
}

TEST_F(OutputCode, TwoThreadsConvertEucAtOnce) {
  open_codes(2);
  // A second job's device with converters of its own.
  formengine::WinDevtbl second = dev_;
  second.iconv_handles[formengine::kEucConverter] = formengine::open_conversion(&dev_, "sjis", "ujis");
  ASSERT_NE(second.iconv_handles[formengine::kEucConverter], formengine::kNoConversion);
  std::vector<Bytes> codes, expected;
  for (int row = 0xB0; row <= 0xCF; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const Bytes c = {static_cast<uint8_t>(row), static_cast<uint8_t>(cell)};
      const Bytes e = glibc("CP932", "EUC-JP", c);
      if (e.empty()) continue;
      codes.push_back(c);
      expected.push_back(e);
    }
  }
  auto work = [&](formengine::WinDevtbl* dev, int* wrong) {
    for (int round = 0; round < 4; ++round) {
      for (size_t i = 0; i < codes.size(); ++i) {
        uint8_t out[16] = {};
        CodeRequest r{2, 1, codes[i].data(), 2, out, 0, 0, sizeof out};
        formengine::convert_jpn(ditbl_, dev, &r);
        *wrong += Bytes(out, out + r.result_length) != expected[i];
      }
    }
  };
  int wrong[2] = {0, 0};
  std::thread a(work, &dev_, &wrong[0]), b(work, &second, &wrong[1]);
  a.join();
  b.join();
  formengine::close_conversion(&dev_, second.iconv_handles[formengine::kEucConverter]);
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}

}  // namespace
}  // namespace engine_testing
