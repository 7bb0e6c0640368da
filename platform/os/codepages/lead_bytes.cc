#include "platform/os/codepages/lead_bytes.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/environment_watch.h"

namespace platform::os {
namespace {

// A byte is a lead byte when the code page's converter, given that byte
// alone, reports an incomplete character rather than a character or an
// invalid one.
std::array<bool, 256> lead_bytes_of(unsigned page) {
  std::array<bool, 256> table{};
  if (page == 65001) return table;
  iconv_t cd = iconv_open("UTF-16LE", code_page_charset(page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (unsigned value = 0x80; value < 0x100; ++value) {
    char byte = static_cast<char>(value);
    char output[8];
    char* in = &byte;
    size_t in_left = 1;
    char* out = output;
    size_t out_left = sizeof output;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) && errno == EINVAL) table[value] = true;
  }
  iconv_close(cd);
  return table;
}

// A thread's table of the code page it last read, so that no lock is taken.
struct ThreadLeadBytes {
  EnvironmentWatch watch;
  unsigned page = 0;
  std::array<bool, 256> table{};

  void refresh() {
    if (!watch.changed()) return;
    const unsigned now = ansi_code_page();
    if (now == page) return;
    table = lead_bytes_of(now);
    page = now;
  }
};

ThreadLeadBytes& thread_lead_bytes() {
  thread_local ThreadLeadBytes lead_bytes;
  return lead_bytes;
}

// What a call reads first: constant-initialised and trivially destroyed,
// so that reaching it is one thread-local lookup, with no guard and no
// destructor to register (the table above needs both). While a
// HeldLeadBytes lives on the thread, `table` is that thread's table.
struct HeldState {
  const std::array<bool, 256>* table = nullptr;
  int holds = 0;
};
constinit thread_local HeldState held_state;

// Out of line, so that the held path takes no stack frame.
[[gnu::noinline]] bool refreshed_lead_byte(unsigned char byte) {
  ThreadLeadBytes& lead_bytes = thread_lead_bytes();
  lead_bytes.refresh();
  return lead_bytes.table[byte];
}

}  // namespace

bool ansi_lead_byte(unsigned char byte) {
  const HeldState& held = held_state;
  if (held.holds != 0) return (*held.table)[byte];
  return refreshed_lead_byte(byte);
}

HeldLeadBytes::HeldLeadBytes() {
  HeldState& held = held_state;
  if (held.holds++ != 0) return;
  ThreadLeadBytes& lead_bytes = thread_lead_bytes();
  lead_bytes.refresh();
  held.table = &lead_bytes.table;
}

HeldLeadBytes::~HeldLeadBytes() { --held_state.holds; }

}  // namespace platform::os
