// RTALDBGI, run by the debugger on a stopped thread of the program with
// the address of a request block as its one argument. The block begins
// with a 24-byte head: 32-bit total length of the block (head included),
// 32-bit result length, 32-bit return value, a zero word, and the 64-bit
// address of the result data; the body after it is a text command:
//   "ECHO:<bytes>"   result data: a copy of the bytes, return value 0;
//   "CLAIM:<n>"      16 bytes of result data, but result length n (a
//                    procedure that overstates its result), return value 1;
//   anything else    no result (both result words 0), return value 7.
// A block of the head alone that names result data (address not 0) gives
// that data back. Result data are mappings of their own. With
// RUNCOREALT_LOG set, each call appends to that file "call <block> <total>",
// "result <address> <length>" or "release <address>" (hexadecimal
// addresses), so that a test can see which block the debugger used.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct head {
  uint32_t total_length;
  uint32_t result_length;
  uint32_t return_value;
  uint32_t zero;
  uint64_t result_address;
};
static_assert(sizeof(head) == 24);

// The result mappings handed out and not yet given back.
struct mapping {
  void* address;
  size_t size;
};
mapping g_mappings[64];

void log_line(const char* format, uint64_t first, uint64_t second) {
  const char* path = std::getenv("RUNCOREALT_LOG");
  if (path == nullptr) return;
  char line[96];
  const int length = std::snprintf(line, sizeof line, format, static_cast<unsigned long long>(first),
                                   static_cast<unsigned long long>(second));
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (length > 0) (void)!write(fd, line, static_cast<size_t>(length));
  close(fd);
}

void* map_result(const void* bytes, size_t size) {
  const size_t mapped = size == 0 ? 1 : size;
  void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  for (mapping& m : g_mappings)
    if (m.address == nullptr) {
      m = {at, mapped};
      std::memcpy(at, bytes, size);
      return at;
    }
  munmap(at, mapped);
  return nullptr;
}

void release(uint64_t address) {
  for (mapping& m : g_mappings)
    if (reinterpret_cast<uint64_t>(m.address) == address) {
      munmap(m.address, m.size);
      m = {};
      log_line("release %llx %llu\n", address, m.size);
      return;
    }
}

bool starts(const char* body, size_t length, const char* word) {
  const size_t n = std::strlen(word);
  return length >= n && std::memcmp(body, word, n) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void RTALDBGI(void* block) {
  auto* h = static_cast<head*>(block);
  log_line("call %llx %llu\n", reinterpret_cast<uint64_t>(block), h->total_length);
  if (h->total_length <= sizeof(head)) {
    if (h->result_address != 0) release(h->result_address);
    return;
  }
  const char* body = static_cast<const char*>(block) + sizeof(head);
  const size_t length = h->total_length - sizeof(head);
  if (starts(body, length, "ECHO:")) {
    void* data = map_result(body + 5, length - 5);
    h->result_address = reinterpret_cast<uint64_t>(data);
    h->result_length = data == nullptr ? 0 : static_cast<uint32_t>(length - 5);
    h->return_value = data == nullptr ? 8 : 0;
  } else if (starts(body, length, "CLAIM:")) {
    char digits[16] = {};
    std::memcpy(digits, body + 6, length - 6 < 15 ? length - 6 : 15);
    void* data = map_result("0123456789ABCDEF", 16);
    h->result_address = reinterpret_cast<uint64_t>(data);
    h->result_length = static_cast<uint32_t>(std::strtoul(digits, nullptr, 10));
    h->return_value = 1;
  } else {
    h->return_value = 7;
    return;
  }
  log_line("result %llx %llu\n", h->result_address, h->result_length);
}
