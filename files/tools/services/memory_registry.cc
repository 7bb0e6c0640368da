// FU0MEMO: the utility's registry of memory blocks. Every block a command
// takes is recorded, so that the end of a command (or request 4) can give
// back whatever a failed path left behind. Pages of 256 slots form a list;
// a slot is free when its address is null.
#include <cstdlib>
#include <mutex>

#include "files/tools/services/services.h"

namespace filetools {
namespace {

constexpr int kSlotsPerPage = 256;

struct MemoPage {
  MemoPage* next;
  void* handle;  // the page's own block
  uint16_t reserved;
  void* addresses[kSlotsPerPage];
  void* handles[kSlotsPerPage];
};

// Guarded: the copy, move and delete subroutines run commands without the
// file manager lock, so two threads may use the registry at once.
std::mutex registry_mutex;
MemoPage* first_page = nullptr;

MemoPage* add_page() {
  auto* page = static_cast<MemoPage*>(std::calloc(1, sizeof(MemoPage)));
  if (page == nullptr) return nullptr;
  page->handle = page;
  MemoPage** link = &first_page;
  while (*link != nullptr) link = &(*link)->next;
  *link = page;
  return page;
}

int32_t allocate(uint32_t size, void** pointer) {
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (block == nullptr) {
    *pointer = nullptr;
    return -1;
  }
  for (MemoPage* page = first_page;; page = page->next) {
    if (page == nullptr && (page = add_page()) == nullptr) break;
    for (int i = 0; i < kSlotsPerPage; ++i) {
      if (page->addresses[i] == nullptr) {
        page->addresses[i] = block;
        page->handles[i] = block;
        *pointer = block;
        return 0;
      }
    }
  }
  std::free(block);
  *pointer = nullptr;
  return -1;
}

int32_t release(void* address) {
  if (first_page == nullptr) return 0;
  if (address == nullptr) return -1;
  for (MemoPage* page = first_page; page != nullptr; page = page->next) {
    for (int i = 0; i < kSlotsPerPage; ++i) {
      if (page->addresses[i] == address) {
        std::free(page->handles[i]);
        page->addresses[i] = nullptr;
        page->handles[i] = nullptr;
        return 0;
      }
    }
  }
  return -1;
}

int32_t release_all() {
  while (first_page != nullptr) {
    MemoPage* page = first_page;
    for (int i = 0; i < kSlotsPerPage; ++i) std::free(page->handles[i]);
    first_page = page->next;
    std::free(page->handle);
  }
  return 0;
}

}  // namespace

int registry_page_count() {
  std::lock_guard<std::mutex> hold(registry_mutex);
  int count = 0;
  for (MemoPage* page = first_page; page != nullptr; page = page->next) ++count;
  return count;
}

}  // namespace filetools

int32_t FU0MEMO(UtilityContext*, int32_t request, uint32_t size, void** pointer) {
  using namespace filetools;
  std::lock_guard<std::mutex> hold(registry_mutex);
  switch (request) {
    case 0:
    case 1: return 0;
    case 2:
      if (pointer == nullptr) return -1;
      return allocate(size, pointer);
    case 3: return pointer == nullptr ? -1 : release(*pointer);
    case 4: return release_all();
    default: return -1;
  }
}
