// The field editor over a session block laid out by hand: what it prints
// is read back from the session's command stream with the decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/editing/field_editor.h"
#include "forms/engine/print_info_table.h"

namespace formengine {
namespace {

// Runs the field editor on one field at a time and checks what it added to the session's command
// stream. The fixture owns the session and the tables it points to, while each test owns the
// ValueState, which carries the numbering and the link target from one call to the next. A test
// builds an input with input_of, changes a few switches and passes it to edit, which decodes the
// stream into a Printed and empties it. Fields that are held back still return 0, so the tests
// look at the printed flag as well as the result.
class FieldEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<Zelct>();
    ditbl_ = std::make_unique<Ditbl>();
    // The session holds a plain pointer; the fixture keeps the table alive for as long as the test
    // runs.
    session_->ditbl = ditbl_.get();
    ctx_ = std::make_unique<ZqErrCtx>();
  }
  // The text of the last text command, and the colour commands, of what
  // the editor appended; the stream is emptied.
  struct Printed {
    int32_t result;
    bool printed;
    std::string text;
    std::vector<int32_t> colours;
    std::string full_font;   // with its zero
    int32_t web_mark = 0;    // the last code 102: web external characters
  };
  // The state is taken by reference because calls for fields of one record must see what earlier
  // calls left in it.
  Printed edit(const FieldEditorInput& input, ValueState& state) {
    Printed p{};
    p.result = zqcwr213_flded(ctx_.get(), session_.get(), input, state);
    CommandStream& stream = session_->stream;
    for (uint32_t at = 0; at < stream.length;) {
      StreamRecord record;
      if (!decode_record(stream.bytes + at, stream.length - at, &record)) {
        // After a record that cannot be decoded its size says nothing about where the next one
        // starts, so reading ends here.
        ADD_FAILURE() << "bad record at " << at;
        break;
      }
      if (record.code == 31) {
        p.printed = true;
        // A later text command overwrites an earlier one, whereas colours are collected in order,
        // because one field can switch the colour and switch it back.
        p.text.assign(reinterpret_cast<const char*>(record.data), record.length);
      }
      if (record.code == 11) p.colours.push_back(record.value);
      if (record.code == 102) p.web_mark = record.value;
      if (record.code == 91) p.full_font.assign(reinterpret_cast<const char*>(record.data), record.length);
      at += record.size;
    }
    // Without this the next call would decode the commands of this field again.
    stream.length = 0;
    return p;
  }
  static FieldEditorInput input_of(uint8_t kind, std::string_view data) {
    FieldEditorInput input;
    input.field.kind = kind;
    input.field.data = data;
    // The kind stands in both the value description and the look, and the two must agree.
    input.look.kind = kind;
    return input;
  }
  std::unique_ptr<Zelct> session_;
  std::unique_ptr<Ditbl> ditbl_;
  std::unique_ptr<ZqErrCtx> ctx_;
};

TEST_F(FieldEditor, RecordsPrintTheirFields) {
  ValueState state;
  state.numbering = 7;
  FieldEditorInput numbering = input_of(kFieldNumbering, "");
  // The prefix is 30, low byte first, but only 18 bytes follow. The string is built with a length
  // because the second prefix byte is zero.
  const std::string long_prefix = std::string("\x1E\x00", 2) + std::string(18, 'x');
  FieldEditorInput mixed = input_of(kFieldMixed, long_prefix);
  FieldEditorInput after = input_of(kFieldCharacter, "written");
  // Record 1: two numbering fields and a mixed field whose prefix passes it.
  EXPECT_EQ(edit(numbering, state).text, "7");
  // The number does not move on between fields of one record; only end_of_write below takes it
  // from 7 to 8.
  EXPECT_EQ(edit(numbering, state).text, "7");
  const Printed skipped = edit(mixed, state);
  // The bad prefix costs only this field: the editor reports success and adds no text command.
  EXPECT_EQ(skipped.result, 0);
  EXPECT_FALSE(skipped.printed);
  EXPECT_EQ(edit(after, state).text, "written") << "the record goes on";
  end_of_write(state);
  EXPECT_EQ(edit(numbering, state).text, "8");
  EXPECT_NE(session_->adv_mode & kAdvFieldWritten, 0);
}

TEST_F(FieldEditor, FullWidthFontNamesBySubstitution) {
  auto info = std::make_unique<PrintInfTbl>();
  // Each pair holds the name a form asks for and the name that is sent. The first case matches the
  // second pair, so the lookup has to go past the first one.
  info->map_font_count = 2;
  std::strcpy(info->map_fonts[0][0], "Mincho");
  std::strcpy(info->map_fonts[0][1], "IPAmj Mincho");
  std::strcpy(info->map_fonts[1][0], "Gothic");
  std::strcpy(info->map_fonts[1][1], "IPAexGothic");
  session_->printer_info = info.get();
  ValueState state;
  struct Case {
    const char* font;
    std::string sent;
  };
  const Case cases[] = {
      {"Gothic", std::string("IPAexGothic") + '\0'},
      {"Mincho", std::string("IPAmj Mincho") + '\0'},
      {"mincho", std::string("mincho") + '\0'},   // names compare exactly
      {"Other", std::string("Other") + '\0'},
  };
  for (const Case& c : cases) {
    FieldEditorInput field = input_of(kFieldCharacter, "text");
    field.look.full_font = c.font;
    EXPECT_EQ(edit(field, state).full_font, c.sent) << c.font;
  }
  // The table is local to this test while the session belongs to the fixture and lives longer, so
  // the pointer is taken back before the table goes.
  session_->printer_info = nullptr;
}

