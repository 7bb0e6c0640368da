#include "platform/os/memory/large_block.h"

#include "platform/os/memory/address_sanitizer.h"
#include "platform/os/memory/reserved_range.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(COBRT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define LARGE_BLOCK_UNCHECKED __attribute__((no_sanitize_address))
#else
#define LARGE_BLOCK_UNCHECKED
#endif

namespace platform::os {

namespace {

// In front of every block: its length, and the length of its mapping (0 for
// a block from malloc). Sixteen bytes keep the block aligned as malloc's are.
struct Header {
  std::size_t size;
  std::size_t mapped;
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader % alignof(std::max_align_t) == 0);

// Blocks this long, header included, are mappings.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Far below SIZE_MAX, so that no length computed from a size overflows.
constexpr std::size_t kLargest = SIZE_MAX / 4;

std::size_t round_up(std::size_t length, std::size_t unit) { return (length + unit - 1) / unit * unit; }

// A mapping holding `total` bytes: whole huge pages from two megabytes on,
// so that the kernel can back all of it with them.
std::size_t mapping_length(std::size_t total) {
  return round_up(total, total < kHugePage ? page_size() : kHugePage);
}

// The sanitizer's view: the bytes between a mapped block's end and its
// mapping's end are not the caller's, and the headers are nobody's. Before a
// mapping is moved or unmapped its bytes are made ordinary again, so that no
// later mapping at that address inherits the marks.
void mark(const void* start, std::size_t length, bool hidden) {
#if defined(COBRT_ADDRESS_SANITIZER)
  if (hidden) ASAN_POISON_MEMORY_REGION(start, length);
  else ASAN_UNPOISON_MEMORY_REGION(start, length);
#else
  (void)start, (void)length, (void)hidden;
#endif
}

void hide(const void* start, std::size_t length) { mark(start, length, true); }
void show(const void* start, std::size_t length) { mark(start, length, false); }

LARGE_BLOCK_UNCHECKED Header header_of(const void* block) {
  const auto* header = reinterpret_cast<const volatile Header*>(static_cast<const unsigned char*>(block) - kHeader);
  return Header{header->size, header->mapped};
}

LARGE_BLOCK_UNCHECKED void write_header(unsigned char* base, Header header) {
  auto* at = reinterpret_cast<volatile Header*>(base);
  at->size = header.size;
  at->mapped = header.mapped;
}

// The block of a fresh or resized base, its header written and the bytes
// that are not the block's hidden from the sanitizer.
void* block_at(unsigned char* base, Header header) {
  write_header(base, header);
  hide(base, kHeader);
  if (header.mapped != 0) hide(base + kHeader + header.size, header.mapped - kHeader - header.size);
  return base + kHeader;
}

void advise_huge_pages(void* start, std::size_t length) {
  if (length >= kHugePage) madvise(start, length, MADV_HUGEPAGE);
}

// A private anonymous mapping of `length` bytes, aligned to a huge page when
// it holds whole huge pages; null when refused.
unsigned char* map_aligned(std::size_t length) {
  if (length < kHugePage) {
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return start == MAP_FAILED ? nullptr : static_cast<unsigned char*>(start);
  }
  void* wide = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) return nullptr;
  auto* first = static_cast<unsigned char*>(wide);
  auto* start = reinterpret_cast<unsigned char*>(round_up(reinterpret_cast<std::uintptr_t>(first), kHugePage));
  if (start > first) munmap(first, static_cast<std::size_t>(start - first));
  std::size_t after = static_cast<std::size_t>(first + length + kHugePage - (start + length));
  if (after > 0) munmap(start + length, after);
  advise_huge_pages(start, length);
  return start;
}

// The mapping at `base` made `length` bytes long (more than it has), its
// pages moved rather than copied: in place when the addresses behind it are
// free, else onto a new aligned range. Null when refused (it stays).
unsigned char* grow_mapping(unsigned char* base, std::size_t old_length, std::size_t length) {
  void* grown = mremap(base, old_length, length, 0);
  if (grown == MAP_FAILED) {
    unsigned char* target = map_aligned(length);
    if (target == nullptr) return nullptr;
    grown = mremap(base, old_length, length, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (grown == MAP_FAILED) {
      munmap(target, length);
      return nullptr;
    }
  }
  advise_huge_pages(grown, length);
  return static_cast<unsigned char*>(grown);
}

void* allocate_mapped(std::size_t size) {
  std::size_t length = mapping_length(kHeader + size);
  unsigned char* base = map_aligned(length);
  return base == nullptr ? nullptr : block_at(base, {size, length});
}

void* resize_mapped(unsigned char* base, Header header, std::size_t size) {
  std::size_t length = mapping_length(kHeader + size);
  show(base, header.mapped);
  if (length < header.mapped) {
    munmap(base + length, header.mapped - length);
  } else if (length > header.mapped) {
    unsigned char* grown = grow_mapping(base, header.mapped, length);
    if (grown == nullptr) {
      block_at(base, header);
      return nullptr;
    }
    base = grown;
  }
  return block_at(base, {size, length});
}

void* resize_allocated(unsigned char* base, Header header, std::size_t size) {
  if (kHeader + size >= kMappedFrom) {
    void* moved = allocate_mapped(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, base + kHeader, std::min(header.size, size));
    show(base, kHeader);
    std::free(base);
    return moved;
  }
  show(base, kHeader);
  auto* grown = static_cast<unsigned char*>(std::realloc(base, kHeader + size));
  if (grown == nullptr) {
    hide(base, kHeader);
    return nullptr;
  }
  return block_at(grown, {size, 0});
}

}  // namespace

void* large_block_allocate(std::size_t size) {
  if (size > kLargest) return nullptr;
  if (kHeader + size >= kMappedFrom) return allocate_mapped(size);
  auto* base = static_cast<unsigned char*>(std::malloc(kHeader + size));
  return base == nullptr ? nullptr : block_at(base, {size, 0});
}

void* large_block_resize(void* block, std::size_t size) {
  if (block == nullptr) return large_block_allocate(size);
  if (size > kLargest) return nullptr;
  Header header = header_of(block);
  unsigned char* base = static_cast<unsigned char*>(block) - kHeader;
  return header.mapped != 0 ? resize_mapped(base, header, size) : resize_allocated(base, header, size);
}

void large_block_free(void* block) {
  if (block == nullptr) return;
  Header header = header_of(block);
  unsigned char* base = static_cast<unsigned char*>(block) - kHeader;
  if (header.mapped != 0) {
    show(base, header.mapped);
    munmap(base, header.mapped);
  } else {
    show(base, kHeader);
    std::free(base);
  }
}

std::size_t large_block_size(const void* block) { return header_of(block).size; }

}  // namespace platform::os
