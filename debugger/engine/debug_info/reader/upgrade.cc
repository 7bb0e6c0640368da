// The upgrade of an old-form (10.3) unit: its program records and the
// records of sections 1, 2, 4, 9, 10, 12 and 13 are rewritten in the current
// form into one more area, reached as area 1 by references, and the nodes'
// references are pointed at the rewritten records. Section 6 records are
// rearranged in place; sections 3, 7, 8, 11 and 14 stay where they are.
// The upgraded area's size was summed while the unit was read; every write
// is checked against it.
#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

class area_writer {
 public:
  area_writer(uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}
  // Room for `n` more bytes at the write position, zeroed.
  uint8_t* take(uint32_t n) {
    if (uint64_t{used_} + n > size_) unit_damaged();
    uint8_t* at = bytes_ + used_;
    std::memset(at, 0, n);
    used_ += n;
    return at;
  }
  dbi_ref ref() const { return used_ + 4; }

 private:
  uint8_t* bytes_;
  uint32_t size_;
  uint32_t used_ = 0;
};

void each_node(prg_node* node, dbi_ref prg_node::*field, dbi_ref value) {
  for (; node != nullptr; node = node->next) {
    node->*field = value;
    each_node(node->first_child, field, value);
  }
}

void convert_control(const uint8_t* old, uint8_t* out) {
  out[0] = old[0] & 0xFC;  // bits 7, 6, 3-5 and 2
  put_u16(out + 2, get_u16(old + 2));
}

// Converts one data record of section `kind` (old bytes `old`, `length`
// long) into `out`, which has its upgraded size.
void convert_data(uint16_t kind, const uint8_t* old, uint32_t length, uint8_t* out, uint32_t size) {
  switch (kind) {
    case kStatements:
      out[0] = old[0] & 0xFE;
      put_u16(out + 2, get_u16(old + 2));
      put_u32(out + 4, get_u32(old + 4));
      put_u32(out + 8, get_u16(old + 8));
      std::memcpy(out + 12, old + 10, 10);
      return;
    case kSegments:
      out[0] = old[0] & 0x80;
      put_u16(out + 2, get_u16(old + 12));
      put_u32(out + 4, get_u16(old + 2));
      put_u32(out + 8, get_u32(old + 4));
      put_u32(out + 12, get_u32(old + 8));
      return;
    case kParagraphNames:
      out[0] = old[0] & 0xF0;
      put_u16(out + 2, get_u16(old + 6));
      put_u32(out + 4, get_u16(old + 2));
      std::memcpy(out + 8, old + 8, size - 8);
      return;
    case kLinkage:
      if (length < 14) unit_damaged();
      out[0] = old[0] & 0xF8;
      out[1] = old[1];
      put_u32(out + 4, get_u16(old + 2));
      put_u32(out + 8, get_u16(old + 4));
      put_u32(out + 12, get_u32(old + 8));
      put_u16(out + 16, get_u16(old + 12));
      return;
    case kSourceFiles:
      if (length < 16) unit_damaged();
      out[0] = old[0];
      out[1] = old[1] & 0xC0;
      put_u32(out + 4, get_u16(old + 6));
      put_u16(out + 8, static_cast<uint16_t>(size));
      for (int i = 0; i < 4; ++i) put_u16(out + 10 + 2 * i, get_u16(old + 8 + 2 * i));
      std::memcpy(out + 20, old + 16, length - 16);
      return;
    case kFrameData: {
      int16_t n = get_s16(old + 8);
      if (length < 10 + 2u * static_cast<uint32_t>(n)) unit_damaged();
      out[0] = old[0] & 0x80;
      put_u32(out + 4, size);
      put_u32(out + 8, get_u32(old + 4));
      put_u32(out + 12, static_cast<uint32_t>(n));
      for (int16_t i = 0; i < n; ++i) put_u32(out + 16 + 4 * i, get_u16(old + 10 + 2 * i));
      return;
    }
    case kScopes:
      out[0] = old[0] & 0xFC;
      out[1] = old[1];
      put_u16(out + 2, get_u16(old + 6));
      put_u32(out + 4, get_u16(old + 2));
      put_u32(out + 8, get_u16(old + 4));
      put_u32(out + 12, get_u32(old + 8));
      return;
  }
}

void upgrade_programs(unit_reading& reading, area_writer& out, int32_t programs) {
  dbi_cursor& cursor = reading.cursor;
  for (int32_t i = 0; i < programs; ++i) {
    const uint8_t* old = need(cursor, 36);
    uint32_t length = static_cast<uint16_t>(get_s16(old));
    need(cursor, length);
    dbi_ref ref = out.ref();
    uint8_t* record = out.take(length + 24);
    put_u32(record, length + 24);
    std::memcpy(record + 4, old + 2, 12);
    for (int j = 0; j < 4; ++j) {
      int16_t count = get_s16(old + 18 + 4 * j), offset = get_s16(old + 20 + 4 * j);
      if (count == 0 && offset == 0) continue;
      put_u32(record + 24 + 8 * j, static_cast<uint32_t>(static_cast<int32_t>(count)));
      put_u32(record + 28 + 8 * j, static_cast<uint32_t>(offset + 24));
    }
    put_u16(record + 58, get_u16(old + 34));
    std::memcpy(record + 60, old + 36, length - 36);
    if (prg_node* node = prg_find_id_in_tree(get_s16(old + 4), reading.root)) node->info_ref = ref;
    dbi_cursor_advance(cursor, length);
  }
}

