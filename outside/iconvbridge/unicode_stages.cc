#include "outside/iconvbridge/unicode_stages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "forms/aux/codeconv/entry_frame.h"
#include "platform/os/codepages/charset_converter.h"

namespace iconvbridge {
namespace {

using namespace codeconv;

// The mapping between code page 932 and UCS-2, taken once per process from
// the system's converter; read-only afterwards.
struct UnicodeTable {
  // Index: lead byte << 8 | trail byte for two-byte codes, the byte itself
  // for single bytes. 0 = no mapping (U+0000 is only the byte 0).
  std::vector<uint16_t> to_unicode = std::vector<uint16_t>(0x10000, 0);
  // Index: UCS-2 unit; the Shift-JIS code, 0 = no mapping.
  std::vector<uint16_t> from_unicode = std::vector<uint16_t>(0x10000, 0);
  bool single_lead[256] = {};
};

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::unique_ptr<UnicodeTable> build_table() {
  auto table = std::make_unique<UnicodeTable>();
  platform::os::CharsetConverter decode("UTF-16BE", "CP932");
  platform::os::CharsetConverter encode("CP932", "UTF-16BE");
  auto unit_of = [&decode](std::string bytes) -> uint16_t {
    auto utf16 = decode.convert_all(bytes);
    if (!utf16 || utf16->size() != 2) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>((*utf16)[0]) << 8 | static_cast<uint8_t>((*utf16)[1]));
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    if (b < 0x80) {
      table->to_unicode[b] = static_cast<uint16_t>(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      table->to_unicode[b] = unit_of(std::string(1, static_cast<char>(b)));
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      table->to_unicode[lead << 8 | trail] =
          unit_of(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  // Characters with several codes go back the way the system converter does.
  for (unsigned code = 0; code < 0x10000; ++code) {
    uint16_t unit = table->to_unicode[code];
    if (unit == 0 && code != 0) continue;
    if (table->from_unicode[unit] != 0 || unit == 0) continue;
    std::string utf16{static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    auto back = encode.convert_all(utf16);
    if (!back || back->empty() || back->size() > 2) continue;
    uint16_t sjis = static_cast<uint8_t>((*back)[0]);
    if (back->size() == 2) sjis = static_cast<uint16_t>(sjis << 8 | static_cast<uint8_t>((*back)[1]));
    table->from_unicode[unit] = sjis;
  }
  return table;
}

const UnicodeTable& unicode_table() {
  static std::once_flag once;
  static std::unique_ptr<UnicodeTable> table;
  std::call_once(once, [] { table = build_table(); });
  return *table;
}

// Writes mapped units while another whole unit follows in the input and the
// output has room for three bytes: the bulk of a text, with one predictable
// test a unit. Two bytes are stored for every code and the cursor moves on by
// the code's length; the byte stored past a one-byte code is written over by
// the next unit, which those bounds guarantee this call converts (it is
// whole, and two bytes of room are left for it). An unmapped unit and the
// last unit are left to the general step.
void encode_run(const UnicodeTable& table, Cursors& c) {
  const uint16_t* const from_unicode = table.from_unicode.data();
  const uint8_t* p = c.in;
  uint8_t* o = c.out;
  const uint8_t* const end = p + c.in_left;
  uint8_t* const out_end = o + c.out_left;
  while (end - p >= 4 && out_end - o >= 3) {
    const unsigned unit = p[0] << 8 | p[1];
    const unsigned code = from_unicode[unit];
    if (code == 0 && unit != 0) break;
    // Arithmetic rather than a choice: one- and two-byte codes alternate
    // without pattern in Japanese text.
    const unsigned two = (code >> 8) != 0;
    o[0] = static_cast<uint8_t>(code >> (two * 8));
    o[1] = static_cast<uint8_t>(code);
    o += 1 + two;
    p += 2;
  }
  c.advance_to(p, o);
}

}  // namespace

int32_t shift_jis_to_ucs2(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                          uint8_t** out, uint32_t* out_left) {
  const UnicodeTable& table = unicode_table();
  return run_entry(h, in, in_left, out, out_left, [&table](Cursors& c) -> Outcome {
    const uint8_t* p = c.in;
    uint32_t length = 1;
    unsigned code = p[0];
    if (is_lead(code)) {
      if (c.in_left < 2) return failure(kErrorTruncated, 1);
      length = 2;
      code = code << 8 | p[1];
    }
    uint16_t unit = table.to_unicode[code];
    if (unit == 0 && code != 0) return failure(kErrorInvalid, length);
    if (!c.has_room(2)) return failure(kErrorNoRoom, length);
    c.put(static_cast<uint8_t>(unit >> 8));
    c.put(static_cast<uint8_t>(unit));
    c.consume(length);
    return kDone;
  });
}

int32_t ucs2_to_shift_jis(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                          uint8_t** out, uint32_t* out_left) {
  const UnicodeTable& table = unicode_table();
  return run_entry(h, in, in_left, out, out_left, [&table](Cursors& c) -> Outcome {
    encode_run(table, c);
    if (c.in_left < 2) return failure(kErrorTruncated, 1);
    const unsigned unit = c.in[0] << 8 | c.in[1];
    const uint16_t code = table.from_unicode[unit];
    if (code == 0 && unit != 0) {
      if (!c.has_room(1)) return failure(kErrorNoRoom, 2);
      c.put(c.handle.substituteByte);
      c.count_substitution();
    } else if (code > 0xFF) {
      if (!c.has_room(2)) return failure(kErrorNoRoom, 2);
      c.put(static_cast<uint8_t>(code >> 8));
      c.put(static_cast<uint8_t>(code));
    } else {
      if (!c.has_room(1)) return failure(kErrorNoRoom, 2);
      c.put(static_cast<uint8_t>(code));
    }
    c.consume(2);
    return kDone;
  });
}

}  // namespace iconvbridge
