// Running the generator: a Java VM created in this process with the class
// path of the plan, and the static "main" of the generator's main class
// called with the plan's arguments as a Java string array.
#pragma once

#include <string>
#include <variant>

#include "objects/javabridge/common/vm_library_path.h"
#include "objects/javaclassgen/launch_plan.h"
#include "objects/javaclassgen/launcher_messages.h"

namespace javaclassgen {

inline constexpr const char* kGeneratorMainClass = "com/karnell/cobol/adapter/Mirvox";

// The exit code once "main" has ended: 0 when it returned, 1 when it left an
// exception (described on standard error). Either way the VM is destroyed
// first, which waits for the generator's other threads, so that the files
// they write are complete. Otherwise the message that stops the launcher:
// the VM not created, the main class not found, an argument that does not
// convert (`code_set` is the arguments' code set) or a failed JNI step.
std::variant<int, LauncherMessage> run_generator(const javabridge::JavaVmEntries& entries, const LaunchPlan& plan,
                                                 const std::string& code_set);

}  // namespace javaclassgen
