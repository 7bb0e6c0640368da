#include "diagnostics/faultreport/debuginfo/debug_modules.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/report_notices.h"
#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/stack/failure_position.h"

namespace faultreport {
namespace {

namespace de = debugengine;

// Newest last; searched from the end.
std::vector<DebugModule> debug_modules;
std::set<std::pair<std::string, std::string>> modules_tried;

std::string name_of(const de::prg_node* node) {
  return node->name == nullptr ? std::string() : std::string(de::name_bytes(node->name), node->name->length);
}

void free_unit(de::prg_node* root) {
  run_engine([&] { de::dbi_free_unit(root); });
}

// The place a unit's check bytes name.
bool check_place(const de::dbi_check_data& check, AddressDescriptor& where) {
  const std::string section(reinterpret_cast<const char*>(check.section), check.section_length);
  return split_program_section(section, where.cobol_symbol, where.section_type);
}

// The unit of the module whose outermost program is named like the object
// up to its last period.
DebugUnit* unit_of_object(DebugModule& module, const std::string& object_name) {
  size_t dot = object_name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  const std::string program = object_name.substr(0, dot);
  for (DebugUnit& unit : module.units) {
    const de::name_record* name = unit.root->name;
    if (name != nullptr && name->flag == 0 && name_of(unit.root) == program) return &unit;
  }
  return nullptr;
}

void load_objects(DebugModule& module, const std::vector<std::string>& objects, std::vector<std::string> ids) {
  for (const std::string& object : objects) {
    bool known = false;
    for (DebugUnit& unit : module.units) {
      if (unit.object_name != object) continue;
      known = true;
      unit.matches = rpt_dbi_check_unit(module, unit) == 1;
    }
    if (known) continue;
    for (de::prg_node* root : rpt_dbi_load(module.folder, object)) {
      DebugUnit unit{root, object, false, 0};
      auto id = std::find(ids.begin(), ids.end(), name_of(root));
      if (id != ids.end() && rpt_dbi_check_unit(module, unit) == 1) {
        ids.erase(id);
        unit.matches = true;
        unit.number = static_cast<uint16_t>(module.units.size() + 1);
        module.units.insert(module.units.begin(), unit);
      } else {
        free_unit(root);
      }
    }
  }
}

}  // namespace

bool split_program_section(const std::string& section, std::string& program_id, int32_t& section_type) {
  for (int32_t type = 0; type < kSectionCount; ++type) {
    const std::string suffix = section_suffix(type);
    if (section.size() <= suffix.size() || section.compare(section.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    program_id = section.substr(0, section.size() - suffix.size());
    section_type = type;
    return true;
  }
  return false;
}

DebugModule* rpt_dbi_find_module(const std::string& name, const std::string& folder) {
  for (auto at = debug_modules.rbegin(); at != debug_modules.rend(); ++at)
    if (at->name == name && strcasecmp(at->folder.c_str(), folder.c_str()) == 0) return &*at;
  return nullptr;
}

const DebugModule* rpt_dbi_module_of(const de::prg_node* root) {
  for (const DebugModule& module : debug_modules)
    for (const DebugUnit& unit : module.units)
      if (unit.root == root) return &module;
  return nullptr;
}

int rpt_dbi_check_unit(const DebugModule& module, const DebugUnit& unit) {
  const de::dbi_check_data check = run_engine([&] { return de::dbi_unit_check_data(unit.root); });
  if (check.length == 0) return 1;
  AttachHandle* handle = current_attachment();
  AddressDescriptor where;
  where.module_name = module.name;
  where.module_folder = module.folder;
  int32_t detail = 0;
  if (handle == nullptr || !check_place(check, where) ||
      resolve_address(handle->modules, where, check.offset, detail) != 0)
    return 0;
  std::vector<uint8_t> bytes(check.length);
  if (read_process_data(*handle, where.address, bytes.data(), bytes.size()) != 0) return 0;
  if (std::memcmp(bytes.data(), check.stored, bytes.size()) == 0) return 1;
  append_file_notice(kMsgDbiMismatch, run_engine([&] { return de::dbi_file_name(unit.object_name.c_str()); }));
  return 0;
}

void load_module_debug_info(const std::string& folder, const std::string& name) {
  if (!modules_tried.emplace(folder, name).second) return;
  AttachHandle* handle = current_attachment();
  if (handle == nullptr) return;
  std::vector<std::string> objects, ids;
  if (module_object_names(handle->modules, folder, name, objects) != 0 || objects.empty()) return;
  if (module_program_names(handle->modules, folder, name, ids) != 0 || ids.empty()) return;
  DebugModule* module = rpt_dbi_find_module(name, folder);
  if (module == nullptr) {
    DebugModule added;
    added.name = name;
    added.folder = folder;
    added.number = static_cast<uint16_t>(debug_modules.empty() ? 1 : debug_modules.back().number + 1);
    debug_modules.push_back(std::move(added));
    module = &debug_modules.back();
  }
  load_objects(*module, objects, ids);
  std::stable_sort(module->units.begin(), module->units.end(),
                   [](const DebugUnit& a, const DebugUnit& b) { return name_of(a.root) < name_of(b.root); });
  uint16_t number = 0;
  for (DebugUnit& unit : module->units) unit.number = ++number;
  if (module->units.empty()) debug_modules.erase(debug_modules.begin() + (module - debug_modules.data()));
}

int rpt_dbi_program_at(const std::string& module_name, const std::string& module_folder,
                       const std::string& object_name, uint32_t offset, ProgramPlace& place) {
  if (module_name.empty() || module_folder.empty() || object_name.empty()) return 0;
  DebugModule* module = rpt_dbi_find_module(module_name, module_folder);
  if (module == nullptr) return 0;
  DebugUnit* unit = unit_of_object(*module, object_name);
  if (unit == nullptr || !unit->matches) return 0;
  return run_engine([&] {
    de::counted_text* section = de::svc_cstr_to_text(object_name.c_str(), 2);
    if (section == nullptr) de::leave_call(-3);
    int16_t number = de::rec_find_section_number(unit->root, section);
    de::txt_free(section);
    if (number == 0) return 0;
    de::prg_node* program = nullptr;
    int16_t kind = 0;
    if (de::prg_find_in_ranges(unit->root, number, offset, &program, &kind) != 1) return 0;
    place = ProgramPlace{program, kind, number, unit};
    return 1;
  });
}

void release_debug_info() {
  debug_modules.clear();
  modules_tried.clear();
  release_engine_session();
}

}  // namespace faultreport
