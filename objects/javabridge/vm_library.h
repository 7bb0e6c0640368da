// Binding the Java VM library (common/vm_library_path.h finds and loads it)
// into the bridge's state.
#pragma once

#include "objects/javabridge/common/vm_library_path.h"

namespace javabridge {

// Loads the library and binds its three invocation entries into the state;
// 0 on success, -1 when no library was found or loaded or an entry is missing.
int bind_java_vm();

}  // namespace javabridge
