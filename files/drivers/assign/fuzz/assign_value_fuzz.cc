// libFuzzer target of the ASSIGN value reading: values come from the
// environment, the runtime initialization file and program data, so every
// byte string must be read without a fault. The first byte chooses the name
// kind and the organization; the rest is the value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/file_control_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace recdrivers;
  if (size == 0) return 0;
  static constexpr uint8_t kOrganizations[] = {FILE_ORGANIZATION_PRINT, FILE_ORGANIZATION_PRINT_2,
                                               FILE_ORGANIZATION_SEQUENTIAL, FILE_ORGANIZATION_RELATIVE,
                                               FILE_ORGANIZATION_INDEXED};
  uint8_t kind = (data[0] & 1) ? kNameFileIdentifier : kNameLiteral;
  uint8_t organization = kOrganizations[(data[0] >> 1) % sizeof kOrganizations];
  std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
  is_pipe_name(value);
  if (size_t comma = first_unquoted_comma(value); comma != std::string_view::npos) {
    read_file_system_keyword(value.substr(comma + 1), kind, organization);
  }
  if (auto options = read_assign_options(value, kind, organization)) {
    // The file name never reaches past the value.
    if (options->name_length > value.size()) __builtin_trap();
  }
  for (std::string_view name : concatenation_names(value)) {
    if (name.data() < value.data() || name.data() + name.size() > value.data() + value.size()) __builtin_trap();
  }
  return 0;
}
