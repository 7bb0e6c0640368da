// Memory cells: every allocation of the file manager comes from its private
// heap in a cell with an "ALLC" tag before and after the caller's bytes, so
// that a cell damaged by an overrun is caught (and reported to the event log)
// when it is freed instead of corrupting the heap.
#pragma once

#include <cstdint>
#include <new>

#include "files/manager/filekeeper.h"

namespace filekeeper {

// One cell. The links are native pointers; the user area follows the header
// tag and is 16-byte aligned; the trailer tag follows the user area.
struct FmCell {
  FmCell* next;
  FmCell* prev;
  uint32_t size;       // user size rounded up to even; never 0
  uint32_t owner;      // who asked for the cell, for diagnosis only
  uint32_t reserved;   // alignment of the user area
  char header_tag[4];  // "ALLC"; cleared when the cell is freed
};
static_assert(sizeof(FmCell) == 32);

inline constexpr char kCellTag[4] = {'A', 'L', 'L', 'C'};

// Owner identities of the allocating routines.
enum CellOwner : uint32_t {
  kOwnerClient = 1,
  kOwnerOpenRecord,
  kOwnerSharedFile,
  kOwnerOpen,
  kOwnerLockList,
  kOwnerParmCopy,
  kOwnerBufferPool,
  kOwnerTest = 0xFFFF,
};

// Counts one initialization; the first one empties both lists.
FmResultCode initialize_cells();
// After the heap is dropped: forgets every cell without freeing it.
void forget_cells();

// A zero-filled cell on the cell list; *result receives its user area.
FmResultCode ALLOCATE_MEMORY(uint32_t size, uint32_t owner, void** result);
// Checks the cell, unlinks it, clears its header tag and frees it. A damaged
// cell is reported and left alone: 0x010130.
FmResultCode DEALLOCATE_MEMORY(void* user_area);
// The cell of a user area when its tags and size are sound, else null (with
// the damage reported).
FmCell* check_cell(void* user_area);

// Far cells hold the blocks of the buffer pool; callers get the cell itself.
FmResultCode allocate_far_cell(uint32_t size, FmCell** result);
FmResultCode free_far_cell(FmCell* cell);
inline uint8_t* far_cell_data(FmCell* cell) { return reinterpret_cast<uint8_t*>(cell + 1); }
// The far cell whose data far_cell_data gave.
inline FmCell* far_cell_of(uint8_t* data) { return reinterpret_cast<FmCell*>(data) - 1; }

// An object of type T, value-initialized in a new cell of `owner`, whose
// address goes to `slot`; nothing is made when the slot holds one already.
// 0x6094 without memory.
template <typename T>
FmResultCode make_cell_object(void*& slot, uint32_t owner) {
  if (slot != nullptr) return kFmOk;
  void* memory = nullptr;
  if (ALLOCATE_MEMORY(sizeof(T), owner, &memory) != kFmOk) return kFmNoMemoryForOpen;
  slot = new (memory) T{};
  return kFmOk;
}

// Live cells on the two lists (for tests and diagnosis).
uint32_t cell_count();
uint32_t far_cell_count();

}  // namespace filekeeper
