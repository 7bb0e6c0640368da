// The option load (function 40), the end of the service (function 28) and
// the naming of the runtime initialization file (function 74).

#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/environment.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/mapped_file.h"
#include "runtime/core/options/option_service.h"
#include "runtime/core/options/option_sources.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

constexpr size_t kExecutableDirectoryUnits = 1023;
constexpr size_t kExportTextBytes = 32766;
constexpr uint32_t kInitializationFileBytes = 3075;
constexpr uint32_t kVariableRefused = 85;

// The main module's folder, in UTF-16, kept while the sources are read so
// that their relative file names resolve beside the program.
char16_t* executable_directory(const StoreOwner& owner) {
  auto folder = platform::os::utf8_to_utf16(platform::os::module_folder(owner.pcb->main_module));
  std::u16string directory = folder.value_or(u"").substr(0, kExecutableDirectoryUnits);
  auto* buffer = static_cast<char16_t*>(owner.allocate((kExecutableDirectoryUnits + 1) * sizeof(char16_t)));
  std::memcpy(buffer, directory.data(), directory.size() * sizeof(char16_t));
  return buffer;
}

[[noreturn]] void variable_refused(PCB* pcb, std::string_view name) {
  std::string insert(name);
  pcb->vector.QTR1MESM(pcb, kVariableRefused, 1, 1, insert.c_str());
  abnormal_end(pcb, 0, kVariableRefused);
}

// One entry as the variable the environment receives: the text
// "name=value", split again at its first "=".
platform::os::EnvironmentVariable exported_variable(PCB* pcb, const OptionEntry& entry) {
  std::string text(entry.key());
  text += '=';
  text += entry.value();
  if (text.size() > kExportTextBytes) {
    size_t end = kExportTextBytes;
    // Cut before a character, never inside one.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
  }
  std::string_view whole(text);
  size_t equals = whole.find('=');
  std::string_view name = without_outer_spaces(whole.substr(0, equals));
  std::string_view value = equals == std::string_view::npos ? std::string_view() : without_outer_spaces(whole.substr(equals + 1));
  auto wide_name = platform::os::utf8_to_utf16(name);
  auto wide_value = platform::os::utf8_to_utf16(value);
  auto variable = wide_name && wide_value ? environment_variable(*wide_name, *wide_value) : std::nullopt;
  if (!variable) variable_refused(pcb, name);
  return std::move(*variable);
}

// Table 0 after table 2: the program's own options and the command line win
// over the global lines. All are set in one step: one variable at a time
// costs a pass over the whole environment each, quadratic in the options.
void export_options(PCB* pcb, const OPTION_STORE* store) {
  std::vector<platform::os::EnvironmentVariable> variables;
  for (int table : {OPTION_TABLE_GLOBAL, OPTION_TABLE_SECTION}) {
    for_each_option(store, table, [&](const OptionEntry& entry) { variables.push_back(exported_variable(pcb, entry)); });
  }
  size_t refused = platform::os::set_environment_all(variables);
  if (refused < variables.size()) variable_refused(pcb, variables[refused].name);
}

void free_initialization_file_name(PCB* pcb) {
  void* name = pcb->initialization_file;
  if (name != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &name, 0);
  pcb->initialization_file = nullptr;
}

// Later readers open the file by the name in the PCB; a name that cannot be
// opened is dropped so that they find no file instead of failing.
void forget_unreadable_initialization_file(PCB* pcb) {
  if (pcb->initialization_file == nullptr) return;
  if (platform::os::file_readable(platform::os::native_path(pcb->initialization_file))) return;
  free_initialization_file_name(pcb);
  forget_initialization_section(pcb);
}

}  // namespace

OPTION_STORE* process_store_made(PCB* pcb) {
  if (pcb->option_store == nullptr) pcb->option_store = create_option_store(process_store_owner(pcb));
  return process_store(pcb);
}

int32_t load_options(PCB* pcb) {
  {
    ScopedProcessLock lock(pcb, LOCK_OPTIONS);
    StoreOwner owner = process_store_owner(pcb);
    OptionLoad load{pcb, process_store_made(pcb), owner};
    ScopedStoreIndex index(load.store);
    load.store->executable_directory = executable_directory(owner);
    read_initialization_file(load);
    run_setup_window_when_due(load);
    read_program_entry_file(load);
    if (pcb->run_flags & PCB_RUN_COMMAND_LINE) read_command_line_options(load);
    export_options(pcb, load.store);
    owner.free(load.store->executable_directory);
    load.store->executable_directory = nullptr;
    pcb->services_used |= PCB_USED_OPTIONS;
  }
  forget_unreadable_initialization_file(pcb);
  return 0;
}

int32_t end_option_service(PCB* pcb) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  pcb->services_used &= static_cast<uint16_t>(~PCB_USED_OPTIONS);
  destroy_setup_window(pcb);
  StoreOwner owner = process_store_owner(pcb);
  OPTION_STORE* store = process_store(pcb);
  if (store != nullptr) release_command_line(owner, store);
  free_initialization_file_name(pcb);
  release_option_store(owner, store);
  pcb->option_store = nullptr;
  return 0;
}

int32_t name_initialization_file(PCB* pcb, std::string_view name) {
  ScopedProcessLock lock(pcb, LOCK_FIRST_ENTRY);
  if (pcb->initialization_file != nullptr) return -1;
  name = without_trailing_spaces(name);
  if (name.empty()) return -1;
  auto wide = platform::os::ansi_to_utf16(name);
  auto path = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  // A name that does not convert or does not fit is refused, never cut.
  if (!path || path->size() >= kInitializationFileBytes) return -1;
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, kInitializationFileBytes);
  std::memcpy(block, path->data(), path->size());
  pcb->initialization_file = static_cast<char*>(block);
  return 0;
}

}  // namespace runcore
