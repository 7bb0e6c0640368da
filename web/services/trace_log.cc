// The settings are read from the environment until the request's internal
// area is ready, then cached in it (level, path, lock name, ids), so that an
// option changed while a request runs takes effect with the next request.
// A path longer than the cache's 255 characters turns logging off rather
// than being cut to another file's name.
#include "web/services/trace_log.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/processes/environment.h"
#include "platform/os/processes/process.h"
#include "platform/os/time/local_time.h"
#include "web/frame/binding.h"
#include "web/frame/internal_access.h"
#include "web/services/charcode.h"
#include "web/services/runtime_info.h"
#include "web/services/text_codes.h"

namespace websub {
namespace {

constexpr size_t kOptionCharacters = 1024;
constexpr size_t kPathCharacters = 255;
constexpr size_t kConvertedRoom = 8194;  // the converted line and its mark

size_t characters_of(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

struct Settings {
  int32_t level;
  char path[kPathCharacters + 1];
  uint32_t process_id;
  uint32_t thread_id;
};

// The binding's two options, read in one pass over the environment with
// nothing copied but a usable path: an option unset or longer than an
// option may be counts as absent.
struct OptionValues {
  int32_t level = 0;
  bool has_path = false;
  char path[kPathCharacters + 1];  // set with has_path
};

void take_option(void* context, size_t index, std::string_view value) {
  auto* values = static_cast<OptionValues*>(context);
  if (characters_of(value) > kOptionCharacters) return;
  if (index == 0) {
    values->level = trace_level_of(value);
  } else if (!value.empty() && value.size() <= kPathCharacters) {
    values->has_path = true;
    value.copy(values->path, value.size());
    values->path[value.size()] = '\0';
  }
}

OptionValues read_options() {
  const Binding& binding = current_binding();
  const std::string_view names[] = {binding.severity_option, binding.logfile_option};
  OptionValues values;
  platform::os::visit_environment(names, std::size(names), take_option, &values);
  return values;
}

// Whether the line of `severity` is written, with its settings in
// `settings` when it is.
bool settings_for(WBSUB_WORK_AREA* work, int32_t severity, Settings* settings) {
  // When a line of this entry found no file option, the cached path was
  // empty then and stays so (only a line that finds the option fills it),
  // so every later line of the entry is dropped too.
  EntryTraceFile entry(work);
  if (entry.found_none()) return false;
  WBSUB_INTERNAL_AREA* area = attached_area(work);
  WBSUB_TRACE_SETTINGS* cache = area ? &area->trace : nullptr;
  if (cache && work->WBSUB_AREA_STATE != '2' && cache->path[0] != '\0') {
    if (cache->level < severity) return false;
    if (settings) {
      settings->level = cache->level;
      std::snprintf(settings->path, sizeof settings->path, "%s", cache->path);
      settings->process_id = cache->process_id;
      settings->thread_id = cache->thread_id;
    }
    return true;
  }
  if (cache && work->WBSUB_AREA_STATE == '1' && cache->level != -1) return false;
  const OptionValues options = read_options();
  if (!options.has_path) {
    entry.note_none();
    return false;
  }
  const uint32_t process_id = platform::os::process_id(), thread_id = platform::os::thread_id();
  if (cache && work->WBSUB_AREA_STATE == '1' && cache->level == -1) {
    cache->level = options.level;
    std::snprintf(cache->path, sizeof cache->path, "%s", options.path);
    std::snprintf(cache->lock_name, sizeof cache->lock_name, "%s", options.path);
    for (char* at = cache->lock_name; *at; ++at) {
      if (*at == '\\') *at = '-';
    }
    cache->process_id = process_id;
    cache->thread_id = thread_id;
  }
  if (options.level < severity || severity < 0) return false;
  if (settings) {
    settings->level = options.level;
    std::snprintf(settings->path, sizeof settings->path, "%s", options.path);
    settings->process_id = process_id;
    settings->thread_id = thread_id;
  }
  return true;
}

enum class NewLog { kDefault, kUtf16, kNone };

NewLog new_log_code() {
  int32_t kind = process_code_kind();
  if (current_binding().new_log_needs_exact_one) {
    return kind == 0 ? NewLog::kDefault : kind == 1 ? NewLog::kUtf16 : NewLog::kNone;
  }
  // Without a run unit (-1) the process code is not known: the default.
  return kind > 0 ? NewLog::kUtf16 : NewLog::kDefault;
}

// The bytes to append for `line` (in the default item kind's code) to a
// file of code `file_code`; nothing when the line cannot go there.
std::optional<std::string> line_for_file(WBSUB_WORK_AREA* work, const std::string& line, char file_code) {
  const WBSUB_INTERNAL_AREA* area = usable_area(work);
  int32_t mode = 0;
  if (area) {
    char kind = area->default_item_kind;
    bool single_byte_kind = kind == '1' || kind == '3';
    if (file_code == '6' && single_byte_kind) return std::nullopt;
    if (kind == '6' && (file_code == '1' || file_code == '3')) mode = kUtf8ToSjis;
    if (kind == '6' && file_code == '7') mode = kUtf8ToUcs2;
    if (single_byte_kind && file_code == '7') mode = kSjisToUcs2;
  } else if (file_code == '7') {
    mode = kUtf8ToUcs2;
  }
  if (mode == 0) return line;
  std::string converted(kConvertedRoom, '\0');
  int32_t units = 0;
  int32_t unit = mode == kUtf8ToSjis ? 1 : 2;
  if (WBSUB_CONVERT_CHARCODE(work, line.data(), static_cast<int32_t>(line.size()), converted.data(),
                             static_cast<int32_t>(kConvertedRoom / unit), &units, mode, false) != 0) {
    return std::nullopt;
  }
  converted.resize(size_t(units) * unit);
  return converted;
}

std::string formatted_line(const Settings& settings, const char* text, int32_t severity) {
  auto now = platform::os::local_time_now();
  char line[4096];
  int prefix = std::snprintf(line, sizeof line, "%010u %010u %04d-%02d-%02d %02d:%02d:%02d %02d ", settings.process_id,
                             settings.thread_id, now.year, now.month, now.day, now.hour, now.minute, now.second,
                             severity);
  size_t room = sizeof line - prefix - 2;
  size_t length = std::min(std::strlen(text), room);
  std::string result(line, prefix);
  result.append(text, length);
  result += "\r\n";
  return result;
}

void append_line(WBSUB_WORK_AREA* work, const Settings& settings, const char* text, int32_t severity, NewLog code) {
  using namespace platform::os;
  FileHandle file = file_open(settings.path, kAccessReadWrite, kShareReadWrite, Disposition::kOpenAlways);
  if (file == kInvalidFile) return;
  if (!lock_whole_file(file)) {
    file_close(file);
    return;
  }
  int32_t empty = 0;
  int32_t file_code = WBSUB_DETECT_FILE_CODE(work, file, &empty);
  if (file_code >= 0) {
    bool mark = false;
    if (empty && code == NewLog::kUtf16) {
      // A file of only its mark has it already.
      uint64_t size = 0;
      file_seek(file, 0, SeekFrom::kEnd, &size);
      mark = size == 0;
      file_code = '7';
    }
    file_seek(file, 0, SeekFrom::kEnd, nullptr);
    auto bytes = line_for_file(work, formatted_line(settings, text, severity), static_cast<char>(file_code));
    if (bytes && bytes->size() + (mark ? 2 : 0) <= kConvertedRoom) {
      if (mark) bytes->insert(0, "\xFF\xFE", 2);
      const char* at = bytes->data();
      size_t left = bytes->size();
      uint32_t done = 0;
      while (left > 0 && file_write(file, at, static_cast<uint32_t>(left), &done) && done > 0) {
        at += done;
        left -= done;
      }
    }
  }
  unlock_whole_file(file);
  file_close(file);
}

}  // namespace

int32_t trace_level_of(std::string_view value) {
  if (value == "TRACE") return 99;
  if (value.size() == 1 && value[0] >= '0' && value[0] <= '3') return value[0] - '0';
  return 0;
}

void WBSUB_TRACE(WBSUB_WORK_AREA* work, const char* text, int32_t severity) {
  if (work == nullptr || text == nullptr) return;
  Settings settings;
  if (!settings_for(work, severity, &settings)) return;
  NewLog code = new_log_code();
  if (code == NewLog::kNone) return;
  append_line(work, settings, text, severity, code);
}

bool WBSUB_TRACE_ACTIVE(WBSUB_WORK_AREA* work, int32_t severity) {
  return work != nullptr && settings_for(work, severity, nullptr);
}

}  // namespace websub
