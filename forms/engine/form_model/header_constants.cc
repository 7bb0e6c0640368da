// The definition header's values in the medium constants, and the line
// table of line pitches.
#include "forms/engine/form_model/definition_conversion.h"

#include <cstring>

#include "forms/engine/session/pending_parts.h"
#include "forms/platform/printplatform.h"

namespace formengine::form_model {
namespace {

// Fills the medium constants from the definition header, then builds the line table from them.
// convert_header drives the work: it settles lines and columns first, because build_line_table at
// the end sizes its table by c->lines, and it hands packed header bytes to small decoders. The
// form kind and flags word are stored before the body layout is read, since the layout adds bits
// to both. Fields tied to newer definitions sit behind level tests, and the one failure passed
// back is -1 for a line table that could not be allocated.
int32_t ceiling(int32_t value, int32_t unit) { return unit <= 0 ? 0 : (value + unit - 1) / unit; }
bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }

// The bits are tested in order and an earlier one hides the later: with bit 3 of h28 clear nothing
// else counts. h28 = 0x0C with h29 = 0 gives 36, and 0x0E gives 68, but bit 2 of h29 turns both
// into 6.
uint8_t print_code(uint8_t h28, uint8_t h29) {
  if (!bit(h28, 3)) return 16;
  if (!bit(h28, 2)) return bit(h28, 1) ? 80 : 48;
  if (bit(h29, 2)) return 6;
  return bit(h28, 1) ? 68 : 36;
}

// The highest set bit wins, so 0xC0 gives 64 and not 96. bodies_layout may add further bits to the
// result.
uint8_t form_kind(uint8_t h36) {
  if (bit(h36, 7)) return 64;
  if (bit(h36, 6)) return 32;
  if (bit(h36, 5)) return 8;
  return 0;
}

// Gathers scattered header bits into one word. Bits 4, 5, 7 and 8 come from bytes 71 and 96 and
// stay clear unless later_level is set. Bit 1 is not produced here; bodies_layout adds it for
// layouts 3 and 4.
uint16_t flags_word(const DefinitionView& d, bool later_level) {
  uint8_t h56 = d.h8(56), h71 = d.h8(71);
  uint16_t f = 0;
  auto put = [&](bool on, int n) { if (on) f |= static_cast<uint16_t>(1u << n); };
  put(bit(d.h8(29), 3), 3);
  put(bit(h56, 7), 15);
  put(bit(h56, 5), 9);
  put(bit(h56, 6), 14);
  put(bit(h56, 2), 13);
  put(bit(h56, 3), 12);
  put(bit(h56, 0), 11);
  put(bit(d.h8(36), 2), 0);
  if (later_level) {
    put(bit(h71, 4), 5);
    put(bit(h71, 3), 8);
    put(bit(h71, 0), 4);
    put(bit(h71, 1) && d.h8(96) != 0, 7);
  }
  return f;
}

// 900, 600 or 1,200 per line from the per-line pitch bytes, else one pitch
// for every line.
int32_t build_line_table(PMACSTBL* t, const DefinitionView& d) {
  PMedConst* c = t->constants;
  int32_t lines = c->lines > 0 ? c->lines : 0;
  // A form without lines gets no table and still counts as success, as usable_line_table also
  // accepts.
  if (lines == 0) return 0;
  printplatform::ZqSpgetList list[] = {{nullptr, 0}, {nullptr, printplatform::kSpgetListEnd}};
  void* slot = nullptr;
  list[0] = {&slot, static_cast<uint32_t>(lines * sizeof(int32_t))};
  uint32_t error = 0;
  t->line_handle = allocate_block(list, &error, "medium_line_table");
  if (t->line_handle == nullptr) return -1;
  t->line_table = static_cast<int32_t*>(slot);
  c->line_table = t->line_table;
  auto per_line = d.section(64);
  // The pitch bytes are used when the section holds one for every line; a shorter section falls
  // through to the single pitch below.
  if (bit(d.h8(56), 1) && per_line && d.has(*per_line, static_cast<uint32_t>(lines))) {
    for (int32_t i = 0; i < lines; ++i) {
      uint8_t b = d.u8(*per_line + i);
      int32_t pitch = (b & 0x0F) == 1 ? 900 : (b & 0x0F) == 2 ? 600 : 1200;
      // Bit 31 carries the mark from bit 7 of the pitch byte, so readers must mask it off to get
      // the pitch: byte 0x81 becomes 0x80000000 | 900.
      t->line_table[i] = static_cast<int32_t>(static_cast<uint32_t>(pitch) | (bit(b, 7) ? 0x80000000u : 0));
    }
    return 0;
  }
  int32_t pitch = bit(d.h8(33), 2) ? d.h16(256) * kUnitsPerTwip : d.h8(63) == 1 ? 900 : 1200;
  for (int32_t i = 0; i < lines; ++i) t->line_table[i] = pitch;
  return 0;
}

// The top three bits choose the feed. Codes 64 and 96 drop one step when neither later nor code28
// holds: 0x60 then gives 64 instead of 96. Codes 128 and 160 give 0, like no code at all.
uint8_t paper_feed(uint8_t h60, bool later, bool code28) {
  switch (h60 & 0xE0) {
    case 32: return 32;
    case 64: return later || code28 ? 64 : 32;
    case 96: return later || code28 ? 96 : 64;
    case 192: return 192;
    case 224: return 224;
    default: return 0;
  }
}

// Print size code: 16 for bit 4, plus the low bits 3 to 8; 15 a custom
// size given at 384 and 386.
void print_size(PMedConst* c, const DefinitionView& d) {
  uint8_t h60 = d.h8(60);
  uint8_t low = h60 & 0x0F;
  if (low == 15) {
    c->paper_code = 32;
    c->custom_width = d.h16(386) * kUnitsPerTwip;
    c->custom_height = d.h16(384) * kUnitsPerTwip;
  } else if (low >= 3 && low <= 8) {
    // For example, h60 = 0x15 has low bits 5 and bit 4 set, giving 21. The results run from 3 to 8
    // and 19 to 24, so they never meet the custom code 32.
    c->paper_code = static_cast<uint8_t>((bit(h60, 4) ? 16 : 0) + low);
  } else {
    c->paper_code = 0;
  }
}

// Head, tail and body areas of forms of kinds 32 and 64 that are not
// bodies forms, each sum kept as a byte.
void kind_layout(PMedConst* c, const DefinitionView& d) {
  // The sum wraps at 256, so a header byte of 255 plus 1 is stored as 0.
  auto b = [&](uint32_t at, int add) { return static_cast<int32_t>(static_cast<uint8_t>(d.h8(at) + add)); };
  if (c->form_kind == 32) {
    c->head_top = b(37, 1), c->head_lines = b(38, 0);
    c->tail_top = b(42, 1), c->tail_lines = b(43, 0);
    c->body_top = b(39, 1);
    // Byte 40 is shared out among the bodies counted in byte 41: 48 over 4 gives 12 for each. The
    // test keeps a count of zero from dividing.
    c->body_height = d.h8(41) != 0 ? d.h8(40) / d.h8(41) : 0;
    c->bodies = d.h8(41);
  } else if (c->form_kind == 64) {
    c->head_lines = b(38, 1);
    c->body_top = b(39, 1);
    c->body_height = b(40, 1);
    c->bodies = b(41, 1);
  }
}

// Bodies forms (bit 3 of h36): the layout the low four bits of h258 choose.
void bodies_layout(PMedConst* c, const DefinitionView& d) {
  uint8_t h396 = d.h8(396);
  c->group_counts[0] = bit(h396, 7);
  c->group_counts[1] = bit(h396, 6);
  c->group_counts[4] = bit(h396, 5);
  c->group_counts[5] = bit(h396, 4);
  c->group_counts[2] = d.h8(397);
  c->group_counts[3] = d.h8(399);
  // This compares the kind as form_kind returned it, so it must stay ahead of the switch, where
  // layout 5 adds the same 64 bit.
  c->detail_groups = c->form_kind == 64 ? d.h8(398) : d.h16(400);
  uint16_t h400 = d.h16(400), h402 = d.h16(402), h404 = d.h16(404);
  auto areas = [&] {
    c->body_top = d.h16(388) * kUnitsPerTwip;
    c->body_height = d.h16(392) * kUnitsPerTwip;
  };
  switch (d.h8(258) & 0x0F) {
    case 1:
      c->form_kind |= 0x01;
      break;
    case 3:
      c->form_kind |= 0x20;
      // Bit 1 of the flags is what mark_field_group_figures checks before it assigns areas to
      // figures.
      c->flags |= 2;
      c->bodies = h400;
      c->counts[5] = d.h16(406);
      // h402 counts the bodies along one direction and h404 says which. With 6 bodies and h402 =
      // 2, a nonzero h404 gives 2 columns and 3 rows, a zero one 3 columns and 2 rows. The
      // division drops a remainder; BodyGrid later enlarges a grid too small for its bodies.
      c->body_columns = h404 != 0 ? h402 : (h402 != 0 ? static_cast<uint16_t>(h400 / h402) : 0);
      c->body_rows = h404 != 0 ? (h402 != 0 ? static_cast<uint16_t>(h400 / h402) : 0) : h402;
      c->bodies_flag = h404 != 0 ? 1 : 0;   // its two bytes as they stand: set or clear
      // Header 774 is the byte length of the link descriptors, 12 bytes each, so this is their
      // number: 36 gives 3.
      c->counts[4] = static_cast<uint16_t>(d.h16(774) / 12);
      areas();
      break;
    case 4:
      c->form_kind |= 0x04;
      c->flags |= 2;
      c->bodies = h400;
      areas();
      break;
    case 5:
      c->form_kind |= 0x40;
      areas();
      // In this layout head_lines and bodies receive scaled measures, not counts, so code reading
      // them must know which layout applies.
      c->head_lines = d.h16(390) * kUnitsPerTwip;
      c->bodies = d.h16(394) * kUnitsPerTwip;
      c->counts[4] = static_cast<uint16_t>(d.h16(774) / 12);
      c->counts[5] = d.h16(406);
      c->body_columns = 1;
      c->body_rows = d.h8(398);
      c->bodies_flag = 0;
      break;
    case 6:
      c->form_kind |= 0x80;
      break;
    default:
      break;
  }
}

}  // namespace

