// The process and run-unit memory services (QTR1MEMO, QTR1TMEM): request
// bits, the header of every block, and the memory check's kinds and events.
#pragma once

#include <stdint.h>

// Memory requests of QTR1MEMO and QTR1TMEM (the second argument).
#define MEM_ALLOCATE 0x80000000u
#define MEM_ZERO_FILL 0x2000u
#define MEM_NULL_ON_EXHAUSTION 0x4000u
#define MEM_RELEASED_BY_RELEASE_ALL 0x8000u
#define MEM_ALLOCATE_ZEROED 0x8000A000u
#define MEM_CHECK 0x40000000u
#define MEM_CHECK_AT_EXIT 0x00800000u
#define MEM_FREE 128u
#define MEM_RELEASE_ALL 0u

// The header in front of every block of QTR1MEMO and QTR1TMEM; the caller's
// storage follows it.
struct alignas(16) MEMORY_BLOCK_HEADER {
  char mark[4];                         // "MEMO" or "TMEM"; "F" in the first byte once freed
  uint32_t zero;
  uint32_t total_size;                  // header included; the storage rounded up to 8
  uint32_t reserved;
  MEMORY_BLOCK_HEADER* next;            // toward older blocks
  void* previous;                       // the newer block, or the heap's root for the newest
  uint8_t kind;                         // 70 freed by a release-all, 78 kept until the heap goes
  uint8_t reserved_2[7];
};

// QTR1MMCK heap kinds and events.
#define MMCK_PROCESS_HEAP 1
#define MMCK_RUN_UNIT_HEAP 2
#define MMCK_CLOSE_LOG 4
#define MMCK_START 1
#define MMCK_END 2
#define MMCK_ALLOC 3
#define MMCK_FREE 4
#define MMCK_TERMINATE 5

// What message 71 hands to the fault hook with a memory-check report.
struct MEMORY_CHECK_RECORD {
  int32_t heap_kind;
  int32_t event;
  const void* broken;
  const void* neighbour;
  uint32_t reserved[6];
};
