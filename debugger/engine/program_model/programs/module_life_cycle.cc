/*
 * Brings the list of load modules and their units in line with each load, unload, target end and
 * session end. A pass first marks units through unit_state, then runs the change hooks, and only
 * then frees units or moves their points, because the hooks are handed the marked units. Load and
 * unload passes end by setting the marks back to none, so the next pass starts clean. An unload
 * keeps the units in memory with their points lifted, and a later load of the same module checks
 * them again instead of reading them anew.
 */
#include "debugger/engine/program_model/programs/module_life_cycle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kSwitchAttrE = 0x400;
constexpr uint16_t kSwitchNational = 0x800;

// These marks mean something only inside one pass. In an unload pass kStateDrop stands for a unit
// that was unloaded and stays; in a load pass and at session end it leads to the unit being freed.
enum unit_state : uint8_t { kStateNone = 0, kStateDrop = 1, kStateNew = 2, kStateKept = 3 };

prg_node* first_unit(const load_module* record) { return static_cast<prg_node*>(record->first_unit); }

template <typename F>
void each_unit(F&& f) {
  // The next pointers are read after f returns, so f may change a unit but must not free or unlink
  // it or its module.
  for (load_module* record = ses_modules().first; record != nullptr; record = record->next)
    for (prg_node* root = first_unit(record); root != nullptr; root = root->next) f(record, root);
}

char* cstr_or_leave(const counted_text* text) {
  char* string = svc_text_to_cstr(text, kCallPool);
  if (string == nullptr) leave_call(-3);
  return string;
}

// Takes the points of the unit's programs out of the target (1) or puts
// them back (0), and marks the programs and the root. An unloaded unit's
// points are only marked: its code is gone. A plant the target refuses is a
// memory shortage.
void set_lifted(prg_node* root, uint8_t value) {
  root->points_lifted = value;
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at)) {
    // A program that already has the wanted mark is skipped, so its points are not planted or
    // removed twice. The mark changes only after the target accepted the request.
    if (at->points_lifted != value && pnt_plant_program(value == 0 ? 1 : 0, at) == 0) leave_call(-3);
    at->points_lifted = value;
  }
}

std::string name_text(const prg_node* root) {
  return root->name == nullptr ? std::string() : std::string(name_bytes(root->name), root->name->length);
}

// The module's units by name, renumbered 1..n in that order.
void sort_units(load_module* record) {
  // Units without a name compare as empty strings and come first; units with equal names keep
  // their order. A single unit returns early and keeps its number.
  std::vector<prg_node*> units;
  for (prg_node* root = first_unit(record); root != nullptr; root = root->next) units.push_back(root);
  if (units.size() < 2) return;
  std::stable_sort(units.begin(), units.end(),
                   [](const prg_node* a, const prg_node* b) { return name_text(a) < name_text(b); });
  for (size_t i = 0; i < units.size(); ++i) {
    units[i]->unit.tu_ordinal = static_cast<uint16_t>(i + 1);
    units[i]->next = i + 1 < units.size() ? units[i + 1] : nullptr;
  }
  record->first_unit = units.front();
}

// Frees every unit in state drop, and every module left without units.
void free_dropped() {
  for (load_module* record = ses_modules().first; record != nullptr;) {
    // Taken before the module may be freed below.
    load_module* next = record->next;
    // link is the address of the pointer that leads to the current unit, so the first unit and
    // later ones are removed the same way. After a removal link stays put, because it already
    // leads to the successor.
    for (prg_node** link = reinterpret_cast<prg_node**>(&record->first_unit); *link != nullptr;) {
      if ((*link)->unit_state == kStateDrop) {
        *link = dbi_free_unit(*link);
        --record->unit_count;
      } else {
        link = &(*link)->next;
      }
    }
    if (record->first_unit == nullptr) lm_free_chain(lm_unlink(&ses_modules().first, record));
    record = next;
  }
}

void note_module(EVT* event, uint16_t type, uint16_t id, uint32_t room) {
  if (event == nullptr) return;
  event->type = static_cast<uint8_t>(type);
  // room is the length of the stop's list and each module adds at most one ID: a list of 3 gets 4
  // entries, the count and three IDs. The count in ids[0] is not set here, so the block has to
  // start out as zeros.
  if (event->module_ids == nullptr) event->module_ids = alloc_or_leave((room + 1) * sizeof(uint16_t), kCallerPool, 1, 0);
  auto* ids = static_cast<uint16_t*>(event->module_ids);
  ids[1 + ids[0]++] = id;
}

