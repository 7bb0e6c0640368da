/*
 * Turns a program's LD name into the 8-byte name the server knows. prepared_ld_name converts, cuts
 * and pads the caller's bytes; its result is the key translated_ld_name expects. Translations are
 * kept in a linked list on the connection, so the definition file is read only for names not yet
 * found there.
 */
#include "ipc/client/ld_names.h"

#include <cstdlib>
#include <cstring>

#include "ipc/client/definition_file.h"
#include "ipc/client/names.h"
#include "ipc/client/trace_file.h"

namespace ipcclient {
namespace {

constexpr size_t kLdBytes = 8;
constexpr int kLongestLdValue = 99;

std::string blank_filled(std::string name) {
  name.resize(kLdBytes, ' ');
  return name;
}

}  // namespace

// Reads 8 bytes from ld_name whether or not a zero ends it sooner. "AB CDEFG" becomes "AB" and six
// blanks; a name that starts with a blank is refused.
std::optional<std::string> prepared_ld_name(ThreadContext* context, const char* ld_name, COBCI_RESULT& failure) {
  if (ld_name == nullptr) {
    failure = {COBCI_CLASS_ARGUMENT, COBCI_NO_LD_NAME};
    return std::nullopt;
  }
  auto field = convert_name(context->code_type, ld_name, kLdBytes, failure);
  if (!field) return std::nullopt;
  auto name = name_before_blank(*field);
  if (!name) {
    CI_STEP("LD", "IsBrankCheck", kTraceNg);
    failure = {COBCI_CLASS_ARGUMENT, COBCI_NO_LD_NAME};
    return std::nullopt;
  }
  return blank_filled(*name);
}

std::optional<std::string> translated_ld_name(Connection* connection, const std::string& program_name,
                                              COBCI_RESULT& failure) {
  for (LdEntry* entry = connection->first_ld; entry != nullptr; entry = entry->next) {
    if (program_name == entry->program_name) return std::string(entry->server_name);
  }
  // The profile reader compares keys without their trailing blanks.
  std::string key = program_name.substr(0, program_name.find(' '));
  // For a server "SRV" the section is "SRV.LD". A failed lookup adds no entry, so the next call
  // reads the file again.
  auto value = definition_value(connection->EnvFile, std::string(connection->SrvName) + ".LD", key, kLongestLdValue);
  auto server_name = value ? name_before_blank(*value) : std::nullopt;
  if (!server_name) {
    CI_STEP("LD", "GetPrivateProfileString", kTraceNg);
    failure = {COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED};
    return std::nullopt;
  }
  // The zeroed memory leaves next null, which ends the search above once the entry is linked in.
  auto* entry = static_cast<LdEntry*>(std::calloc(1, sizeof(LdEntry)));
  if (entry == nullptr) {
    failure = {COBCI_CLASS_MEMORY, COBCI_NO_MEMORY};
    return std::nullopt;
  }
  std::string server = blank_filled(server_name->substr(0, kLdBytes));
  // Copies 8 bytes whatever the length, so program_name must be blank-filled already.
  std::memcpy(entry->program_name, program_name.data(), kLdBytes);
  std::memcpy(entry->server_name, server.data(), kLdBytes);
  entry->previous = connection->last_ld;
  if (connection->last_ld != nullptr) connection->last_ld->next = entry;
  else connection->first_ld = entry;
  connection->last_ld = entry;
  return server;
}

}  // namespace ipcclient
