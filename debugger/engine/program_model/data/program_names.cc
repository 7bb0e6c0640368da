#include "debugger/engine/program_model/data/program_names.h"

#include <cstring>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/programs/entry_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kInfoHead = 58;     // up to the source code kind
constexpr uint32_t kUnitHeadLength = 72;
constexpr uint8_t kRepositoryBit = 0x20;  // byte 1

bool same(const name_record* a, const name_record* b) {
  return a->length == b->length && std::memcmp(name_bytes(a), name_bytes(b), a->length) == 0;
}

// The program record of the node, its whole stored length readable.
const uint8_t* info_record(prg_node* program, uint32_t* length) {
  const uint8_t* head = program->info_ref == 0 ? nullptr : dbi_area_span(program, program->info_ref, kInfoHead);
  if (head == nullptr || get_s32(head) < static_cast<int32_t>(kInfoHead)) return nullptr;
  *length = static_cast<uint32_t>(get_s32(head));
  return dbi_area_span(program, program->info_ref, *length);
}

// The record of the repository list at or after `at`.
const uint8_t* list_record(prg_node* node, dbi_ref at, dbi_ref* ref) { return dd_list_record(node, at, ref, 10, 8); }

// The record after `current` (at *ref), with *ref at it.
const uint8_t* after(prg_node* node, const uint8_t* current, dbi_ref* ref) {
  const dbi_ref next = *ref + get_u16(current + 8);
  return next > *ref ? list_record(node, next, ref) : nullptr;
}

}  // namespace

uint16_t rec_find_repository(prg_node* program, uint16_t direction, uint16_t pool, name_record** name) {
  for (const alias_pair* pair = prg_root(program)->aliases; pair != nullptr; pair = pair->next) {
    const name_record* from = direction == 0 ? pair->name_a : pair->name_b;
    const name_record* to = direction == 0 ? pair->name_b : pair->name_a;
    if (!same(from, *name)) continue;
    name_record* alias = nullptr;
    if (svc_copy_name(to, pool, &alias) != 0) return 100;
    nam_free(*name);
    *name = alias;
    return 0;
  }
  return 1;
}

uint16_t rec_repository(prg_node* program, dbi_ref* reference, const uint8_t** record) {
  if (program == nullptr) svc_abort(17070);
  if (reference == nullptr || record == nullptr || program->prg_kind < 1 || program->prg_kind > 4) return 1;
  dbi_ref ref = 0;
  const uint8_t* at = nullptr;
  if (*reference == 0) {
    prg_node* node = program;
    if (program->prg_kind == 4)
      while (node->first_child != nullptr && node->prg_kind != 0 && node->prg_kind != 9) node = node->first_child;
    at = node->sec10_ref == 0 ? nullptr : list_record(node, node->sec10_ref, &ref);
  } else {
    const uint8_t* current = list_record(program, *reference, &ref);
    at = current != nullptr && ref == *reference ? after(program, current, &ref) : nullptr;
  }
  for (; at != nullptr; at = after(program, at, &ref)) {
    if ((at[1] & kRepositoryBit) != 0) {
      *reference = ref;
      *record = at;
      return 0;
    }
  }
  *reference = 0;
  return 2;
}

uint16_t rec_name_list_append(name_node** list, name_record* name) {
  auto* node = static_cast<name_node*>(svc_alloc(sizeof(name_node), kSessionPool, 1, 0));
  if (node == nullptr) return 100;
  node->name = name;
  name_node** tail = list;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
  return 0;
}

void rec_name_list_free(name_node* list) {
  while (list != nullptr) {
    name_node* next = list->next;
    if (list->name != nullptr) nam_free(list->name);
    svc_free(list);
    list = next;
  }
}

uint16_t rec_parent_classes(prg_node* program, uint16_t* value, name_node** list) {
  if (program == nullptr) svc_abort(17070);
  if (value == nullptr || list == nullptr || (program->prg_kind != 3 && program->prg_kind != 4)) return 1;
  *list = nullptr;
  uint32_t length = 0;
  const uint8_t* info = info_record(program, &length);
  if (info == nullptr) return 1;
  *value = get_u16(info);
  const uint32_t count = get_u32(info + 16);
  uint64_t at = uint64_t{get_u32(info + 20)} + 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 4 > length) break;
    const uint16_t name_length = get_u16(info + at + 2);
    if (at + 4 + name_length > length) break;
    name_record* name = svc_make_name(name_length, 0, info + at + 4, 3);
    if (name == nullptr || rec_name_list_append(list, name) != 0) {
      if (name != nullptr) nam_free(name);
      rec_name_list_free(*list);
      *list = nullptr;
      return 100;
    }
    at += 4 + pad4(name_length);
  }
  return 0;
}

uint32_t rec_find_name_index(prg_node* program, const name_record* name) {
  int32_t index = 0;
  uint32_t cursor = 0;
  name_record* entry = nullptr;
  for (uint32_t n = 1; rec_next_entry_name(program, &index, &cursor, &entry, 0) == 0; ++n) {
    const bool equal = same(entry, name);
    nam_free(entry);
    if (equal) return n;
  }
  return 0;
}

void rec_compile_info(prg_node* program, uint8_t time[4], uint8_t kind[2]) {
  uint32_t length = 0;
  const uint8_t* info = info_record(program, &length);
  std::memset(time, 0, 4);
  std::memset(kind, 0, 2);
  if (info == nullptr) return;
  std::memcpy(time, info + 12, 4);
  std::memcpy(kind, info + 56, 2);
}

counted_text* rec_compile_options(prg_node* program) {
  prg_node* root = prg_root(program);
  const uint8_t* head = dbi_area_span(root, root->unit_header_ref, kUnitHeadLength);
  if (head == nullptr) return nullptr;
  const uint16_t length = get_u16(head + 44);
  const uint32_t at = kUnitHeadLength + pad4(get_u16(head + 70));
  const uint8_t* text = dbi_area_span(root, root->unit_header_ref, at + length);
  return text == nullptr ? nullptr : txt_make(3, length, text + at);
}

}  // namespace debugengine
