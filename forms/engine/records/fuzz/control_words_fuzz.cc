// Control writes ("CT" records) from arbitrary bytes on a PDF session with
// the sample form: byte 0 picks the control word (or takes bytes 8 to 11
// as they are), bytes 1 and 2 are the control argument, byte 3 bit 0 gives
// the record the form's name (else blanks) and bit 1 the digits of a
// two-digit argument, bytes 4 to 7 the control value; the rest is the
// data record, in a buffer of exactly its length. Counts, lengths and
// names without terminator come from the data. Every write must leave a
// status in the control record and read nothing past the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/records/fuzz/fuzz_session.h"

namespace {

const std::string& sample_form_info() {
  static const std::string info = fuzz_support::sample_form_info("control-words-fuzz", SAMPLE_FORM);
  return info;
}

constexpr size_t kHeader = 12;
constexpr int kWritesPerSession = 128;

constexpr const char* kWords[] = {"INS ", "BIN ", "AIN ", "RST ", "LHP ", "LMS ", "UMS ", "US1 ", "US2 ", "PAGE",
                                  "LVP ", "#NUM", "#STP", "PRCT", "BLCK", "BKNO", "COVL", "PAPR", "FTYP", "SPLY",
                                  "COPY", "BOTH", "SCAL", "ORGN", "BDIR", "BWID", "CHKP", "BKMK", "GLIN", "GRPS",
                                  "GRPB", "ULMT", "IMAG", "LFMT", "XCEL", "CAN "};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

void put(forms::ZelpCtlRec& ctl, size_t at, const void* bytes, size_t length) {
  std::memcpy(forms::control_field(ctl, at), bytes, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  fuzz_support::Session& s = fuzz_support::pdf_session(sample_form_info(), kWritesPerSession);
  ++s.writes;
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  put(*ctl, 0, "CT", 2);
  put(*ctl, 2, "DE      ", 8);
  put(*ctl, 10, (data[3] & 1) != 0 ? "SAMPLE  " : "        ", 8);
  const size_t word = data[0] % (kWordCount + 1);
  put(*ctl, 18, word < kWordCount ? kWords[word] : reinterpret_cast<const char*>(data + 8), 4);
  if ((data[3] & 2) != 0) {
    const char digits[2] = {static_cast<char>('0' + data[1] % 10), static_cast<char>('0' + data[2] % 10)};
    put(*ctl, 22, digits, 2);
  } else {
    put(*ctl, 22, data + 1, 2);
  }
  put(*ctl, 252, data + 4, 4);
  const uint32_t length = static_cast<uint32_t>(size - kHeader);
  put(*ctl, 92, &length, 4);
  std::unique_ptr<uint8_t[]> record(length != 0 ? new uint8_t[length] : nullptr);
  if (length != 0) std::memcpy(record.get(), data + kHeader, length);
  ZelpWriteLib(s.handle, ctl.get(), record.get());
  const uint8_t* status = forms::control_field(*ctl, 80);
  if (status[0] == 0 || status[1] == 0) std::abort();
  return 0;
}
