#include "debugger/relay/wire/record_layouts.h"

#include <algorithm>
#include <cstring>

#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/wire/attribute_layouts.h"

namespace dbgrelay {
namespace {

uint32_t align_up(uint32_t at, uint32_t align) { return (at + align - 1) / align * align; }

uint32_t field_align(const wire_field& f) {
  switch (f.kind) {
    case field_kind::value:
      return f.wire_width;
    case field_kind::gap:
      return f.wire_align;
    case field_kind::embedded:
      return f.sub->align_wire;
    default:
      return 4;
  }
}

uint32_t field_width(const wire_field& f) {
  switch (f.kind) {
    case field_kind::value:
    case field_kind::gap:
      return f.wire_width;
    case field_kind::embedded:
      return f.sub->head_wire;
    default:
      return 4;
  }
}

// Places the fields one after another at their alignment; the end offset
// and the largest alignment.
uint32_t place(std::vector<wire_field>& fields, uint32_t* align) {
  uint32_t at = 0;
  for (wire_field& f : fields) {
    const uint32_t a = field_align(f);
    *align = std::max(*align, a);
    at = align_up(at, a);
    f.wire = static_cast<uint16_t>(at);
    at += field_width(f);
  }
  return at;
}

void* load_pointer(const uint8_t* native, size_t at) {
  void* pointer;
  std::memcpy(&pointer, native + at, sizeof pointer);
  return pointer;
}

void* load_pointer(const uint8_t* native, const wire_field& f) { return load_pointer(native, f.native); }

void store_pointer(uint8_t* native, const wire_field& f, const void* pointer) {
  std::memcpy(native + f.native, &pointer, sizeof pointer);
}

uint32_t load_u32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// ---- writing ----

void fill_image(uint8_t* image, const std::vector<wire_field>& fields, const uint8_t* native) {
  for (const wire_field& f : fields) {
    switch (f.kind) {
      case field_kind::value:
        std::memcpy(image + f.wire, native + f.native, std::min(f.native_width, f.wire_width));
        break;
      case field_kind::gap:
        break;
      case field_kind::embedded:
        fill_image(image + f.wire, f.sub->head, native + f.native);
        break;
      default:
        if (load_pointer(native, f) != nullptr) image[f.wire] = 1;
        break;
    }
  }
}

void write_tails(wire_writer& out, const std::vector<wire_field>& fields, const uint8_t* native) {
  for (const wire_field& f : fields) {
    if (f.kind == field_kind::embedded) {
      write_tails(out, f.sub->head, native + f.native);
      continue;
    }
    if (f.kind == field_kind::value || f.kind == field_kind::gap || f.kind == field_kind::next) continue;
    const void* pointer = load_pointer(native, f);
    if (pointer == nullptr) continue;
    switch (f.kind) {
      case field_kind::text:
        out.string(static_cast<const char*>(pointer));
        break;
      case field_kind::record:
        pack_record(out, *f.sub, pointer);
        break;
      case field_kind::fixed_block:
        out.block(pointer, f.extra);
        break;
      case field_kind::item_data:
        write_item_data(out, pointer, static_cast<const uint32_t*>(load_pointer(native, f.extra)));
        break;
      default:  // sized_block
        out.block(pointer, load_u32(native + f.extra));
        break;
    }
  }
}

uint64_t native_count(const record_layout& layout, const uint8_t* native) {
  const wire_field& f = layout.head[layout.count_field];
  uint32_t count = 0;
  std::memcpy(&count, native + f.native, std::min<size_t>(f.native_width, sizeof count));
  return count;
}

const wire_field* next_field(const record_layout& layout) {
  for (const wire_field& f : layout.head)
    if (f.kind == field_kind::next) return &f;
  return nullptr;
}

// ---- reading ----

void read_values(uint8_t* native, const std::vector<wire_field>& fields, const uint8_t* image) {
  for (const wire_field& f : fields) {
    if (f.kind == field_kind::value)
      std::memcpy(native + f.native, image + f.wire, std::min(f.native_width, f.wire_width));
    else if (f.kind == field_kind::embedded)
      read_values(native + f.native, f.sub->head, image + f.wire);
  }
}

void read_tails(wire_reader& in, uint8_t* native, const std::vector<wire_field>& fields, const uint8_t* image) {
  for (const wire_field& f : fields) {
    if (f.kind == field_kind::embedded) {
      read_tails(in, native + f.native, f.sub->head, image + f.wire);
      continue;
    }
    if (f.kind == field_kind::value || f.kind == field_kind::gap || f.kind == field_kind::next) continue;
    if (load_u32(image + f.wire) == 0) continue;
    switch (f.kind) {
      case field_kind::text:
        store_pointer(native, f, in.string());
        break;
      case field_kind::record:
        store_pointer(native, f, unpack_record(in, *f.sub));
        break;
      case field_kind::fixed_block:
        store_pointer(native, f, in.block(f.extra));
        break;
      case field_kind::item_data:
        store_pointer(native, f, read_item_data(in, static_cast<const uint32_t*>(load_pointer(native, f.extra))));
        break;
      default:  // sized_block
        store_pointer(native, f, in.block(load_u32(native + f.extra)));
        break;
    }
  }
}

}  // namespace

wire_field embedded_at(size_t native, const record_layout& sub) {
  return {field_kind::embedded, static_cast<uint16_t>(native), 0, 0, 0, &sub};
}

record_layout::record_layout(std::initializer_list<wire_field> head_fields, count_form count_kind, int count_at,
                             std::initializer_list<wire_field> entry_fields, size_t entries_at, size_t entry_size,
                             size_t size, bool at_least_one)
    : head(head_fields),
      entry(entry_fields),
      count(count_kind),
      count_field(count_at),
      entries_native(entries_at),
      entry_native(entry_size),
      native_size(size),
      min_one_entry(at_least_one) {
  uint32_t align = 1;
  const uint32_t head_end = place(head, &align);
  uint32_t entry_align = 1;
  const uint32_t entry_end = place(entry, &entry_align);
  entry_wire = align_up(entry_end, entry_align);
  align_wire = std::max(align, entry_align);
  head_wire = count == count_form::none ? align_up(head_end, align_wire) : align_up(head_end, entry_align);
  chained = next_field(*this) != nullptr;
}

void pack_record(wire_writer& out, const record_layout& layout, const void* record) {
  if (layout.coding != nullptr) return layout.coding->pack(out, record);
  const auto* native = static_cast<const uint8_t*>(record);
  const wire_field* next = next_field(layout);
  while (native != nullptr) {
    const uint64_t count = layout.count == count_form::none ? 0 : native_count(layout, native);
    if (layout.count == count_form::slot16) out.slot16(static_cast<uint16_t>(count));
    if (layout.count == count_form::slot32) out.slot32(static_cast<uint32_t>(count));
    std::vector<uint8_t> image(layout.image_size(count));
    fill_image(image.data(), layout.head, native);
    for (uint64_t i = 0; i < count; ++i)
      fill_image(image.data() + layout.head_wire + i * layout.entry_wire, layout.entry,
                 native + layout.entries_native + i * layout.entry_native);
    out.block(image.data(), image.size());
    write_tails(out, layout.head, native);
    for (uint64_t i = 0; i < count; ++i)
      write_tails(out, layout.entry, native + layout.entries_native + i * layout.entry_native);
    native = next != nullptr ? static_cast<const uint8_t*>(load_pointer(native, *next)) : nullptr;
  }
}

void pack_optional(wire_writer& out, const record_layout& layout, const void* record) {
  out.presence(record);
  if (record != nullptr) pack_record(out, layout, record);
}

void* unpack_record(wire_reader& in, const record_layout& layout) {
  if (layout.coding != nullptr) return layout.coding->unpack(in);
  const wire_field* next = next_field(layout);
  void* first = nullptr;
  uint8_t* previous = nullptr;
  for (;;) {
    uint64_t count = 0;
    if (layout.count == count_form::slot16) count = in.slot16();
    if (layout.count == count_form::slot32) count = in.slot32();
    // Sizes come from the count slot, in 64 bits, and the block is checked
    // against the body before anything is allocated.
    const uint8_t* image = in.block(layout.image_size(count));
    const uint64_t room = layout.count == count_form::none
                              ? layout.native_size
                              : layout.entries_native + std::max<uint64_t>(count, 1) * layout.entry_native;
    auto* native = static_cast<uint8_t*>(chain_alloc(room));
    read_values(native, layout.head, image);
    if (layout.count != count_form::none) {
      const wire_field& f = layout.head[layout.count_field];
      std::memcpy(native + f.native, &count, f.native_width);
    }
    for (uint64_t i = 0; i < count; ++i)
      read_values(native + layout.entries_native + i * layout.entry_native, layout.entry,
                  image + layout.head_wire + i * layout.entry_wire);
    read_tails(in, native, layout.head, image);
    for (uint64_t i = 0; i < count; ++i)
      read_tails(in, native + layout.entries_native + i * layout.entry_native, layout.entry,
                 image + layout.head_wire + i * layout.entry_wire);
    if (previous == nullptr)
      first = native;
    else
      store_pointer(previous, *next, native);
    if (next == nullptr || load_u32(image + next->wire) == 0) return first;
    previous = native;
  }
}

void* unpack_optional(wire_reader& in, const record_layout& layout) {
  return in.present() ? unpack_record(in, layout) : nullptr;
}

}  // namespace dbgrelay
