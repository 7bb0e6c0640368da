// Calls a converter on a byte string and keeps its result and output.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/tests/scratch_registry.h"

namespace formdefs_testing {

using Converter = int32_t (*)(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t*, uint16_t, uint8_t,
                              const char*, const char*, uint8_t, MiconvContext*);

struct Outcome {
  int32_t result;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << outcome.result << " [";
  for (unsigned char c : outcome.bytes) out << ' ' << std::hex << int{c} << std::dec;
  return out << " ]";
}

// Runs a converter on `source`: its result and the bytes produced; -99 if it wrote past capacity.
inline Outcome run(Converter converter, const std::string& source, uint16_t selector, uint8_t mode, uint8_t method,
                   MiconvContext& context, uint32_t capacity = 64, const char* single_substitute = "?",
                   const char* double_substitute = "\x81\x48") {
  std::vector<uint8_t> target(capacity + 16, 0xEE);
  uint32_t produced = 0;
  const int32_t result =
      converter(reinterpret_cast<const uint8_t*>(source.data()), static_cast<uint32_t>(source.size()), target.data(),
                capacity, &produced, selector, mode, single_substitute, double_substitute, method, &context);
  for (size_t i = capacity; i < target.size(); ++i) {
    if (target[i] != 0xEE) return {-99, "written past the capacity"};
  }
  return {result, std::string(reinterpret_cast<const char*>(target.data()), produced)};
}

// A settings store of one test that names `folder` (ending with its
// separator) as the install folder of the sibling converter product.
class InstallFolder {
 public:
  void install(const std::string& folder) {
    namespace os = platform::os;
    os::RegistryKey key;
    if (os::create_key(registry_.machine(), "SOFTWARE\\Karnell\\VANTOR\\Vantor", os::KeyAccess::kReadWrite, key,
                       nullptr) != os::RegistryResult::kSuccess ||
        os::set_value(key, "insdir", os::kValueString, folder + '\0') != os::RegistryResult::kSuccess) {
      throw std::runtime_error("the install folder cannot be set");
    }
  }
  // The folder of the built libraries, where the library stand-in is.
  static std::string library_folder() {
    return platform::os::module_folder(reinterpret_cast<const void*>(&miconv_conv));
  }

 private:
  registry_testing::ScratchRegistry registry_;
};

}  // namespace formdefs_testing