TEST_F(FieldEditor, LinkFieldsAndExternalCharacters) {
  ValueState state;
  // The prefix 0x0F is 15: three bytes of "ABC" and twelve of "@[LINK=xyz@]".
  const std::string data = std::string("\x0F\x00", 2) + "ABC@[LINK=xyz@]";
  FieldEditorInput link = input_of(kFieldMixed, data);
  link.field.link = true;
  link.link_field = true;
  link.external_characters = true;
  link.external_state = 0;
  // With external characters wanted, external_state 0 makes the call fail and puts the error in
  // the context; the same input passes once the state is 1.
  EXPECT_EQ(edit(link, state).result, -1);
  EXPECT_EQ(ctx_->primary.code, result_code("9O", 0x0BB0));
  link.external_state = 1;
  const Printed printed = edit(link, state);
  EXPECT_EQ(printed.result, 0);
  EXPECT_EQ(printed.text, "ABC");
  EXPECT_EQ(state.link_target, std::string("xyz") + '\0');
  EXPECT_EQ(printed.web_mark, 1) << "a link field in external-character mode";
  link.external_characters = false;
  // Printed starts with a mark of 0, so this holds both for a command 102 with 0 and for no such
  // command.
  EXPECT_EQ(edit(link, state).web_mark, 0);
}

TEST_F(FieldEditor, OutputDecisions) {
  ValueState state;
  struct Case {
    const char* name;
    FieldEditorInput input;
    bool printed;
    const char* text;
  };
  // The input is taken by value, so each case changes its own copy and the base inputs stay as
  // they are.
  auto with = [](FieldEditorInput input, auto change) {
    change(input);
    return input;
  };
  const FieldEditorInput text = input_of(kFieldCharacter, "AB12");
  const FieldEditorInput number = input_of(kFieldNumeric, "0042");
  const Case cases[] = {
      {"plain", text, true, "AB12"},
      {"hidden", with(text, [](auto& i) { i.hidden = true; }), false, ""},
      {"hidden, printed", with(text, [](auto& i) { i.hidden = i.print_hidden = true; }), true, "AB12"},
      {"record control", with(text, [](auto& i) { i.record_control = true; }), false, ""},
      {"record control first", with(text, [](auto& i) { i.record_control = i.record_control_first = true; }), true, "AB12"},
      {"no print", with(text, [](auto& i) { i.no_print = true; }), false, ""},
      {"suppressed", with(text, [](auto& i) { i.suppressed = true; }), false, ""},
      {"masked", with(text, [](auto& i) { i.masked = true; }), true, "****"},
      {"only the fill character",
       with(input_of(kFieldCharacter, "----"), [](auto& i) { i.fill_mode = true; i.fill_char = '-'; }), false, ""},
      {"numeric fill from its data",
       with(number, [](auto& i) { i.numeric_fill = true; i.field_width = 3600; i.pitch = 720; }), true, "00000"},
      {"numeric fill of the item",
       with(number, [](auto& i) {
         // The field width divided by the pitch gives the number of fill characters: 2160 / 720 =
         // 3 stars here, and 3600 / 720 = 5 zeros in the case above, where the character comes
         // from the data.
         i.numeric_fill = i.keep_item_fill = i.fill_mode = true;
         i.fill_char = '*';
         i.field_width = 2160;
         i.pitch = 720;
       }), true, "***"},
      {"numeric fill without a character",
       with(number, [](auto& i) { i.numeric_fill = i.keep_item_fill = true; i.field_width = 2160; i.pitch = 720; }),
       false, ""},
  };
  for (const Case& c : cases) {
    const Printed p = edit(c.input, state);
    EXPECT_EQ(p.result, 0) << c.name;
    EXPECT_EQ(p.printed, c.printed) << c.name;
    if (c.printed) {
      EXPECT_EQ(p.text, c.text) << c.name;
    }
  }
  // The value starts with "#", and with hash_suppress set that is enough to hold the whole field
  // back.
  FieldEditorInput hashed = input_of(kFieldCharacter, "#AB");
  hashed.hash_suppress = true;
  EXPECT_FALSE(edit(hashed, state).printed);
}

TEST_F(FieldEditor, ColourBySign) {
  ValueState state;
  // "R" is a negative 2 in the last byte, so the value is -42. Four digits and one place for the
  // floating sign give the five characters of "  -42".
  FieldEditorInput number = input_of(kFieldNumeric, "004R");
  number.field.numeric.flags = kEditSuppress | kEditSign;
  number.sign_colour = true;
  number.negative_colour = 2;
  number.positive_colour = 5;
  Printed p = edit(number, state);
  EXPECT_EQ(p.text, "  -42");
  // Two colour commands are expected in this order: the colour of the sign, 2 for a negative
  // value, and then 0. The positive value below differs only in the first.
  EXPECT_EQ(p.colours, (std::vector<int32_t>{2, 0}));
  number.field.data = "0049";
  EXPECT_EQ(edit(number, state).colours, (std::vector<int32_t>{5, 0}));
  number.sign_colour = false;
  number.session_colour = 0;
  EXPECT_TRUE(edit(number, state).colours.empty());
}

}  // namespace
}  // namespace formengine
