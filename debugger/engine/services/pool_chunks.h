// The layout of the pools' chunks and blocks (see memory_pools.h), shared
// by the pools and by their inspection.
#pragma once

#include <cstdint>
#include <cstring>

namespace debugengine::chunk_layout {

inline constexpr uint32_t kChunkHead = 16;
inline constexpr uint32_t kBlockHead = 8;
inline constexpr uint32_t kChunkUnit = 4096;
// The largest block a 4096-byte chunk can hold beside its head and a
// 16-byte rest; larger requests never search the existing chunks.
inline constexpr uint32_t kLargestSearched = 4064;

// Chunk head fields and block fields, by offset.
inline constexpr uint32_t kChunkSize = 0, kLargestFree = 4, kFreeHead = 8, kChunkPool = 12;
inline constexpr uint32_t kFreeNext = 0, kBlockPool = 3, kBlockSize = 4;

inline uint32_t load32(const unsigned char* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline void store32(unsigned char* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

inline unsigned char*& next_chunk(unsigned char* chunk) {
  return *reinterpret_cast<unsigned char**>(chunk - sizeof(unsigned char*));
}

}  // namespace debugengine::chunk_layout
