// The commands of a field, read back with the command stream's decoder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/editing/field_commands.h"

namespace formengine {
namespace {

// Turns a field's look, value and state into commands with field_commands, then decodes the bytes
// into two lists in stream order: numbers, and counted texts. The first test fixes the order: a
// block of default values, then the field's own settings, which reuse the same codes. That is why
// lookups start behind the defaults. The second test counts how often a code occurs, which shows
// which half of a full-width and half-width pair a field sets.
struct Decoded {
  std::vector<std::pair<uint8_t, int32_t>> values;
  std::vector<std::pair<uint8_t, std::string>> texts;
};

Decoded decode(const std::vector<uint8_t>& stream) {
  Decoded d;
  for (size_t at = 0; at < stream.size();) {
    StreamRecord record;
    EXPECT_TRUE(decode_record(stream.data() + at, stream.size() - at, &record)) << "at " << at;
    // EXPECT_TRUE does not stop the test, so a record of size 0 would leave the position unchanged
    // and loop forever.
    if (record.size == 0) break;
    if (counted_code(record.code))
      d.texts.emplace_back(record.code, std::string(reinterpret_cast<const char*>(record.data), record.length));
    else
      d.values.emplace_back(record.code, record.value);
    at += record.size;
  }
  return d;
}

int32_t value_after(const Decoded& d, uint8_t code, size_t from) {
  for (size_t i = from; i < d.values.size(); ++i)
    if (d.values[i].first == code) return d.values[i].second;
  // A code that is absent gives a number that no expectation uses, so the comparison fails instead
  // of matching by chance.
  return -12345;
}

TEST(FieldCommands, OrderAndValues) {
  FieldLook look;
  look.kind = kFieldCharacter;
  look.chars.full_pitch = 1400;
  look.chars.half_pitch = 650;
  look.chars.full_size = 120;
  look.full_font = std::string(40, 'F');
  look.half_font = "Half";
  look.bold = true;
  look.underline = kUnderlineDouble;
  look.rotation = 90;
  look.char_layout = 4;
  PreparedValue value;
  value.text = "ABC";
  value.link = true;
  ValueState state;
  // The state keeps the target with its closing zero, and command 108 is expected to carry that
  // zero too.
  state.link_target = std::string("xyz") + '\0';
  state.fixed_width = true;
  const Decoded d = decode(field_commands(look, value, state));
  // The defaults first: 14 with 0 and 24 with 105, both halves of the pair.
  ASSERT_GE(d.values.size(), 28u);
  EXPECT_EQ(d.values[0], (std::pair<uint8_t, int32_t>{14, 0}));
  EXPECT_EQ(d.values[1], (std::pair<uint8_t, int32_t>{24, 105}));
  EXPECT_EQ(d.values[7], (std::pair<uint8_t, int32_t>{12, 0}));
  // A search from index 0 would find the defaults: code 24 has 105 at index 1, and the field's own
  // 120 comes only after index 27.
  const size_t after_defaults = 28;
  EXPECT_EQ(value_after(d, 22, after_defaults), 1400);
  EXPECT_EQ(value_after(d, 81, after_defaults), 90);
  EXPECT_EQ(value_after(d, 24, after_defaults), 120);
  EXPECT_EQ(value_after(d, 14, after_defaults), 1);
  EXPECT_EQ(value_after(d, 15, after_defaults), 2);
  EXPECT_EQ(value_after(d, 19, after_defaults), 650);
  EXPECT_EQ(value_after(d, 103, after_defaults), 4);
  EXPECT_EQ(value_after(d, 109, after_defaults), 1);
  EXPECT_EQ(d.values.back(), (std::pair<uint8_t, int32_t>{8, kClassBoth}));
  // Font names keep 31 bytes and their zero; the link target, then the text last.
  ASSERT_EQ(d.texts.size(), 4u);
  EXPECT_EQ(d.texts[0], (std::pair<uint8_t, std::string>{91, std::string(31, 'F') + '\0'}));
  EXPECT_EQ(d.texts[1], (std::pair<uint8_t, std::string>{92, std::string("Half") + '\0'}));
  EXPECT_EQ(d.texts[2], (std::pair<uint8_t, std::string>{108, std::string("xyz") + '\0'}));
  EXPECT_EQ(d.texts[3], (std::pair<uint8_t, std::string>{31, "ABC"}));
}

TEST(FieldCommands, ClassesChooseTheHalves) {
  PreparedValue value;
  value.text = "1";
  ValueState state;
  // Counts over the whole stream, defaults included: 1 means the default alone, 2 the default and
  // a setting of the field, 0 that even the default is left out.
  auto count = [&](const FieldLook& look, uint8_t code) {
    size_t n = 0;
    for (const auto& v : decode(field_commands(look, value, state)).values) n += v.first == code;
    return n;
  };
  FieldLook half;
  half.chars.char_class = kClassHalfOnly;
  EXPECT_EQ(count(half, 22), 1u) << "the default only";
  EXPECT_EQ(count(half, 19), 2u);
  half.ucs2_session = true;
  EXPECT_EQ(count(half, 22), 2u) << "UCS-2 sessions always set full width";
  EXPECT_EQ(count(half, 12), 0u);
  FieldLook full;
  full.kind = kFieldNational;
  full.chars.char_class = kClassFullOnly;
  EXPECT_EQ(count(full, 19), 0u);
  EXPECT_EQ(count(full, 56), 0u);
  FieldLook columns;
  columns.column_pitch_field = true;
  columns.col_pitch = 600;
  const Decoded d = decode(field_commands(columns, value, state));
  // The column pitch is the half-width one, and full width takes twice that: 2 * 600 = 1200.
  EXPECT_EQ(value_after(d, 22, 28), 1200);
  EXPECT_EQ(count(columns, 109), 1u) << "only the default without fixed width";
}

}  // namespace
}  // namespace formengine
