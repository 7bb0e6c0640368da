/*
 * Loads the VM library and copies its entry points into the shared state, where bound tells
 * callers they can be used.
 */
#include "objects/javabridge/vm_library.h"

#include "objects/javabridge/vm_state.h"

namespace javabridge {

int bind_java_vm() {
  auto entries = load_java_vm_library();
  if (!entries) return -1;
  COBJNI_VM_STATE& state = vm_state();
  state.libraryKind = kLibraryJni12;
  if (entries->getDefaultInitArgs == nullptr || entries->createJavaVM == nullptr ||
      entries->getCreatedJavaVMs == nullptr) {
    return -1;
  }
  state.getDefaultInitArgs = entries->getDefaultInitArgs;
  state.createJavaVM = entries->createJavaVM;
  state.getCreatedJavaVMs = entries->getCreatedJavaVMs;
  // Reached only with all three entries stored; a failed call leaves it as it was.
  state.bound = 1;
  return 0;
}

}  // namespace javabridge
