// Where the Java VM library lies and how it is loaded, shared by the bridge
// and the adapter class generator launcher: a JDK folder named in the
// settings store, else JAVA_HOME; its lib/server/libjvm.so is loaded by
// absolute path only, never by a bare name along the library search.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace javabridge {

// The store's key and values that name the JDK.
inline constexpr std::string_view kInstallKey = "SOFTWARE\\Karnell\\BRANVEX\\Install";
inline constexpr std::string_view kCurrentVersionValue = "JDK_CurrentVersion";

using GetDefaultInitArgsFunction = jint (*)(void*);
using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFunction = jint (*)(JavaVM**, jsize, jsize*);

// "JDK" and the version's pieces without those that are exactly "0":
// 1.6.0 gives JDK16, 1.4.2 JDK142. Nothing when the name would be longer
// than 15 characters.
std::optional<std::string> jdk_version_value_name(std::string_view version);

// The VM library to load: the folder named by the store (local machine,
// kInstallKey) or else by JAVA_HOME, with "/lib/server/libjvm.so"; nothing
// when neither names an absolute folder.
std::optional<std::string> java_vm_library_path();

// The invocation entries of the loaded VM library; an entry the library
// lacks is null. The library stays loaded for the life of the process.
struct JavaVmEntries {
  GetDefaultInitArgsFunction getDefaultInitArgs = nullptr;
  CreateJavaVmFunction createJavaVM = nullptr;
  GetCreatedJavaVmsFunction getCreatedJavaVMs = nullptr;
};

// Loads the library java_vm_library_path() names; nothing when there is
// none or it does not load.
std::optional<JavaVmEntries> load_java_vm_library();

}  // namespace javabridge
