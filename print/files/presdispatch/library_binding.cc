#include "print/files/presdispatch/library_binding.h"

#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/threads/mutex.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace presdispatch {
namespace {

struct LibrarySpec {
  const char* library;
  const char* routines[7];
  uint8_t bit;
};

// In the order of BindingIndex; the routines in the order of the entry's slots.
constexpr LibrarySpec kLibraries[] = {
    {"formdisplaydriver",
     {"CobZelvOpen", "CobZelvRead", "CobZelvWrite", "CobZelvClose", "CobZelvProc"},
     BINDINGS_FORMS_DISPLAY},
    {"printapi",
     {"ZelpOpen", "ZelpRead", "ZelpWrite", "ZelpClose", "ZelpPgctl", "ZelpChgovl", "ZelpLWrite"},
     BINDINGS_FORMS_PRINT},
    {"qolndriver", {"qffnopen", "qffnread", "qffnwrte", "qffnclos"}, BINDINGS_QOLN},
    {"queuedriver", {"aaopen", "aaredmsg", "aawrtmsg", "aaclose"}, BINDINGS_QUEUE},
    {"ipcclient", {"COBCI_PSOPEN", "COBCI_PSREAD", "COBCI_PSWRITE", "COBCI_PSCLOSE"}, BINDINGS_IPC_CLIENT},
    {"vrkedriver", {"vrkeopn"}, BINDINGS_VRKE},
    {"vqmbridge", {"QTR5FCXR"}, BINDINGS_VQM},
};

// Whether the destination may serve a process with several threads, asked
// of the library itself.
bool declares_thread_safe(BindingIndex which, void* module) {
  if (which == kBindQoln) return platform::os::find_symbol(module, "qoln_MTcheck") != nullptr;
  if (which != kBindQueue) return false;
  auto check = platform::os::find_entry<QueueThreadCheck>(module, "aamcheck");
  return check != nullptr && check() == 1;
}

// Loads the library and looks its routines up; 0, or error 14 with the
// system code kept and nothing bound.
int32_t load_and_look_up(PSCA* psca, DispatcherBindings bindings, BindingIndex which) {
  const LibrarySpec& spec = kLibraries[which];
  uint32_t error = 0;
  void* module = platform::os::load_installed_library(spec.library, reinterpret_cast<const void*>(&qfdlopen), &error);
  if (module == nullptr) return fail_with_system_error(psca, kErrorLibrary, error);
  LDWA_MUTEX_ENTRY& entry = bindings.entry(which);
  void** slots = &entry.dispatcher_words[BINDING_ROUTINES];
  bool missing = false;
  for (int i = 0; i < 7 && spec.routines[i] != nullptr; ++i) {
    slots[i] = platform::os::find_symbol(module, spec.routines[i]);
    if (slots[i] == nullptr) {
      psca->extension->system_error = platform::os::kErrorProcNotFound;
      missing = true;
    }
  }
  if (missing) {
    platform::os::free_library(module);
    std::memset(slots, 0, 7 * sizeof(void*));
    return fail(psca, kErrorLibrary);
  }
  if (which == kBindVqm) slots[1] = slots[2] = slots[3] = slots[0];
  if (declares_thread_safe(which, module)) bindings.set_thread_safe(spec.bit);
  entry.dispatcher_words[BINDING_MODULE] = module;
  // The routines are in place before the flag tells other threads so.
  psca->extension->binding_flags |= spec.bit;
  bindings.set_bound(spec.bit);
  bindings.set_probe(BINDINGS_LIBRARY_BOUND);
  return 0;
}

int32_t wait_failure(PSCA* psca, platform::os::WaitResult result, platform::os::Mutex* mutex) {
  switch (result) {
    case platform::os::WaitResult::kAbandoned:
      // The wait made this thread the owner: it gives the mutex back.
      mutex->release();
      return fail(psca, kErrorMutexAbandoned);
    case platform::os::WaitResult::kTimedOut: return fail(psca, kErrorMutexTimeout);
    default: return fail_with_system_error(psca, kErrorMutexWait, platform::os::last_error());
  }
}

}  // namespace

int32_t bind_library(PSCA* psca, BindingIndex which) {
  const LibrarySpec& spec = kLibraries[which];
  DispatcherBindings bindings = DispatcherBindings::of(psca);
  PSCA_EXTENSION* extension = psca->extension;
  extension->binding_flags = bindings.bound();
  if (!(extension->binding_flags & spec.bit)) {
    bool locked = several_threads(psca);
    auto* mutex = static_cast<platform::os::Mutex*>(bindings.entry(which).mutex);
    if (locked) {
      if (mutex == nullptr) return fail(psca, kErrorUnusableArea);
      platform::os::WaitResult waited = mutex->wait(bindings.wait_time());
      if (waited != platform::os::WaitResult::kAcquired) return wait_failure(psca, waited, mutex);
    }
    int32_t result = 0;
    if (bindings.bound() & spec.bit) {
      extension->binding_flags |= spec.bit;  // another thread bound it meanwhile
    } else {
      result = load_and_look_up(psca, bindings, which);
    }
    if (locked && !mutex->release()) {
      return fail_with_system_error(psca, kErrorMutexRelease, platform::os::last_error());
    }
    if (result != 0) return result;
  }
  if ((which == kBindQoln || which == kBindQueue) && several_threads(psca) && !(bindings.thread_safe() & spec.bit)) {
    return fail(psca, kErrorRefused);
  }
  return 0;
}

void** bound_routines(PSCA* psca, BindingIndex which) {
  return &DispatcherBindings::of(psca).entry(which).dispatcher_words[BINDING_ROUTINES];
}

void free_bound_libraries(DispatcherBindings bindings) {
  for (int i = 0; i < LDWA_MUTEX_COUNT; ++i) {
    void*& module = bindings.entry(i).dispatcher_words[BINDING_MODULE];
    if (module != nullptr) platform::os::free_library(module);
    module = nullptr;
  }
}

}  // namespace presdispatch
