// The command line as the option load reads it: the arguments that
// ACCEPT ... FROM ARGUMENT-VALUE returns, and @MGPRM and @GOPT set into the
// program's table; and the records of function 36 built from the
// environment for the option letters.

#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/command_line.h"
#include "platform/os/processes/environment.h"
#include "runtime/core/options/command_line_split.h"
#include "runtime/core/options/option_service.h"
#include "runtime/core/options/option_sources.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

constexpr size_t kMgprmUnits = 1536;
constexpr size_t kMgprmBytes = 3072;
constexpr size_t kGoptUnits = 128;
constexpr size_t kGoptTextBytes = 256;

// A table of strings in one block: the pointers (followed by two nulls),
// then the strings themselves.
char** string_table(const StoreOwner& owner, const std::vector<std::string>& strings, size_t header) {
  size_t bytes = header + (strings.size() + 2) * sizeof(char*);
  for (const auto& text : strings) bytes += text.size() + 1;
  auto* block = static_cast<char*>(owner.allocate(static_cast<uint32_t>(bytes)));
  auto** table = reinterpret_cast<char**>(block + header);
  char* text_at = reinterpret_cast<char*>(table + strings.size() + 2);
  for (size_t i = 0; i < strings.size(); ++i) {
    std::memcpy(text_at, strings[i].c_str(), strings[i].size() + 1);
    table[i] = text_at;
    text_at += strings[i].size() + 1;
  }
  return table;
}

std::string executable_file_name() {
  std::string_view line = platform::os::process_command_line();
  std::string_view program = line.substr(0, command_tail().data() - line.data());
  program = without_trailing_spaces(program);
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"') {
    program = program.substr(1, program.size() - 2);
  }
  size_t slash = program.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? program : program.substr(slash + 1));
}

// An environment value in UTF-8, cut to `units` UTF-16 units and `bytes`
// bytes.
std::optional<std::string> bounded_environment(std::string_view name, size_t units, size_t bytes) {
  auto value = platform::os::get_environment(name);
  if (!value) return std::nullopt;
  auto wide = platform::os::utf8_to_utf16(*value);
  if (!wide) return std::nullopt;
  auto cut = platform::os::utf16_to_utf8(std::u16string_view(*wide).substr(0, units));
  if (!cut) return std::nullopt;
  return std::string(utf8_prefix(*cut, bytes));
}

}  // namespace

void read_command_line_options(OptionLoad& load) {
  SplitCommandLine split = split_command_line(command_tail());
  if (!split.mgprm.empty()) {
    set_option(load.owner, load.store, OPTION_TABLE_SECTION, "@MGPRM", split.mgprm, InsertRule::kReplace);
  }
  if (!split.gopt.empty()) {
    set_option(load.owner, load.store, OPTION_TABLE_SECTION, "@GOPT", split.gopt, InsertRule::kReplace);
  }
  std::vector<std::string> entries{executable_file_name()};
  entries.insert(entries.end(), split.arguments.begin(), split.arguments.end());
  if (load.store->argument_vector != nullptr) load.owner.free(load.store->argument_vector);
  auto** table = string_table(load.owner, entries, sizeof(CommandArguments));
  auto* arguments = reinterpret_cast<CommandArguments*>(reinterpret_cast<char*>(table) - sizeof(CommandArguments));
  arguments->count = static_cast<uint32_t>(split.arguments.size());
  arguments->table = table;
  load.store->argument_vector = arguments;
}

const CommandArguments* command_arguments(PCB* pcb) {
  OPTION_STORE* store = process_store(pcb);
  return store ? static_cast<const CommandArguments*>(store->argument_vector) : nullptr;
}

void build_command_line_records(PCB* pcb, OPTION_STORE* store) {
  StoreOwner owner = process_store_owner(pcb);
  for (void** buffer : {&store->mgprm_record, &store->gopt_words}) {
    if (*buffer != nullptr) owner.free(*buffer);
    *buffer = nullptr;
  }
  std::vector<std::string> mgprm;
  if (pcb->run_flags & PCB_RUN_COMMAND_LINE) {
    std::string text = bounded_environment("@MGPRM", kMgprmUnits, kMgprmBytes).value_or("");
    if (text.starts_with('"')) text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    mgprm.push_back(text);
  }
  // The record: the text's address (null without command-line services),
  // then a zero word.
  auto** record = string_table(owner, mgprm, 0);
  store->mgprm_record = record;
  std::string gopt = bounded_environment("@GOPT", kGoptUnits, kGoptTextBytes - 1).value_or("");
  store->gopt_words = string_table(owner, option_words(gopt), 0);
}

}  // namespace runcore
