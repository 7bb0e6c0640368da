#include "debugger/engine/services/memory_pools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/pool_chunks.h"
#include "debugger/engine/services/service_state.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

using namespace chunk_layout;

constexpr char kBlockMark[3] = {'A', 'R', 'A'};
constexpr char kChunkEnd[9] = "AREA_END";

void* zeroed_system_memory(size_t size) { return std::calloc(1, size); }
chunk_source system_memory = zeroed_system_memory;

unsigned char*& pool_head(uint16_t pool) { return ses_services().pools[pool]; }

void give_back_to_system(unsigned char* chunk) { std::free(chunk - sizeof(unsigned char*)); }

unsigned char* mark_block(unsigned char* block, uint16_t pool) {
  std::memcpy(block, kBlockMark, sizeof kBlockMark);
  block[kBlockPool] = static_cast<unsigned char>(pool);
  return block + kBlockHead;
}

uint32_t largest_in_free_list(unsigned char* chunk) {
  uint32_t largest = 0;
  for (uint32_t at = load32(chunk + kFreeHead); at != 0; at = load32(chunk + at + kFreeNext))
    largest = std::max(largest, load32(chunk + at + kBlockSize));
  return largest;
}

// First fit in the chunk's address-ordered free list. A free block at most
// 8 bytes larger than asked is handed out whole (a rest of 8 bytes could not
// hold a block); a larger one is split, its rest keeping its list place.
unsigned char* take_from_chunk(unsigned char* chunk, uint32_t need, uint16_t pool) {
  unsigned char* link = chunk + kFreeHead;
  for (uint32_t at = load32(link); at != 0; at = load32(chunk + at + kFreeNext)) {
    unsigned char* block = chunk + at;
    uint32_t size = load32(block + kBlockSize);
    if (size >= need) {
      if (size <= need + 8) {
        store32(link, load32(block + kFreeNext));
      } else {
        unsigned char* rest = block + need;
        store32(rest + kFreeNext, load32(block + kFreeNext));
        store32(rest + kBlockSize, size - need);
        store32(link, at + need);
        store32(block + kBlockSize, need);
      }
      if (load32(chunk + kLargestFree) == size) store32(chunk + kLargestFree, largest_in_free_list(chunk));
      return mark_block(block, pool);
    }
    link = block + kFreeNext;
  }
  return nullptr;
}

unsigned char* take_from_new_chunk(uint32_t need, uint16_t pool) {
  uint64_t size = uint64_t{kChunkUnit} * (need / kLargestSearched + 1);
  auto* raw = static_cast<unsigned char*>(system_memory(size + sizeof(unsigned char*)));
  if (raw == nullptr) return nullptr;
  unsigned char* chunk = raw + sizeof(unsigned char*);
  std::memcpy(chunk + size - sizeof kChunkEnd, kChunkEnd, sizeof kChunkEnd);
  store32(chunk + kChunkSize, static_cast<uint32_t>(size));
  store32(chunk + kChunkPool, pool);
  unsigned char* block = chunk + kChunkHead;
  store32(block + kBlockSize, need);
  if (size > need + kChunkHead) {
    uint32_t rest = static_cast<uint32_t>(size) - kChunkHead - need;
    store32(block + need + kBlockSize, rest);
    store32(chunk + kFreeHead, kChunkHead + need);
    store32(chunk + kLargestFree, rest);
  }
  next_chunk(chunk) = pool_head(pool);
  pool_head(pool) = chunk;
  return mark_block(block, pool);
}

void* pool_take(uint32_t size, uint16_t pool) {
  uint32_t need = std::max<uint32_t>((size + 15) & ~7u, 16);
  if (need <= kLargestSearched) {
    for (unsigned char* chunk = ses_services().pools[pool]; chunk != nullptr; chunk = next_chunk(chunk)) {
      if (load32(chunk + kLargestFree) < need) continue;
      if (unsigned char* taken = take_from_chunk(chunk, need, pool)) return taken;
    }
  }
  return take_from_new_chunk(need, pool);
}

// A chunk and the chain that links it.
struct held_chunk {
  unsigned char* chunk = nullptr;
  unsigned char** chain = nullptr;
};

unsigned char* chunk_in_chain(unsigned char* chain, const unsigned char* address) {
  for (unsigned char* chunk = chain; chunk != nullptr; chunk = next_chunk(chunk)) {
    if (address >= chunk + kChunkHead + kBlockHead && address < chunk + load32(chunk + kChunkSize)) return chunk;
  }
  return nullptr;
}

// The chunk of any chunk pool whose blocks may begin 8 bytes before
// `address`, also among the pool-0 chunks that open work scopes set aside:
// found before anything at the address is read.
held_chunk chunk_holding(const unsigned char* address) {
  service_state& services = ses_services();
  for (uint16_t pool = 0; pool < kChunkPools; ++pool)
    if (unsigned char* chunk = chunk_in_chain(services.pools[pool], address)) return {chunk, &services.pools[pool]};
  for (work_memory_scope* scope = services.work_scopes; scope != nullptr; scope = scope->enclosing())
    if (unsigned char* chunk = chunk_in_chain(scope->set_aside(), address)) return {chunk, &scope->set_aside()};
  return {};
}

