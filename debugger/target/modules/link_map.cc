#include "debugger/target/modules/link_map.h"

#include <link.h>

#include <cstring>

#include "debugger/target/common/target_memory.h"

namespace dbgtarget {

namespace {

constexpr uint64_t kPageSize = 4096;
constexpr uint32_t kMostLinkMapEntries = 4096;
constexpr size_t kNameSize = 520;

}  // namespace

bool read_text(int fd, uint64_t address, char* text, size_t size) {
  // Read up to the end of each page at once: a text that ends before an
  // unmapped page is still read whole.
  size_t done = 0;
  while (done + 1 < size) {
    size_t piece = static_cast<size_t>(kPageSize - (address + done) % kPageSize);
    if (piece > size - 1 - done) piece = size - 1 - done;
    if (read_debuggee(fd, address + done, text + done, piece) != Transfer::done) return false;
    if (std::memchr(text + done, '\0', piece) != nullptr) return true;
    done += piece;
  }
  text[size - 1] = '\0';
  return true;
}

bool tgt_link_name_path(const tgtstate* state, uint64_t name, char* path, size_t size) {
  char text[kNameSize];
  if (name == 0 || !read_text(state->memory_fd, name, text, sizeof text) || std::strchr(text, '/') == nullptr)
    return false;
  if (text[0] == '/') {
    if (std::strlen(text) >= size) return false;
    std::strcpy(path, text);
    return true;
  }
  char directory[kNameSize];
  if (!debuggee_current_directory(state->process_id, directory, sizeof directory)) return false;
  const char* relative = text;
  while (relative[0] == '.' && relative[1] == '/') relative += 2;
  size_t length = std::strlen(directory);
  bool slash = length > 0 && directory[length - 1] == '/';
  if (length + (slash ? 0 : 1) + std::strlen(relative) >= size) return false;
  std::strcpy(path, directory);
  if (!slash) std::strcat(path, "/");
  std::strcat(path, relative);
  return true;
}

LinkEntry* tgt_link_map_entries(const tgtstate* state, uint32_t* count) {
  *count = 0;
  auto* entries = static_cast<LinkEntry*>(allocate_zeroed(kMostLinkMapEntries * sizeof(LinkEntry)));
  uint64_t next = 0;
  if (entries == nullptr || state->debug_address == 0 ||
      !read_value(state->memory_fd, state->debug_address + offsetof(r_debug, r_map), next))
    return entries;
  for (uint32_t walked = 0; next != 0 && walked < kMostLinkMapEntries; ++walked) {
    LinkEntry entry{next, {}};
    if (!read_value(state->memory_fd, next, entry.link)) break;
    next = entry.link.l_next;
    char path[kNameSize];
    if (tgt_link_name_path(state, entry.link.l_name, path, sizeof path)) entries[(*count)++] = entry;
  }
  return entries;
}

}  // namespace dbgtarget
