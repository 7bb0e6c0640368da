/*
 * Answers two lookups by linear search: whether a module name belongs to the runtime, and which
 * table entry a thread id has.
 */
#include <strings.h>

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

namespace {

// The runtime's shared libraries, as the build names them.
constexpr const char* kRuntimeLibraries[] = {
    "libruncore.so", "libplatform_os.so", "libfaulthook.so", "libdatamanip.so",
    "libfloatconv.so", "libintrinsics.so", "librunchecks.so",
};

}  // namespace

// Only the listed name's length is compared, without case, so libruncore.so.1 matches
// libruncore.so.
bool is_runtime_module(const std::string& name) {
  for (const char* library : kRuntimeLibraries)
    if (strncasecmp(name.c_str(), library, std::char_traits<char>::length(library)) == 0) return true;
  return false;
}

// The pointer leads into the table itself and is dead once that entry is erased.
ThreadEntry* find_thread(AttachHandle& handle, uint32_t thread_id) {
  for (ThreadEntry& thread : handle.threads)
    if (thread.id == thread_id) return &thread;
  return nullptr;
}

}  // namespace faultreport
