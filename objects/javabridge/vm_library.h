// Finding and binding the Java VM library: a JDK folder named in the
// settings store, else JAVA_HOME; its lib/server/libjvm.so is loaded by
// absolute path only, never by a bare name along the library search.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace javabridge {

// The store's key and values that name the JDK.
inline constexpr std::string_view kInstallKey = "SOFTWARE\\Karnell\\BRANVEX\\Install";
inline constexpr std::string_view kCurrentVersionValue = "JDK_CurrentVersion";

// "JDK" and the version's pieces without those that are exactly "0":
// 1.6.0 gives JDK16, 1.4.2 JDK142. Nothing when the name would be longer
// than 15 characters.
std::optional<std::string> jdk_version_value_name(std::string_view version);

// The VM library to load: the folder named by the store (local machine,
// kInstallKey) or else by JAVA_HOME, with "/lib/server/libjvm.so"; nothing
// when neither names an absolute folder.
std::optional<std::string> java_vm_library_path();

// Loads the library and binds its three invocation entries into the state;
// 0 on success, -1 when no library was found or loaded or an entry is missing.
int bind_java_vm();

}  // namespace javabridge
