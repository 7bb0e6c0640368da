// Named locks: one lock per program, class or method name, with which
// compiled code serialises a program, a class or a method across the threads
// of the process. A named lock lives until the process ends.

#include <memory>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/threads/mutex.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/locks/lock_waits.h"

namespace runcore {
namespace {

using platform::os::Mutex;

constexpr uint32_t kBuckets = 211;
constexpr uint8_t kLastLegacyFormat = 69;  // names converted and hashed here up to this level

enum : int32_t { kProgram = 0, kClass = 1, kMethod = 2, kEnd = 4, kRelease = 8 };

// The address of a record is the word stored in the caller's holder, so a record must stay where
// it is until end() deletes the whole table.
struct NamedLock {
  uint8_t kind;                         // kProgram, kClass, kMethod
  NamedLock* next_in_bucket;
  std::unique_ptr<Mutex> mutex;
  std::string name;
};

struct NamedLockTable {
  NamedLock* buckets[kBuckets] = {};
  uint32_t counter = 0;
};

// The hash of names the compiler did not hash: the bytes taken as signed.
uint32_t name_hash(const std::string& name) {
  // For "AB", h is 65 after the first byte and 65 * 16 + 66 = 1106 after the second, which gives
  // bucket 1106 % 211 = 51. The top four bits are folded into bits 4-7 and then cleared, so h
  // stays below 2^28 and the next shift loses nothing.
  uint32_t h = 0;
  for (char c : name) {
    h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    uint32_t top = h & 0xF0000000u;
    if (top != 0) {
      h ^= top >> 24;
      h &= ~0xF0000000u;
    }
  }
  return h;
}

struct LockName {
  std::string name;
  uint32_t bucket;
};

// Builds the key for find_or_make. A method's name joins class and program name: class "A" with
// program "B" gives "A_B".
LockName name_of(const PROGRAM_CONTROL_AREA* area, int32_t kind) {
  std::string name;
  if (kind == kProgram) name.assign(area->program_name, area->name_length);
  else if (kind == kClass) name.assign(area->class_name, area->class_name_length);
  else name = std::string(area->class_name, area->class_name_length) + "_" +
              std::string(area->program_name, area->name_length);
  // The hash is taken after the conversion, over the UTF-8 bytes, so the bucket belongs to the
  // name that is stored and compared.
  if (area->format_level <= kLastLegacyFormat) {
    // Conversion errors are not reported: the name stays as it was.
    if (auto wide = platform::os::ansi_to_utf16(name)) {
      if (auto utf8 = platform::os::utf16_to_utf8(*wide)) name = *utf8;
    }
    return {name, name_hash(name) % kBuckets};
  }
  // Only one bucket is searched later, so equal names of one kind must arrive with equal hashes;
  // otherwise each would get a lock of its own.
  uint32_t precomputed = kind == kClass ? area->word_76 : area->name_hash;
  return {name, precomputed % kBuckets};
}

// Search and insertion happen under one hold of the table lock, so two threads asking for a new
// name get the same record. The mutex itself is not taken here.
NamedLock* find_or_make(PCB* pcb, int32_t kind, const LockName& key) {
  lock_process(pcb, LOCK_NAMED_LOCK_TABLE);
  if (pcb->named_lock_objects == nullptr) pcb->named_lock_objects = new NamedLockTable;
  auto* table = static_cast<NamedLockTable*>(pcb->named_lock_objects);
  NamedLock* found = table->buckets[key.bucket];
  while (found != nullptr && (found->kind != kind || found->name != key.name)) found = found->next_in_bucket;
  if (found == nullptr) {
    std::unique_ptr<Mutex> mutex = Mutex::create();
    if (!mutex) lock_service_failed(pcb, system_error_insert().c_str(), 0);
    found = new NamedLock{static_cast<uint8_t>(kind), table->buckets[key.bucket], std::move(mutex), key.name};
    table->buckets[key.bucket] = found;
    ++table->counter;
  }
  unlock_process(pcb, LOCK_NAMED_LOCK_TABLE);
  return found;
}

// Frees every record, so no holder word from an earlier take may be used afterwards.
void end(PCB* pcb) {
  lock_process(pcb, LOCK_NAMED_LOCK_TABLE);
  auto* table = static_cast<NamedLockTable*>(pcb->named_lock_objects);
  if (table != nullptr) {
    for (NamedLock* head : table->buckets) {
      while (head != nullptr) {
        // Read before the delete, since the link lives in the record being freed.
        NamedLock* next = head->next_in_bucket;
        delete head;
        head = next;
      }
    }
    delete table;
    pcb->named_lock_objects = nullptr;
  }
  unlock_process(pcb, LOCK_NAMED_LOCK_TABLE);
}

}  // namespace
}  // namespace runcore

intptr_t QTR1ISYC(intptr_t first, intptr_t code, intptr_t holder_word, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  auto* holder = reinterpret_cast<void**>(holder_word);
  // Handled first because `first` is the PCB for this code and a program control area for the
  // others.
  if (code == kEnd) {
    end(reinterpret_cast<PCB*>(first));
    return 0;
  }
  if (code != kProgram && code != kClass && code != kMethod && code != kRelease) abnormal_end(QTR1PCBD(), 0, 9999);
  auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
  PCB* pcb = area->pcb;
  // No lock is made or looked up in this mode. A release returns before the null check below, so
  // the holder cleared by the take is accepted.
  if (pcb->single_thread == 1) {
    if (code != kRelease) *holder = nullptr;
    return 0;
  }
  if (code == kRelease) {
    // The holder is used as a record address without a table lookup; it must hold the word that a
    // take stored.
    auto* lock = static_cast<NamedLock*>(*holder);
    if (lock == nullptr) abnormal_end(pcb, 0, 9999);
    if (!lock->mutex->release()) lock_service_failed(pcb, system_error_insert().c_str(), 0);
    *holder = nullptr;
    return 0;
  }
  NamedLock* lock = find_or_make(pcb, static_cast<int32_t>(code), name_of(area, static_cast<int32_t>(code)));
  int32_t ignored = 0;
  // The table lock is already released, so a long wait does not hold up threads that look for
  // other names. Failures end the run inside the call, so the result needs no check and the holder
  // is set only once the lock is owned.
  wait_for_locks(pcb, {lock->mutex.get()}, pcb->thread_timeout, LockFailure::kEndRunMode0, &ignored);
  *holder = lock;
  return 0;
}
