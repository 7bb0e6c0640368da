#include "files/manager/library/cells.h"

#include <cstring>
#include <new>
#include <unordered_set>

#include "files/manager/library/error_event.h"
#include "files/manager/library/library_state.h"

namespace filekeeper {
namespace {

constexpr std::string_view kZeroSizeText = "ALLOCATE_MEMORY called with zero size";
constexpr std::string_view kBadOverheadText =
    "DEALLOCATE/PRESET_MEMORY called with bashed cell overhead.";
constexpr std::string_view kBadTrailerText =
    "DEALLOCATE/PRESET_MEMORY called with bashed cell trailer.";

struct CellLists {
  FmCell sentinel;  // circular list of cells handed out by user area
  FmCell* far_head = nullptr;
  FmCell* far_tail = nullptr;
  uint32_t cells = 0;
  uint32_t far_cells = 0;
  uint32_t initializations = 0;
  // Every live cell. A freed cell's memory has gone back to the heap, so a
  // second free (or a forged address) is recognised here instead of by
  // reading memory that no longer belongs to us.
  std::unordered_set<const FmCell*>* live = nullptr;
};

CellLists lists;

uint8_t* user_area(FmCell* cell) { return reinterpret_cast<uint8_t*>(cell + 1); }
FmCell* cell_of(void* user) { return static_cast<FmCell*>(user) - 1; }

void empty_lists() {
  lists.sentinel.next = lists.sentinel.prev = &lists.sentinel;
  lists.far_head = lists.far_tail = nullptr;
  lists.cells = lists.far_cells = 0;
  if (lists.live == nullptr) lists.live = new std::unordered_set<const FmCell*>();
  lists.live->clear();
}

FmResultCode new_cell(uint32_t size, uint32_t owner, FmCell** result) {
  if (size == 0) {
    report_error_text(kZeroSizeText);
    return kFmMemoryFault;
  }
  if (lists.live == nullptr) empty_lists();
  uint32_t rounded = (size + 1) & ~1u;
  platform::os::Heap* heap = private_heap();
  if (heap == nullptr || rounded < size) return kFmMemoryFault;
  auto* cell = static_cast<FmCell*>(heap->allocate(sizeof(FmCell) + rounded + 4, true));
  if (cell == nullptr) return kFmMemoryFault;
  try {
    lists.live->insert(cell);
  } catch (const std::bad_alloc&) {
    heap->free(cell);
    return kFmMemoryFault;
  }
  cell->size = rounded;
  cell->owner = owner;
  std::memcpy(cell->header_tag, kCellTag, 4);
  std::memcpy(user_area(cell) + rounded, kCellTag, 4);
  *result = cell;
  return kFmOk;
}

// The cell with the header at `cell` when it is live and its tags are sound.
bool sound(FmCell* cell) {
  if (lists.live == nullptr || lists.live->count(cell) == 0 ||
      std::memcmp(cell->header_tag, kCellTag, 4) != 0 || cell->size == 0 || (cell->size & 1) != 0) {
    report_error_text(kBadOverheadText);
    return false;
  }
  if (std::memcmp(user_area(cell) + cell->size, kCellTag, 4) != 0) {
    report_error_text(kBadTrailerText);
    return false;
  }
  return true;
}

void release(FmCell* cell) {
  std::memset(cell->header_tag, 0, 4);
  lists.live->erase(cell);
  private_heap()->free(cell);
}

}  // namespace

FmResultCode initialize_cells() {
  // Cells handed out before the first initialization stay known.
  if (lists.initializations++ == 0 && (lists.live == nullptr || lists.live->empty())) empty_lists();
  return kFmOk;
}

void forget_cells() {
  if (lists.live != nullptr) empty_lists();
  lists.initializations = 0;
}

FmResultCode ALLOCATE_MEMORY(uint32_t size, uint32_t owner, void** result) {
  FmCell* cell;
  if (FmResultCode rc = new_cell(size, owner, &cell); rc != kFmOk) return rc;
  if (lists.sentinel.next == nullptr) lists.sentinel.next = lists.sentinel.prev = &lists.sentinel;
  cell->prev = &lists.sentinel;
  cell->next = lists.sentinel.next;
  lists.sentinel.next->prev = cell;
  lists.sentinel.next = cell;
  ++lists.cells;
  *result = user_area(cell);
  return kFmOk;
}

FmCell* check_cell(void* user) {
  if (user == nullptr) {
    report_error_text(kBadOverheadText);
    return nullptr;
  }
  FmCell* cell = cell_of(user);
  return sound(cell) ? cell : nullptr;
}

FmResultCode DEALLOCATE_MEMORY(void* user) {
  FmCell* cell = check_cell(user);
  if (cell == nullptr) return kFmMemoryFault;
  cell->next->prev = cell->prev;
  cell->prev->next = cell->next;
  --lists.cells;
  release(cell);
  return kFmOk;
}

FmResultCode allocate_far_cell(uint32_t size, FmCell** result) {
  FmCell* cell;
  if (FmResultCode rc = new_cell(size, kOwnerBufferPool, &cell); rc != kFmOk) return rc;
  cell->prev = nullptr;
  cell->next = lists.far_head;
  if (lists.far_head != nullptr) lists.far_head->prev = cell;
  else lists.far_tail = cell;
  lists.far_head = cell;
  ++lists.far_cells;
  *result = cell;
  return kFmOk;
}

FmResultCode free_far_cell(FmCell* cell) {
  if (cell == nullptr || !sound(cell)) return kFmMemoryFault;
  if (cell->prev != nullptr) cell->prev->next = cell->next;
  else lists.far_head = cell->next;
  if (cell->next != nullptr) cell->next->prev = cell->prev;
  else lists.far_tail = cell->prev;
  --lists.far_cells;
  release(cell);
  return kFmOk;
}

uint32_t cell_count() { return lists.cells; }
uint32_t far_cell_count() { return lists.far_cells; }

}  // namespace filekeeper
