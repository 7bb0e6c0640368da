#include "debugger/engine/debug_info/modules/load_modules.h"

#include <cstring>

#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

char* copy_string(const char* string, uint16_t pool) {
  size_t length = std::strlen(string);
  if (length >= kLargestRequest) return nullptr;
  auto* copy = static_cast<char*>(svc_alloc(static_cast<uint32_t>(length + 1), pool, 0, 0));
  if (copy != nullptr) std::memcpy(copy, string, length + 1);
  return copy;
}

void free_names(load_module* record) {
  if (record->name != nullptr) txt_free(record->name);
  if (record->file_name != nullptr) svc_free(record->file_name);
  if (record->path_name != nullptr) svc_free(record->path_name);
}

}  // namespace

load_module* lm_create(uint16_t pool, const char* name, const char* file_name, const char* path_name,
                       uint64_t start_address, uint64_t end_address, int loaded) {
  auto* record = static_cast<load_module*>(alloc_or_leave(sizeof(load_module), pool, 1, 0));
  bool made = (name == nullptr || (record->name = svc_cstr_to_text(name, pool)) != nullptr) &&
              (file_name == nullptr || (record->file_name = copy_string(file_name, pool)) != nullptr) &&
              (path_name == nullptr || (record->path_name = copy_string(path_name, pool)) != nullptr);
  if (!made) {
    free_names(record);
    svc_free(record);
    leave_call(-3);
  }
  record->start_address = start_address;
  record->end_address = end_address;
  record->loaded = loaded != 0 ? 1 : 0;
  return record;
}

void lm_free_chain(load_module* first) {
  for (load_module* record = first; record != nullptr;) {
    load_module* next = record->next;
    free_names(record);
    svc_free(record);
    record = next;
  }
}

void lm_add(load_module** head, load_module* record) {
  module_list& loaded = ses_modules();
  loaded.last_id = loaded.last_id == UINT16_MAX ? 1 : loaded.last_id + 1;
  record->id = loaded.last_id;
  record->next = *head;
  *head = record;
}

load_module* lm_unlink(load_module** head, load_module* record) {
  for (load_module** link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      record->next = nullptr;
      return record;
    }
  }
  return record;
}

void lm_add_tu(load_module* record, prg_node* root) {
  root->unit.tu_ordinal = ++record->unit_count;
  root->next = static_cast<prg_node*>(record->first_unit);
  record->first_unit = root;
}

int lm_visit(load_module* head, int (*visitor)(uint16_t id, void* user), void* user, uint32_t* count) {
  *count = 0;
  for (load_module* record = head; record != nullptr; record = record->next) {
    if (record->loaded != 1) continue;
    ++*count;
    if (visitor == nullptr) continue;
    int answer = visitor(record->id, user);
    if (answer == 0) return 0;
    if (answer != 1) return 100;
  }
  return 1;
}

load_module* lm_first(load_module** head) { return *head; }
load_module* lm_next(const load_module* record) { return record->next; }
void* lm_first_tu(const load_module* record) { return record->first_unit; }
const counted_text* lm_name(const load_module* record) { return record->name; }
const char* lm_file_name(const load_module* record) { return record->file_name; }
const char* lm_path_name(const load_module* record) { return record->path_name; }
uint64_t lm_start_address(const load_module* record) { return record->start_address; }
uint64_t lm_end_address(const load_module* record) { return record->end_address; }
uint16_t lm_id(const load_module* record) { return record->id; }
void lm_set_loaded(load_module* record, int value) { record->loaded = value != 0 ? 1 : 0; }

}  // namespace debugengine
