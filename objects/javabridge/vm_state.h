// The bridge's process-wide state, and the calling thread's JNI environment.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>

#include "objects/javabridge/common/vm_library_path.h"
#include "platform/os/threads/event.h"
#include "platform/os/threads/mutex.h"
#include "platform/os/threads/thread_slot.h"

namespace javabridge {

// Kinds of VM library; a JDK's libjvm.so takes the JNI 1.2 option list.
inline constexpr int32_t kLibraryJni12 = 2;

struct COBJNI_VM_STATE {
  JavaVM* vm = nullptr;
  JNIEnv* mainEnv = nullptr;  // the thread that joined or created the VM
  // Set once the VM library is bound: the three entries below are then valid.
  int32_t bound = 0;
  int32_t libraryKind = 0;
  GetDefaultInitArgsFunction getDefaultInitArgs = nullptr;
  CreateJavaVmFunction createJavaVM = nullptr;
  GetCreatedJavaVmsFunction getCreatedJavaVMs = nullptr;
  // Serialises binding, creation, attaching and detaching.
  std::unique_ptr<platform::os::Mutex> mutex;
  int32_t attachCount = 0;  // attaches by the bridge not yet undone, all threads
  platform::os::ThreadSlot envSlot = 0;  // valid while attachCount > 0
  std::unique_ptr<platform::os::Event> startEvent;
  int32_t homeError = 0;
  int32_t runtimeCodeSet = 0;
};

COBJNI_VM_STATE& vm_state();

// The calling thread's JNIEnv as the VM knows it; null when no VM is bound or
// the thread is not attached to it (callers then make no JNI call).
JNIEnv* cobjni_current_env();

// The exception kept for the calling thread (a local reference of it).
jthrowable& last_exception();

// Holds the state's mutex for a scope.
class StateLock {
 public:
  StateLock() { vm_state().mutex->wait(platform::os::kWaitForever); }
  ~StateLock() { vm_state().mutex->release(); }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
};

}  // namespace javabridge
