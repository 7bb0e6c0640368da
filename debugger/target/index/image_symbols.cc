#include "debugger/target/index/image_symbols.h"

#include <cstring>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/exports/hook_table.h"

namespace dbgtarget {

void free_object_names(object_name* names) {
  while (names != nullptr) {
    object_name* next = names->next;
    release(names->name);
    release(names);
    names = next;
  }
}

ImageSymbols::~ImageSymbols() {
  while (programs_ != nullptr) {
    ProgramSymbols* next = programs_->next;
    release(programs_->program_id);
    release(programs_);
    programs_ = next;
  }
  free_object_names(objects_);
}

void ImageSymbols::section(int32_t type, uint64_t address, uint64_t size) {
  sections_.start[type] = load_base_ + address;
  sections_.size[type] = size;
}

bool ImageSymbols::symbol(const char* name, uint64_t value, bool /*function*/) {
  SymbolName named = classify_symbol(name);
  if (named.kind == kSymIgnored) return true;
  if (named.kind == kSymObject) {
    auto* node = allocate_record<object_name>();
    char* copy = node == nullptr ? nullptr : copy_text(named.text, named.length);
    if (copy == nullptr) {
      release(node);
      return false;
    }
    node->name = copy;
    node->next = objects_;
    objects_ = node;
    ++object_count_;
    return true;
  }
  ProgramSymbols* record = programs_;
  while (record != nullptr &&
         (std::strlen(record->program_id) != named.length || std::memcmp(record->program_id, named.text, named.length) != 0))
    record = record->next;
  if (record == nullptr) {
    record = allocate_record<ProgramSymbols>();
    char* copy = record == nullptr ? nullptr : copy_text(named.text, named.length);
    if (copy == nullptr) {
      release(record);
      return false;
    }
    record->program_id = copy;
    record->next = programs_;
    programs_ = record;
  }
  record->present[named.kind] = 1;
  record->value[named.kind] = value;
  return true;
}

bool ImageSymbols::dynamic_export(const char* name, uint64_t value, bool indirect, bool data) {
  // The program's own exports matter only as copies of a library's data.
  if (!program_)
    note_hooked_export(state_, name, load_base_ + value, indirect);
  else if (data)
    note_program_copy(state_, name, load_base_ + value);
  return true;
}

object_name* ImageSymbols::take_objects(uint32_t& count) {
  count = object_count_;
  object_name* taken = objects_;
  objects_ = nullptr;
  object_count_ = 0;
  return taken;
}

}  // namespace dbgtarget
