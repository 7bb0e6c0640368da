// The record pool of the COM server objects: blocks of records made from
// the runtime's process memory, each on the list of all blocks and, while
// it has a free record, on the list of blocks with room. Blocks are freed
// only at the end of the process.
#include <new>

#include "objects/comserver/com_records.h"
#include "runtime/core/memory_requests.h"

namespace comserver {
namespace {

// The cell starts null and the request's own result is not looked at, so callers test just the
// returned pointer for failure.
void* process_memory(PCB* pcb, size_t size) {
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, static_cast<uint32_t>(size));
  return block;
}

// The capacity must be at least 1, since the last record is written apart from the loop to end the
// chain. With 92 records of 128 bytes, 11776 bytes follow the header. `used` is not set here: it
// is 0 because the memory comes zero-filled.
PoolBlock* new_block(PCB* pcb, COM_SERVER_STATE& state, uint16_t capacity) {
  auto* block = static_cast<PoolBlock*>(process_memory(pcb, sizeof(PoolBlock) + capacity * sizeof(RecordSlot)));
  if (block == nullptr) return nullptr;
  block->capacity = capacity;
  RecordSlot* records = block->records();
  for (uint16_t i = 0; i + 1 < capacity; ++i) records[i].next_free = &records[i + 1];
  records[capacity - 1].next_free = nullptr;
  block->free_records = records;
  block->next_block = state.blocks;
  state.blocks = block;
  block->next_free_block = state.free_blocks;
  state.free_blocks = block;
  return block;
}

// Finds the owner by address range, as a record keeps no link that survives its reuse as a free
// slot. The cost grows with the number of blocks.
PoolBlock* block_of(COM_SERVER_STATE& state, const void* record) {
  for (PoolBlock* block = state.blocks; block != nullptr; block = block->next_block) {
    auto* first = reinterpret_cast<const unsigned char*>(block->records());
    auto* at = static_cast<const unsigned char*>(record);
    if (at >= first && at < first + block->capacity * sizeof(RecordSlot)) return block;
  }
  return nullptr;
}

}  // namespace

COM_SERVER_STATE* server_state(PCB* pcb) {
  // A failed allocation leaves the pointer null, so the next call tries again.
  if (pcb->com_server_tables == nullptr) pcb->com_server_tables = process_memory(pcb, sizeof(COM_SERVER_STATE));
  return static_cast<COM_SERVER_STATE*>(pcb->com_server_tables);
}

void* take_record(PCB* pcb, uint16_t per_block) {
  COM_SERVER_STATE* state = server_state(pcb);
  if (state == nullptr) return nullptr;
  PoolBlock* block = state->free_blocks;
  // `per_block` counts only here: while some block has room, its record is used whatever capacity
  // the caller named.
  if (block == nullptr) block = new_block(pcb, *state, per_block);
  if (block == nullptr) return nullptr;
  RecordSlot* slot = block->free_records;
  // The link must be read before the storage is cleared below, because both share the slot's
  // bytes.
  block->free_records = slot->next_free;
  // The block is the head of the free list, so a full one (the 92nd take of 92) is unlinked by
  // moving the head.
  if (++block->used == block->capacity) state->free_blocks = block->next_free_block;
  return new (slot->storage) unsigned char[kRecordSize]{};
}

void give_back_record(PCB* pcb, void* record) {
  auto* state = static_cast<COM_SERVER_STATE*>(pcb->com_server_tables);
  PoolBlock* block = state == nullptr ? nullptr : block_of(*state, record);
  // An address outside every block is ignored.
  if (block == nullptr) return;
  // From here the link overwrites the record's first bytes, so the object in it must be finished
  // with.
  auto* slot = static_cast<RecordSlot*>(record);
  slot->next_free = block->free_records;
  block->free_records = slot;
  // The old count is compared: going from 92 to 91 of 92 relinks the block, while one going from
  // 91 to 90 is already on the list and must not be added twice.
  if (block->used-- == block->capacity) {
    block->next_free_block = state->free_blocks;
    state->free_blocks = block;
  }
}

uint32_t live_records(PCB* pcb) {
  // Reads the pointer directly instead of through server_state, so that counting never allocates
  // the state.
  auto* state = static_cast<COM_SERVER_STATE*>(pcb->com_server_tables);
  uint32_t live = 0;
  for (PoolBlock* block = state == nullptr ? nullptr : state->blocks; block != nullptr; block = block->next_block) {
    live += block->used;
  }
  return live;
}

uint32_t pool_blocks(PCB* pcb) {
  auto* state = static_cast<COM_SERVER_STATE*>(pcb->com_server_tables);
  uint32_t count = 0;
  for (PoolBlock* block = state == nullptr ? nullptr : state->blocks; block != nullptr; block = block->next_block) {
    ++count;
  }
  return count;
}

void free_pool(PCB* pcb) {
  auto* state = static_cast<COM_SERVER_STATE*>(pcb->com_server_tables);
  if (state == nullptr) return;
  for (PoolBlock* block = state->blocks; block != nullptr;) {
    void* memory = block;
    // The link lies inside the block, so it is read before the block is freed.
    block = block->next_block;
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &memory, 0);
  }
  for (void*& tables : state->context_tables) {
    if (tables != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &tables, 0);
  }
  // The state goes last, since the block list and the table pointers are read from it. It also
  // holds the txncontext handle, which QTR9MVTB unbinds before calling here.
  void* memory = state;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &memory, 0);
  pcb->com_server_tables = nullptr;
}

}  // namespace comserver
