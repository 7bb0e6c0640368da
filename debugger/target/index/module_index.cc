// Module entries are keyed by load base: two modules of one file name
// loaded at once keep two entries, each with its own image's index.
#include "debugger/target/index/module_index.h"

#include <cstring>
#include <initializer_list>

#include "debugger/target/common/names.h"
#include "debugger/target/common/target_memory.h"
#include "debugger/target/exports/hook_table.h"
#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/image_symbols.h"
#include "debugger/target/index/section_bounds.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

lmentry* module_at(const tgtstate* state, uint64_t load_base) {
  for (lmentry* module = state->modules; module != nullptr; module = module->next)
    if (module->load_base == load_base) return module;
  return nullptr;
}

void free_areas(pgmarea* area) {
  while (area != nullptr) {
    pgmarea* next = area->next;
    release(area->program_id);
    release(area);
    area = next;
  }
}

// Inserts after every area whose start is not above the new one, so that
// equal starts keep the order in which they were added.
bool add_area(section_group& group, const char* program_id, uint64_t start, uint64_t size) {
  auto* area = allocate_record<pgmarea>();
  char* copy = area == nullptr ? nullptr : copy_text(program_id);
  if (copy == nullptr) {
    release(area);
    return false;
  }
  area->program_id = copy;
  area->kind = kAreaProgram;
  area->start = area->start_again = start;
  area->size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
  pgmarea** link = &group.areas;
  while (*link != nullptr && (*link)->start <= start) link = &(*link)->next;
  area->next = *link;
  *link = area;
  return true;
}

// The program areas of the records, for each in list order and for its
// kinds in the order data, literals, code, uninitialised.
bool add_program_areas(lmentry* module, const ProgramSymbols* programs) {
  for (const ProgramSymbols* record = programs; record != nullptr; record = record->next) {
    for (int32_t start_kind : {kSymDataStart, kSymLitStart, kSymCodeStart, kSymBssStart}) {
      int32_t size_kind = start_kind + 4;
      if (!record->present[start_kind] || !record->present[size_kind]) continue;
      section_group& group = module->groups[section_of_kind(start_kind)];
      if (!add_area(group, record->program_id, module->load_base + record->value[start_kind], record->value[size_kind]))
        return false;
    }
  }
  uint32_t count = 0;
  for (const pgmarea* area = module->groups[kSectText].areas; area != nullptr; area = area->next) ++count;
  module->program_count = count;
  return true;
}

void drop_module(tgtstate* state, lmentry* module) {
  tgt_unlink_module(state, module);
  tgt_free_module(module);
}

}  // namespace

lmentry* tgt_new_module(tgtstate* state, uint64_t load_base) {
  auto* module = allocate_record<lmentry>();
  if (module == nullptr) return nullptr;
  module->load_base = load_base;
  module->next = state->modules;
  state->modules = module;
  return module;
}

lmentry* tgt_find_module(const tgtstate* state, const char* file_name) {
  for (lmentry* module = state->modules; module != nullptr; module = module->next)
    if (module->file_name != nullptr && same_file_name(module->file_name, file_name)) return module;
  return nullptr;
}

int32_t tgt_index_image(tgtstate* state, const char* file_name, Elf* image, uint64_t load_base) {
  if (state == nullptr) return kTgtBadArgument;
  if (file_name == nullptr || *file_name == '\0') return kIndexNoName;
  if (image == nullptr) return kIndexUnreadable;
  bool hooked = is_hooked_module(file_name);
  ImageLayout layout;
  const bool laid_out = image_layout(image, layout);
  // The program's exports are read for the copies it holds of hooked data.
  const bool program = !hooked && laid_out && layout.program;
  ImageSymbols symbols(state, load_base, program);
  int32_t read = read_image(image, symbols, !hooked, hooked || program);
  if (read == kImageStopped) {
    clear_unowned_hooks(state);
    return kTgtNoMemory;
  }
  // An image of another kind is registered with an empty index.
  bool readable = read == 0;

  lmentry* module = module_at(state, load_base);
  bool listed = module != nullptr;
  if (module == nullptr) module = allocate_record<lmentry>();
  if (module == nullptr) {
    clear_unowned_hooks(state);
    return kTgtNoMemory;
  }
  module->load_base = load_base;
  if (module->file_name == nullptr) module->file_name = copy_text(file_name);
  bool filled = module->file_name != nullptr && (!readable || add_program_areas(module, symbols.programs()));
  if (!filled) {
    if (listed) tgt_unlink_module(state, module);
    tgt_free_module(module);
    clear_unowned_hooks(state);
    return kTgtNoMemory;
  }
  free_object_names(module->objects);
  module->objects = symbols.take_objects(module->object_count);
  module->image_address = load_base + (laid_out ? layout.first_load : 0);
  if (!listed) {
    module->next = state->modules;
    state->modules = module;
  }
  if (tgt_set_bounds(module, symbols.sections(), symbols.programs()) != 0) {
    drop_module(state, module);
    clear_unowned_hooks(state);
    return kIndexDropped;
  }
  if (hooked) own_unowned_hooks(state, module);
  return 0;
}

int32_t tgt_add_module(tgtstate* state, const char* file_name, int fd, uint64_t load_base) {
  if (fd < 0) return 0;
  if (state == nullptr) return kTgtBadArgument;
  if (file_name == nullptr || *file_name == '\0') {
    close_image_file(fd);
    return kIndexNoName;
  }
  Elf* image = open_image(fd);
  int32_t result = tgt_index_image(state, file_name, image, load_base);
  close_image(image);
  close_image_file(fd);
  return result;
}

int32_t tgt_module_freed(uint64_t load_base, tgtstate* state, char* file_name) {
  lmentry* module = module_at(state, load_base);
  if (module == nullptr) return kTgtUnknownModuleName;
  file_name[0] = '\0';
  if (module->file_name != nullptr) {
    std::strncpy(file_name, module->file_name, 519);
    file_name[519] = '\0';
  }
  eng_del_brkpt_loadinfo(state, module);
  clear_hooks_of(state, module);
  drop_module(state, module);
  return 0;
}

void tgt_unlink_module(tgtstate* state, lmentry* module) {
  for (lmentry** link = &state->modules; *link != nullptr; link = &(*link)->next) {
    if (*link == module) {
      *link = module->next;
      module->next = nullptr;
      return;
    }
  }
}

void tgt_drop_if_listed(tgtstate* state, lmentry* module) {
  for (lmentry* entry = state->modules; entry != nullptr; entry = entry->next) {
    if (entry == module) {
      drop_module(state, module);
      return;
    }
  }
}

void tgt_free_module(lmentry* module) {
  if (module == nullptr) return;
  free_object_names(module->objects);
  for (section_group& group : module->groups) free_areas(group.areas);
  release(module->file_name);
  release(module->directory);
  release(module);
}

void tgt_free_modules(tgtstate* state) {
  while (state->modules != nullptr) {
    lmentry* module = state->modules;
    state->modules = module->next;
    tgt_free_module(module);
  }
}

}  // namespace dbgtarget
