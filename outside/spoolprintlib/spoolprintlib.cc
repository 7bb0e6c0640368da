// Stand-in of the spool print library. The text print driver calls its
// entry QTR5RWNL with (RCB, FileControlBlock) for every record of a host
// stream; the library reads the program's record through the file's work
// area (the record pointer the driver saved there, the record length of the
// print attributes) and writes the converted record into the
// FileControlBlock's record area, which has room for the record and four
// bytes more.
//
// Conversion rule:
//   - "JW": the record unchanged, at the print attributes' record length.
//   - "SIA(RWN)" and "SIA(TZD)": a 16-bit big-endian count of the record's
//     bytes without its trailing blanks, then 0x00 and 'R' or 'T', then
//     those bytes.
// Scripted answers, for tests: a record that begins with '#' carries
// directives up to its first blank, each starting with '#':
//   #RC=nnn       answer nnn (decimal) instead of 0; with 99 the next call
//                 for the same file converts the record "CONTINUED" and
//                 answers 0
//   #ST=hhhhhhhh  store the value (hexadecimal) as the file's status value
//   #LEN=nnnnn    write nnnnn as the count of an "SIA" record
// The directives are converted with the rest of the record.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "print/files/text/text_print_area.h"

namespace {

using printfiles::TextPrintArea;

struct Script {
  int32_t answer = 0;
  bool status = false;
  uint32_t status_value = 0;
  bool count = false;
  uint32_t count_value = 0;
};

Script read_script(std::string_view record) {
  Script script;
  if (record.empty() || record[0] != '#') return script;
  record = record.substr(0, record.find(' '));
  for (size_t at = 0; at < record.size();) {
    size_t next = record.find('#', at + 1);
    std::string_view item = record.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    std::string value(item.substr(item.find('=') == std::string_view::npos ? item.size() : item.find('=') + 1));
    if (item.rfind("#RC=", 0) == 0) script.answer = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
    if (item.rfind("#ST=", 0) == 0) {
      script.status = true;
      script.status_value = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
    }
    if (item.rfind("#LEN=", 0) == 0) {
      script.count = true;
      script.count_value = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    }
    if (next == std::string_view::npos) break;
    at = next;
  }
  return script;
}

// The file whose last answer was 99: its next call continues the record.
thread_local const void* continuing = nullptr;

void convert(TextPrintArea* fwa, std::string_view record, uint8_t* out, const Script& script) {
  if (fwa->host_stream & HOST_STREAM_JW) {
    std::memcpy(out, record.data(), record.size());
    return;
  }
  size_t length = record.find_last_not_of(' ');
  length = length == std::string_view::npos ? 0 : length + 1;
  uint32_t count = script.count ? script.count_value : static_cast<uint32_t>(length);
  out[0] = static_cast<uint8_t>(count >> 8);
  out[1] = static_cast<uint8_t>(count);
  out[2] = 0;
  out[3] = (fwa->stream.kind_flags & STREAM_KIND_SIA_RWN) ? 'R' : 'T';
  std::memcpy(out + 4, record.data(), length);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t QTR5RWNL(RCB*, FileControlBlock* file) {
  auto* fwa = static_cast<TextPrintArea*>(file->work_area);
  auto* out = static_cast<uint8_t*>(file->record_area);
  uint32_t length = print_record_length(file->description);
  if (continuing == file) {
    continuing = nullptr;
    std::string_view text = "CONTINUED";
    std::string padded(text);
    padded.resize(length, ' ');
    convert(fwa, padded, out, Script{});
    return 0;
  }
  std::string_view record(static_cast<const char*>(fwa->program_record), length);
  Script script = read_script(record);
  if (script.status) fwa->status_value = script.status_value;
  convert(fwa, record, out, script);
  if (script.answer == 99) continuing = file;
  return script.answer;
}
