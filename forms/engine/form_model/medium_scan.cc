// The scans and searches over a medium: the scope (index entries and
// figures) they share, its cursor, and the group search's own cursor.
#include "forms/engine/form_model/medium_scan.h"

#include <cstring>

#include "forms/engine/form_model/access_table.h"

namespace formengine::form_model {
namespace {

void set_scope(PMACSTBL* t, PMedIndex* index, uint16_t count, PMedFigure* figures, uint16_t figure_count) {
  t->scope_index = index;
  t->scope_index_count = count;
  t->scope_figures = figures;
  t->scope_figure_count = figure_count;
}

void scope_group(PMACSTBL* t, PMedGroup* g) { set_scope(t, g->index, g->index_count, g->figures, g->figure_count); }

// A name as the medium compares it: its bytes up to the first zero byte,
// padded with spaces to 8; formdefs' media compare 6 of them.
struct Name {
  char bytes[8];
  size_t compared;
  Name(const PMACSTBL* t, const char* name) : compared(t->source == kSourceFormdefs ? 6 : 8) {
    std::memset(bytes, ' ', sizeof bytes);
    for (size_t i = 0; i < sizeof bytes && name[i] != '\0'; ++i) bytes[i] = name[i];
  }
  bool names(const char* other) const { return std::memcmp(bytes, other, compared) == 0; }
};

PMedIndex* find_entry(PMedIndex* entries, uint16_t count, const Name& name, uint8_t item_class) {
  for (uint16_t i = 0; entries != nullptr && i < count; ++i)
    if (entries[i].item_class == item_class && name.names(entries[i].name)) return &entries[i];
  return nullptr;
}

// Program data names compared with their terminators: one byte, or two in
// a UCS-2 medium.
bool same_program_name(const char* a, const char* b, bool ucs2) {
  if (!ucs2) return std::strcmp(a, b) == 0;
  for (size_t i = 0;; i += 2) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    if (a[i] == '\0' && a[i + 1] == '\0') return true;
  }
}

const PMedProgramName* program_entry(const PMACSTBL* t, const char* item_name) {
  if (t->program_names == nullptr || item_name == nullptr) return nullptr;
  char name[6];
  std::memset(name, ' ', sizeof name);
  for (size_t i = 0; i < sizeof name && item_name[i] != '\0'; ++i) name[i] = item_name[i];
  for (uint16_t i = 0; i < t->program_name_count; ++i)
    if (std::memcmp(t->program_names[i].item_name, name, 6) == 0) return &t->program_names[i];
  return nullptr;
}

}  // namespace

void reset_scan(PMACSTBL* t) {
  t->scan_kind = 0;
  t->scan_cursor = 0;
  t->group_kind = 0;
  t->group_cursor = 0;
  t->scan_flags = 0;
  t->current_group = nullptr;
  set_scope(t, nullptr, 0, nullptr, 0);
}

void* get_field(PMACSTBL* t, uint16_t mode) {
  t->scan_flags &= static_cast<uint16_t>(~kScanFigures);
  if ((mode & kScanRestart) != 0 && (t->scan_flags & kScanWhole) == 0) {
    t->scan_flags |= kScanWhole;
    set_scope(t, t->index, t->index_count, nullptr, 0);
    t->scan_kind = 0;
  }
  const uint16_t kind = mode & 0x7FFF;
  if (kind >= 1 && kind <= 3 && kind != t->scan_kind) {
    t->scan_kind = static_cast<uint8_t>(kind);
    t->scan_cursor = 0;
  }
  if (kind == 1 || kind == 2) {
    const uint8_t wanted = kind == 1 ? kIndexItem : kIndexDrawing;
    for (uint16_t i = t->scan_cursor; t->scope_index != nullptr && i < t->scope_index_count; ++i) {
      if (t->scope_index[i].item_class != wanted) continue;
      t->scan_cursor = static_cast<uint16_t>(i + 1);
      return indexed_item(t, t->scope_index[i]);
    }
  } else if (kind == 3 && t->scope_figures != nullptr && t->scan_cursor < t->scope_figure_count) {
    return &t->scope_figures[t->scan_cursor++];
  }
  t->scan_flags &= static_cast<uint16_t>(~kScanWhole);
  t->scan_cursor = 0;
  return nullptr;
}

PMedGroup* get_group(PMACSTBL* t, uint16_t kind) {
  t->scan_flags &= static_cast<uint16_t>(~(kScanWhole | kScanFigures));
  if (kind != t->group_kind) {
    t->group_kind = kind;
    t->group_cursor = 0;
    t->scan_cursor = 0;
    t->scan_kind = 0;
  }
  for (uint16_t i = t->group_cursor; i < t->group_count; ++i) {
    if (t->groups[i].kind != kind) continue;
    scope_group(t, &t->groups[i]);
    t->group_cursor = static_cast<uint16_t>(i + 1);
    return &t->groups[i];
  }
  return nullptr;
}

