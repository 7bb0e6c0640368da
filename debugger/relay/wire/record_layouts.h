// Engine records on the wire. The engine keeps native records (8-byte
// pointers, natural alignment); the wire carries the 32-bit little-endian
// image of each record followed by the tails of its pointer fields. One
// `record_layout` per structure lists its fields in order with their
// native offsets and wire widths; the wire offsets follow from the 32-bit
// alignment rules, so the images are the 32-bit records byte for byte.
//
// `pack_record` writes a native record's encoding; `unpack_record` reads an
// encoding inside a received body into a native record on the allocation
// chain whose texts point into the body. A present pointer is written as 1
// in the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay {

struct record_layout;

enum class field_kind : uint8_t {
  value,        // a number: the low `wire_width` bytes of the native value
  gap,          // bytes the image carries as zeros
  text,         // a pointer to a NUL-terminated text: its tail a string
  record,       // a pointer to a record of `sub`: its tail that record's encoding
  embedded,     // a record of `sub` in place: its image inside, its tails in order
  fixed_block,  // a pointer to `extra` bytes: its tail a block
  sized_block,  // a pointer to bytes whose count is the 32-bit native value at offset `extra`
  next,         // the chain's next block (wire offset 0): its encoding follows the entries
  item_data,    // a data item's bytes: a block of the length in word 1 of the DAT the pointer
                // at native offset `extra` points to, sent only when that DAT is there too
};

struct wire_field {
  field_kind kind;
  uint16_t native;        // offset in the native record
  uint8_t native_width;   // values
  uint8_t wire_width;     // values and gaps
  uint8_t wire_align;     // gaps
  const record_layout* sub = nullptr;
  uint32_t extra = 0;
  uint16_t wire = 0;      // computed
};

// Field makers (offsets from offsetof, widths from sizeof).
inline wire_field value_at(size_t native, size_t native_width, size_t wire_width) {
  return {field_kind::value, static_cast<uint16_t>(native), static_cast<uint8_t>(native_width),
          static_cast<uint8_t>(wire_width), static_cast<uint8_t>(wire_width)};
}
inline wire_field gap(size_t width, size_t align) {
  return {field_kind::gap, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(align)};
}
inline wire_field pointer_at(field_kind kind, size_t native, const record_layout* sub = nullptr, uint32_t extra = 0) {
  return {kind, static_cast<uint16_t>(native), 8, 4, 4, sub, extra};
}
wire_field embedded_at(size_t native, const record_layout& sub);
// The item's data at `native`, its DAT pointer at `dat_native`, an earlier
// field of the same record (its tail is read first).
inline wire_field item_data_at(size_t native, size_t dat_native) {
  return pointer_at(field_kind::item_data, native, nullptr, static_cast<uint32_t>(dat_native));
}

enum class count_form : uint8_t { none, slot16, slot32 };

// The encoder of a structure whose form is not a counted image of fixed
// fields (a self-sized image, an entry unlike the others): it packs and
// unpacks the whole structure itself.
struct record_coding {
  void (*pack)(wire_writer& out, const void* record);
  void* (*unpack)(wire_reader& in);
};

struct record_layout {
  // A record of fixed size (`count` none) or a head with a count and
  // entries. `count_field` is the head field holding the count;
  // `entries_native` the native offset of the first entry and
  // `entry_native` the native entry size. `min_one_entry`: the image keeps
  // room for one entry when the count is 0.
  record_layout(std::initializer_list<wire_field> head, count_form count = count_form::none, int count_field = -1,
                std::initializer_list<wire_field> entry = {}, size_t entries_native = 0, size_t entry_native = 0,
                size_t native_size = 0, bool min_one_entry = false);
  explicit record_layout(const record_coding& own) : count(count_form::none), count_field(-1), coding(&own) {}

  std::vector<wire_field> head;
  std::vector<wire_field> entry;
  count_form count;
  int count_field;
  uint32_t head_wire = 0;     // the head's bytes in the image (entries start here)
  uint32_t entry_wire = 0;
  uint32_t align_wire = 4;    // the record's alignment inside another
  size_t entries_native = 0;
  size_t entry_native = 0;
  size_t native_size = 0;     // fixed records: the native size
  bool min_one_entry = false;
  bool chained = false;
  const record_coding* coding = nullptr;  // a structure that encodes itself

  uint64_t image_size(uint64_t entries) const {
    return head_wire + entry_wire * (min_one_entry && entries == 0 ? 1 : entries);
  }
};

void pack_record(wire_writer& out, const record_layout& layout, const void* record);
// A presence word, then the record when it is not null.
void pack_optional(wire_writer& out, const record_layout& layout, const void* record);
void* unpack_record(wire_reader& in, const record_layout& layout);
// Reads a presence word, then the record when it says present; else null.
void* unpack_optional(wire_reader& in, const record_layout& layout);

}  // namespace dbgrelay
