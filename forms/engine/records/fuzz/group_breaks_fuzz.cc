// Group breaks from arbitrary bytes on a PDF session with a form of
// group-break members (form_model/tests/forms/GROUPS.PMD, written by formdefs:
// the group ROW of REGION, ITEM, TOPV and BOTV with the row's line; RG a
// middle-aligned framed member, TP a top-aligned one with emphasis, BT a
// bottom-aligned one). Byte 0 picks the write: 0 a row ("PW" ROW, the
// advancing word from bytes 1 to 4), 1 GRPS, 2 GRPB, 3 ULMT (bits 2 and 3
// choose LN, DT, PT or RS), so that rows meet the limits; with bit 7 the
// record name is bytes 1 to 8 as they are, else ROW. The rest is the data record,
// in a buffer of exactly its length. Every write must leave a status in
// the control record and read nothing past the record.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "forms/engine/records/fuzz/fuzz_session.h"

namespace {

constexpr size_t kHeader = 9;
constexpr int kWritesPerSession = 64;

const std::string& groups_form_info() {
  static const std::string info = fuzz_support::sample_form_info("group-breaks-fuzz", GROUPS_FORM);
  return info;
}

void put(forms::ZelpCtlRec& ctl, size_t at, const void* bytes, size_t length) {
  std::memcpy(forms::control_field(ctl, at), bytes, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  fuzz_support::Session& s = fuzz_support::pdf_session(groups_form_info(), kWritesPerSession);
  ++s.writes;
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  const int kind = (data[0] & 0x7F) % 4;
  constexpr const char* kWords[] = {nullptr, "GRPS", "GRPB", "ULMT"};
  constexpr const char* kLimits[] = {"LN", "DT", "PT", "RS"};
  put(*ctl, 0, kind == 0 ? "PW" : "CT", 2);
  put(*ctl, 2, (data[0] & 0x80) != 0 ? static_cast<const void*>(data + 1) : "ROW     ", 8);
  put(*ctl, 10, "SAMPLE  ", 8);
  put(*ctl, 18, kind == 0 ? reinterpret_cast<const char*>(data + 1) : kWords[kind], 4);
  put(*ctl, 22, kind == 3 ? kLimits[(data[0] >> 2) & 3] : "  ", 2);
  const uint32_t length = static_cast<uint32_t>(size - kHeader);
  put(*ctl, 92, &length, 4);
  std::unique_ptr<uint8_t[]> record(length != 0 ? new uint8_t[length] : nullptr);
  if (length != 0) std::memcpy(record.get(), data + kHeader, length);
  ZelpWriteLib(s.handle, ctl.get(), record.get());
  fuzz_support::check_status(*ctl);
  return 0;
}
