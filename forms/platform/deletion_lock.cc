// The process-wide work-file deletion lock: a named semaphore of count 1,
// which the kernel objects keep as a lock file held with flock, so that a
// second process waits for it and a holder that dies frees it.
#include "forms/platform/api_members.h"

namespace {
constexpr char kDeletionLockName[] = "QZ4FZELPDELETEEXECUTE";
constexpr uint32_t kInfiniteWait = 0xFFFFFFFF;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
}  // namespace

PRINTPLATFORM_API int32_t ExZqModLockProcess(ExZqTbl* context, uint32_t* error) {
  void* semaphore = ExApi_CreateSemaphore(nullptr, 1, 1, kDeletionLockName, error);
  if (semaphore == nullptr) return -1;
  context->process_lock = semaphore;
  if (ExApi_WaitForSingleObject(semaphore, kInfiniteWait, error) == kWaitFailed) {
    uint32_t ignored = 0;
    ExApi_CloseHandle(semaphore, &ignored);
    context->process_lock = nullptr;
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqModUnlockProcess(ExZqTbl* context, uint32_t* error) {
  if (context->process_lock == nullptr) return 0;
  uint32_t release_error = 0;
  const int32_t released = ExApi_ReleaseSemaphore(context->process_lock, 1, nullptr, &release_error);
  const int32_t closed = ExApi_CloseHandle(context->process_lock, error);
  context->process_lock = nullptr;
  if (released == 0) {
    if (error != nullptr) *error = release_error;
    return -1;
  }
  return closed == 0 ? -1 : 0;
}

PRINTPLATFORM_API int32_t ExZqModLockProcessCheck(ExZqTbl* context) { return context->process_lock != nullptr ? 1 : 0; }