uint16_t session_character(const ConversionSession& s, uint8_t character) {
  // Outside code kind 16 the byte is passed on as it is. Otherwise the session's own converter is
  // preferred, and a character that does not convert to exactly one two-byte unit becomes
  // kUcs2LowLine.
  if (s.code_kind != 16) return character;
  uint16_t out = character;
  if (s.to_ucs2 != nullptr) return s.to_ucs2(character, &out) ? out : kUcs2LowLine;
  uint8_t bytes[8] = {};
  if (session_text_ucs2(s, &character, 1, bytes, sizeof bytes) != 2) return kUcs2LowLine;
  return s.little_endian ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8)
                         : static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

int32_t convert_header(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s) {
  PMedConst* c = t->constants;
  uint8_t level = d.h8(13);
  // Gates the header fields that earlier levels do not use; 14 counts as later although it lies
  // below 128.
  bool later = level == 14 || level > 128;
  if (bit(d.h8(33), 2)) {
    int32_t unit = d.h16(256);
    // Sizes are in twips here, and a part line or column counts as a whole one. 15840 at a pitch
    // of 240 gives 66 lines, and 12240 over 144 gives 85 columns. A pitch of 0 gives 0 lines.
    c->lines = ceiling(d.h16(20), unit);
    c->columns = ceiling(d.h16(22), 144);
    c->height = d.h16(20) * kUnitsPerTwip;
    c->width = d.h16(22) * kUnitsPerTwip;
    c->line1_height = static_cast<uint16_t>(unit * kUnitsPerTwip);
  } else {
    c->lines = d.h16(20);
    c->columns = d.h16(22);
  }
  c->record_length = d.h16(24);
  c->print_code = print_code(d.h8(28), d.h8(29));
  c->definition_flags = d.h8(33);
  c->definition_code = d.h8(32);
  c->form_kind = form_kind(d.h8(36));
  c->decimal_point = session_character(s, d.h8(30));
  c->separator = session_character(s, d.h8(31));
  uint8_t h59 = d.h8(59);
  static constexpr uint16_t kPercent[4] = {100, 70, 80, 86};
  c->duplex = h59 & 0xC0;
  // Bits 2 and 3 index the table: h59 = 0x08 gives 80. A later level may replace the value further
  // down.
  c->percentage = kPercent[(h59 >> 2) & 3];
  c->stacker = h59 & 3;
  uint8_t h61 = d.h8(61);
  c->orientation = h61 == 1 ? 1 : h61 == 255 ? 0xFF : 0;
  uint8_t h62 = d.h8(62);
  c->code103 = h62 >= 1 && h62 <= 6 ? h62 : 0;
  c->code104 = d.h8(58);
  c->paper_feed = paper_feed(d.h8(60), later, false);
  print_size(c, d);
  if (later && (d.h8(97) == 1 || d.h8(97) == 2)) {
    // The low two bits are replaced and the rest of binding is kept.
    c->binding = static_cast<uint8_t>((c->binding & ~3) | d.h8(97));
    c->value106 = static_cast<uint16_t>(d.h8(98) * kUnitsPerTwip);
  } else {
    c->binding &= static_cast<uint8_t>(~3);
  }
  c->flags = flags_word(d, later);
  // Needs form_kind and flags already stored: bodies_layout ORs into both, so assigning them
  // afterwards would lose its bits.
  if (bit(d.h8(36), 3)) bodies_layout(c, d); else kind_layout(c, d);
  if (later && bit(d.h8(71), 1)) c->percentage = d.h8(96);
  if (later && bit(d.h8(71), 3)) {
    c->page224 = d.h16(108) * kUnitsPerTwip;
    c->page228 = d.h16(110) * kUnitsPerTwip;
  }
  if (later && bit(d.h8(71), 2)) {
    c->page184[0] = d.h16(154) * kUnitsPerTwip;
    c->page184[1] = d.h16(152) * kUnitsPerTwip;
  }
  if (bit(d.h8(54), 7)) c->flags248 |= kConstHeader54Bit7; else c->flags248 &= ~kConstHeader54Bit7;
  // The pointer leads into the definition's own bytes, which must therefore outlive its use.
  if (auto text = d.section(128); text && d.has(*text + 6, 1)) c->texts[0] = d.base() + *text + 6;
  c->value149 = d.h8(10);
  c->value150 = d.h8(137) != 0 ? d.h8(137) : 128;
  c->value151 = d.h8(138);
  // A count of 1 is stored as 0, the same as no blocks.
  c->block_count = level >= 133 && d.h16(412) >= 2 ? d.h16(412) : 0;
  c->level = level;
  // linked_texts tests for source 4 and then leaves counts[5] alone, which layouts 3 and 5 have
  // filled from the header.
  c->source = bit(d.h8(36), 3) ? 4 : kSourceFormdefs;
  c->partitions = level >= 138 ? d.h8(436) : 0;
  if (level >= 135) {
    c->level_values[0] = d.h8(420);
    c->level_values[2] = d.h8(422);
    c->level_values[3] = d.h8(423);
    uint32_t value = d.h32(424);
    // Fills elements 4 to 7 with the value in the machine's own byte order.
    std::memcpy(&c->level_values[4], &value, 4);
    c->level_values[8] = d.h8(428);
    c->level_values[9] = d.h8(429);
  }
  if (level > 141) c->value319 = d.h8(430) & 0xF0;
  if (later) {
    // The palette is taken whole or not at all. Its entries follow a 4-byte head, and the first
    // byte of each is skipped.
    if (auto palette = d.section(512); palette && d.has(*palette, 4 + 4 * kPaletteEntries)) {
      for (int i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* e = d.at(*palette + 4 + 4 * i, 4);
        c->palette[i] = {e[1], e[2], e[3], 0};
      }
    }
  }
  return build_line_table(t, d);
}

}  // namespace formengine::form_model
