// The dump's characters by code set and country, and scrolling a record
// longer than the window.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include "files/tools/window/program/program_state.h"
#include "files/tools/window/records/record_dump_line.h"

namespace {

using namespace records_testing;


TEST(RecordsDumpLine, CharactersByCountryAndCodeSet) {
  fw::RecordCharacters western;
  fw::RecordCharacters japanese;
  japanese.japanese = true;
  struct Case {
    uint8_t byte;
    char16_t western;
    char16_t japanese;
  };
  // The rows sit on both sides of each limit: 0x1F and 0x20, 0x7F and 0x80, 0xA0 and 0xA1, 0xDF
  // and 0xE0. With the Japanese flag the bytes 0xA1 to 0xDF show as the byte plus 0xFEC0, so 0xB1
  // gives U+FF71. Both tables show a dot for 0xA0 and for 0xE0.
  const Case cases[] = {{0x41, u'A', u'A'},    {0x1F, u'.', u'.'},    {0x7F, u'.', u'.'},   {0x80, u'.', u'.'},
                        {0xA0, u'.', u'.'},    {0xA1, u'.', u'\uFF61'}, {0xB1, u'.', u'\uFF71'}, {0xDF, u'.', u'\uFF9F'},
                        {0xE0, u'.', u'.'},    {0xFF, u'.', u'.'},    {0x20, u' ', u' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(fw::shown_character(western, c.byte), c.western) << int{c.byte};
    EXPECT_EQ(fw::shown_character(japanese, c.byte), c.japanese) << int{c.byte};
  }
  // Half-width katakana typed are their bytes of the Japanese code page.
  uint8_t byte = 0;
  EXPECT_TRUE(fw::stored_byte(japanese, 0xFF71, &byte));
  EXPECT_EQ(byte, 0xB1);
  // U+3042 is hiragana, which has no single-byte form in the Japanese code page, so it is refused
  // instead of being stored in part.
  EXPECT_FALSE(fw::stored_byte(japanese, 0x3042, &byte));

  const uint8_t record[20] = {'0', '1', 0xB1};
  // Offset 16 lies past the 3 bytes held but below the maximum of 20, so the line still gets its
  // offset text.
  fw::DumpLine line = fw::format_dump_line(record, 3, 20, 16, western);
  EXPECT_EQ(line.offset, "00000010 ");
  // With a maximum of 5 the line has five cells of three columns, 15 in all. The two cells past
  // the record's end are blank in both columns, although the array holds zero bytes there.
  line = fw::format_dump_line(record, 3, 5, 0, japanese);
  EXPECT_EQ(line.hexadecimal, "30 31 B1       ");
  EXPECT_EQ(line.characters, u"01\uFF71  ");
}

TEST(RecordsDumpLine, EbcdicCodeSetsGoThroughTheConversionLibrary) {
  fw::bind_conversion_libraries();
  // The EBCDIC checks below depend on the bound library, so the test stops here if binding failed.
  ASSERT_EQ(fw::program_state().conversion.bound, 1);
  UtilityContext context{};
  context.codeSet = 3;  // EBCDIC ASCII
  fw::RecordCharacters characters = fw::record_characters(&context);
  EXPECT_EQ(fw::shown_character(characters, 0xC1), u'A');
  EXPECT_EQ(fw::shown_character(characters, 0x41), u'.');  // an EBCDIC blank-range byte
  uint8_t byte = 0;
  EXPECT_TRUE(fw::stored_byte(characters, 'A', &byte));
  EXPECT_EQ(byte, 0xC1);
  // The characters are taken anew from the context after the change. Under this code set 0xC1 is
  // no longer a letter and shows as a dot.
  context.codeSet = 1;
  EXPECT_EQ(fw::shown_character(fw::record_characters(&context), 0xC1), u'.');
  fw::release_conversion_libraries();
}

TEST_F(RecordWindowTest, TheKatakanaByteShowsOnAJapaneseSystemOnly) {
  make("kana.dat", kVariable80, {"A\xB1"});
  for (int32_t country : {1, 81}) {
    fw::program_state().country = country;
    auto outcome = play(fw::FU1BROWS, {"FU1BROWS", "-iSv(80)", path("kana.dat")},
                        {[&] {
                           // The painted row is read directly because rows() turns every character
                           // from 0x80 up into a question mark, which would hide the katakana. Row
                           // 4 is the first dump line.
                           std::u16string row = ui::surface_rows(window()).at(4);
                           EXPECT_EQ(row.substr(9, 6), u"41 B1 ");
                           // The character column starts at 57: 9 columns of offset, then 16 bytes
                           // of 3 columns each.
                           EXPECT_EQ(row.substr(57, 2), country == 81 ? u"A\uFF71" : u"A.");
                           command(fw::kLeaveCommand);
                         }});
    EXPECT_EQ(outcome.result, 0);
  }
  // The country is state of the whole program and outlives this test, so the loop's last value,
  // 81, must not stay behind.
  fw::program_state().country = 1;
}

TEST_F(RecordWindowTest, ScrollingALongRecord) {
  const Layout long_records{kFileRecordSequential, 600, 1};
  std::string long_record(500, 'x');
  make("long.dat", long_records, {long_record});
  // The message carries the request in its low 16 bits and the thumb position in the high 16, so
  // position 5 adds 5 << 16.
  auto scroll = [&](uint16_t request, int position = 0) {
    ui::send_message(window(), ui::kVerticalScrollMessage, request | static_cast<uint32_t>(position) << 16, 0);
  };
  auto outcome = play(
      fw::FU1BROWS, {"FU1BROWS", "-iSv(600)", path("long.dat")},
      {[&] {
         fw::RecordWindow& w = shown();
         ASSERT_EQ(w.dump_lines, 16);
         EXPECT_EQ(w.highest_first_offset, 256);  // (499 / 16 - 16 + 1) * 16
         // The scroll bar counts lines, not bytes: 256 / 16 = 16.
         EXPECT_EQ(ui::scroll_bar(window()).maximum, 16);
         uint32_t beeped = beeps();
         scroll(ui::kScrollLineUp);  // at the top
         EXPECT_EQ(beeps(), beeped + 1);
         scroll(ui::kScrollLineDown);
         EXPECT_EQ(w.first_offset, 16);
         EXPECT_EQ(w.caret_offset, 16);  // taken along
         EXPECT_EQ(dump_row(0).substr(0, 8), "00000010");
         scroll(ui::kScrollPageDown);  // half a page: 8 lines
         EXPECT_EQ(w.first_offset, 144);
         EXPECT_EQ(w.caret_offset, 144);
         EXPECT_EQ(ui::scroll_bar(window()).position, 9);
         // Going to the bottom puts the caret on the last byte, 499. Moving it by the scrolled
         // distance would have given 144 + 112 = 256.
         scroll(ui::kScrollBottom);
         EXPECT_EQ(w.first_offset, 256);
         EXPECT_EQ(w.caret_offset, 499);
         beeped = beeps();
         scroll(ui::kScrollLineDown);
         EXPECT_EQ(beeps(), beeped + 1);
         // The sixteenth shown line starts at 256 + 15 * 16 = 496, or 0x1F0, and holds the last
         // four bytes, 496 to 499.
         EXPECT_EQ(dump_row(15), "000001F0 78 78 78 78                                     xxxx");
         scroll(ui::kScrollThumbPosition, 5);
         EXPECT_EQ(w.first_offset, 80);
         EXPECT_EQ(w.caret_offset, 499 - 176);  // moved by the same distance
         command(fw::kScrollTopCommand);
         EXPECT_EQ(w.first_offset, 0);
         EXPECT_EQ(w.caret_offset, 0);
         // The caret leaving the shown lines scrolls by one line.
         for (int i = 0; i < 16; ++i) command(fw::kCaretDownCommand);
         EXPECT_EQ(w.caret_offset, 256);
         EXPECT_EQ(w.first_offset, 16);
         command(fw::kScrollLineUpCommand);
         EXPECT_EQ(w.first_offset, 0);
         EXPECT_EQ(w.caret_offset, 240);
         // F7 hides the character column; horizontal scrolling does nothing.
         command(fw::kCharacterColumnCommand);
         EXPECT_EQ(dump_row(0), "00000000 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78");
         ui::send_message(window(), ui::kHorizontalScrollMessage, ui::kScrollLineDown, 0);
         command(fw::kLeaveCommand);
       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
}

TEST_F(RecordWindowTest, TheFontCommandRebuildsTheLayout) {
  make("seq.dat", records_testing::kVariable80, {"font"});
  // The variable answers the font choice, so the command finishes within the step and the script
  // needs no step for a dialog.
  testing_support::ScopedEnv font("COBPLAT_FONT_ANSWER", "Fixed,-20");
  auto outcome = play(fw::FU1BROWS, {"FU1BROWS", "-iSv(80)", path("seq.dat")},
                      {[&] {
                         EXPECT_EQ(shown().char_height, 12);
                         // A dump line takes 9 + 48 + 16 = 73 columns and the window is one column
                         // wider, at 6 pixels each.
                         EXPECT_EQ(ui::client_rect(window()).right, 74 * 6);
                         command(fw::kFontCommand);
                         EXPECT_EQ(std::string(shown().size_text), "-20");
                         EXPECT_EQ(shown().char_height, 20);
                         EXPECT_EQ(shown().char_width, 10);
                         // The same 74 columns at the new width of 10 pixels. The window grows
                         // with the font, so the 16 dump lines are kept.
                         EXPECT_EQ(ui::client_rect(window()).right, 740);
                         EXPECT_EQ(ui::client_rect(window()).bottom, 410);
                         EXPECT_EQ(shown().dump_lines, 16);
                         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 1  LENGTH 4/80");
                         EXPECT_TRUE(ui::is_visible(window()));
                         command(fw::kSecondExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0);
}

}  // namespace
