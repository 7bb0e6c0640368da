#include "outside/runcorealt/runcorealt.h"

#include <atomic>

namespace {
std::atomic<uint32_t> runs{0};
}

int32_t RTALDBGI(runcorealt_block* block) {
  if (block == nullptr || block->size < sizeof *block) return 1;
  block->seen_at = reinterpret_cast<uintptr_t>(block);
  block->calls = ++runs;
  block->seen_size = block->size;
  if (block->action == RUNCOREALT_INCREMENT) {
    auto* bytes = reinterpret_cast<uint8_t*>(block + 1);
    for (uint32_t i = 0; i < block->size - sizeof *block; ++i) ++bytes[i];
  }
  return 0;
}
