// Attaching threads to the VM, creating it on a home thread of the bridge's
// own when none runs in the process yet.
#include <thread>

#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/vm_creation.h"
#include "objects/javabridge/vm_library.h"
#include "objects/javabridge/vm_state.h"

using namespace javabridge;

namespace {

// Attaches by the bridge on this thread not yet undone: only these are
// counted down when the thread detaches.
thread_local int32_t attaches_here = 0;

// Creates the VM and stays attached to it for the life of the process, so
// that the VM keeps the thread that created it.
void java_vm_home_thread() {
  COBJNI_VM_STATE& state = vm_state();
  int result = create_java_vm_from_environment();
  if (result != 0) {
    state.homeError = result;
    state.startEvent->set();
    return;
  }
  state.startEvent->set();
  auto forever = platform::os::Event::create_manual_reset(false);
  if (forever) forever->wait(platform::os::kWaitForever);
}

// Finds the VM running in the process, or has the home thread create one.
int find_or_start_java_vm() {
  COBJNI_VM_STATE& state = vm_state();
  if (!state.bound && bind_java_vm() != 0) return -1;
  JavaVM* running = nullptr;
  jsize count = 0;
  if (state.getCreatedJavaVMs(&running, 1, &count) != JNI_OK) return -1;
  if (count != 0) {
    state.vm = running;
    return 0;
  }
  state.startEvent = platform::os::Event::create_manual_reset(false);
  if (!state.startEvent) return -1;
  state.homeError = 0;
  try {
    std::thread(java_vm_home_thread).detach();
  } catch (...) {
    return -1;
  }
  state.startEvent->wait(platform::os::kWaitForever);
  return state.homeError == 0 && state.vm != nullptr ? 0 : -1;
}

int32_t attach_current_thread() {
  COBJNI_VM_STATE& state = vm_state();
  if (state.vm == nullptr && find_or_start_java_vm() != 0) return -1;
  void* env = nullptr;
  if (state.vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return -1;
  if (state.attachCount == 0) {
    auto slot = platform::os::thread_slot_allocate();
    if (!slot) return -1;
    state.envSlot = *slot;
  }
  if (!platform::os::thread_slot_set(state.envSlot, env)) {
    if (state.attachCount == 0) platform::os::thread_slot_free(state.envSlot);
    return -1;
  }
  // Counted from here on, even when the class loader cannot be set.
  ++state.attachCount;
  ++attaches_here;
  return set_context_class_loader(static_cast<JNIEnv*>(env)) == 0 ? 0 : -1;
}

}  // namespace

COBJNI_EXPORT int32_t COBJNI_ATTACH_CURRENT_THREAD() {
  if (!vm_state().mutex) return -1;
  StateLock lock;
  return attach_current_thread();
}

COBJNI_EXPORT int32_t COBJNI_DETACH_CURRENT_THREAD() {
  COBJNI_VM_STATE& state = vm_state();
  if (!state.mutex) return JNI_ERR;
  StateLock lock;
  if (state.vm == nullptr) return JNI_ERR;
  int32_t result = state.vm->DetachCurrentThread();
  // The thread's local references, the kept exception among them, end with it.
  if (result == JNI_OK) last_exception() = nullptr;
  if (result != JNI_OK || attaches_here == 0) return result;
  if (--attaches_here == 0) platform::os::thread_slot_set(state.envSlot, nullptr);
  if (--state.attachCount == 0) platform::os::thread_slot_free(state.envSlot);
  return result;
}
