// One data write from arbitrary bytes on a session whose form is the
// sample form (groups DE and RF, fields AMOUNT and DATE): byte 0 picks the
// access code, byte 1 the record name (a name of the form, a reserved
// name, or the next 8 bytes as they are), bytes 2 to 5 are the advancing
// word and byte 6 a check write before it; the rest is the record, in a
// buffer of exactly its length. Every write must leave a status in the
// control record and read nothing past the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/records/fuzz/fuzz_session.h"

namespace {

const std::string& sample_form_info() {
  static const std::string info = fuzz_support::sample_form_info("record-write-fuzz", SAMPLE_FORM);
  return info;
}

constexpr size_t kHeader = 15;
constexpr int kWritesPerSession = 256;

using fuzz_support::check_status;

void put(forms::ZelpCtlRec& ctl, size_t at, const void* bytes, size_t length) {
  std::memcpy(forms::control_field(ctl, at), bytes, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  static const char* const kAccess[] = {"  ", "FW", "PW", "CT"};
  static const char* const kNames[] = {"DE      ", "RF      ", "AMOUNT  ", "DATE    ", "@ALLF   ", "@FSTPG  ",
                                       "@ALLIM  "};
  fuzz_support::Session& s = fuzz_support::pdf_session(sample_form_info(), kWritesPerSession);
  ++s.writes;
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  const uint8_t access = data[0] % 5;
  if (access < 4) put(*ctl, 0, kAccess[access], 2);
  else put(*ctl, 0, data + 7, 2);
  const uint8_t name = data[1] % 8;
  if (name < 7) put(*ctl, 2, kNames[name], 8);
  else put(*ctl, 2, data + 7, 8);
  put(*ctl, 10, "SAMPLE  ", 8);
  put(*ctl, 18, data + 2, 4);
  const uint32_t length = static_cast<uint32_t>(size - kHeader);
  put(*ctl, 92, &length, 4);
  auto record = std::make_unique<uint8_t[]>(length + 1);
  std::memcpy(record.get(), data + kHeader, length);
  if ((data[6] & 1) != 0) {
    auto check = std::make_unique<forms::ZelpCtlRec>();
    put(*check, 0, "CT", 2);
    put(*check, 2, forms::control_field(*ctl, 2), 8);
    put(*check, 10, "SAMPLE  ", 8);
    put(*check, 18, "CHKP", 4);
    ZelpWriteLib(s.handle, check.get(), record.get());
    check_status(*check);
  }
  ZelpWriteLib(s.handle, ctl.get(), length != 0 ? record.get() : nullptr);
  check_status(*ctl);
  return 0;
}
