/*
 * Serves lookups, replacements and registrations from one name-to-function table, made by the
 * first call that needs it. A registration object does no more than call replace_command from its
 * constructor. A second registration of a name therefore takes the place of the first.
 */
#include "files/tools/window/program/command_registry.h"

#include <map>
#include <string>

#include "files/tools/filetools.h"

namespace filetoolwin {
namespace {

// Made on first use: registrations run while the program's objects are
// initialised, in an order no file controls.
std::map<std::string, UtilityCommand, std::less<>>& commands() {
  static std::map<std::string, UtilityCommand, std::less<>> table{
      {"FU1CONV", FU1CONV}, {"FU1LOAD", FU1LOAD}, {"FU1ULOAD", FU1ULOAD}, {"FU1SORT", FU1SORT},
      {"FU1REORG", FU1REORG}, {"FU1RCOV", FU1RCOV}, {"FU1ATTR", FU1ATTR}};
  return table;
}

}  // namespace

UtilityCommand find_command(std::string_view name) {
  auto found = commands().find(name);
  return found == commands().end() ? nullptr : found->second;
}

UtilityCommand replace_command(std::string_view name, UtilityCommand command) {
  auto& table = commands();
  auto found = table.find(name);
  if (found == table.end()) {
    // The map's transparent comparison lets find take the string_view as it is; a std::string key
    // is built only for a new name.
    table.emplace(std::string(name), command);
    return nullptr;
  }
  UtilityCommand previous = found->second;
  found->second = command;
  return previous;
}

CommandRegistration::CommandRegistration(std::string_view name, UtilityCommand command) {
  replace_command(name, command);
}

}  // namespace filetoolwin
