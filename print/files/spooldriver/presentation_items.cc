// The presentation items of a file travelling between the program's items
// and the control area: into the status area and areas 2 and 3 before a
// WRITE or READ, and back after it. Text items of EBCDIC-type programs are
// converted character by character; integers and the items of slots 104 and
// 108 always go unconverted. What comes back is never longer than the item.

#include <algorithm>
#include <cstring>

#include "print/files/printfiles.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

// A fixed-length text item and its place in the status area or area 3.
struct FixedItem {
  int slot;
  uint32_t length;
  int minimum_level;                    // the compiler format level from which it exists
  bool in_area3;
  size_t offset;                        // in its area
  bool comes_back_always;               // false: back only when the PSCA says so
};

constexpr FixedItem kFixedItems[] = {
    {12, 3, 0, false, offsetof(PSCA_STATUS_AREA, destination_type), false},
    {16, 8, 0, false, offsetof(PSCA_STATUS_AREA, logical_destination), true},
    {20, 8, 0, false, offsetof(PSCA_STATUS_AREA, item_24), true},
    {24, 8, 0, false, offsetof(PSCA_STATUS_AREA, item_32), true},
    {32, 4, 0, true, offsetof(PSCA_AREA3, item_20), true},
    {40, 1, 0, false, offsetof(PSCA_STATUS_AREA, item_11), true},
    {44, 1, 0, false, offsetof(PSCA_STATUS_AREA, item_12), true},
    {48, 1, 0, false, offsetof(PSCA_STATUS_AREA, item_5), true},
    {52, 2, 0, true, offsetof(PSCA_AREA3, message_kind), true},
    {60, 1, 0, false, offsetof(PSCA_STATUS_AREA, item_6), true},
    {92, 8, 34, false, offsetof(PSCA_STATUS_AREA, item_60), true},
    {100, 4, 34, false, offsetof(PSCA_STATUS_AREA, wait_time), true},
};

// A variable-length item kept in a work-area buffer, and the pointer and
// length fields that carry it.
struct VariableItem {
  int slot;
  int minimum_level;
  SpoolItem SpoolFileArea::*buffer;
  bool text;
};
constexpr VariableItem kVariableItems[] = {
    {36, 0, &SpoolFileArea::item_36, true},
    {96, 34, &SpoolFileArea::item_96, true},
    {104, 36, &SpoolFileArea::item_104, false},
    {108, 36, &SpoolFileArea::item_108, false},
};

struct Carrier {
  void** pointer;
  uint32_t length;                      // as read back
  void (*set_length)(SpoolFileArea*, uint32_t);
};

Carrier carrier(SpoolFileArea* work, int slot) {
  PSCA_STATUS_AREA& s = work->status;
  PSCA_AREA3& a = work->area3;
  switch (slot) {
    case 36: return {&a.item_32, a.item_32_length, [](SpoolFileArea* w, uint32_t n) {
                       w->area3.item_32_length = static_cast<uint16_t>(n);
                     }};
    case 96: return {&s.item_68, s.item_68_length, [](SpoolFileArea* w, uint32_t n) { w->status.item_68_length = n; }};
    case 104: return {&s.item_88, s.item_88_length, [](SpoolFileArea* w, uint32_t n) { w->status.item_88_length = n; }};
    default: return {&s.item_80, s.item_80_length, [](SpoolFileArea* w, uint32_t n) { w->status.item_80_length = n; }};
  }
}

PresentationFileExtension* items_of(FileControlBlock* file) {
  return reinterpret_cast<PresentationFileExtension*>(reinterpret_cast<char*>(file) +
                                                      static_cast<int16_t>(file->description->organization_part));
}

char* item(FileControlBlock* file, int slot) { return static_cast<char*>(items_of(file)->items[PRESENTATION_ITEM(slot)]); }

char* place_of(SpoolFileArea* work, const FixedItem& fixed) {
  char* base = fixed.in_area3 ? reinterpret_cast<char*>(&work->area3) : reinterpret_cast<char*>(&work->status);
  return base + fixed.offset;
}

uint32_t area2_length(FileControlBlock* file) {
  return std::min<uint32_t>(description_extension(file)->area2_length, sizeof(PSCA_AREA2));
}

// Copies back at most the item's length from what the destination points
// at; the rest of the item is blank.
void copy_back(const PROGRAM_CONTROL_AREA* area, char* target, uint32_t size, const void* source, uint32_t length,
               bool text) {
  if (source == nullptr) return;
  uint32_t n = std::min(size, length);
  if (text) {
    copy_text(area, target, static_cast<const char*>(source), n, true);
    std::memset(target + n, program_blank(area), size - n);
  } else {
    std::memmove(target, source, n);
    std::memset(target + n, 0, size - n);
  }
}

}  // namespace

bool format_name_blank(const PROGRAM_CONTROL_AREA* area, const char* name) {
  return name == nullptr || name[0] == program_blank(area);
}

