#include <cstdio>
#include <vector>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/stack/stack_summary.h"

namespace faultreport {
namespace {

// The readable rows at the start of [start, start + length).
size_t readable_length(AttachHandle& handle, uint64_t start, std::vector<unsigned char>& bytes) {
  if (read_process_data(handle, start, bytes.data(), bytes.size()) == 0) return bytes.size();
  size_t length = 0;
  while (length < bytes.size() && read_process_data(handle, start + length, &bytes[length], 16) == 0) length += 16;
  return length;
}

void write_dump_row(uint64_t address, const unsigned char* row) {
  char hex[64];
  char characters[17] = {};
  int at = 0;
  for (int i = 0; i < 16; ++i) {
    at += std::snprintf(hex + at, sizeof hex - at, i == 8 ? " - %02X" : i == 0 ? "%02X" : " %02X", row[i]);
    characters[i] = row[i] >= 0x20 && row[i] <= 0x7E ? static_cast<char>(row[i]) : '.';
  }
  append_report_text("  %016llX  %s  %s\r\n", static_cast<unsigned long long>(address), hex, characters);
}

}  // namespace

void write_stack_dump(const StackStart& start) {
  append_report_text("\r\n<<Stack Dump>>\r\n");
  AttachHandle* handle = current_attachment();
  if (start.stack_pointer == 0 || start.stack_top == 0 || handle == nullptr ||
      start.stack_top <= (start.stack_pointer & ~uint64_t{15})) {
    append_report_text("[Could not reference the stack area.]\r\n");
    return;
  }
  const uint64_t from = start.stack_pointer & ~uint64_t{15};
  const uint64_t chosen = uint64_t{report_state().stack_dump_size} * 1024;
  const uint64_t span = start.stack_top - from;
  const uint64_t length = chosen != 0 && span >= chosen ? chosen : (span + 15) & ~uint64_t{15};
  std::vector<unsigned char> bytes(length);
  size_t readable = readable_length(*handle, from, bytes);
  if (readable == 0) {
    append_report_text("[Could not reference the stack area.]\r\n");
    return;
  }
  for (size_t row = 0; row < readable; row += 16) write_dump_row(from + row, &bytes[row]);
}

}  // namespace faultreport
