// Text records of the device command stream flushed to the PDF device:
// the field attributes the stream sets, the width it limits, the next
// text following the last.
#include <iterator>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

using formengine::put_counted_record;
using formengine::put_value_record;

class TextRecords : public LayoutSession {
 protected:
  // The attributes of a national item of 10.5 points at (1 inch, y), its
  // width limited to `width`.
  static std::vector<uint8_t> attributes(int32_t y, int32_t width) {
    std::vector<uint8_t> stream;
    put_value_record(stream, 8, 1);        // a national item
    put_value_record(stream, 24, 105);     // 10.5 points
    put_value_record(stream, 56, 105);
    put_value_record(stream, 22, 1050);    // the pitches as they are
    put_value_record(stream, 19, 525);
    put_value_record(stream, 97, 1200);    // the line height
    put_value_record(stream, 20, y);
    put_value_record(stream, 17, 7200);
    put_value_record(stream, 6, width);
    return stream;
  }
  int32_t flush(const std::vector<uint8_t>& stream) {
    formengine::Zelct* session = block(handle_);
    return zqfwr000_write(ctx(), ditbl(), &session->work, stream.data(), static_cast<uint32_t>(stream.size()));
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> found;
    for (const Call& c : calls()) found.push_back(c.text);
    return found;
  }
};

TEST_F(TextRecords, FlushedTextCommandsAreLaidOut) {
  std::vector<uint8_t> stream = attributes(7200, 2100);
  const std::string three = kKan + kJi + kA;
  put_counted_record(stream, 31, three.data(), static_cast<uint32_t>(three.size()));
  // A plain text after it, without a width limit, then another that
  // follows it.
  put_value_record(stream, 20, 9000);
  put_value_record(stream, 17, 7200);
  put_counted_record(stream, 99, three.data(), static_cast<uint32_t>(three.size()));
  put_counted_record(stream, 99, "AB", 2);
  ASSERT_EQ(flush(stream), 0) << status();
  const auto written = calls();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].text, "8ABF8E9A") << "the 2 that fit into 2100";
  EXPECT_EQ(written[1].text, "8ABF8E9A82A0");
  EXPECT_NEAR(written[0].x, written[1].x, 0.001);
  EXPECT_NEAR(written[2].x - written[1].x, 31.5, 0.001) << "after the three full-width characters";
  EXPECT_NEAR(written[0].y - written[1].y, 18, 0.001);
  finish();
  const auto words = boxes();
  EXPECT_EQ(box_of(words, "漢字").text, "漢字");
  EXPECT_EQ(box_of(words, "漢字あAB").text, "漢字あAB");
}

TEST_F(TextRecords, DataReachesTheLayoutInTheOutputCode) {
  // Character-control data: two blanks become one full-width blank, a
  // single one stays.
  std::vector<uint8_t> stream = attributes(7200, 21000);
  put_counted_record(stream, 99, "A  B C", 6);
  ASSERT_EQ(flush(stream), 0) << status();
  const std::vector<std::string> expected = {"0041", "8140", "00420020" "0043"};
  EXPECT_EQ(texts(), expected);
}

// Code 102 marks a field of web external characters while the session's
// external-character state is on: a stream device refuses it ("9P").
TEST_F(TextRecords, TheWebExternalCharacterMarkTakesEffectOnlyWhileTheStateIsOn) {
  for (const uint8_t on : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(on));
    ditbl()->device.value_switch = on;
    std::vector<uint8_t> stream = attributes(7200 + 2400 * on, 21000);
    put_value_record(stream, 102, 1);
    put_counted_record(stream, 31, kKan.data(), static_cast<uint32_t>(kKan.size()));
    EXPECT_EQ(flush(stream), on != 0 ? -1 : 0);
    EXPECT_EQ(formengine::status_of(ctx()->primary.code), on != 0 ? 0x3950 : formengine::kSuccess) << "9P";
    EXPECT_EQ(calls().size(), 1u) << "only the field without the mark written";
  }
}

// The full-width font kind (code 14) of a field's attributes: 1, what a
// bold field sends, draws its full-width characters in the Gothic face; the
// attribute reset's 0 and any other value keep the Mincho face.
TEST_F(TextRecords, FullWidthFontKindOneDrawsInTheGothicFace) {
  const int32_t kinds[] = {0, 1, 2};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    std::vector<uint8_t> stream = attributes(7200 + 2400 * static_cast<int32_t>(i), 21000);
    put_value_record(stream, 14, kinds[i]);
    const std::string text = kKan + kJi;
    put_counted_record(stream, 99, text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(flush(stream), 0) << status();
  }
  const auto written = recorded("moji2");
  ASSERT_EQ(written.size(), 3u);
  EXPECT_NE(value(written[1], "font"), value(written[0], "font"));
  EXPECT_EQ(value(written[2], "font"), value(written[0], "font"));
  finish();
  const std::string fonts = run("pdffonts '" + output() + "'");
  EXPECT_NE(fonts.find("IPAMincho"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
}

// A Unicode session: its UCS-2 data is converted into extended Unicode for
// the output, which the layout reads as UCS-2 again.
using UnicodeTextRecords = InUnicode<TextRecords>;

TEST_F(UnicodeTextRecords, UnicodeDataIsLaidOutByItsCharacters) {
  ASSERT_EQ(block(handle_)->codes.record_out.to, formengine::kKindUnicode);
  // "漢", "A" and "字": 2 + 1 + 2 cells, the last of which does not fit.
  std::vector<uint8_t> stream = attributes(7200, 1575);
  const std::string data("\x22\x6F\x41\x00\x57\x5B", 6);
  put_counted_record(stream, 31, data.data(), static_cast<uint32_t>(data.size()));
  ASSERT_EQ(flush(stream), 0) << status();
  const formengine::CharCtlTbl* table = ditbl()->char_table;
  ASSERT_EQ(table->char_count, 3u);
  const uint8_t wide[] = {1, 0, 1};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table->entries[i].len, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table->entries[i].code), 2), data.substr(2 * i, 2));
    EXPECT_EQ(table->entries[i].wide, wide[i]);
  }
  EXPECT_EQ(calls().size(), 2u) << "漢 and A written, 字 left out";
}

TEST_F(UnicodeTextRecords, ExtendedUnicodeOfFieldTexts) {
  struct Case {
    const char* name;
    std::string text;
    int32_t entries;   // -1: refused with "31"
  };
  const Case cases[] = {
      {"an escape of no kind", std::string("A\xFF\x41\x00\x00", 5), -1},
      {"an escape cut off at the end", std::string("AB\xFF\x23", 4), 2},
      {"a wide escape and ASCII", std::string("\xFF\x21\x22\x6FZ", 5), 2},
      {"a surrogate pair, one entry", std::string("\xFF\x24\x42\xD8\xFF\x25\x9F\xDF", 8), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zqccm_ErrInit(ctx());
    CharField f = field(7200, 7200, 21000);
    f.code_set = printplatform::kCodeExtendedUnicode;
    formengine::CharCtlTbl* table = build(f, c.text);
    if (c.entries < 0) {
      EXPECT_EQ(table, nullptr);
      EXPECT_EQ(ctx()->primary.code, formengine::result_code("31", 0x00B0));
      continue;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->char_count, static_cast<uint32_t>(c.entries));
    EXPECT_EQ(f.code_set, printplatform::kCodeUcs2Little);
    if (table->entries[0].len == 4) {
      EXPECT_EQ(table->has_surrogates, 1);
    }
  }
}

}  // namespace
