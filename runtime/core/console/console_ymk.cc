/*
 * Turns typed Shift-JIS and written YMK bytes into characters echoed on the screen, and YMK bytes
 * back into Unicode for drawing. A typed byte is paired, converted and appended to the list in
 * typed_characters; the whole field is then made again from that list and the character is echoed.
 * A written byte is already YMK and is only sorted into singles and pairs. Both paths hold a first
 * byte in double_byte_pending. ymk_begin_input must run before typed bytes or Backspace arrive,
 * since those need the list, and ymk_end_input frees it.
 */
#include "runtime/core/console/console_ymk.h"

#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

// The entries of CONVERSION_LIBRARY_TABLE the console uses.
constexpr int kShiftJisToYmk = 3;
constexpr int kPcToEbcdic = 4;
constexpr int kEbcdicToPc = 5;
constexpr int kDisplayCharacter = 12;
using ByteConversion = int32_t (*)(int32_t character, int32_t kind, int32_t substitute);
using DoubleByteConversion = uint32_t (*)(uint32_t code);
using DisplayCharacter = int32_t (*)(uint32_t code, int32_t variant, uint8_t* display, int32_t* font_kind);

constexpr uint8_t kNotConvertible = 0x6D;
constexpr uint16_t kDoubleByteNotConvertible = 0xA2A2;
// The mark is the bit above a 16-bit code, so a double-byte 0x4567 is kept as 0x14567 while a
// single byte stays below 0x100.
constexpr uint32_t kDoubleByte = 0x10000;

// The characters typed into the field so far: single EBCDIC bytes, or YMK
// double-byte characters marked with kDoubleByte. The field is made from
// them again after every change, so that Backspace undoes exactly the last
// character.
struct TypedCharacters {
  std::vector<uint32_t> characters;
};

template <typename Entry>
Entry entry(CONSOLE_WINDOW* console, int index) {
  // The cast does not check the signature, so Entry must match the index. Without a library table
  // the result is null, and each caller has its own fallback.
  auto* table = static_cast<CONVERSION_LIBRARY_TABLE*>(console->rcb->pcb->conversion_library_table);
  return table == nullptr ? nullptr : reinterpret_cast<Entry>(table->entries[index]);
}

// The conversion kind of the program: 1 the kana form, 0 the Latin form.
int32_t conversion_kind(CONSOLE_WINDOW* console) { return run_unit_code_set(console->rcb) == CODE_SET_MAKER_LATIN ? 0 : 1; }

int32_t jis_variant(CONSOLE_WINDOW* console) {
  auto type = read_option(console->rcb->pcb, "@JIS_CnslType", 40);
  return !type ? 0 : *type == "JF_JIS90" ? 2 : *type == "JF_JIS83" ? 1 : 0;
}

// Lower-case letters are folded first, so 'a' (0x61) is converted as 'A' (0x41). 255 is both the
// substitute and the result without a library, so either case stores kNotConvertible.
uint8_t ebcdic_of_typed(CONSOLE_WINDOW* console, uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
  auto convert = entry<ByteConversion>(console, kPcToEbcdic);
  int32_t code = convert == nullptr ? 255 : convert(byte, conversion_kind(console), 255);
  return code == 255 ? kNotConvertible : static_cast<uint8_t>(code);
}

uint16_t ymk_of_typed(CONSOLE_WINDOW* console, uint8_t lead, uint8_t trail) {
  auto convert = entry<DoubleByteConversion>(console, kShiftJisToYmk);
  uint32_t code = convert == nullptr ? 0 : convert((static_cast<uint32_t>(lead) << 8) | trail);
  return code == 0 ? kDoubleByteNotConvertible : static_cast<uint16_t>(code);
}

TypedCharacters* typed(CONSOLE_WINDOW* console) { return static_cast<TypedCharacters*>(console->typed_characters); }

// Stores the typed characters in the field as the system does, one after
// the other: a double-byte character joins the run before it (stepping back
// over its shift-in) or opens one with a shift-out, and closes it with a
// shift-in; bytes are stored while there is room, and the input length
// counts the character bytes also past the field.
void make_field(CONSOLE_WINDOW* console) {
  // With capacity 8, a single C1 and the pair 4567 give C1 28 45 67 29. A further pair 4568 steps
  // back onto the 29 and leaves C1 28 45 67 45 68 29, length 7.
  auto* field = static_cast<uint8_t*>(console->input_buffer);
  uint16_t capacity = console->input_capacity;
  std::memset(field, kYmkSpace, capacity);
  uint32_t length = 0;
  bool run_closed = false;
  auto store = [&](uint8_t byte, uint8_t kind) {
    if (length < capacity) {
      field[length] = byte;
      // field_end_state tells what lies in the last byte: 0 shift-out, 1 shift-in, 2 first half, 3
      // second half, 4 single byte.
      if (length + 1u == capacity) console->field_end_state = kind;
    }
  };
  for (uint32_t character : typed(console)->characters) {
    if ((character & kDoubleByte) == 0) {
      store(static_cast<uint8_t>(character), 4);
      ++length;
      run_closed = false;
      continue;
    }
    // In a full field of 4, 28 45 67 29, a further pair puts its first half over the shift-in; its
    // second half is only counted, which gives length 5.
    if (run_closed) {
      --length;
    } else if (length < capacity) {
      store(kYmkShiftOut, 0);
      ++length;
    }
    store(static_cast<uint8_t>(character >> 8), 2);
    ++length;
    store(static_cast<uint8_t>(character), 3);
    ++length;
    // Without room for a shift-in the run stays unclosed. Later pairs then find the length at or
    // past the capacity and add just their two bytes to the count, with no shifts.
    run_closed = length < capacity;
    if (run_closed) {
      store(kYmkShiftIn, 1);
      ++length;
    }
  }
  // Clamped because a plain cast would wrap and make 0x10000 bytes look like none.
  console->input_length = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
}