void unlink_chunk(unsigned char* chunk, unsigned char** chain) {
  for (unsigned char** link = chain; *link != nullptr; link = &next_chunk(*link)) {
    if (*link == chunk) {
      *link = next_chunk(chunk);
      return;
    }
  }
}

// Puts the block into the free list in address order, merges neighbours in
// one pass and gives the chunk back when nothing of it is in use.
void release_into_chunk(const held_chunk& held, unsigned char* block) {
  unsigned char* chunk = held.chunk;
  uint32_t at = static_cast<uint32_t>(block - chunk);
  unsigned char* link = chunk + kFreeHead;
  while (load32(link) != 0 && load32(link) < at) link = chunk + load32(link) + kFreeNext;
  store32(block + kFreeNext, load32(link));
  store32(link, at);

  uint32_t largest = load32(chunk + kLargestFree);
  for (uint32_t free = load32(chunk + kFreeHead); free != 0;) {
    unsigned char* here = chunk + free;
    uint32_t next = load32(here + kFreeNext);
    uint32_t size = load32(here + kBlockSize);
    if (next != 0 && free + size == next) {
      store32(here + kBlockSize, size + load32(chunk + next + kBlockSize));
      store32(here + kFreeNext, load32(chunk + next + kFreeNext));
      continue;
    }
    largest = std::max(largest, size);
    free = next;
  }
  store32(chunk + kLargestFree, largest);
  if (load32(chunk + kChunkSize) == largest + kChunkHead) {
    unlink_chunk(chunk, held.chain);
    give_back_to_system(chunk);
  }
}

void free_chain(unsigned char*& chain) {
  for (unsigned char* chunk = chain; chunk != nullptr;) {
    unsigned char* next = next_chunk(chunk);
    give_back_to_system(chunk);
    chunk = next;
  }
  chain = nullptr;
}

void free_pool(uint16_t pool) { free_chain(pool_head(pool)); }

}  // namespace

void* svc_alloc(uint32_t size, uint16_t pool, uint16_t fill, int8_t fill_byte) {
  if (size == 0) svc_abort(16100);
  if (size > kLargestRequest) svc_abort(16101);
  if (pool > kCallerPool) svc_abort(16102);
  void* memory;
  if (pool == kCallerPool) {
    memory = ses_caller().alloc(size);
    if (memory == nullptr) leave_call(-2);
  } else {
    memory = pool_take(size, pool);
    if (memory == nullptr) return nullptr;
  }
  if (fill != 0) std::memset(memory, static_cast<unsigned char>(fill_byte), size);
  return memory;
}

void* alloc_or_leave(uint32_t size, uint16_t pool, uint16_t fill, int8_t fill_byte) {
  void* memory = svc_alloc(size, pool, fill, fill_byte);
  if (memory == nullptr) leave_call(-3);
  return memory;
}

void svc_free(void* address) {
  if (address == nullptr) svc_abort(16110);
  auto* caller_bytes = static_cast<unsigned char*>(address);
  const held_chunk held = chunk_holding(caller_bytes);
  unsigned char* chunk = held.chunk;
  unsigned char* block = caller_bytes - kBlockHead;
  if (chunk == nullptr || std::memcmp(block, kBlockMark, sizeof kBlockMark) != 0) svc_abort(16111);
  // A size word that does not describe a block inside the chunk would break
  // the free list: the head is not one the pools wrote.
  uint32_t size = load32(block + kBlockSize);
  uint32_t chunk_size = load32(chunk + kChunkSize);
  uint32_t at = static_cast<uint32_t>(block - chunk);
  if (size < 16 || size % 8 != 0 || at % 8 != 0 || size > chunk_size - at) svc_abort(16111);
  uint8_t pool = block[kBlockPool];
  if (pool >= kChunkPools) svc_abort(16113);
  if (load32(chunk + kChunkPool) != pool) svc_abort(16112);
  release_into_chunk(held, block);
}

void svc_free_work_pools() {
  free_pool(0);
  free_pool(2);
}

void svc_free_all_pools() {
  for (uint16_t pool = 0; pool < kChunkPools; ++pool) free_pool(pool);
}

work_memory_scope::work_memory_scope() : services_(&ses_services()) {
  outer_ = services_->pools[0];
  enclosing_ = services_->work_scopes;
  services_->pools[0] = nullptr;
  services_->work_scopes = this;
}

work_memory_scope::~work_memory_scope() {
  free_chain(services_->pools[0]);
  services_->pools[0] = outer_;
  services_->work_scopes = enclosing_;
}

void set_chunk_source(chunk_source source) { system_memory = source != nullptr ? source : zeroed_system_memory; }

}  // namespace debugengine
