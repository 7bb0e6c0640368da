// Blocks of the library (file blocks, the header-read buffer, line buffers)
// are recorded in a registry of nodes of 256 entries each, so that the end
// of the session can free whatever is still held. Callers hold the call
// guard.
#include <cstdlib>

#include "files/drivers/cfileapi/cfa_state.h"

namespace cfileapi {
namespace {

constexpr int kEntriesPerNode = 256;

struct RegistryNode {
  void* blocks[kEntriesPerNode];
  RegistryNode* next;
};

RegistryNode* first_node = nullptr;
uint32_t block_count = 0;

bool enter(void* block) {
  for (RegistryNode* node = first_node; node != nullptr; node = node->next) {
    for (void*& entry : node->blocks) {
      if (entry == nullptr) {
        entry = block;
        return true;
      }
    }
  }
  auto* node = static_cast<RegistryNode*>(std::calloc(1, sizeof(RegistryNode)));
  if (node == nullptr) return false;
  node->blocks[0] = block;
  node->next = first_node;
  first_node = node;
  return true;
}

}  // namespace

void* registry_allocate(uint32_t bytes) {
  void* block = std::calloc(1, bytes);
  if (block == nullptr) return nullptr;
  if (!enter(block)) {
    std::free(block);
    return nullptr;
  }
  ++block_count;
  return block;
}

void registry_free(void* block) {
  if (block == nullptr) return;
  for (RegistryNode* node = first_node; node != nullptr; node = node->next) {
    for (void*& entry : node->blocks) {
      if (entry == block) {
        std::free(block);
        entry = nullptr;
        --block_count;
        return;
      }
    }
  }
}

void registry_free_all() {
  while (first_node != nullptr) {
    RegistryNode* node = first_node;
    for (void* entry : node->blocks) std::free(entry);
    first_node = node->next;
    std::free(node);
  }
  block_count = 0;
}

uint32_t registry_blocks() { return block_count; }

}  // namespace cfileapi