void put_format_name(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, const char* name) {
  if (name == nullptr) return;
  uint32_t length = area->format_level < 68 ? 8 : work->extension.format_name_length;
  if (length <= 8) return copy_text(area, work->area3.format_name, name, length, false);
  SpoolItem& buffer = work->long_format_name;
  if (buffer.data == nullptr || buffer.length < length) return;
  copy_text(area, buffer.data, name, length, false);
  uint32_t kept = length;
  while (kept > 0 && buffer.data[kept - 1] == ' ') --kept;
  buffer.data[kept] = '\0';
  work->area3.long_format_name = buffer.data;
  work->area3.long_format_name_length = kept;
}

void put_items(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  uint8_t level = area->format_level;
  PSCA_STATUS_AREA& s = work->status;
  const char* format_name = item(file, 4);
  if (format_name_blank(area, format_name)) {
    s.record_kind = '2';
    s.data_length = static_cast<uint16_t>(file->record_length);
  } else {
    s.record_kind = ' ';
  }
  put_format_name(area, work, format_name);

  if (const char* item_8 = item(file, 8)) {
    if (work->psca.presentation_flags & PSCA_ITEM_2_BINARY) {
      std::memcpy(&work->area3.item_2_binary, item_8, sizeof(int32_t));
    } else {
      copy_text(area, work->area3.item_2, item_8, 8, false);
    }
  }
  for (const FixedItem& fixed : kFixedItems) {
    const char* source = item(file, fixed.slot);
    if (source != nullptr && level >= fixed.minimum_level) copy_text(area, place_of(work, fixed), source, fixed.length, false);
  }
  if (const char* source = item(file, 28)) copy_text(area, work->area2.data, source, area2_length(file), false);

  const char* item_68 = item(file, 68);
  if (item_68 == nullptr) {
    s.item_48_form = '0';
  } else if (work->item_68.length != 4) {
    copy_text(area, work->item_68.data, item_68, work->item_68.length, false);
    s.item_48.pointer = work->item_68.data;
    s.item_48_length = work->item_68.length;
    s.item_48_form = '2';
  } else {
    copy_text(area, s.item_48.text, item_68, 4, false);
    s.item_48_form = '1';
  }
  const char* item_64 = item(file, 64);
  s.item_52_present = item_64 != nullptr ? '1' : '0';
  if (item_64 != nullptr) copy_text(area, &s.item_52, item_64, 1, false);

  for (const VariableItem& variable : kVariableItems) {
    const SpoolItem& buffer = work->*variable.buffer;
    const char* source = item(file, variable.slot);
    Carrier c = carrier(work, variable.slot);
    if (source == nullptr || level < variable.minimum_level || buffer.data == nullptr) {
      *c.pointer = nullptr;
      c.set_length(work, 0);
      continue;
    }
    if (variable.text) {
      copy_text(area, buffer.data, source, buffer.length, false);
    } else {
      std::memcpy(buffer.data, source, buffer.length);
    }
    *c.pointer = buffer.data;
    c.set_length(work, buffer.length);
  }
}

void get_items(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  uint8_t level = area->format_level;
  PSCA_STATUS_AREA& s = work->status;
  if (char* format_name = item(file, 4)) {
    uint32_t length = level < 68 ? 8 : work->extension.format_name_length;
    if (level >= 68) std::memset(format_name, program_blank(area), length);
    if (length <= 8) {
      copy_text(area, format_name, work->area3.format_name, length, true);
    } else {
      copy_back(area, format_name, length, work->area3.long_format_name, work->area3.long_format_name_length, true);
    }
  }
  if (char* item_8 = item(file, 8)) {
    if (work->psca.presentation_flags & PSCA_ITEM_2_BINARY) {
      std::memcpy(item_8, &work->area3.item_2_binary, sizeof(int32_t));
    } else {
      copy_text(area, item_8, work->area3.item_2, 8, true);
    }
  }
  bool type_back = (work->psca.presentation_flags & PSCA_RETURN_DESTINATION_TYPE) != 0;
  for (const FixedItem& fixed : kFixedItems) {
    char* target = item(file, fixed.slot);
    if (target == nullptr || level < fixed.minimum_level || !(fixed.comes_back_always || type_back)) continue;
    copy_text(area, target, place_of(work, fixed), fixed.length, true);
  }
  if (char* target = item(file, 28)) copy_text(area, target, work->area2.data, area2_length(file), true);

  if (char* item_68 = item(file, 68)) {
    if (work->item_68.length == 4) {
      copy_text(area, item_68, s.item_48.text, 4, true);
    } else {
      copy_back(area, item_68, work->item_68.length, s.item_48.pointer, s.item_48_length, true);
    }
  }
  if (char* item_64 = item(file, 64)) copy_text(area, item_64, &s.item_52, 1, true);

  for (const VariableItem& variable : kVariableItems) {
    const SpoolItem& buffer = work->*variable.buffer;
    char* target = item(file, variable.slot);
    if (target == nullptr || level < variable.minimum_level || buffer.data == nullptr) continue;
    Carrier c = carrier(work, variable.slot);
    copy_back(area, target, buffer.length, *c.pointer, c.length, variable.text);
  }
}

}  // namespace spooldriver