void echo_single(CONSOLE_WINDOW* console, uint8_t byte) {
  uint16_t unit = byte;
  echo_character(console, &unit, 1);
}

void echo_double(CONSOLE_WINDOW* console, uint16_t code) {
  uint16_t units[2] = {static_cast<uint16_t>(code >> 8), static_cast<uint16_t>(code & 0xFF)};
  echo_character(console, units, 2);
}

void add_typed(CONSOLE_WINDOW* console, uint32_t character) {
  typed(console)->characters.push_back(character);
  make_field(console);
}

bool shift_jis_lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool shift_jis_trail(uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

}  // namespace

bool ymk_console(const CONSOLE_WINDOW* console) { return (console->rcb->pcb->process_code_set_kind & 0x80) != 0; }

uint16_t console_blank(const CONSOLE_WINDOW* console) { return ymk_console(console) ? kYmkSpace : ' '; }

std::u16string ymk_display_text(CONSOLE_WINDOW* console, const uint8_t* bytes, int width) {
  std::string display;
  if (width == 2) {
    uint8_t shown[2] = {0x81, 0x40};
    int32_t font_kind = 0;
    if (auto draw = entry<DisplayCharacter>(console, kDisplayCharacter)) {
      draw((static_cast<uint32_t>(bytes[0]) << 8) | bytes[1], jis_variant(console), shown, &font_kind);
    }
    display.assign(reinterpret_cast<const char*>(shown), 2);
  } else {
    auto convert = entry<ByteConversion>(console, kEbcdicToPc);
    display.assign(1, static_cast<char>(convert == nullptr ? bytes[0] : convert(bytes[0], conversion_kind(console), 255)));
  }
  return ansi_to_utf16_by_character(console->rcb->pcb, display);
}

void ymk_written_byte(CONSOLE_WINDOW* console, uint8_t byte) {
  if (byte == kYmkShiftOut || byte == kYmkShiftOutAlternate) {
    console->shift_out = 'Y';
    return;
  }
  if (byte == kYmkShiftIn) {
    console->shift_out = 'N';
    // An unpaired first byte is dropped here, or it would pair with the first byte of the next
    // run.
    console->double_byte_pending = 0;
    return;
  }
  if (console->shift_out != 'Y') {
    echo_single(console, byte);
  } else if (console->double_byte_pending == 0) {
    // The added 0x100 keeps a held 0x00 apart from the empty state 0.
    console->double_byte_pending = static_cast<uint16_t>(0x100 | byte);
  } else {
    echo_double(console, static_cast<uint16_t>(((console->double_byte_pending & 0xFF) << 8) | byte));
    console->double_byte_pending = 0;
  }
}

void ymk_typed_byte(CONSOLE_WINDOW* console, uint8_t byte) {
  if (console->double_byte_pending != 0) {
    auto lead = static_cast<uint8_t>(console->double_byte_pending & 0xFF);
    console->double_byte_pending = 0;
    if (shift_jis_trail(byte)) {
      uint16_t code = ymk_of_typed(console, lead, byte);
      add_typed(console, kDoubleByte | code);
      echo_double(console, code);
    } else {
      // A broken pair becomes two characters, which take two Backspaces: 0x82 then 0x31 comes
      // here, as 0x31 is no trail byte. The second byte cannot be a lead itself, since every lead
      // value is also a valid trail.
      console->pair_flag = 'Y';
      for (uint8_t single : {lead, byte}) {
        uint8_t code = ebcdic_of_typed(console, single);
        add_typed(console, code);
        echo_single(console, code);
      }
      console->pair_flag = 'N';
    }
    return;
  }
  if (shift_jis_lead(byte)) {
    console->double_byte_pending = static_cast<uint16_t>(0x100 | byte);
    return;
  }
  uint8_t code = ebcdic_of_typed(console, byte);
  add_typed(console, code);
  echo_single(console, code);
}

bool ymk_take_back(CONSOLE_WINDOW* console) {
  auto& characters = typed(console)->characters;
  if (characters.empty()) return false;
  characters.pop_back();
  make_field(console);
  return true;
}

void ymk_begin_input(CONSOLE_WINDOW* console) { console->typed_characters = new TypedCharacters(); }

void ymk_end_input(CONSOLE_WINDOW* console) {
  // Deleting null does nothing, so a second end has no effect. The field itself stays in
  // input_buffer.
  delete typed(console);
  console->typed_characters = nullptr;
}

}  // namespace runcore
