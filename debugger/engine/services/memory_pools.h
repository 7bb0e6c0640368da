// The session's six memory pools. Pools 0-4 carve blocks out of chunks
// taken from the system; pool 5 is the front end's allocator (memory handed
// to the front end, which frees it itself and never passes it to svc_free).
// Pools 0 and 2 are emptied wholesale at the normal end of every call, all
// chunk pools at session end.
//
// A chunk: a 16-byte head (chunk size, largest free block, offset of the
// first free block, pool number; 32-bit each), then blocks up to its end. A
// new chunk is zeroed and ends with "AREA_END" and a zero, for dumps only.
// The pool's chain of chunks, newest first, is linked through a pointer kept
// in the 8 bytes in front of each chunk, outside the chunk's size, so that
// the in-chunk arithmetic is the same as with 32-bit pointers.
// A block: an 8-byte head ("ARA", pool byte, 32-bit block size), then the
// caller's bytes; a request of n bytes takes n + 8 rounded up to 8, at least
// 16. A free block keeps the size word and puts the offset of the next free
// block (0 ends the list) where "ARA" and the pool byte were. Free lists are
// in address order, merged on every free; a chunk wholly free again goes
// back to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace debugengine {

struct service_state;

// The pools by what their callers keep in them.
inline constexpr uint16_t kWorkPool = 0;     // one call's temporaries; emptied at the normal end of every call
inline constexpr uint16_t kKeptPool = 1;     // what commands keep across calls (points, data checks, data
                                             // traces, kept operands) and the code-set conversions' results
inline constexpr uint16_t kCallPool = 2;     // the messages queued by the current call and other blocks of
                                             // one call that outlive a work_memory_scope; emptied like pool 0
inline constexpr uint16_t kSessionPool = 3;  // session records: start data, load modules, debug information,
                                             // the program tree, threads, stops, clean-up nodes
inline constexpr uint16_t kSparePool = 4;    // no fixed use; freed at session end
inline constexpr uint16_t kCallerPool = 5;   // the front end's allocator
inline constexpr uint32_t kLargestRequest = 0xEFFFFFDF;

// `size` usable bytes of `pool`, set to `fill_byte` when `fill` is non-zero.
// Null only for pools 0-4 when the system has no memory; a null answer of
// the front end's allocator ends the call with -2. Size 0 is internal error
// 16100, a size above kLargestRequest 16101, a pool above 5 16102.
void* svc_alloc(uint32_t size, uint16_t pool, uint16_t fill, int8_t fill_byte);

// svc_alloc, ending the call with -3 (memory shortage) where it answers null.
void* alloc_or_leave(uint32_t size, uint16_t pool, uint16_t fill, int8_t fill_byte);

// Gives a block of pools 0-4 back. Null is internal error 16110; an address
// that is not a block of one of the session's chunks, or whose head does not
// begin with "ARA" (a block freed twice), 16111; a pool byte above 4 16113;
// a block whose chunk is not in the pool its head names 16112.
void svc_free(void* address);

void svc_free_work_pools();  // pools 0 and 2
void svc_free_all_pools();   // pools 0-4

// The work memory of one step of a call, for a step repeated many times in
// one call (a condition evaluated at every statement of a run) whose pool-0
// blocks are not used after it. While the scope lives, pool 0 hands out
// blocks from chunks of its own, which go back to the system when it ends;
// blocks taken before stay valid and may be freed meanwhile. Scopes nest;
// one ends before the call does (the entry frame's exit unwinds it).
class work_memory_scope {
 public:
  work_memory_scope();
  ~work_memory_scope();
  work_memory_scope(const work_memory_scope&) = delete;
  work_memory_scope& operator=(const work_memory_scope&) = delete;

  // The pool-0 chunks of before, newest first; the pools free into them.
  unsigned char*& set_aside() { return outer_; }
  work_memory_scope* enclosing() const { return enclosing_; }

 private:
  service_state* services_;
  unsigned char* outer_;
  work_memory_scope* enclosing_;
};

// Where the chunks come from (zeroed memory, 8-byte aligned, or null);
// calloc by default. Tests play a system without memory through it.
using chunk_source = void* (*)(size_t size);
void set_chunk_source(chunk_source source);

}  // namespace debugengine
