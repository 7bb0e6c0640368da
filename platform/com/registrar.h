// The registrar: runs a server library's registration script on the
// settings store, and undoes it. A script is a sequence of roots (HKCR for
// "SOFTWARE\Classes" of the local machine, HKLM, HKCU), each with a braced
// block of keys:
//   [NoRemove|ForceRemove] <name> [= s '<text>' | = d '<number>'] [{ ... }]
// and, inside a key's block, values: val <name> = s '<text>' | d '<number>'.
// Names are words or quoted ('...', '' for a quote); a brace that is a
// word of its own opens or closes a block. %Name% is replaced by the
// replacement of that name (%% by a percent sign). Unregistration removes
// the values the script names and each key it names that is left without
// subkeys, except NoRemove keys; ForceRemove keys are removed whole before
// registration writes them anew. A script is read whole before anything
// is written: a damaged one (or a missing resource) gives kFailed and
// leaves the store as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/com_objects.h"

namespace platform::com {

class Registrar {
 public:
  void add_replacement(std::string name, std::string value) { replacements_.emplace_back(std::move(name), std::move(value)); }
  // The script of resource `id` of `type` in the library at `path`.
  Result register_resource(const std::string& path, uint32_t id, std::string_view type);
  Result unregister_resource(const std::string& path, uint32_t id, std::string_view type);
  // A script given as text.
  Result register_script(std::string_view script);
  Result unregister_script(std::string_view script);

 private:
  std::vector<std::pair<std::string, std::string>> replacements_;
};

}  // namespace platform::com
