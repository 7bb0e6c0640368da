// QTR5FSYC: compiled programs whose files several threads use bracket
// their file statements with it. Each shared file has a lock object of the
// core's lock-object service; one statement on the file runs at a time.
// Single-threaded the entry does nothing.

#include <cstdio>
#include <cstring>
#include <string>

#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

enum : int32_t { kLockList = 1, kUnlockList = 2, kLockOne = 3, kUnlockOne = 4 };
enum : intptr_t { kWaitForLock = 9, kReleaseLock = 11 };

constexpr uint8_t kSharedByThreads = 0x10;  // FileControlBlock.option_byte
constexpr uint32_t kLockFailedMessage = 331;
constexpr size_t kNameBuffer = 1024;

bool shared(const FileControlBlock* file) { return (file->option_byte & kSharedByThreads) != 0; }

// The lock-object service's answer: 0, -1 abandoned, -2 timed out, -3
// failed with `error`.
int32_t lock_service(PCB* pcb, intptr_t function, FileControlBlock* file, uint32_t* error) {
  *error = 0;
  VectorRoutine service = pcb->vector.QTR1DSYC;
  if (service == nullptr) return -3;
  return static_cast<int32_t>(service(reinterpret_cast<intptr_t>(pcb), function,
                                      reinterpret_cast<intptr_t>(file->lock_object),
                                      reinterpret_cast<intptr_t>(error), 0, 0, 0, 0));
}

std::string reason_of(int32_t result, uint32_t error) {
  if (result == -1) return "ABANDONED";
  if (result == -2) return "THREAD-TIMEOUT";
  char text[32];
  std::snprintf(text, sizeof text, "THREAD=0x%X", error);
  return text;
}

int32_t report_failure(PCB* pcb, const FileControlBlock* file, int32_t result, uint32_t error) {
  std::string name(kNameBuffer, ' ');
  size_t length = file->description != nullptr ? file->description->own_name_length : 0;
  if (length >= kNameBuffer) length = kNameBuffer - 1;
  if (length != 0 && file->own_name != nullptr) name.replace(0, length, file->own_name, length);
  name[length] = '\0';
  std::string reason = reason_of(result, error);
  pcb->vector.QTR1MESS(pcb, kLockFailedMessage, 0, 2, name.c_str(), reason.c_str());
  return -1;
}

// One file of a request: locked or released when `always` or shared.
int32_t one_file(PCB* pcb, FileControlBlock* file, bool lock, bool always) {
  if (!always && !shared(file)) return 0;
  uint32_t error = 0;
  int32_t result = lock_service(pcb, lock ? kWaitForLock : kReleaseLock, file, &error);
  return result == 0 ? 0 : report_failure(pcb, file, result, error);
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5FSYC(PROGRAM_CONTROL_AREA* area, int32_t code, void* argument) {
  PCB* pcb = area->pcb;
  if (pcb->single_thread != 0) return 0;
  switch (code) {
    case kLockList:
    case kUnlockList: {
      auto* list = static_cast<FILE_CONTROL_BLOCK_LIST*>(argument);
      bool lock = code == kLockList;
      // The first failure stops the request; earlier files stay as they are.
      for (uint32_t i = 0; i < list->count; ++i) {
        FileControlBlock* file = list->files[i];
        if (one_file(pcb, file, lock, false) != 0) return -1;
        if (lock) {
          file->state_flags |= FCB_HELD_BY_LIST;
        } else {
          file->state_flags &= static_cast<uint8_t>(~FCB_HELD_BY_LIST);
        }
      }
      return 0;
    }
    case kLockOne:
    case kUnlockOne:
      return one_file(pcb, static_cast<FileControlBlock*>(argument), code == kLockOne, true);
    default:
      return 0;
  }
}
