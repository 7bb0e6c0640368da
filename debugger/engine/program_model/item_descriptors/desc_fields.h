// The fields of a data description record that turn an item into its
// descriptors, besides those data_records.h reads for addresses and walks:
//
//   +0  flag word (16 bits): bit 5 unavailable under message 4355, bit 12
//       national space, bit 14 group flag, bit 15 the item lies in a table
//   +2  second flag byte: bit 1 not expandable, bit 3 copied to the
//       descriptor, bit 4 justified right, bit 5 based item
//   +3  third flag byte: bit 1 length held by another item; high half-byte
//       the kind of a pointer item (3 and 5 can base an item)
//   +6  sign byte; +7 code-set byte of a text item
//   +16 link flag byte: bit 4 the length link counts records, bit 7 the
//       pointer link does
//   +20 length link; +24 related-item link (the item an alias stands for,
//       the table of an index name, the pointer of a based item)
//   storage part: +8 the first bit of a bit item (16 bits)
//   type part: +0 type code, +2 digits, +3 scale, +4 the form byte of an
//       object reference, +8 the link of its class-name record
// Every part is read only when it lies inside the record.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/data/data_records.h"

namespace debugengine {

inline uint16_t dd_flag_word(const uint8_t* r) { return get_u16(r); }
inline bool dd_in_table(const uint8_t* r) { return (dd_flag_word(r) & 0x8000) != 0; }
inline bool dd_group_flag(const uint8_t* r) { return (dd_flag_word(r) & 0x4000) != 0; }
inline bool dd_national_space(const uint8_t* r) { return (dd_flag_word(r) & 0x1000) != 0; }
inline bool dd_unavailable_mark(const uint8_t* r) { return (dd_flag_word(r) & 0x0020) != 0; }
inline uint8_t dd_second_flags(const uint8_t* r) { return r[2]; }
inline bool dd_not_expandable(const uint8_t* r) { return (r[2] & 0x02) != 0; }
inline bool dd_copied_flag(const uint8_t* r) { return (r[2] & 0x08) != 0; }
inline bool dd_justified(const uint8_t* r) { return (r[2] & 0x10) != 0; }
inline bool dd_based(const uint8_t* r) { return (r[2] & 0x20) != 0; }
inline bool dd_length_by_item(const uint8_t* r) { return (r[3] & 0x02) != 0; }
inline uint8_t dd_pointer_kind(const uint8_t* r) { return r[3] >> 4; }
inline uint8_t dd_sign_byte(const uint8_t* r) { return r[6]; }
inline uint8_t dd_code_set(const uint8_t* r) { return r[7]; }
inline bool dd_length_link_relative(const uint8_t* r) { return (r[16] & 0x10) != 0; }
inline bool dd_pointer_link_relative(const uint8_t* r) { return (r[16] & 0x80) != 0; }
inline uint32_t dd_length_link(const uint8_t* r) { return get_u32(r + 20); }
inline uint32_t dd_related_link(const uint8_t* r) { return get_u32(r + 24); }

// Storage part flags (byte 2).
inline bool dd_object_data(const uint8_t* storage) { return (storage[2] & 0x08) != 0; }
inline uint16_t dd_first_bit(const uint8_t* storage) { return get_u16(storage + 8); }

// Table part flags (byte 6).
inline bool dd_own_occurs(const uint8_t* occurs) { return occurs != nullptr && (occurs[6] & 0x80) != 0; }
inline bool dd_containing_occurs(const uint8_t* occurs) { return occurs != nullptr && (occurs[6] & 0x20) != 0; }
inline bool dd_depending_relative(const uint8_t* occurs) { return (occurs[6] & 0x10) != 0; }
inline uint32_t dd_depending_link(const uint8_t* occurs) { return get_u32(occurs + 8); }

// The type part: all zero when the record has none; the object-reference
// fields zero when the part is too short to hold them.
struct dd_type {
  bool present;
  uint16_t code;
  uint8_t digits;
  int8_t scale;
  uint8_t form;
  uint32_t class_link;
};
dd_type dd_type_part(const uint8_t* r);

}  // namespace debugengine
