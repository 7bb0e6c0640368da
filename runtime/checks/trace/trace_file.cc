// QTR1SSTR: the trace file. Every line is numbered (the record count of the
// process, right-aligned in ten columns), indented by its kind and
// converted from its text's encoding into the file's. When a generation
// holds TRACE_COUNT records, the ".trc" file becomes the ".tro" file and a
// new ".trc" file begins under the same heading.

#include "runtime/checks/trace/trace_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/os/codepages/code_page.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/errors/system_error.h"
#include "runtime/checks/core_services.h"

namespace runchecks {
namespace {

constexpr char kPreamble[] = "\r\nTRACE INFORMATION\r\n\r\n";
constexpr int kNumberColumns = 10;

TRACE_FILE_STATE* state_of(PCB* pcb) { return static_cast<TRACE_FILE_STATE*>(pcb->trace_file_state); }

std::u16string widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string bytes_of(std::u16string_view wide) {
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

// Converts a text of one encoding into another; nothing when it cannot be
// converted at all. Characters without an ANSI form become "_".
std::optional<std::string> convert(std::string_view text, uint8_t from, uint8_t to) {
  using namespace platform::os;
  if (from == to) return std::string(text);
  std::optional<std::u16string> wide;
  if (from == TRACE_UTF16) {
    wide = std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size() / 2);
  } else if (from == TRACE_UTF8) {
    wide = utf8_to_utf16(text);
  } else {
    wide = ansi_to_utf16(text);
  }
  if (!wide) return std::nullopt;
  switch (to) {
    case TRACE_ANSI: return utf16_to_ansi_with_default(*wide, '_');
    case TRACE_UTF8: return utf16_to_utf8(*wide);
    default: return bytes_of(*wide);
  }
}

// An ASCII text in the file's encoding.
std::string ascii_in(uint8_t encoding, std::string_view ascii) {
  return encoding == TRACE_UTF16 ? bytes_of(widen(ascii)) : std::string(ascii);
}

bool write_bytes(TRACE_FILE_STATE* state, std::string_view bytes) {
  uint32_t done = 0;
  return platform::os::file_write(state->file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
}

// The byte order mark, the heading, an empty line, "TRACE INFORMATION" and
// an empty line: the head of every generation.
void write_head(TRACE_FILE_STATE* state) {
  static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
  static constexpr char kUtf16Mark[] = "\xFF\xFE";
  if (state->encoding == TRACE_UTF8) write_bytes(state, kUtf8Mark);
  if (state->encoding == TRACE_UTF16) write_bytes(state, std::string_view(kUtf16Mark, 2));
  write_bytes(state, std::string_view(reinterpret_cast<const char*>(state->heading), state->heading_length));
  write_bytes(state, ascii_in(state->encoding, kPreamble));
}

uint8_t file_encoding(const PCB* pcb) {
  switch (pcb->run_code_set) {
    case 1: return TRACE_UTF16;
    case 2: return TRACE_UTF8;
    default: return TRACE_ANSI;
  }
}

std::string_view record_text(const TRACE_REQUEST_RECORD* record) {
  // A 16-bit length may arrive negative: no text.
  size_t length = record->length > 0 && record->text != nullptr ? static_cast<size_t>(record->length) : 0;
  return std::string_view(static_cast<const char*>(record->text), length);
}

// Cuts a text to at most `bytes` bytes without splitting a character of
// its encoding where that can be seen (UTF-16 units, UTF-8 sequences).
std::string_view cut(std::string_view text, size_t bytes, uint8_t encoding) {
  if (text.size() <= bytes) return text;
  if (encoding == TRACE_UTF16) return text.substr(0, bytes & ~size_t{1});
  size_t end = bytes;
  if (encoding == TRACE_UTF8) {
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  return text.substr(0, end);
}

void keep_heading(TRACE_FILE_STATE* state, std::string_view ansi) {
  std::string heading = convert(ansi, TRACE_ANSI, state->encoding).value_or(std::string());
  std::string end = ascii_in(state->encoding, "\r\n");
  heading = std::string(cut(heading, kTraceHeadingBytes - end.size(), state->encoding)) + end;
  std::memcpy(state->heading, heading.data(), heading.size());
  state->heading_length = static_cast<uint16_t>(heading.size());
}

std::string utf8_path(const std::u16string& name) { return platform::os::utf16_to_utf8(name).value_or(std::string()); }

void copy_path(char (&to)[kTracePathBytes], const std::string& path) {
  size_t size = std::min(path.size(), sizeof to - 1);
  std::memcpy(to, path.data(), size);
  to[size] = '\0';
}

std::u16string configured_name(PCB* pcb) {
  static constexpr char16_t kOption[] = u"@ZEV_TRACE_FILE";
  char16_t buffer[kTraceNameUnits] = {};
  if (pcb->vector.QTR1AENW != nullptr) {
    int32_t units = pcb->vector.QTR1AENW(pcb, OPTION_GET, kOption, buffer, (sizeof kOption) - 2, sizeof buffer,
                                         OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
    if (units >= 0) {
      size_t length = std::min<size_t>(static_cast<size_t>(units), kTraceNameUnits);
      return std::u16string(buffer, std::find(buffer, buffer + length, u'\0'));
    }
  }
  return platform::os::utf8_to_utf16(platform::os::executable_path()).value_or(u"trace");
}

int32_t open_file(PCB* pcb, TRACE_REQUEST_RECORD* record) {
  if (TRACE_FILE_STATE* state = state_of(pcb)) return state->open ? SSTR_DONE : SSTR_FILE_ERROR;
  auto* state = static_cast<TRACE_FILE_STATE*>(process_storage(pcb, sizeof(TRACE_FILE_STATE)));
  if (state == nullptr) return SSTR_NO_MEMORY;
  pcb->trace_file_state = state;
  state->file = platform::os::kInvalidFile;
  state->encoding = file_encoding(pcb);
  keep_heading(state, record_text(record));
  TraceFileNames names = trace_file_names(configured_name(pcb));
  copy_path(state->current_name, utf8_path(names.current));
  copy_path(state->previous_name, utf8_path(names.previous));
  state->file = platform::os::file_open(state->current_name, platform::os::kAccessReadWrite, platform::os::kShareRead,
                                        platform::os::Disposition::kCreateAlways);
  if (state->file == platform::os::kInvalidFile) {
    record->system_error = platform::os::last_error();
    return SSTR_FILE_ERROR;
  }
  state->open = 1;
  write_head(state);
  return SSTR_DONE;
}

// The ".trc" file becomes the ".tro" file (replacing the one before) and a
// new ".trc" file begins. On a failure the current file stays as it was
// and goes on taking lines.
bool switch_generation(TRACE_FILE_STATE* state, TRACE_REQUEST_RECORD* record) {
  if (std::rename(state->current_name, state->previous_name) != 0) {
    record->system_error = static_cast<uint32_t>(errno);
    return false;
  }
  platform::os::FileHandle file = platform::os::file_open(
      state->current_name, platform::os::kAccessReadWrite, platform::os::kShareRead, platform::os::Disposition::kCreateAlways);
  if (file == platform::os::kInvalidFile) {
    record->system_error = platform::os::last_error();
    std::rename(state->previous_name, state->current_name);
    return false;
  }
  platform::os::file_close(state->file);
  state->file = file;
  state->generation_records = 0;
  write_head(state);
  return true;
}

// Writes one numbered line; false when a generation switch failed (the
// line is written into the current generation all the same).
bool write_line(PCB* pcb, TRACE_FILE_STATE* state, uint8_t kind, uint8_t encoding, std::string_view text,
                TRACE_REQUEST_RECORD* record) {
  bool switched = true;
  if (state->generation_records >= static_cast<int32_t>(pcb->trace_count)) switched = switch_generation(state, record);
  ++state->generation_records;
  ++state->total_records;
  char head[32];
  std::snprintf(head, sizeof head, "%*ld%s", kNumberColumns, static_cast<long>(state->total_records),
                kind == TRACE_LINE_PROGRAM ? "  " : "    ");
  size_t unit = encoding == TRACE_UTF16 ? 2 : 1;
  size_t fixed = (std::strlen(head) + 2) * unit;
  std::string line = encoding == TRACE_UTF16 ? bytes_of(widen(head)) : std::string(head);
  line += cut(text, kTraceLineBytes * unit - fixed, encoding);
  line += encoding == TRACE_UTF16 ? bytes_of(u"\r\n") : std::string("\r\n");
  if (auto converted = convert(line, encoding, state->encoding)) write_bytes(state, *converted);
  return switched;
}

int32_t write(PCB* pcb, TRACE_REQUEST_RECORD* record) {
  TRACE_FILE_STATE* state = state_of(pcb);
  if (state == nullptr || !state->open) return SSTR_DONE;
  bool switched = true;
  if (state->held_length != 0) {
    std::string held(reinterpret_cast<const char*>(state->held_text), state->held_length);
    state->held_length = 0;
    switched = write_line(pcb, state, TRACE_LINE_PROGRAM, state->held_encoding, held, record);
  }
  switched = write_line(pcb, state, record->line_kind, record->encoding, record_text(record), record) && switched;
  return switched ? SSTR_DONE : SSTR_FILE_ERROR;
}

int32_t hold(PCB* pcb, const TRACE_REQUEST_RECORD* record) {
  TRACE_FILE_STATE* state = state_of(pcb);
  if (state == nullptr) return SSTR_DONE;
  std::string_view text = cut(record_text(record), kTraceHeldBytes, record->encoding);
  std::memcpy(state->held_text, text.data(), text.size());
  state->held_length = static_cast<uint16_t>(text.size());
  state->held_encoding = record->encoding;
  return SSTR_DONE;
}

int32_t close(PCB* pcb) {
  TRACE_FILE_STATE* state = state_of(pcb);
  if (state == nullptr) return SSTR_DONE;
  if (state->open) platform::os::file_close(state->file);
  pcb->trace_file_state = nullptr;
  free_process_storage(pcb, state);
  return SSTR_DONE;
}

}  // namespace

TraceFileNames trace_file_names(std::u16string name) {
  if (name.size() > kTraceNameUnits) name.resize(kTraceNameUnits);
  size_t mark = name.find_last_of(u"./\\");
  if (mark != std::u16string::npos && name[mark] == u'.') name.resize(mark);
  return {name + u".trc", name + u".tro"};
}

void write_line_in_signal_handler(PCB* pcb, const char* ascii) {
  TRACE_FILE_STATE* state = state_of(pcb);
  if (state == nullptr || !state->open) return;
  ++state->generation_records;
  long number = ++state->total_records;
  // The line in a fixed buffer: the number right-aligned by hand, four
  // blanks, the text, CR LF; each character widened for a UTF-16 file.
  char line[kTraceLineBytes / 2];
  size_t length = 0;
  char digits[24];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < sizeof digits);
  for (size_t i = count; i < kNumberColumns; ++i) line[length++] = ' ';
  while (count > 0) line[length++] = digits[--count];
  for (int i = 0; i < 4; ++i) line[length++] = ' ';
  for (const char* c = ascii; *c != '\0' && length < sizeof line - 2; ++c) line[length++] = *c;
  line[length++] = '\r';
  line[length++] = '\n';
  if (state->encoding != TRACE_UTF16) {
    platform::os::file_write_in_signal_handler(state->file, line, static_cast<uint32_t>(length));
    return;
  }
  char wide[sizeof line * 2];
  for (size_t i = 0; i < length; ++i) {
    wide[2 * i] = line[i];
    wide[2 * i + 1] = 0;
  }
  platform::os::file_write_in_signal_handler(state->file, wide, static_cast<uint32_t>(length * 2));
}

}  // namespace runchecks

int32_t QTR1SSTR(void* first, int32_t request, TRACE_REQUEST_RECORD* record) {
  using namespace runchecks;
  bool with_run_unit = request == SSTR_OPEN || request == SSTR_WRITE || request == SSTR_HOLD || request == SSTR_FLUSH;
  if (!with_run_unit && request != SSTR_CLOSE && request != SSTR_WRITE_FOR_PROCESS) return SSTR_DONE;
  PCB* pcb = with_run_unit ? static_cast<RCB*>(first)->pcb : static_cast<PCB*>(first);
  ProcessLock lock(pcb, kLockTraceFile);
  switch (request) {
    case SSTR_OPEN: return open_file(pcb, record);
    case SSTR_WRITE:
    case SSTR_WRITE_FOR_PROCESS: return write(pcb, record);
    case SSTR_HOLD: return hold(pcb, record);
    case SSTR_FLUSH:
      if (TRACE_FILE_STATE* state = state_of(pcb); state != nullptr && state->open) platform::os::file_flush(state->file);
      return SSTR_DONE;
    default: return close(pcb);
  }
}