// One converted section; the cursor starts after its header and ends at
// its end record.
void upgrade_section(unit_reading& reading, area_writer& out, uint16_t kind) {
  dbi_cursor& cursor = reading.cursor;
  const bool unit_wide = kind == kSegments || kind == kSourceFiles;
  bool first_data = true, take_next = false;
  prg_node* program = nullptr;
  for (;;) {
    const uint8_t* old = need(cursor, 1);
    if ((old[0] & kControlBit) != 0) {
      uint8_t klass = control_class(old[0]);
      if (unit_wide || klass == kEndOfSection) return;
      need(cursor, kShortControl);
      dbi_ref ref = out.ref();
      convert_control(old, out.take(upgraded_control_size(kind)));
      if (klass == kProgramSwitch) {
        program = prg_find_id_in_tree(get_s16(old + 2), reading.root);
        if (program == nullptr) unit_damaged();
        bool ends = (old[0] & kEndFlag) != 0;
        if (kind == kStatements) (ends ? program->stmt_end_ref : program->stmt_ref) = ref;
        else take_next = !ends;
      }
      dbi_cursor_advance(cursor, kShortControl);
      continue;
    }
    uint32_t length = data_record_length(reading, kind);
    need(cursor, length);
    uint32_t size = upgraded_record_size(kind, old, length);
    dbi_ref ref = out.ref();
    convert_data(kind, old, length, out.take(size), size);
    if (unit_wide && first_data) {
      each_node(reading.root, kind == kSegments ? &prg_node::sec2_ref : &prg_node::sec10_ref, ref);
      first_data = false;
    }
    if (take_next) {
      dbi_ref prg_node::*field = kind == kParagraphNames ? &prg_node::sec4_ref
                                 : kind == kLinkage      ? &prg_node::sec9_ref
                                 : kind == kFrameData    ? &prg_node::sec12_ref
                                                         : &prg_node::sec13_ref;
      program->*field = ref;
      take_next = false;
    }
    dbi_cursor_advance(cursor, length);
  }
}

// Walks a section that stays in the old area up to its end record, handing
// each data record (checked to lie in its area) to `each`.
template <typename Each>
void walk_in_place(unit_reading& reading, uint16_t kind, Each each) {
  dbi_cursor& cursor = reading.cursor;
  for (;;) {
    uint8_t* old = need(cursor, 1);
    if ((old[0] & kControlBit) != 0) {
      if (control_class(old[0]) == kEndOfSection) return;
      need(cursor, kShortControl);
      dbi_cursor_advance(cursor, kShortControl);
      continue;
    }
    uint32_t length = data_record_length(reading, kind);
    need(cursor, length);
    each(old, length);
    dbi_cursor_advance(cursor, length);
  }
}

// Section 6 records are rearranged where they are: length, then two words.
void rearrange_section6(uint8_t* old, uint32_t length) {
  if (length < 8) unit_damaged();
  uint16_t words[3] = {get_u16(old), get_u16(old + 2), get_u16(old + 4)};
  for (int i = 0; i < 3; ++i) put_u16(old + 2 + 2 * i, words[i]);
}

}  // namespace

void upgrade_unit(unit_reading& reading) {
  prg_node* root = reading.root;
  if (root->upgrade_size <= 0) unit_damaged();
  dbi_area& area = root->areas[root->unit.area_count];
  uint32_t size = static_cast<uint32_t>(root->upgrade_size);
  area = dbi_area{0, size, static_cast<uint8_t*>(alloc_or_leave(size, kSessionPool, 1, 0))};
  area_writer out(area.bytes, size);

  dbi_cursor& cursor = reading.cursor;
  dbi_cursor_at_area(cursor, root, 0);
  const uint8_t* header = need(cursor, 72);
  int32_t programs = get_s32(header + 40);
  uint32_t head = 72 + pad4(get_u16(header + 44)) + pad4(get_u16(header + 46)) + pad4(get_u16(header + 70));
  dbi_cursor_advance(cursor, head);
  upgrade_programs(reading, out, programs);

  while (dbi_cursor_holds(cursor, 1) && control_class(cursor.position[0]) != 0) {
    const uint8_t* start = need(cursor, kShortControl);
    uint16_t kind = get_u16(start + 2);
    if (kind == 0 || kind == 5 || kind > 14) unit_damaged();
    bool converted = converted_in_upgrade(kind);
    if (converted) convert_control(start, out.take(upgraded_control_size(kind)));
    dbi_cursor_advance(cursor, kShortControl);
    if (converted) upgrade_section(reading, out, kind);
    else if (kind == kSection6) walk_in_place(reading, kind, rearrange_section6);
    else walk_in_place(reading, kind, [](uint8_t*, uint32_t) {});
    const uint8_t* end = need(cursor, kShortControl);
    if (converted) convert_control(end, out.take(upgraded_control_size(kind)));
    dbi_cursor_advance(cursor, kShortControl);
  }
}

}  // namespace debugengine
