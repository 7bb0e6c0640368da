#include "objects/javabridge/common/vm_library_path.h"

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/environment.h"
#include "platform/os/settings/registry.h"

namespace javabridge {

namespace {

constexpr size_t kMaxValueName = 15;
constexpr std::string_view kLibraryInJdk = "/lib/server/libjvm.so";

// A string value of the key, without its terminator; nothing when absent,
// not a string, or longer than `limit` bytes with the terminator.
std::optional<std::string> string_value(const platform::os::RegistryKey& key, std::string_view name, size_t limit) {
  uint32_t type = 0;
  uint32_t size = 0;
  if (platform::os::query_value(key, name, &type, nullptr, &size) != platform::os::RegistryResult::kSuccess) return {};
  if ((type != platform::os::kValueString && type != platform::os::kValueExpandString) || size > limit) return {};
  std::string text(size, '\0');
  if (platform::os::query_value(key, name, nullptr, text.data(), &size) != platform::os::RegistryResult::kSuccess) {
    return {};
  }
  text.resize(size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::optional<std::string> configured_jdk_folder() {
  platform::os::RegistryKey key;
  auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  if (platform::os::open_key(root, kInstallKey, platform::os::KeyAccess::kRead, key) !=
      platform::os::RegistryResult::kSuccess) {
    return {};
  }
  auto version = string_value(key, kCurrentVersionValue, kMaxValueName + 1);
  if (!version) return {};
  auto value_name = jdk_version_value_name(*version);
  if (!value_name) return {};
  return string_value(key, *value_name, 4096);
}

std::optional<std::string> library_in(std::optional<std::string> folder) {
  if (!folder || folder->empty() || folder->front() != '/') return {};
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  return *folder + std::string(kLibraryInJdk);
}

}  // namespace

std::optional<std::string> jdk_version_value_name(std::string_view version) {
  std::string name = "JDK";
  while (true) {
    auto dot = version.find('.');
    std::string_view piece = version.substr(0, dot);
    if (piece != "0") name += piece;
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  if (name.size() > kMaxValueName) return {};
  return name;
}

std::optional<std::string> java_vm_library_path() {
  // A store that names a JDK decides; JAVA_HOME only stands in when it names none.
  if (auto folder = configured_jdk_folder()) return library_in(folder);
  return library_in(platform::os::get_environment("JAVA_HOME"));
}

std::optional<JavaVmEntries> load_java_vm_library() {
  auto path = java_vm_library_path();
  if (!path) return {};
  auto library = platform::os::load_library(*path);
  if (library == nullptr) return {};
  JavaVmEntries entries;
  entries.getDefaultInitArgs =
      platform::os::find_entry<GetDefaultInitArgsFunction>(library, "JNI_GetDefaultJavaVMInitArgs");
  entries.createJavaVM = platform::os::find_entry<CreateJavaVmFunction>(library, "JNI_CreateJavaVM");
  entries.getCreatedJavaVMs =
      platform::os::find_entry<GetCreatedJavaVmsFunction>(library, "JNI_GetCreatedJavaVMs");
  return entries;
}

}  // namespace javabridge
