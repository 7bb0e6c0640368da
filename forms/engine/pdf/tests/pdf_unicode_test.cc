// Unicode sessions on the PDF device: their UCS-2 texts in either byte
// order, surrogate pairs included, read back with pdftotext, from filled
// tables and from a field the layout lays out; the document started for
// UCS-2 texts; the conversions to UCS-2 registered with the platform for a
// session whose output is UCS-2.
#include <cstring>

#include "forms/engine/layout/tests/layout_fixture.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_text.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharCtlEntry;
using formengine::CharCtlTbl;
using formengine::PdfTextField;

// A table of UCS-2 characters (code points, full width unless below
// 0x100) in the session's byte order.
struct UnicodeTable {
  UnicodeTable(const std::vector<uint32_t>& points, bool little) {
    auto unit = [&](uint16_t value, uint8_t* at) {
      at[little ? 1 : 0] = static_cast<uint8_t>(value >> 8);
      at[little ? 0 : 1] = static_cast<uint8_t>(value);
    };
    for (uint32_t point : points) {
      CharCtlEntry entry{};
      entry.wide = point >= 0x100 ? 1 : 0;
      if (point > 0xFFFF) {
        unit(static_cast<uint16_t>(0xD800 + ((point - 0x10000) >> 10)), entry.code);
        unit(static_cast<uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)), entry.code + 2);
        entry.len = 4;
        entry.img = formengine::kCharFourBytes;
      } else {
        unit(static_cast<uint16_t>(point), entry.code);
        entry.len = 2;
      }
      entry.glyph_w = entry.wide != 0 ? 1050 : 525;
      entries.push_back(entry);
    }
    table.entries = entries.data();
    table.char_count = table.run_count = static_cast<uint32_t>(entries.size());
    table.cur_x = table.cur_y = 7200;
  }
  std::vector<CharCtlEntry> entries;
  CharCtlTbl table{};
};

std::string text_of(const std::string& line) {
  const size_t at = line.find(" text=");
  return line.substr(at + 6, line.find(' ', at + 6) - at - 6);
}

// "漢", "A", "𠮟" (U+20B9F, a surrogate pair) and "字": each class and
// the pair in a text call of its own, as big-endian units, whatever the
// session's byte order; pdftotext reads the characters back.
TEST_F(PdfSession, UnicodeTextsReachThePdfAsTheirCharacters) {
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    env();
    openblk_.head[0] = 16;
    openblk_.head[2] = little ? 1 : 0;
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    UnicodeTable text({0x6F22, 0x41, 0x20B9F, 0x5B57}, little);
    PdfTextField f{};
    f.half.size = f.full.size = 105;
    ASSERT_EQ(write_run(&text.table, &f, sizeof f), 0) << status();
    EXPECT_EQ(recorded("initFL").back().rfind("initFL mode=4 ", 0), 0u) << "started for UCS-2 texts";
    const auto moji = recorded("moji2");
    ASSERT_EQ(moji.size(), 4u);
    const char* const expected[] = {"6F22", "0041", "D842DF9F", "5B57"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text_of(moji[i]), expected[i]);
    EXPECT_NE(moji[2].find(" mode=4 "), std::string::npos);
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(close_pdf(), 0) << status();
    EXPECT_NE(qpdf_check(output()).find("No syntax or stream encoding errors"), std::string::npos);
    EXPECT_NE(run("pdftotext -raw '" + output() + "' -").find("漢A𠮟字"), std::string::npos);
    std::filesystem::remove(dir_.file("record.log"));
  }
}

