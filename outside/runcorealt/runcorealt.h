// Stand-in of the outside runtime library runcorealt, whose procedure
// RTALDBGI a debugger runs inside the program under debug with a parameter
// block of the debugger's caller. The stand-in gives the block a head of
// its own: the caller says how long the block is and what to do with the
// bytes behind the head; the procedure records where it found the block
// and how often it ran.
#pragma once

#include <cstdint>

// The head of a block RTALDBGI takes.
struct runcorealt_block {
  uint32_t size;             // the whole block's length, head included
  uint32_t action;           // RUNCOREALT_*
  uint64_t seen_at;          // written: the block's address
  uint32_t calls;            // written: RTALDBGI's runs in this process, this one included
  uint32_t seen_size;        // written: `size` as found
};

#define RUNCOREALT_RECORD 0        // only the record is written
#define RUNCOREALT_INCREMENT 1     // every byte behind the head grows by one

// 0 done; 1 a null block, or a size shorter than the head (nothing written).
extern "C" __attribute__((visibility("default"))) int32_t RTALDBGI(runcorealt_block* block);
