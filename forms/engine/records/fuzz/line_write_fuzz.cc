// One line write from arbitrary bytes on a PDF session opened for line
// writes: bytes 0 to 3 are the carriage control, byte 4 picks the record
// length the control record gives (the buffer's, one less, none, or 1);
// the rest is the line (its 16-bit length, then command stream records) in
// a buffer of exactly its length, at least the two bytes of the length.
// Every write must leave a status and read nothing past the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/records/fuzz/fuzz_session.h"
#include "forms/engine/session/session_block.h"

namespace {

constexpr size_t kHeader = 5;
constexpr int kWritesPerSession = 128;

fuzz_support::Session& session() {
  static const std::string info = fuzz_support::pdf_printer_info("line-write-fuzz", "PRTLPI 6\n");
  return fuzz_support::pdf_session(info, kWritesPerSession, formengine::kOptionPageControl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  fuzz_support::Session& s = session();
  ++s.writes;
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  std::memcpy(forms::control_field(*ctl, 0), "  ", 2);
  std::memcpy(forms::control_field(*ctl, 18), data, 4);
  const size_t length = size - kHeader < 2 ? 2 : size - kHeader;
  auto line = std::make_unique<uint8_t[]>(length);
  std::memset(line.get(), 0, length);
  std::memcpy(line.get(), data + kHeader, size - kHeader);
  const uint32_t given[] = {static_cast<uint32_t>(length), static_cast<uint32_t>(length - 1), 0, 1};
  std::memcpy(forms::control_field(*ctl, 92), &given[data[4] % 4], 4);
  ZelpLWriteLib(s.handle, ctl.get(), line.get());
  fuzz_support::check_status(*ctl);
  return 0;
}
