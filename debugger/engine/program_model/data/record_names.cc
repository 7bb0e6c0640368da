// Names of file records and the file control information of a file.
#include <cstring>
#include <vector>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/data/name_lookup.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kFileInfoHead = 12;

bool left_out(const uint8_t* r) { return (r[2] & 0x04) != 0; }
bool file_record_kind(uint8_t kind) { return kind == 11 || kind == 12; }

bool named(const uint8_t* r, const name_record* name) {
  return dd_name_length(r) == name->length && std::memcmp(dd_name(r), name_bytes(name), name->length) == 0;
}

name_record* name_of(const uint8_t* r) { return svc_make_name(dd_name_length(r), 0, dd_name(r), 3); }

// Gives back a name array cut short by a shortage (null entries end it) and
// the value array beside it; the caller's outputs stay null, so nothing it
// cannot reach is kept in the session's pool.
uint16_t shortage(name_record** names, uint32_t made, uint16_t* values = nullptr) {
  for (uint32_t i = 0; names != nullptr && i < made; ++i) nam_free(names[i]);
  if (names != nullptr) svc_free(names);
  if (values != nullptr) svc_free(values);
  return 100;
}

// An allocated array of the records' names: 0 (no array for none), 100.
uint16_t name_array(const std::vector<const uint8_t*>& records, uint32_t* count, name_record*** names) {
  *count = 0;
  *names = nullptr;
  if (records.empty()) return 0;
  auto* array = static_cast<name_record**>(svc_alloc(static_cast<uint32_t>(records.size() * sizeof(name_record*)), kSessionPool, 1, 0));
  if (array == nullptr) return 100;
  for (size_t i = 0; i < records.size(); ++i)
    if ((array[i] = name_of(records[i])) == nullptr) return shortage(array, static_cast<uint32_t>(i));
  *count = static_cast<uint32_t>(records.size());
  *names = array;
  return 0;
}

// The program and its enclosing programs below the unit's root, innermost
// first: callback(node, own) for each.
template <typename F>
void each_scope(prg_node* program, F&& callback) {
  for (prg_node* node = program; node != nullptr && node->level != 0; node = node->parent)
    callback(node, node == program);
}

// The file's record, found by its name from the program.
const uint8_t* file_record(prg_node* program, const name_record* file, prg_node** owner) {
  uint16_t bucket = 0;
  const uint8_t* found = nullptr;
  return rec_find_data_name(program, file, nullptr, &bucket, &found, owner) == 0 ? found : nullptr;
}

// The file control record at or after *ref, with *ref at it.
const uint8_t* file_info_at(prg_node* node, dbi_ref* ref) { return dd_list_record(node, *ref, ref, kFileInfoHead, 2); }

}  // namespace

uint16_t rec_record_names(prg_node* program, uint16_t selector, uint32_t* count, name_record*** names) {
  std::vector<const uint8_t*> records;
  if (selector == 1) {
    each_scope(program, [&](prg_node* node, bool own) {
      dbi_ref ref = 0;
      for (const uint8_t* r = dd_first(node, &ref); r != nullptr; r = dd_next(node, &ref))
        if (dd_level(r) == 1 && file_record_kind(dd_kind(r)) && !left_out(r) && (own || dd_visible_nested(r)))
          records.push_back(r);
    });
  }
  return name_array(records, count, names);
}

uint16_t rec_file_record_names(prg_node* program, const name_record* file, uint32_t* count, name_record*** names) {
  *count = 0;
  *names = nullptr;
  prg_node* owner = nullptr;
  const uint8_t* found = file_record(program, file, &owner);
  if (found == nullptr) return 1;
  const dbi_ref file_ref = dd_self(found);
  std::vector<const uint8_t*> records;
  dbi_ref ref = file_ref;
  if (dd_record(owner, ref) == nullptr) return name_array(records, count, names);
  for (const uint8_t* r = dd_next(owner, &ref); r != nullptr; r = dd_next(owner, &ref)) {
    const uint8_t kind = dd_kind(r);
    if (kind == 2 || kind == 3 || kind == 4 || kind == 7 || kind == 9) break;
    if (dd_level(r) == 77 && kind == 1) break;
    if (dd_level(r) != 1) continue;
    if (dd_parent(r) != file_ref) break;
    if (!left_out(r)) records.push_back(r);
  }
  return name_array(records, count, names);
}

uint16_t rec_name_chain_add(const uint8_t* record, name_link** chain) {
  auto* link = static_cast<name_link*>(svc_alloc(sizeof(name_link), kSessionPool, 1, 0));
  if (link == nullptr) return 100;
  link->name = name_of(record);
  if (link->name == nullptr) {
    svc_free(link);
    return 100;
  }
  link->next = *chain;
  *chain = link;
  return 0;
}

uint16_t rec_file_info(prg_node* program, const name_record* file, uint32_t* count, uint16_t** values,
                       name_record*** names) {
  *count = 0;
  *values = nullptr;
  *names = nullptr;
  const uint8_t* found = nullptr;
  each_scope(program, [&](prg_node* node, bool own) {
    if (found != nullptr || node->sec14_ref == 0) return;
    dbi_ref ref = node->sec14_ref;
    for (const uint8_t* info = file_info_at(node, &ref); info != nullptr; info = file_info_at(node, &ref)) {
      const uint8_t* r = dd_record(node, get_u32(info + 4));
      if (r != nullptr && named(r, file) && (own || dd_visible_nested(r))) {
        found = info;
        return;
      }
      if (ref + get_u16(info + 2) <= ref) return;
      ref += get_u16(info + 2);
    }
  });
  if (found == nullptr) return 1;
  // The entries, each inside the record.
  const uint32_t length = get_u16(found + 2);
  const uint16_t entries = get_u16(found + 8);
  std::vector<const uint8_t*> at;
  for (uint32_t offset = kFileInfoHead; at.size() < entries;) {
    if (length < offset || length - offset < 8) break;
    const uint32_t size = 8 + pad4(get_u16(found + offset + 6));
    if (length - offset < size) break;
    at.push_back(found + offset);
    offset += size;
  }
  if (at.empty()) return 0;
  const auto n = static_cast<uint32_t>(at.size());
  auto* value_array = static_cast<uint16_t*>(svc_alloc(n * sizeof(uint16_t), kSessionPool, 1, 0));
  auto* name_array = static_cast<name_record**>(svc_alloc(n * sizeof(name_record*), kSessionPool, 1, 0));
  if (value_array == nullptr || name_array == nullptr) return shortage(name_array, 0, value_array);
  for (uint32_t i = 0; i < n; ++i) {
    value_array[i] = get_u16(at[i]);
    name_array[i] = svc_make_name(get_u16(at[i] + 6), 0, at[i] + 8, 3);
    if (name_array[i] == nullptr) return shortage(name_array, i, value_array);
  }
  *count = n;
  *values = value_array;
  *names = name_array;
  return 0;
}

}  // namespace debugengine
