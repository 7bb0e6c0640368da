// Memory by handle, per request list, and from a context's private heap.
// Global memory calls run under the API lock and are tried up to 61 times,
// with a wait outside the lock after each failure.
#include <cstring>

#include "forms/platform/api_locks.h"
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/global_memory.h"

using namespace printplatform;

namespace {

template <typename Try>
MemHandle with_global_retry(uint32_t* error, Try&& attempt) {
  uint32_t local = 0;
  uint32_t* word = error != nullptr ? error : &local;
  for (int tries = 1;; ++tries) {
    MemHandle handle = nullptr;
    {
      ApiLockGuard hold;
      *word = 0;
      handle = attempt(word);
    }
    if (handle != nullptr) return handle;
    retry_wait();
    if (tries == kMostAttempts) return nullptr;
  }
}

// Rounds every size of the list up to a multiple of 4, writes it back and
// sums them; false when a size or the total does not fit 32 bits.
bool list_total(ZqSpgetList* list, uint32_t& total) {
  uint64_t sum = 0;
  for (ZqSpgetList* part = list; part->size != printplatform::kSpgetListEnd; ++part) {
    const uint64_t rounded = (static_cast<uint64_t>(part->size) + 3) & ~uint64_t{3};
    sum += rounded;
    if (rounded > 0xFFFFFFFFull || sum > 0xFFFFFFFFull) return false;
  }
  for (ZqSpgetList* part = list; part->size != printplatform::kSpgetListEnd; ++part) {
    part->size = (part->size + 3) & ~uint32_t{3};
  }
  total = static_cast<uint32_t>(sum);
  return true;
}

void fill_slots(ZqSpgetList* list, char* base) {
  for (ZqSpgetList* part = list; part->size != printplatform::kSpgetListEnd; ++part) {
    if (part->size == 0) {
      *static_cast<void**>(part->slot) = nullptr;
    } else {
      *static_cast<void**>(part->slot) = base;
      base += part->size;
    }
  }
}

}  // namespace

PRINTPLATFORM_API MemHandle ExZqMemAlloc(uint32_t size, uint32_t* error) {
  return with_global_retry(error, [&](uint32_t* word) { return ExApi_GlobalAlloc(kMoveableZeroed, size, word); });
}

PRINTPLATFORM_API MemHandle ExZqMemReAlloc(MemHandle handle, uint32_t size, uint32_t, uint32_t* error) {
  return with_global_retry(error, [&](uint32_t* word) {
    set_call_error(0);
    MemHandle result = global_realloc(handle, size, kMoveableZeroed);
    if (result == nullptr) *word = call_error();
    return result;
  });
}

PRINTPLATFORM_API void ExZqMemFree(MemHandle handle) {
  ApiLockGuard hold;
  uint32_t ignored = 0;
  ExApi_GlobalFree(handle, &ignored);
}

PRINTPLATFORM_API void* ExZqMemLock(MemHandle handle, uint32_t* error) {
  ApiLockGuard hold;
  set_call_error(0);
  void* address = global_lock(handle);
  if (error != nullptr) *error = address == nullptr ? call_error() : 0;
  return address;
}

PRINTPLATFORM_API void ExZqMemUnlock(MemHandle handle) {
  ApiLockGuard hold;
  global_unlock(handle);
}

PRINTPLATFORM_API MemHandle ExZqMemSpget(ZqSpgetList* list, uint32_t* error) {
  if (error != nullptr) *error = 0;
  uint32_t total = 0;
  if (!list_total(list, total)) {
    if (error != nullptr) *error = kNotEnoughMemory;
    return nullptr;
  }
  MemHandle handle = ExZqMemAlloc(total, error);
  if (handle == nullptr) return nullptr;
  void* base = ExZqMemLock(handle, error);
  if (base == nullptr) {
    ExZqMemFree(handle);
    return nullptr;
  }
  fill_slots(list, static_cast<char*>(base));
  return handle;
}

PRINTPLATFORM_API void ExZqMemSpdel(MemHandle handle) {
  ExZqMemUnlock(handle);
  ExZqMemFree(handle);
}

PRINTPLATFORM_API void* ExZqMemHpAlloc(ExZqTbl* context, uint32_t size, uint32_t* error) {
  return ExApi_HeapAlloc(context->heap, kHeapZeroMemory, size, error);
}

PRINTPLATFORM_API void* ExZqMemHpReAlloc(ExZqTbl* context, void* address, uint32_t size, uint32_t, uint32_t* error) {
  return ExApi_HeapReAlloc(context->heap, kHeapZeroMemory, address, size, error);
}

PRINTPLATFORM_API int32_t ExZqMemHpFree(ExZqTbl* context, void* address) {
  uint32_t ignored = 0;
  return ExApi_HeapFree(context->heap, 0, address, &ignored);
}

PRINTPLATFORM_API void* ExZqMemHpLock(ExZqTbl*, void* address, uint32_t* error) {
  if (error != nullptr) *error = 0;
  return address;
}

PRINTPLATFORM_API void ExZqMemHpUnlock(ExZqTbl*, void*) {}

PRINTPLATFORM_API void* ExZqMemHpSpget(ExZqTbl* context, ZqSpgetList* list, uint32_t* error) {
  if (error != nullptr) *error = 0;
  uint32_t total = 0;
  if (!list_total(list, total)) {
    if (error != nullptr) *error = kNotEnoughMemory;
    return nullptr;
  }
  void* block = ExZqMemHpAlloc(context, total, error);
  if (block == nullptr) return nullptr;
  void* base = ExZqMemHpLock(context, block, error);
  if (base == nullptr) {
    ExZqMemHpFree(context, block);
    return nullptr;
  }
  fill_slots(list, static_cast<char*>(base));
  return block;
}

PRINTPLATFORM_API void ExZqMemHpSpdel(ExZqTbl* context, void* address) { ExZqMemHpFree(context, address); }
