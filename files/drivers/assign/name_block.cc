#include "files/drivers/assign/name_block.h"

#include <cstddef>
#include <cstring>

#include "files/drivers/file_control_block.h"
#include "runtime/core/runcore.h"

namespace recdrivers {

NameBlock* new_name_block(RCB* rcb, std::string_view value) {
  void* storage = nullptr;
  // Two NULs: one that ends the file name, one behind the option text.
  auto size = static_cast<uint32_t>(offsetof(NameBlock, text) + value.size() + 2);
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, size);
  auto* block = static_cast<NameBlock*>(storage);
  std::memcpy(block->text, value.data(), value.size());
  block->length = static_cast<uint32_t>(value.size());
  return block;
}

void set_name_length(NameBlock* block, uint32_t length) {
  block->text[length] = '\0';
  block->length = length;
}

std::string_view option_text(const NameBlock* block) {
  // The block always ends in two NULs, so the option text is terminated
  // even when the file name took the whole value.
  return block->text + block->length + 1;
}

void release_name_block(RCB* rcb, FileControlBlock* file) {
  if (file->name_block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &file->name_block, 0);
  file->name_block = nullptr;
}

}  // namespace recdrivers
