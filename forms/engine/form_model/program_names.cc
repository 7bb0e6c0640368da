// The program-name table: for each item the program data name it is filled
// from, taken from the definition's name list; names in the session's
// one-byte code are turned into UCS-2 in a UCS-2 session.
#include <cstring>
#include <vector>

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/platform/text_services.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kShortEntry = 24;
constexpr uint32_t kNameRoom = sizeof(PMedProgramName::program_name) - 2;

struct NameEntry {
  uint32_t at;        // the entry's offset
  uint32_t size;      // bytes of the entry
  uint32_t name_at;   // the program data name's offset
  uint32_t name_length;
  uint8_t code;
};

// The list's entries in order; false when one lies outside the definition
// or its name is longer than a table entry holds.
bool list_entries(const DefinitionView& d, std::vector<NameEntry>* out) {
  auto list = d.section(204);
  if (!list) return true;
  if (!d.has(*list, 12)) return false;
  uint32_t at = *list + d.u16(*list + 8);
  uint32_t end = at + d.u16(*list + 10);
  if (!d.has(at, end - at)) return false;
  bool long_form = d.h8(158) >= 192;
  while (at < end) {
    if (end - at >= 2 && d.u16(at) == 0xFFFF) break;
    NameEntry e{at, kShortEntry, at + 8, 16, 0};
    if (long_form) {
      if (end - at < 10) return false;
      e = {at, 10u + d.u8(at + 9), at + 10, d.u8(at + 9), d.u8(at + 8)};
    }
    if (e.size > end - at || e.name_length > kNameRoom) return false;
    out->push_back(e);
    at += e.size;
  }
  return true;
}

}  // namespace

int32_t session_text_ucs2(const ConversionSession& s, const uint8_t* text, uint32_t length, uint8_t* target,
                          uint32_t capacity) {
  if (s.context == nullptr) return -1;
  // The conversion writes without a bound: it gets room for every byte as
  // a UCS-2 character and a terminator, and the result is checked after.
  std::vector<uint8_t> room(length * 2u + 8u);
  ZqCodConvRequest request{};
  request.source_code = printplatform::kCodeSystem;
  request.target_code = s.little_endian ? printplatform::kCodeUcs2Little : printplatform::kCodeUcs2Big;
  request.source = text;
  request.source_length = length;
  request.target = room.data();
  if (ExZqCodStrConv(s.context, &request) != 0 || request.produced > capacity || request.consumed != length)
    return -1;
  std::memcpy(target, room.data(), request.produced);
  return static_cast<int32_t>(request.produced);
}

int32_t build_program_names(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s, bool* memory) {
  *memory = false;
  std::vector<NameEntry> entries;
  if (!list_entries(d, &entries)) return -1;
  if (entries.empty()) return 0;
  void* slot = nullptr;
  uint32_t size = static_cast<uint32_t>((entries.size() + 2) * sizeof(PMedProgramName));
  printplatform::ZqSpgetList list[] = {{&slot, size}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  t->program_name_handle = allocate_block(list, &error, "medium_program_names");
  if (t->program_name_handle == nullptr) return *memory = true, -1;
  std::memset(slot, 0, size);
  t->program_names = static_cast<PMedProgramName*>(slot);
  t->program_name_count = static_cast<uint16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const NameEntry& e = entries[i];
    PMedProgramName& target = t->program_names[i];
    std::memcpy(target.item_name, d.at(e.at, 6), 6);
    target.code = e.code;
    const uint8_t* name = d.at(e.name_at, e.name_length);
    if (s.code_kind == 16 && e.code == 1) {
      uint8_t* out = reinterpret_cast<uint8_t*>(target.program_name);
      if (session_text_ucs2(s, name, e.name_length, out, kNameRoom) < 0) {
        std::memset(target.program_name, 0, sizeof target.program_name);
        uint16_t low_line = kUcs2LowLine;
        out[0] = static_cast<uint8_t>(s.little_endian ? low_line : low_line >> 8);
        out[1] = static_cast<uint8_t>(s.little_endian ? low_line >> 8 : low_line);
      }
    } else {
      std::memcpy(target.program_name, name, e.name_length);
    }
  }
  return 0;
}

}  // namespace formengine::form_model
