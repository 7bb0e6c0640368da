// The conversion of a checked print control record: the capacity checks of
// both forms and the binary HostControlBlock, EBCDIC names and big-endian
// numbers, for a host-style consumer.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "print/files/control/print_control_record.h"

namespace printfiles {
namespace {

// Host block layout of an "I1" record.
namespace hcb {
// Byte offsets from the start of the block. A basic block ends before kStacking; its bytes from
// kXtb on stay zero, because only put_extended_part() fills them.
inline constexpr uint32_t kLengthField = 4, kLoad = 8, kFlags = 9, kLayout = 10, kCno = 11, kSno = 12,
                          kOverlayCount = 13, kTno = 14, kForm = 15, kPageForm = 19, kPaper = 20, kScale = 22,
                          kFcb = 25, kCmod = 29, kFovl = 33, kXtb = 37, kStacking = 61, kBindFlags = 62,
                          kFixed63 = 63, kHop = 64, kStk = 65, kSide = 66, kFixed67 = 67, kWidth = 68,
                          kOffsets = 70, kBind = 80, kPrta = 82;
inline constexpr uint32_t kBasicBytes = 61, kExtendedBytes = 86;
}  // namespace hcb

// Minimum capacities: the binary block; the unsettled character form, which
// only checks its room.
inline constexpr uint32_t kBinaryBasic = 61, kBinaryExtended = 100;
inline constexpr uint32_t kCharacterBasic = 45, kCharacterExtended = 104;

// The space, capital letters, digits and NUL; everything else has no
// equivalent and becomes the underscore 0x6D.
uint8_t ebcdic_letter(uint8_t c, bool& substituted) {
  if (c == ' ') return 0x40;
  if (c == 0) return 0x00;
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  // EBCDIC letters lie in three separate runs, so one offset for the whole alphabet would give
  // wrong codes. 'K' becomes 0xD2, and 'S' starts its run at 0xE2, not 0xE1.
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  // Set here and not cleared by any of the helpers, so one flag passed through all names tells
  // whether any character was replaced.
  substituted = true;
  return 0x6D;
}

void put_name(uint8_t* out, RecordField name, bool& substituted) {
  for (uint32_t i = 0; i < name.length; ++i) out[i] = ebcdic_letter(name.bytes[i], substituted);
}

// A blank name stays zero in the block.
void put_given_name(uint8_t* out, RecordField name, bool& substituted) {
  if (!name.blank()) put_name(out, name, substituted);
}

// Keeps the low 16 bits, high byte first: 300 is written as 0x01 0x2C.
void put_big_endian(uint8_t* out, int32_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}

// Gives the code of the first matching text, or 0 when none matches. Texts must be padded to the
// field's length, as in "P ", because RecordField::is() also compares lengths.
uint8_t code_of(RecordField field, std::initializer_list<std::pair<std::string_view, uint8_t>> codes) {
  for (const auto& [text, code] : codes)
    if (field.is(text)) return code;
  return 0;
}

// The length leaves out the first six bytes, the head and the length field itself, which is why
// callers subtract 6: a basic block of 61 bytes stores 55, an extended one of 86 stores 80.
void put_host_head(uint8_t* out, uint8_t kind, int32_t bytes_after_length) {
  out[0] = kind;
  out[1] = 0xFF;
  out[2] = 0xDB;
  out[3] = 0x00;
  put_big_endian(out + hcb::kLengthField, bytes_after_length);
}

// WDTH and the four offset slots at 68-77.
void put_print_area(uint8_t* out, const uint8_t* r) {
  RecordField width = field_at(r, i1::kWdth, 4);
  RecordField o[4];
  bool all_blank = width.blank(), all_nines = width.is("9999");
  for (uint32_t i = 0; i < 4; ++i) {
    o[i] = field_at(r, i1::kOfst + 4 * i, 4);
    all_blank &= o[i].blank();
    all_nines &= o[i].is("9999");
  }
  // With no area given, the width and the four offsets, ten bytes together, are filled with 0xFF.
  if (all_blank || all_nines) {
    std::memset(out + hcb::kWidth, 0xFF, 10);
    return;
  }
  // The checks have refused a blank width beside given offsets, so value() sees digits here.
  put_big_endian(out + hcb::kWidth, width.value());
  auto slot = [&](int n, const RecordField& value) { put_big_endian(out + hcb::kOffsets + 2 * n, value.value()); };
  // The offsets come in two pairs, and the first offset of a pair stands for both. A pair given
  // alone is mirrored into the other: O1 10 and O2 20 alone give 10, 20, 20, 10, while O3 30 and
  // O4 40 alone give 40, 30, 30, 40.
  bool first_given = !o[0].blank(), second_given = !o[2].blank();
  if (first_given) {
    slot(0, o[0]);
    slot(1, o[1]);
    if (!second_given) {
      slot(2, o[1]);
      slot(3, o[0]);
    }
  }
  if (second_given) {
    slot(2, o[2]);
    slot(3, o[3]);
    if (!first_given) {
      slot(1, o[2]);
      slot(0, o[3]);
    }
  }
}

void put_extended_part(uint8_t* out, const uint8_t* r, bool& substituted) {
  if (r[i1::kLoad] == 'D') out[hcb::kLoad] = 0x80;
  RecordField pfrm = field_at(r, i1::kPfrm, 2), size = field_at(r, i1::kSize, 3);
  // 0x01 marks a record that gives neither page form nor paper. "LP" has a page form code but no
  // entry in the scale list below, so its scale stays 0.
  out[hcb::kPageForm] = pfrm.blank() && size.blank()
                            ? 0x01
                            : code_of(pfrm, {{"P ", 0x20}, {"PZ", 0x20}, {"L ", 0x08}, {"LZ", 0x08}, {"LP", 0x10}});
  out[hcb::kPaper] = code_of(size, {{"A3 ", 3}, {"A4 ", 4}, {"A5 ", 5}, {"B4 ", 20}, {"B5 ", 21}, {"LTR", 7}});
  out[hcb::kScale] = code_of(pfrm, {{"P ", 100}, {"L ", 100}, {"PZ", 80}, {"LZ", 80}});
  for (uint32_t i = 0; i < 4; ++i)
    put_given_name(out + hcb::kXtb + 4 * i, field_at(r, i1::kXtb + 4 * i, 4), substituted);
  uint8_t side = r[i1::kSide], post = r[i1::kPost];
  // These bits are added with |=, which relies on the block having been cleared first.
  if (r[i1::kOstk] == 'O') out[hcb::kStacking] |= 0x80;
  if (side == 'B' && post == 'F') out[hcb::kStacking] |= 0x40;
  if (side == 'B' && post == 'B') out[hcb::kStacking] |= 0x20;
  RecordField bind = field_at(r, i1::kBind, 4);
  out[hcb::kBindFlags] = bind.blank() ? 0xF8 : 0xFA;
  out[hcb::kFixed63] = 0x80;
  out[hcb::kHop] = code_of(field_at(r, i1::kHop, 2), {{"P1", 0x80}, {"P2", 0x40}, {"S ", 0x04}, {"P ", 0x20}});
  out[hcb::kStk] = code_of(field_at(r, i1::kStk, 2), {{"P1", 0x80}, {"P2", 0x40}, {"S ", 0x01}, {"P ", 0x20}});
  out[hcb::kSide] = side == 'B' ? 0x80 : side == 'F' ? 0x40 : 0x00;
  out[hcb::kFixed67] = 0x80;
  put_print_area(out, r);
  if (!bind.blank()) out[hcb::kBind] = static_cast<uint8_t>(bind_direction_byte(bind));
  out[hcb::kPrta] = r[i1::kPrta] == 'L' ? 0x80 : r[i1::kPrta] == 'N' ? 0x40 : 0x00;
}

PrintControlResult convert_information(const PrintControlRequest& request) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  bool extended = r[i1::kMode] == '1';
  bool binary = request.flags2 & CCTL_HOST_BINARY;
  uint32_t needed = binary ? (extended ? kBinaryExtended : kBinaryBasic)
                           : (extended ? kCharacterExtended : kCharacterBasic);
  // Refused before the first write, which keeps the output area untouched on this result.
  if (request.capacity < needed) return PCR_OUTPUT_TOO_SMALL;
  // The character form ends here with its room checked and nothing written.
  if (!binary) return PCR_VALID;