// HIGH-VALUES in a national item are U+FFFF, a noncharacter: drawn as the
// replacement character, with the characters around it and the text and
// figures drawn after it on the page.
TEST_F(PdfSession, NoncharactersDoNotStopThePage) {
  env();
  openblk_.head[0] = 16;
  ASSERT_NE(open_pdf(), -1) << status();
  a4_portrait();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  UnicodeTable text({0x6F22, 0xFFFF, 0xFDD0, 0x1FFFF, 0x5B57}, false);
  PdfTextField f{};
  f.half.size = f.full.size = 105;
  ASSERT_EQ(write_run(&text.table, &f, sizeof f), 0) << status();
  UnicodeTable after({0x41, 0x42}, false);
  after.table.cur_y = 14400;
  ASSERT_EQ(write_run(&after.table, &f, sizeof f), 0) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  ASSERT_EQ(close_pdf(), 0) << status();
  const std::string words = run("pdftotext -raw '" + output() + "' -");
  EXPECT_NE(words.find("漢"), std::string::npos) << words;
  EXPECT_NE(words.find("字"), std::string::npos) << words;
  EXPECT_NE(words.find("AB"), std::string::npos) << words;
}

// A library without the extended start (before 9010) cannot take UCS-2
// texts: a Unicode session's open fails with "13" 0x0E10, no file left.
TEST_F(PdfSession, UnicodeSessionsNeedTheExtendedStart) {
  env("version=9009\n");
  openblk_.head[0] = 16;
  EXPECT_EQ(open_pdf(), -1);
  EXPECT_EQ(status(), "13");
  EXPECT_EQ(detail(), 0x0E10);
  EXPECT_TRUE(folder_files().empty());
}

// An EUC session whose output is UCS-2 opens the "UCS2" handle beside its
// two and registers it with the platform as pair 0x10005: the platform's
// slot converts "漢" as Python's codec does; closing the handles
// withdraws the registration.
TEST_F(PdfSession, ConversionsToUcs2AreRegistered) {
  env();
  openblk_.head[0] = 2;
  ASSERT_NE(open_pdf(), -1) << status();
  formengine::Zelct* session = block(handle_);
  formengine::zqpdf_CloseCode(device());
  session->codes.record_out.to = 16;
  ASSERT_EQ(formengine::zqpdf_OpenCode(&session->own_context, ditbl(), device()), 0) << status();
  void* handle = device()->conversions[2];
  ASSERT_NE(handle, nullptr);
  const printplatform::ZqIconvSlot& slot = session->module->iconv_slots[1];
  ASSERT_EQ(slot.valid, 1u);
  EXPECT_EQ(slot.handle, handle);
  EXPECT_EQ(slot.key, 0x10005u);
  const std::string euc = testing_support::command_output("python3 -c \"import sys; sys.stdout.buffer.write('漢'.encode('euc_jp'))\"");
  const std::string ucs2 = testing_support::command_output("python3 -c \"import sys; sys.stdout.buffer.write('漢'.encode('utf-16-be'))\"");
  using Iconv = size_t (*)(void*, char**, size_t*, char**, size_t*);
  std::string in = euc;
  char out[8] = {};
  char* from = in.data();
  char* to = out;
  size_t in_left = in.size();
  size_t out_left = sizeof out;
  ASSERT_EQ(reinterpret_cast<Iconv>(slot.entry)(slot.handle, &from, &in_left, &to, &out_left), 0u);
  EXPECT_EQ(std::string(out, sizeof out - out_left), ucs2);
  formengine::zqpdf_CloseCode(device());
  EXPECT_EQ(slot.valid, 0u);
  session->codes.record_out.to = 2;
  EXPECT_EQ(close_pdf(), 0);
}

}  // namespace

namespace {

// A Unicode session's field of extended Unicode text laid out by the
// field layout: "漢", "𠮟" (a surrogate pair) and "A" read back from the
// page by pdftotext.
using UnicodeFields = InUnicode<LayoutSession>;

TEST_F(UnicodeFields, LaidOutFieldsReachThePdfAsTheirCharacters) {
  // Escapes of kind 1 ("漢" U+6F22), of kinds 4 and 5 (the pair's high and
  // low units), and "A" as a byte.
  const std::string text("\xFF\x21\x22\x6F\xFF\x24\x42\xD8\xFF\x25\x9F\xDF" "A", 13);
  formengine::CharField f = field(7200, 7200, 0);
  f.code_set = printplatform::kCodeExtendedUnicode;
  ASSERT_EQ(lay_out(f, text), 0) << status();
  finish();
  EXPECT_NE(run("pdftotext -raw '" + output() + "' -").find("漢𠮟A"), std::string::npos);
}

}  // namespace
