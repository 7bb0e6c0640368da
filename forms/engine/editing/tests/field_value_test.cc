// The value of a field by its data kind: numbering, blank and zero values,
// fixed width, picture dates, link, month-name, postal and mixed values,
// trimming; and the character attributes of a field.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "forms/engine/editing/char_attributes.h"
#include "forms/engine/editing/field_value.h"

namespace formengine {
namespace {

// Checks how the data of a field becomes the text to print, mostly through prepare_value, which
// takes a field description and a ValueState. The state carries what outlives one field, such as
// the numbering, the job date and time, the fixed-width switch and the link target. A call gives a
// text, kValueNothing when there is nothing to print, or kValueFailed for data it cannot read.
// Later tests cover the output conversion, the form of spreadsheet cells and char_attributes,
// which settles character class, size and pitch.
FieldDescription field_of(uint8_t kind, std::string_view data) {
  FieldDescription field;
  field.kind = kind;
  field.data = data;
  return field;
}

// The length is passed apart from the text so that a test can state a prefix that does not fit. It
// is copied in the machine's byte order.
std::string prefixed(uint16_t length, const std::string& text) {
  std::string data(2, '\0');
  std::memcpy(data.data(), &length, 2);
  return data + text;
}

TEST(FieldValue, NumberingFieldsOfOneWriteShareTheNumber) {
  ValueState state;
  state.numbering = 41;
  FieldDescription plain = field_of(kFieldNumbering, "");
  FieldDescription pictured = field_of(kFieldNumbering, "");
  // Five "#" give the number five places, filled with blanks on the left: 41 becomes "   41" after
  // "No.".
  pictured.item_text = "No.#####";
  EXPECT_EQ(prepare_value(plain, state).text, "41");
  EXPECT_EQ(prepare_value(pictured, state).text, "No.   41");
  end_of_write(state);
  // The pictured field is read first this time; both still give 42, so the number belongs to the
  // write and not to the order of the fields.
  EXPECT_EQ(prepare_value(pictured, state).text, "No.   42");
  EXPECT_EQ(prepare_value(plain, state).text, "42");
}

TEST(FieldValue, BlankAndZeroNumbers) {
  FieldDescription zero = field_of(kFieldNumeric, "0000");
  zero.blank_when_zero = true;
  zero.numeric.flags = kEditSuppress;
  ValueState state;
  EXPECT_EQ(prepare_value(zero, state).result, kValueNothing);
  state.fixed_width = true;
  PreparedValue value = prepare_value(zero, state);
  // The result of a printed value is its length. With fixed width the zero keeps its four places
  // as blanks, so that what follows does not shift.
  EXPECT_EQ(value.result, 4);
  EXPECT_EQ(value.text, "    ");

  FieldDescription blank = field_of(kFieldNumeric, "    ");
  ValueState plain;
  EXPECT_EQ(prepare_value(blank, plain).result, kValueNothing);
  // This switch turns a value of nothing but blanks into a single blank instead of no output.
  plain.all_blank_control = true;
  EXPECT_EQ(prepare_value(blank, plain).text, " ");
  // All zero bytes take the initial value.
  const std::string zeros(4, '\0');
  FieldDescription initial = field_of(kFieldNumeric, zeros);
  initial.initial_mode = true;
  // The initial value goes through the same editing as data would, so its leading zeros are
  // suppressed.
  initial.initial_value = "0012";
  initial.numeric.flags = kEditSuppress;
  EXPECT_EQ(prepare_value(initial, plain).text, "  12");
  // Unusable data prints as its bytes.
  EXPECT_EQ(prepare_value(field_of(kFieldNumeric, "1-2X"), plain).text, "1-2X");
}

TEST(FieldValue, NumbersOfUcs2Sessions) {
  ValueState state;
  // The literal is cut into pieces because an octal escape goes on over following digits: "\01"
  // would be one byte. The given length, 8, keeps the last zero byte.
  const std::string little("0\0" "1\0" "2\0" "R\0", 8);
  FieldDescription field = field_of(kFieldNumeric, little);
  field.ucs2_data = 1;
  field.numeric.flags = kEditSuppress | kEditSign;
  // "012R" is -122. The edited " -122" is widened again in the byte order of the data, five units
  // or ten bytes.
  EXPECT_EQ(prepare_value(field, state).text, std::string(" \0-\0" "1\0" "2\0" "2\0", 10));
  const std::string big("\0" "0\0" "1\0" "2\0" "R", 8);
  field.data = big;
  field.ucs2_data = 2;
  EXPECT_EQ(prepare_value(field, state).text, std::string("\0 \0-\0" "1\0" "2\0" "2", 10));
  // A unit beyond a byte is no number: the data prints as it is.
  const std::string kanji("\x93\x65\0" "1", 4);
  field.data = kanji;
  EXPECT_EQ(prepare_value(field, state).text, kanji);
}

TEST(FieldValue, PictureDates) {
  // 30 February is eight digits but no date. It gives nothing, or, with fixed width, as many
  // blanks as the picture has characters.
  FieldDescription date = field_of(kFieldNumeric, "20240230");
  date.date_picture = true;
  date.item_text = "YYYY-MM-DD";
  ValueState state;
  EXPECT_EQ(prepare_value(date, state).result, kValueNothing);
  state.fixed_width = true;
  EXPECT_EQ(prepare_value(date, state).text, std::string(10, ' '));
  date.data = "20240305";
  EXPECT_EQ(prepare_value(date, state).text, "2024-03-05");
  // A picture that does not apply (no era before 1868) keeps the value.
  date.item_text = "GZZ.MM";
  date.data = "18000101";
  EXPECT_EQ(prepare_value(date, state).text, "18000101");
  // The edit picture in place of the value.
  FieldDescription pattern = field_of(kFieldNumeric, "000000");
  pattern.edit_picture_out = true;
  pattern.numeric.flags = kEditSuppress;
  pattern.numeric.decimals = 2;
  EXPECT_EQ(prepare_value(pattern, state).text, "ZZZ9.99");
}

TEST(FieldValue, LinkValues) {
  // A link needs text before "@[link=" and a target after it. The marker is found in either case
  // of letters, a missing "@]" lets the target run to the end of the data, and blanks at the end
  // of the target are dropped. Where one of the two is missing, the marker is cut short or its "@"
  // belongs to a two-byte character, the text stays whole.
  struct Case {
    std::string data;
    bool link;
    const char* text;
    const char* target;
  } cases[] = {
      {prefixed(15, "ABC@[LINK=xyz@]"), true, "ABC", "xyz"},
      {prefixed(18, "ABC@[link=http://a"), true, "ABC", "http://a"},
      {prefixed(17, "ABC@[LiNk=x y  @]"), true, "ABC", "x y"},
      {prefixed(11, "@[link=xyz]"), false, "@[link=xyz]", ""},
      {prefixed(13, "ABC@[link=@] "), false, "ABC@[link=@] ", ""},
      {prefixed(8, "ABC@[lin"), false, "ABC@[lin", ""},
      // A Shift JIS character whose second byte is "@" is no marker.
      {prefixed(12, "A\x81@[link=xyz"), false, "A\x81@[link=xyz", ""},
  };
  for (const Case& c : cases) {
    FieldDescription field = field_of(kFieldMixed, c.data);
    field.link = true;
    ValueState state;
    const PreparedValue value = prepare_value(field, state);
    EXPECT_EQ(value.link, c.link) << c.text;
    EXPECT_EQ(value.text, c.text);
    if (c.link) {
      EXPECT_EQ(state.link_target, std::string(c.target) + '\0');
    }
  }
  // A target longer than the session's buffer is cut after a whole character.
  std::string target(kLinkBuffer - 2, 'x');
  target += "\x93\xFA";
  const std::string data = "A@[link=" + target;
  FieldDescription field = field_of(kFieldMixed, data);
  field.link = true;
  // Without a prefix the data is the text itself from its first byte.
  field.length_prefix = false;
  ValueState state;
  EXPECT_TRUE(prepare_value(field, state).link);
  EXPECT_EQ(state.link_target.size(), kLinkBuffer - 1);
  EXPECT_EQ(state.link_target, std::string(kLinkBuffer - 2, 'x') + '\0');
}

TEST(FieldValue, UnicodeLinkFields) {
  ValueState state;
  // Five bytes: two units, high byte first, and one byte left over.
  const std::string units("\0A\0B\0", 5);
  FieldDescription field = field_of(kFieldMixed, units);
  field.link = field.unicode_link = true;
  PreparedValue value = prepare_value(field, state);
  EXPECT_EQ(value.text, std::string("\0A\0B", 4)) << "the odd byte is no unit";
  const std::string zeros(6, '\0');
  field.data = zeros;
  EXPECT_EQ(prepare_value(field, state).result, kValueNothing);
  field.data = units;
  // A conversion that returns an empty text leaves nothing to print, just as data of zero units
  // does.
  field.to_output = [](std::string_view) { return std::string(); };
  EXPECT_EQ(prepare_value(field, state).result, kValueNothing);
}

TEST(FieldValue, CharacterLayouts) {
  // The postal layout applies to seven digits and the date layouts to eight; other data prints as
  // it came. With no_zero the day keeps its two places, with a blank for the zero. Format 4 on
  // month 13, which has no name, prints the number 13 instead.
  struct Case {
    const char* data;
    bool postal;
    uint8_t format;
    bool no_zero;
    const char* text;
  } cases[] = {
      {"1234567", true, 0, false, "123-4567"},
      {"123", true, 0, false, "123"},
      {"12AB567", true, 0, false, "12AB567"},
      {"20240305", false, 1, false, "05 March 2024"},
      {"20240305", false, 2, false, "05 Mar 24"},
      {"20240305", false, 2, true, " 5 Mar 24"},
      {"20241105", false, 3, false, "November 2024"},
      {"20241305", false, 4, false, "13 24"},
      {"2024-3-5", false, 2, false, "2024-3-5"},
  };
  for (const Case& c : cases) {
    FieldDescription field = field_of(kFieldCharacter, c.data);
    field.postal_layout = c.postal;
    field.month_name_date = !c.postal;
    field.date_format = c.format;
    field.day_without_zero = c.no_zero;
    ValueState state;
    EXPECT_EQ(prepare_value(field, state).text, c.text) << c.data;
  }
}

TEST(FieldValue, MixedValuesAndTrimming) {
  ValueState state;
  // The prefix promises 30 bytes and 18 are there. The value fails and names where it failed,
  // instead of printing a shorter text.
  const std::string long_prefix = prefixed(30, std::string(18, 'x'));
  PreparedValue value = prepare_value(field_of(kFieldMixed, long_prefix), state);
  EXPECT_EQ(value.result, kValueFailed);
  EXPECT_EQ(value.failure, "zqcwredt_mixfld");
  // The prefix of 5 takes "ab   " and leaves "cdef" out; the blanks at the end are then dropped.
  const std::string fits = prefixed(5, "ab   cdef");
  EXPECT_EQ(prepare_value(field_of(kFieldMixed, fits), state).text, "ab");
  // One byte is too short to hold the two-byte prefix.
  EXPECT_EQ(prepare_value(field_of(kFieldMixed, std::string("\x01", 1)), state).result, kValueFailed);

  // Blanks at the end go even with kTrimNone as long as the width is not fixed; mode 1 drops those
  // in front as well. With kTrimAlign and fixed width the number moves left and keeps its length:
  // "0012" is edited to "  12" and becomes "12  ".
  struct Case {
    uint8_t kind;
    uint8_t trim;
    bool fixed;
    const char* data;
    const char* text;
  } cases[] = {
      {kFieldCharacter, kTrimNone, false, "  ab  ", "  ab"},
      {kFieldCharacter, 1, false, "  ab  ", "ab"},
      {kFieldCharacter, kTrimRight, false, "  ab  ", "  ab"},
      {kFieldNumeric, kTrimAlign, true, "0012", "12  "},
  };
  for (const Case& c : cases) {
    FieldDescription field = field_of(c.kind, c.data);
    field.trim_mode = c.trim;
    field.numeric.flags = kEditSuppress;
    ValueState s;
    s.fixed_width = c.fixed;
    EXPECT_EQ(prepare_value(field, s).text, c.text) << c.data;
  }
  FieldDescription mixed = field_of(kFieldMixed, "ab  ");
  mixed.length_prefix = false;
  mixed.trim_mode = kTrimAlign;
  ValueState fixed;
  fixed.fixed_width = true;
  EXPECT_EQ(prepare_value(mixed, fixed).text, "ab") << "trailing blanks of a mixed value go first";
  EXPECT_EQ(prepare_value(field_of(kFieldCharacter, "    "), state).result, kValueNothing);
}

TEST(FieldValue, JobDatesTimesAndTableTexts) {
  ValueState state;
  // An ASSERT, because the expectations below have no meaning if the job date was not stored.
  ASSERT_EQ(parse_date("20240305", false, &state.date), DateData::kValid);
  state.hour = 9;
  state.minute = 30;
  state.second = 5;
  FieldDescription date = field_of(kFieldJobDate, "");
  // "GGGG" gives the name of the era in Shift JIS and "ZZ" the year within it, counted from 1989
  // as year 1: 2024 - 1988 = 36.
  date.item_text = "GGGGZZ.MM.DD (WWW)";
  EXPECT_EQ(prepare_value(date, state).text, "\x95\xBD\x90\xAC" "36.03.05 (Tue)");
  FieldDescription time = field_of(kFieldJobTime, "");
  time.item_text = "HH:MM:SS";
  EXPECT_EQ(prepare_value(time, state).text, "09:30:05");
  // A spreadsheet cell ignores the picture and gets the bare digits of the date or time.
  date.xlsx_cell = time.xlsx_cell = true;
  EXPECT_EQ(prepare_value(date, state).text, "20240305");
  EXPECT_EQ(prepare_value(time, state).text, "093005");
  // A job date before the first era cannot give "ZZ".
  date.xlsx_cell = false;
  ASSERT_EQ(parse_date("18000101", false, &state.date), DateData::kValid);
  EXPECT_EQ(prepare_value(date, state).result, kValueNothing);

  // Entries that are not listed are empty views. The index counts from 0, so 2 is "third  ", which
  // loses its blanks at the end like other text.
  const std::string_view texts[kTableTexts] = {"first", "", "third  "};
  FieldDescription table = field_of(kFieldMixed, "");
  table.constant = true;
  table.table_texts = texts;
  table.table_index = 2;
  EXPECT_EQ(prepare_value(table, state).text, "third");
  // Index 1 points to an empty text; 16 and 200 give nothing as well.
  for (uint8_t index : {1, 16, 200}) {
    table.table_index = index;
    // The cast makes the message show a number; a uint8_t would be printed as a character.
    EXPECT_EQ(prepare_value(table, state).result, kValueNothing) << int(index);
  }
}

// Shift JIS to UCS-2BE through glibc, as the output conversion of a session.
std::string to_ucs2(std::string_view text) {
  // The byte order is named in the code so that the result has no byte order mark and compares
  // byte for byte.
  iconv_t cd = iconv_open("UCS-2BE", "SHIFT_JIS");
  // One byte of Shift JIS gives at most one two-byte unit, so twice the input length is enough.
  std::string out(text.size() * 2 + 2, '\0');
  char* in = const_cast<char*>(text.data());
  char* put = out.data();
  size_t left = text.size(), room = out.size();
  iconv(cd, &in, &left, &put, &room);
  iconv_close(cd);
  // iconv lowers room by each byte it writes, so what is left of it is the unused tail of the
  // buffer.
  out.resize(out.size() - room);
  return out;
}

// The marks are two-byte characters of Shift JIS when the number is edited, so the conversion has
// to see them whole. A byte-by-byte widening, which would do for digits, would make two wrong
// units of each mark.
TEST(FieldValue, MinusMarksReachTheOutputCode) {
  FieldDescription field = field_of(kFieldNumeric, "012R");
  field.numeric.flags = kEditSuppress | kEditSign;
  field.to_output = to_ucs2;
  ValueState state;
  field.numeric.minus_option = 1;
  EXPECT_EQ(prepare_value(field, state).text, std::string("\0 \x25\xB3\0" "1\0" "2\0" "2", 10));
  field.numeric.minus_option = 2;
  EXPECT_EQ(prepare_value(field, state).text, std::string("\0 \x25\xB2\0" "1\0" "2\0" "2", 10));
  field.numeric.minus_option = 255;
  field.numeric.minus_text = "\x81\x7C";  // the full-width minus of the field
  EXPECT_EQ(prepare_value(field, state).text, std::string("\0 \x22\x12\0" "1\0" "2\0" "2", 10));
}

TEST(FieldValue, CellForms) {
  // A cell number has no padding: "0012345" with two decimals is 123.45, and "000000Q", a negative
  // 1 in the last place, is -0.001 with three. "N" and "}" are no signs in the convention asked
  // for here.
  struct Case {
    const char* data;
    uint8_t decimals;
    bool number;
    const char* text;
  } cases[] = {
      {"0012345", 2, true, "123.45"}, {"001234N", 2, false, "001234N"}, {"001234}", 0, false, "001234}"},
      {"000000Q", 3, true, "-0.001"}, {"0000", 1, true, "0"},          {"12 4", 0, false, "12 4"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(cell_number(c.data, c.decimals, false, &out), c.number) << c.data;
    // The text is filled in on failure too, with the data as it came, so a cell can still show it.
    EXPECT_EQ(out, c.text) << c.data;
  }
  FieldDescription cell = field_of(kFieldNumeric, "001234R");
  cell.xlsx_cell = true;
  cell.numeric.decimals = 2;
  // The edit flags do not reach a cell: the minus appears without kEditSign, and no blanks take
  // the place of the leading zeros.
  cell.numeric.flags = kEditSuppress | kEditThousands;
  ValueState state;
  PreparedValue value = prepare_value(cell, state);
  EXPECT_EQ(value.text, "-123.42");
  EXPECT_FALSE(value.cell_text);
  cell.data = "12-4";
  value = prepare_value(cell, state);
  EXPECT_EQ(value.text, "12-4");
  // Data that is no number is marked as text, so the caller can tell it from the numeric text
  // above.
  EXPECT_TRUE(value.cell_text);
  // The second argument selects the four bytes that replace a backslash. The "b" stands in a
  // literal of its own because it would otherwise be read as a digit of the hexadecimal escape.
  EXPECT_EQ(without_backslash_bytes("a\\b", 6), "a\xFF\xA3\xFF\xA5" "b");
  EXPECT_EQ(without_backslash_bytes("\\", 1), "\xFF\xA2\xA5\xFF");
}

// The class follows the data kind: numbers are half width and national data full width, until
// numeric_text or session kind 4 allows both. Without other values the full pitch, 1440, is twice
// the half pitch, 720.
TEST(CharAttributes, ClassesSizesAndPitches) {
  CharAttributeSource numeric;
  numeric.kind = kFieldNumeric;
  CharAttributes a = char_attributes(numeric);
  EXPECT_EQ(a.char_class, kClassHalfOnly);
  EXPECT_EQ(a.full_pitch, 1440u);
  EXPECT_EQ(a.half_pitch, 720u);
  EXPECT_EQ(a.full_size, kDefaultCharSize);
  numeric.numeric_text = true;
  EXPECT_EQ(char_attributes(numeric).char_class, kClassBoth);
  CharAttributeSource national;
  national.kind = kFieldNational;
  EXPECT_EQ(char_attributes(national).char_class, kClassFullOnly);
  national.session_kind = 4;
  EXPECT_EQ(char_attributes(national).char_class, kClassBoth);

  // Pitches: the item's values, else its sizes, else the form's, else the defaults.
  struct Pitches {
    const char* name;
    CharAttributeSource source;
    uint32_t full, half;
    bool derived;
  };
  auto with = [](auto change) {
    CharAttributeSource s;
    change(s);
    return s;
  };
  // A full pitch of the item is counted per half, so 700 gives 1400, while the form's 1000 is used
  // as it is. Sizes turn into pitches by 10 for full width and 5 for half: 120 gives 1200 and 90
  // gives 450. The form pitch of 1 in the first two cases would show at once if it won over the
  // item. The character grid sets aside even the item's own pitch.
  const Pitches cases[] = {
      {"item values", with([](auto& s) { s.item_full_pitch = 700; s.item_half_pitch = 650; s.form_full_pitch = 1; }),
       1400, 650, false},
      {"item sizes", with([](auto& s) { s.item_full_size = 120; s.item_half_size = 90; s.form_full_pitch = 1; }),
       1200, 450, true},
      {"form", with([](auto& s) { s.form_full_pitch = 1000; s.form_half_pitch = 500; }), 1000, 500, false},
      {"column pitch", with([](auto& s) { s.col_pitch = 600; }), 1200, 600, false},
      {"line printer", with([](auto& s) { s.line_printer_short = true; }), 1200, 600, false},
      {"character grid", with([](auto& s) { s.character_grid = true; s.item_full_pitch = 700; }), 1164, 582, false},
  };
  for (const Pitches& c : cases) {
    const CharAttributes p = char_attributes(c.source);
    EXPECT_EQ(p.full_pitch, c.full) << c.name;
    EXPECT_EQ(p.half_pitch, c.half) << c.name;
    EXPECT_EQ(p.derived_pitch, c.derived) << c.name;
  }
  // Sizes: the item's, else the form's, else the default.
  CharAttributeSource sizes;
  // Each half is settled by itself: the full size comes from the item although the form has one,
  // and the half size from the form because the item has none.
  sizes.item_full_size = 120;
  sizes.form_full_size = 200;
  sizes.form_half_size = 80;
  a = char_attributes(sizes);
  EXPECT_EQ(a.full_size, 120);
  EXPECT_EQ(a.half_size, 80);
}

}  // namespace
}  // namespace formengine
