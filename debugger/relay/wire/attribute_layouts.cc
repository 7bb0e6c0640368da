#include "debugger/relay/wire/attribute_layouts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/wire/engine_layouts.h"

namespace dbgrelay {
namespace {

using debugengine::caller_name_list;
using debugengine::caller_name_list_size;

constexpr uint32_t kDatHead = 8;  // the size word and the data length word

[[noreturn]] void cannot_advance() { throw relay_failure{relay_code(kReadBlockAdvance)}; }

uint32_t word(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void pack_dat(wire_writer& out, const void* record) {
  const uint32_t size = word(static_cast<const uint8_t*>(record));
  out.slot32(size);
  out.block(record, size);
}

void* unpack_dat(wire_reader& in) { return const_cast<uint8_t*>(read_sized_image(in, kDatHead)); }

// The first DNM entry holds 5k + 6 texts one after another.
uint64_t name_parts_texts(const caller_name_list* list) { return 5u * list->flags + 6u; }

uint64_t run_length(const char* run, uint64_t texts) {
  const char* at = run;
  for (uint64_t i = 0; i < texts; ++i) at += std::strlen(at) + 1;
  return static_cast<uint64_t>(at - run);
}

void pack_dnm(wire_writer& out, const void* record) {
  const auto* list = static_cast<const caller_name_list*>(record);
  out.slot16(list->count);
  std::vector<uint8_t> image(4 + 4 * uint64_t{list->count});
  std::memcpy(image.data(), &list->count, 2);
  std::memcpy(image.data() + 2, &list->flags, 2);
  for (uint16_t i = 0; i < list->count; ++i)
    if (list->entries[i] != nullptr) image[4 + 4 * i] = 1;
  out.block(image.data(), image.size());
  for (uint16_t i = 0; i < list->count; ++i) {
    const char* entry = list->entries[i];
    if (entry == nullptr) continue;
    if (i > 0) {
      out.string(entry);
      continue;
    }
    const uint64_t length = run_length(entry, name_parts_texts(list));
    if (length > 0xFFFF) throw relay_failure{relay_code(kWriteSlot16Bytes)};
    out.slot16(static_cast<uint16_t>(length));
    out.block(entry, length);
  }
}

// The run must end with its last text's NUL and hold no more texts than
// the qualifier count gives: the reader of the run never passes the body.
char* read_name_parts(wire_reader& in, uint64_t texts) {
  const uint16_t length = in.slot16();
  char* run = reinterpret_cast<char*>(in.block(length));
  if (length == 0 || run[length - 1] != '\0' ||
      static_cast<uint64_t>(std::count(run, run + length, '\0')) != texts)
    cannot_advance();
  return run;
}

void* unpack_dnm(wire_reader& in) {
  const uint16_t count = in.slot16();
  const uint8_t* image = in.block(4 + 4 * uint64_t{count});
  auto* list = static_cast<caller_name_list*>(chain_alloc(caller_name_list_size(count)));
  list->count = count;
  std::memcpy(&list->flags, image + 2, 2);
  for (uint16_t i = 0; i < count; ++i) {
    if (word(image + 4 + 4 * i) == 0) continue;
    list->entries[i] = i == 0 ? read_name_parts(in, name_parts_texts(list)) : in.string();
  }
  return list;
}

const record_coding kDat{pack_dat, unpack_dat};
const record_coding kDnm{pack_dnm, unpack_dnm};

// ONM is the name list form: the same places as the engine's name lists.
static_assert(offsetof(caller_name_list, count) == offsetof(debugengine::RCN, count));
static_assert(offsetof(caller_name_list, entries) == offsetof(debugengine::RCN, entries));

}  // namespace

const record_layout& dat_layout() {
  static const record_layout layout{kDat};
  return layout;
}

const record_layout& dnm_layout() {
  static const record_layout layout{kDnm};
  return layout;
}

const record_layout& onm_layout() { return name_list_layout(); }

const uint8_t* read_sized_image(wire_reader& in, uint32_t least) {
  const uint32_t size = in.slot32();
  const uint8_t* image = in.block(size);
  if (size < least || size < sizeof(uint32_t) || word(image) != size) cannot_advance();
  return image;
}

void write_data_area(wire_writer& out, const void* data, const uint32_t* dat) {
  out.presence(data);
  write_item_data(out, data, dat);
}

const void* read_data_area(wire_reader& in, const uint32_t* dat) {
  return in.present() ? read_item_data(in, dat) : nullptr;
}

void write_item_data(wire_writer& out, const void* data, const uint32_t* dat) {
  if (data != nullptr && dat != nullptr) out.block(data, dat[1]);
}

// The DAT was read before: its data length is checked against the body
// before the data is taken.
const void* read_item_data(wire_reader& in, const uint32_t* dat) {
  return dat != nullptr ? in.block(dat[1]) : in.body() + in.position();
}

}  // namespace dbgrelay
