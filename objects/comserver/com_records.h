// The small COM objects that stand for COBOL objects, and the pool they
// live in. Every object is one record of a pool block; its COM interface
// pointer is the record's address (the C++ interface's table pointer comes
// first). Counts change with atomic operations; the pool itself is changed
// only under process lock 44 (record_pool.cc).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/com/com_objects.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

namespace comserver {

enum RecordFlag : uint8_t {
  kClassObjectRecord = 0x10,
  kOuterRecord = 0x20,
  kDispatchRecord = 0x40,
  kContextRecord = 0x80,
};

struct PoolBlock;
struct RecordSlot;

// The fields every record keeps behind its interface table pointer.
struct RecordFields {
  std::atomic<uint32_t> count{0};
  OBJECT_REFERENCE object{};            // the COBOL object (a class object: the class's factory object)
  uint8_t flags = 0;
  platform::com::TypeInfo* type_info = nullptr;  // one reference held
  PCB* pcb = nullptr;
  PoolBlock* block = nullptr;
  std::atomic<int32_t> locks{0};        // class objects: LockServer
  platform::com::Unknown* partner = nullptr;  // outer: its dispatch object; dispatch: the outer or aggregating object
  platform::com::Unknown* outer = nullptr;    // dispatch objects: their own outer object
};

// The fields of any record, which lie behind its interface table pointer
// in every kind (server_objects.h checks it).
inline RecordFields& fields_of(platform::com::Unknown* record) {
  return *reinterpret_cast<RecordFields*>(reinterpret_cast<char*>(record) + sizeof(void*));
}

// A record's storage: large enough for every kind of object.
inline constexpr size_t kRecordSize = 128;
struct alignas(16) RecordSlot {
  union {
    unsigned char storage[kRecordSize];
    RecordSlot* next_free;
  };
};

// A pool block: its header and `capacity` records.
struct PoolBlock {
  PoolBlock* next_block;                // every block
  PoolBlock* next_free_block;           // blocks with a free record
  RecordSlot* free_records;
  uint16_t capacity;
  uint16_t used;
  RecordSlot* records() { return reinterpret_cast<RecordSlot*>(this + 1); }
};
inline constexpr uint16_t kRecordsPerBlock = 92;
inline constexpr uint16_t kContextRecordsPerBlock = 84;

// One per process (pcb->com_server_tables), made on first use.
struct COM_SERVER_STATE {
  PoolBlock* blocks;
  PoolBlock* free_blocks;
  void* context_tables[2];              // the object and the transaction context's tables (txncontext)
  void* txncontext;                     // the library, once loaded
  VectorRoutine txncontext_entry;       // its QTR9MTSS
};

// The requests of QTR9MVTB.
enum : int32_t {
  MVTB_NEW_CLASS_OBJECT = 0,
  MVTB_PROCESS_END = 4,
  MVTB_NEW_INSTANCE_PAIR = 8,
  MVTB_FREE_RECORD = 12,
  MVTB_OBJECT_CONTEXT = 16,
  MVTB_TRANSACTION_CONTEXT = 20,
};

// Results of QTR9MVTB.
inline constexpr int32_t kNoStorage = -1;
inline constexpr int32_t kNoContextLibrary = -2;
inline constexpr int32_t kComCallFailed = -2;  // requests 16 and 20: the COM result is in the block

// Process lock 44 guards the pool, lock 40 the type-library cache's writers.
inline constexpr int32_t kComServerLock = 44;
inline constexpr int32_t kTypeLibCacheLock = 40;

// The process's state, made on first use; null when storage is short.
COM_SERVER_STATE* server_state(PCB* pcb);
// Record storage from the pool (under lock 44): null when storage is short.
// `per_block` is the capacity of a block made for it.
void* take_record(PCB* pcb, uint16_t per_block);
// Gives a record's storage back (under lock 44).
void give_back_record(PCB* pcb, void* record);
// Live records of every block, and the number of blocks.
uint32_t live_records(PCB* pcb);
uint32_t pool_blocks(PCB* pcb);
// The end of the process: every block, the context tables and the state,
// whatever the counts; the PCB's pointer is cleared.
void free_pool(PCB* pcb);

}  // namespace comserver

// The result is 32-bit, returned widened: callers reach it through the
// routine vector, whose routines return a whole register.
extern "C" intptr_t QTR9MVTB(PCB* pcb, int32_t request, void* argument);
