#include "objects/javabridge/vm_state.h"

namespace javabridge {

namespace {

COBJNI_VM_STATE make_state() {
  COBJNI_VM_STATE state;
  state.mutex = platform::os::Mutex::create();
  return state;
}

// Made when the library is loaded, so that the first entries of several
// threads find one mutex.
COBJNI_VM_STATE the_state = make_state();

// One per thread: a local reference is valid only on the thread that made it.
thread_local jthrowable kept_exception = nullptr;

}  // namespace

COBJNI_VM_STATE& vm_state() { return the_state; }

jthrowable& last_exception() { return kept_exception; }

JNIEnv* cobjni_current_env() {
  JavaVM* vm = the_state.vm;
  if (vm == nullptr) return nullptr;
  void* env = nullptr;
  return vm->GetEnv(&env, JNI_VERSION_1_2) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

}  // namespace javabridge