void note_dropped(EVT* event, const load_module* record) {
  if (event == nullptr) return;
  std::vector<uint16_t> ordinals;
  for (prg_node* root = first_unit(record); root != nullptr; root = root->next)
    if (root->unit_state == kStateDrop) ordinals.push_back(root->unit.tu_ordinal);
  if (ordinals.empty()) return;
  auto* block = static_cast<dropped_units*>(alloc_or_leave(
      static_cast<uint32_t>(offsetof(dropped_units, ordinals) + (ordinals.size() + 1) * sizeof(uint16_t)),
      kCallerPool, 1, 0));
  block->previous = static_cast<dropped_units*>(event->dropped_units);
  block->module_id = record->id;
  block->count = static_cast<uint16_t>(ordinals.size());
  std::copy(ordinals.begin(), ordinals.end(), block->ordinals);
  event->dropped_units = block;
}

// Decides whether a freshly read unit belongs to the module: its name must equal a program ID that
// no earlier unit has claimed, and the switches and both checks must allow it. With a single ID
// PAY, a second unit named PAY is refused.
bool unit_may_stay(prg_node* root, std::vector<bool>& taken, char** ids, uint16_t id_count) {
  uint16_t switches = ses_start().switches;
  int match = -1;
  for (uint16_t i = 0; i < id_count && match < 0; ++i) {
    if (taken[i] || root->name == nullptr) continue;
    size_t length = std::strlen(ids[i]);
    if (length == root->name->length && std::memcmp(ids[i], name_bytes(root->name), length) == 0) match = i;
  }
  if (match < 0) return false;
  if (root->attr_e && (switches & kSwitchAttrE) == 0) return false;
  if (root->national_form && (switches & kSwitchNational) == 0) return false;
  if (dbi_check_usable(root) == 0 || dbi_check_module(root) == 0) return false;
  // The ID is claimed last, so a unit refused by a switch or a check leaves it free for a unit
  // from a later object.
  taken[static_cast<size_t>(match)] = true;
  return true;
}

std::string directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? std::string() : std::string(path, static_cast<size_t>(slash - path));
}

uint32_t list_length(const stop_module* modules) {
  uint32_t n = 0;
  for (; modules != nullptr; modules = modules->next) ++n;
  return n;
}

// One module of a load event: 1 when it was accepted.
int load_one(const stop_module& event_module, EVT* event, uint32_t room) {
  // Finds or creates the module record, asks for its program IDs, then goes through its objects:
  // units already known are checked again, others are read and filtered by unit_may_stay.
  module_list& loaded = ses_modules();
  char* name = cstr_or_leave(event_module.load_name);
  uint16_t object_count = 0;
  char** object_names = nullptr;
  if (eng_object_names(name, &object_count, &object_names) != 1 || object_count == 0) return 0;
  // The library's names last only until its next call: keep copies.
  std::vector<std::string> objects(object_names, object_names + object_count);
  char* path = event_module.path_name != nullptr ? cstr_or_leave(event_module.path_name) : name;
  load_module* record = lm_find_by_name(event_module.load_name);
  const bool created = record == nullptr;
  if (created) {
    char* file_name = event_module.load_name_copy != nullptr ? cstr_or_leave(event_module.load_name_copy) : name;
    record = lm_create(kSessionPool, name, file_name, path, event_module.text_start, event_module.text_end, 1);
    lm_add(&loaded.first, record);
  } else {
    lm_set_loaded(record, 1);
  }
  uint16_t id_count = 0;
  char** ids = nullptr;
  // The target knows a module by its file name: the path only says where
  // the debug information may lie.
  int answer = eng_program_ids(name, &id_count, &ids);
  if (answer == 100) leave_call(-3);
  if (answer != 0 && answer != 1) svc_abort(11200);
  if (answer == 1) {  // no program IDs: the module is passed over
    // Only a record made by this call is withdrawn; one that was there before stays in the list
    // with its units.
    if (created) lm_free_chain(lm_unlink(&loaded.first, record));
    return 0;
  }
  {
    std::vector<bool> taken(id_count, false);
    const std::string directory = directory_of(path);
    for (const std::string& object : objects) {
      counted_text* object_text = svc_cstr_to_text(object.c_str(), kCallPool);
      if (object_text == nullptr) leave_call(-3);
      prg_node* hit = tu_find_by_object(first_unit(record), object_text);
      txt_free(object_text);
      if (hit != nullptr) {
        // One object can have several units, all with the same dbi_name. object_text is already
        // freed, so the search goes on with the name held by the unit just found.
        for (; hit != nullptr; hit = tu_find_by_object(hit->next, hit->dbi_name)) {
          bool valid = dbi_check_usable(hit) == 1 && dbi_check_module(hit) == 1;
          // A unit that fails is only marked here. It stays linked so that note_dropped and the
          // hooks can still see it.
          hit->unit_state = valid ? kStateKept : kStateDrop;
          if (valid) hit->unloaded = 0;
        }
        continue;
      }
      prg_node* chain = nullptr;
      dbi_load_object(&chain, directory.c_str(), object.c_str());
      while (chain != nullptr) {
        prg_node* root = chain;
        // The successor is saved and the unit cut loose first, because it is then either linked
        // into the module or freed.
        chain = root->next;
        root->next = nullptr;
        // A root's parent is its load module cast to a node, not a node of the tree, so code that
        // climbs the tree must stop at the root.
        root->parent = reinterpret_cast<prg_node*>(record);
        if (unit_may_stay(root, taken, ids, id_count)) {
          root->unit_state = kStateNew;
          lm_add_tu(record, root);
        } else {
          dbi_free_unit(root);
        }
      }
    }
    if (ids != nullptr) svc_free(ids);
  }
  // Sorting comes before note_dropped, so the ordinals reported in the event are the renumbered
  // ones, dropped units included.
  sort_units(record);
  if (created && record->first_unit == nullptr) {
    lm_free_chain(lm_unlink(&loaded.first, record));
    return 0;
  }
  note_module(event, kEventModulesLoaded, record->id, room);
  note_dropped(event, record);
  return 1;
}