  uint8_t* out = static_cast<uint8_t*>(request.output);
  // Clears the caller's whole capacity, not just the block, so fields skipped below read as zero.
  std::memset(out, 0, request.capacity);
  bool substituted = false;
  put_host_head(out, 0xC9, (extended ? hcb::kExtendedBytes : hcb::kBasicBytes) - 6);
  RecordField fovl = field_at(r, i1::kFovl, 4), cmod = field_at(r, i1::kCmod, 4);
  int32_t copies = field_at(r, i1::kCno, 3).value();
  uint8_t flags = 0x98;
  out[hcb::kLayout] = extended ? 0xF0 : 0xE0;
  out[hcb::kCno] = static_cast<uint8_t>(copies);
  // S-NO and T-NO are checked only when CMOD is given, so without it they may hold anything and
  // must not be read. T-NO '2' becomes 0xF2, the EBCDIC digit.
  if (!cmod.blank()) {
    flags |= 0x40;
    out[hcb::kSno] = static_cast<uint8_t>(field_at(r, i1::kSno, 3).value());
    out[hcb::kTno] = static_cast<uint8_t>(0xF0 + (r[i1::kTno] - '0'));
  }
  if (!fovl.blank()) {
    int32_t overlays = field_at(r, i1::kRno, 3).value();
    // An R-NO of 0 means as many overlays as copies: C-NO 3 with R-NO 0 stores 3. When both are 0,
    // neither the count nor its flag is set.
    if (overlays == 0) overlays = copies;
    if (overlays != 0) {
      flags |= 0x20;
      out[hcb::kOverlayCount] = static_cast<uint8_t>(overlays);
    }
  }
  out[hcb::kFlags] = flags;
  put_given_name(out + hcb::kForm, field_at(r, i1::kForm, 4), substituted);
  put_given_name(out + hcb::kFcb, field_at(r, i1::kFcb, 4), substituted);
  put_given_name(out + hcb::kCmod, cmod, substituted);
  put_given_name(out + hcb::kFovl, fovl, substituted);
  if (extended) put_extended_part(out, r, substituted);
  return substituted ? PCR_CONVERTED_WITH_SUBSTITUTES : PCR_VALID;
}

uint32_t decimal_digits(uint32_t value) {
  uint32_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

PrintControlResult convert_overlay_list(const PrintControlRequest& request) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  uint32_t names = static_cast<uint32_t>(field_at(r, s1::kCount, 3).value());
  uint32_t block_bytes = s1::kNames + 4 * names;
  bool binary = request.flags2 & CCTL_HOST_BINARY;
  // The binary form needs room for the whole record, even when it is longer than its names. The
  // character form needs more: three names make 9 + 12 = 21 bytes, two digits, so the record's
  // length plus 8.
  uint32_t needed = binary ? request.length : request.length + decimal_digits(block_bytes) + 6;
  if (request.capacity < needed) return PCR_OUTPUT_TOO_SMALL;
  if (!binary) return PCR_VALID;

  uint8_t* out = static_cast<uint8_t*>(request.output);
  bool substituted = false;
  put_host_head(out, 0xE2, static_cast<int32_t>(block_bytes - 6));
  out[6] = 0x06;
  out[7] = 0x00;
  out[8] = 0x00;
  // Fills all remaining room with EBCDIC spaces. The subtraction cannot wrap, because a checked
  // record has at least s1::kNames bytes and the capacity is no smaller.
  std::memset(out + s1::kNames, 0x40, request.capacity - s1::kNames);
  // Blank names go through put_name() too and stay EBCDIC spaces, unlike the names of an "I1"
  // block, which stay zero.
  put_name(out + s1::kNames, field_at(r, s1::kNames, 4 * names), substituted);
  return substituted ? PCR_CONVERTED_WITH_SUBSTITUTES : PCR_VALID;
}

}  // namespace

PrintControlResult convert_print_control_record(const PrintControlRequest& request) {
  const uint8_t* r = static_cast<const uint8_t*>(request.record);
  // One letter is enough to choose, since a record that passed its checks starts with "I1" or
  // "S1".
  return r[0] == 'I' ? convert_information(request) : convert_overlay_list(request);
}

}  // namespace printfiles