PMedIndex* program_to_field(PMACSTBL* t, const char* program_name) {
  if (program_name == nullptr) return nullptr;
  const bool ucs2 = t->code_kind == 16;
  for (uint16_t i = 0; i < t->index_count; ++i) {
    const PMedIndex& e = t->index[i];
    if (e.item_class != kIndexItem && e.item_class != kIndexDrawing) break;
    const PMedItem* item = indexed_item(t, e);
    if (item == nullptr || item->head.program_name == nullptr) continue;
    if (same_program_name(item->head.program_name, program_name, ucs2)) return &t->index[i];
  }
  return nullptr;
}

int32_t search_name(void** result, PMACSTBL* t, const char* name, int32_t type) {
  t->scan_flags &= static_cast<uint16_t>(~(kScanWhole | kScanFigures));
  if (name == nullptr || result == nullptr) return -1;
  const Name wanted(t, name);
  switch (type) {
    case 0:
      for (uint16_t i = 0; i < t->group_count; ++i) {
        if (!wanted.names(t->groups[i].name)) continue;
        scope_group(t, &t->groups[i]);
        t->current_group = &t->groups[i];
        t->scan_cursor = 0;
        t->scan_kind = 0;
        *result = &t->groups[i];
        return 0;
      }
      return -1;
    case 1:
      if (PMedIndex* e = find_entry(t->index, t->index_count, wanted, kIndexItem)) {
        *result = indexed_item(t, *e);
        set_scope(t, nullptr, 0, nullptr, 0);
        return 1;
      }
      return -1;
    case 2: {
      PMedIndex* e = nullptr;
      if (t->current_group != nullptr)
        e = find_entry(t->current_group->index, t->current_group->index_count, wanted, kIndexDrawing);
      if (e == nullptr) e = find_entry(t->index, t->index_count, wanted, kIndexDrawing);
      if (e == nullptr) return -1;
      *result = indexed_item(t, *e);
      set_scope(t, nullptr, 0, nullptr, 0);
      return 2;
    }
    default:
      return -1;
  }
}

PMedFigure* PMedNextFreeFigure(PMACSTBL* t) {
  t->scan_flags &= static_cast<uint16_t>(~kScanWhole);
  if ((t->scan_flags & kScanFigures) == 0) {
    t->scan_flags |= kScanFigures;
    t->scan_cursor = 0;
  }
  if (t->scan_cursor < t->figure_count) return &t->figures[t->scan_cursor++];
  t->scan_cursor = 0;
  return nullptr;
}

PMedGroup* PMedFirstGroup(PMACSTBL* t) {
  t->scan_flags &= static_cast<uint16_t>(~(kScanWhole | kScanFigures));
  t->scan_cursor = 0;
  t->scan_kind = 0;
  if (t->group_count == 0) {
    set_scope(t, nullptr, 0, nullptr, 0);
    return nullptr;
  }
  scope_group(t, &t->groups[0]);
  return &t->groups[0];
}

int32_t PMedGroupAt(PMedGroup** group, PMACSTBL* t, const PMedConst* c, uint16_t number, PMedIndex** index,
                    uint16_t* count) {
  if (number >= t->group_count) return -1;
  PMedGroup* g = &t->groups[number];
  if ((c->form_kind & 0x80) != 0 && g->partition == nullptr) return -1;
  *group = g;
  *index = g->index;
  *count = g->index_count;
  return 0;
}

PMedItem* PMedNextItem(PMACSTBL* t, PMedIndex* index, uint16_t count, uint16_t start) {
  for (uint16_t i = start; index != nullptr && i < count; ++i)
    if (index[i].item_class == kIndexItem || index[i].item_class == kIndexDrawing) return indexed_item(t, index[i]);
  return nullptr;
}

const char* PMedFindPrgName(PMACSTBL* t, const char* item_name) {
  const PMedProgramName* e = program_entry(t, item_name);
  return e != nullptr ? e->program_name : nullptr;
}

const char* PMedFindPrgNameCode(PMACSTBL* t, const char* item_name, uint8_t* code) {
  const PMedProgramName* e = program_entry(t, item_name);
  if (e == nullptr) return nullptr;
  if (code != nullptr) *code = e->code;
  return e->program_name;
}

uint8_t PMedPrgNameCode(PMACSTBL* t, const char* item_name, const char* alternative) {
  const char* name = item_name != nullptr && item_name[0] != '\0' ? item_name : alternative;
  if (t->program_names == nullptr || name == nullptr || name[0] == '\0') return 1;
  const PMedProgramName* e = program_entry(t, name);
  return e != nullptr ? e->code : 0;
}

}  // namespace formengine::form_model