int modules_loaded(const stop_module* modules, EVT* event) {
  int result = 0;
  const uint32_t room = list_length(modules);
  for (const stop_module* m = modules; m != nullptr; m = m->next) result |= load_one(*m, event, room);
  // The order is fixed: hooks receive the dropped units, so they run before free_dropped, and
  // free_dropped needs the marks that the last loop clears.
  dbi_notify_hooks(kLoadPassEnd);
  free_dropped();
  each_unit([](load_module*, prg_node* root) {
    // A unit kept after an earlier unload still has its points lifted; they go back in now that
    // its code is loaded again.
    if (root->unit_state == kStateKept && root->points_lifted) set_lifted(root, 0);
    root->unit_state = kStateNone;
  });
  return result;
}

int modules_unloaded(const stop_module* modules, EVT* event) {
  int result = 0;
  const uint32_t room = list_length(modules);
  for (const stop_module* m = modules; m != nullptr; m = m->next) {
    load_module* record = lm_find_by_name(m->load_name);
    if (record == nullptr) continue;
    lm_set_loaded(record, 0);
    result = 1;
    note_module(event, kEventModulesUnloaded, record->id, room);
    for (prg_node* root = first_unit(record); root != nullptr; root = root->next) {
      // Under kUnloadPassEnd this mark is reported as kUnitUnloaded. free_dropped is not called in
      // this pass, so the unit survives.
      root->unit_state = kStateDrop;
      root->unloaded = 1;
    }
  }
  dbi_notify_hooks(kUnloadPassEnd);
  each_unit([](load_module*, prg_node* root) {
    if (root->unit_state != kStateDrop) return;
    set_lifted(root, 1);
    root->unit_state = kStateNone;
  });
  return result;
}

void end_session() {
  // Marking each unit as dropped makes free_dropped release the units and then the modules they
  // leave empty. Points are not taken out of the target here.
  each_unit([](load_module* record, prg_node* root) {
    root->unit_state = kStateDrop;
    record->loaded = 0;
  });
  free_dropped();
  ses_modules().first = nullptr;
}

}  // namespace

int dbi_update_modules(int request, const stop_module* modules, EVT* event) {
  switch (request) {
    case kModulesLoaded: return modules_loaded(modules, event);
    case kModulesUnloaded: return modules_unloaded(modules, event);
    case kTargetEnded:
      // The flag is set on all units before the hooks run, so a hook never sees some units ended
      // and others not. Points are lifted only afterwards.
      each_unit([](load_module*, prg_node* root) { root->unloaded = 1; });
      dbi_notify_hooks(kTargetEndPassEnd);
      each_unit([](load_module* record, prg_node* root) {
        set_lifted(root, 1);
        record->loaded = 0;
      });
      return 0;
    case kEndDetached:
      each_unit([](load_module*, prg_node* root) { root->unloaded = 1; });
      // No per-unit code exists for this notification, so hooks get just one call with a null
      // unit, while the units still exist.
      dbi_notify_hooks(kSessionDetached);
      end_session();
      return 0;
    case kEndSession: end_session(); return 0;
    default: return 0;
  }
}

}  // namespace debugengine
