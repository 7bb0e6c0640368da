#include "forms/engine/editing/field_commands.h"

#include <algorithm>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/default_attributes.h"

namespace formengine {
namespace {

constexpr size_t kShortFontName = 32;  // with its zero, on most devices

// A field's commands are some fifty records: the room for them is taken
// once.
constexpr size_t kFieldCommandsRoom = 512;

// Value records are encoded into room on the stack and go to `out` a
// batch at a time: before any other record, when the room is full, and
// at the end (flush).
struct Writer {
  explicit Writer(std::vector<uint8_t>& to) : out(to) { out.reserve(out.size() + kFieldCommandsRoom); }
  std::vector<uint8_t>& out;
  uint8_t waiting[32 * kValueRecordSize];
  size_t waiting_size = 0;

  void value(uint8_t code, int32_t v) {
    if (waiting_size == sizeof waiting) flush();
    encode_value_record(waiting + waiting_size, code, v);
    waiting_size += kValueRecordSize;
  }
  void values(std::initializer_list<std::pair<uint8_t, int32_t>> list) {
    for (const auto& [code, v] : list) value(code, v);
  }
  void text(uint8_t code, const std::string& text) {
    flush();
    put_counted_record(out, code, text.data(), static_cast<uint32_t>(text.size()));
  }
  // The vector to write any other record to, after the waiting ones.
  std::vector<uint8_t>& direct() {
    flush();
    return out;
  }
  void flush() {
    out.insert(out.end(), waiting, waiting + waiting_size);
    waiting_size = 0;
  }
};

bool long_font_names(uint8_t device_type) {
  return device_type == 4 || device_type == 6 || device_type == 10 || device_type == 11;
}

// A font name with its terminating zero, cut to 32 bytes where the device
// keeps no more.
void font_record(Writer& w, uint8_t code, const std::string& name, uint8_t device_type) {
  size_t kept = name.size();
  if (!long_font_names(device_type) && kept > kShortFontName - 1) kept = kShortFontName - 1;
  std::vector<uint8_t>& out = w.direct();
  put_value_record(out, code, static_cast<int32_t>(kept + 1));
  out.insert(out.end(), name.data(), name.data() + kept);
  out.push_back(0);
}

// Every field starts with the same records, encoded once.
void defaults(Writer& w, const FieldLook& look) {
  std::vector<uint8_t>& out = w.direct();
  if (!look.ucs2_session && look.kind != kFieldNational)
    out.insert(out.end(), kDefaultAttributesWithHalf.begin(), kDefaultAttributesWithHalf.end());
  else
    out.insert(out.end(), kDefaultAttributesWithoutHalf.begin(), kDefaultAttributesWithoutHalf.end());
}

void full_width(Writer& w, const FieldLook& look) {
  if (!look.full_font.empty()) font_record(w, 91, look.full_font, look.device_type);
  if (look.column_pitch_field) {
    w.values({{24, 105}, {22, 2 * look.col_pitch}});
    return;
  }
  w.value(22, static_cast<int32_t>(look.chars.full_pitch));
  if (look.vertical) w.value(29, 90);
  else w.value(81, look.rotation);
  w.value(24, look.chars.full_size);
  if (look.bold) w.value(14, 1);
  if (look.underline != kUnderlineNone) w.value(15, look.underline);
  w.values({{26, look.style_high}, {25, look.style_low}, {72, look.colour_high}, {73, look.colour_low}});
}

void half_width(Writer& w, const FieldLook& look) {
  w.values({{19, static_cast<int32_t>(look.chars.half_pitch)}, {56, look.chars.half_size}, {82, look.rotation}});
  if (!look.half_font.empty()) font_record(w, 92, look.half_font, look.device_type);
  if (look.half_underline != kUnderlineNone) w.value(13, look.half_underline);
  w.values({{57, look.style_high}, {58, look.style_low}, {88, look.colour_high}, {89, look.colour_low}});
}

}  // namespace

std::vector<uint8_t> default_attribute_commands(const FieldLook& look) {
  std::vector<uint8_t> out;
  Writer w(out);
  defaults(w, look);
  w.flush();
  return out;
}

std::vector<uint8_t> field_commands(const FieldLook& look, const PreparedValue& value, const ValueState& state) {
  std::vector<uint8_t> out;
  append_field_commands(out, look, value, state);
  return out;
}

void append_field_commands(std::vector<uint8_t>& out, const FieldLook& look, const PreparedValue& value,
                           const ValueState& state) {
  Writer w(out);
  defaults(w, look);
  if (look.chars.char_class != kClassHalfOnly || look.ucs2_session) full_width(w, look);
  if (look.chars.char_class != kClassFullOnly) half_width(w, look);
  if (look.link_external) w.value(102, 1);
  w.value(103, look.char_layout);
  if (look.has_layout_block) put_block_record(w.direct(), 101, look.layout_block.data());
  if (look.has_spacing) w.value(98, look.spacing[0] | look.spacing[1] << 8);
  w.values({{76, look.line_spacing}, {5, look.decoration}, {6, look.width}, {4, look.align},
            {48, look.cell_kind}});
  if (look.emphasis != 0) w.value(10, look.emphasis);
  if (value.link) w.text(108, state.link_target);
  if (state.fixed_width) w.value(109, 1);
  w.value(8, look.chars.char_class);
  w.text(31, value.text);
  w.flush();
}

}  // namespace formengine
