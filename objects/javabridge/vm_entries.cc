// Joining or creating the VM, and the small entries of the bridge's state.
#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/vm_creation.h"
#include "objects/javabridge/vm_library.h"
#include "objects/javabridge/vm_state.h"
#include "platform/os/codepages/user_locale.h"

using namespace javabridge;

namespace {

constexpr int32_t kLocaleJapanese = 2;
constexpr int32_t kLocaleOther = 1;

// Joins the VM running in the process, or creates one on this thread.
int32_t join_or_create_java_vm() {
  COBJNI_VM_STATE& state = vm_state();
  // Bound before: the VM was looked for then; this is a request to create one.
  if (state.bound) return create_java_vm_from_environment();
  if (bind_java_vm() != 0) return -1;
  JavaVM* running = nullptr;
  jsize count = 0;
  if (state.getCreatedJavaVMs(&running, 1, &count) != JNI_OK) return -1;
  if (count == 0) return create_java_vm_from_environment();
  void* env = nullptr;
  if (running->AttachCurrentThread(&env, nullptr) != JNI_OK) return -1;
  state.vm = running;
  if (set_context_class_loader(static_cast<JNIEnv*>(env)) != 0) return -1;
  state.mainEnv = static_cast<JNIEnv*>(env);
  last_exception() = nullptr;
  return 0;
}

}  // namespace

COBJNI_EXPORT int32_t COBJNI_CREATE_JAVAVM() {
  if (!vm_state().mutex) return -1;
  StateLock lock;
  return join_or_create_java_vm();
}

COBJNI_EXPORT int32_t COBJNI_DESTROY_JAVAVM() { return 0; }

// The EUC string entries are kept for programs that name them; they do nothing.
COBJNI_EXPORT int32_t COBJNI_GET_STRING_EUC_CHARS() __attribute__((alias("COBJNI_DESTROY_JAVAVM")));
COBJNI_EXPORT int32_t COBJNI_GET_STRING_EUC_LENGTH() __attribute__((alias("COBJNI_DESTROY_JAVAVM")));
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_EUC() __attribute__((alias("COBJNI_DESTROY_JAVAVM")));
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_EUC_N() __attribute__((alias("COBJNI_DESTROY_JAVAVM")));
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_EUC_X() __attribute__((alias("COBJNI_DESTROY_JAVAVM")));

COBJNI_EXPORT int32_t COBCOM_LOCALE() {
  return platform::os::user_language() == "ja" ? kLocaleJapanese : kLocaleOther;
}

COBJNI_EXPORT int32_t COBJNI_SET_RUNTIME_LOCALE(int32_t code_set) {
  vm_state().runtimeCodeSet = code_set;
  return code_set;
}
