#include "files/manager/logs/operation_log.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <vector>

#include "files/manager/library/cells.h"
#include "files/manager/logs/log_settings.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/os/os_file.h"
#include "platform/os/files/file.h"
#include "platform/os/time/local_time.h"
#include "platform/os/processes/process.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/time/tick_clock.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

constexpr uint32_t kRecordHeader = 36;
constexpr uint32_t kFileHeader = 8;
// The log is opened without sharing: another process writing a record holds
// it for a moment. The original retries without limit; here the retries are
// bounded so that a log held open for good cannot hang the program.
constexpr int kOpenRetries = 2000;
constexpr size_t kMaxSettingValue = 1023;

uint32_t padded(uint32_t length) { return (length + 3) & ~3u; }

void put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void put_padded(std::vector<uint8_t>& out, const void* bytes, uint32_t length) {
  auto* p = static_cast<const uint8_t*>(bytes);
  if (length != 0) out.insert(out.end(), p, p + length);
  out.resize(out.size() + (padded(length) - length), 0);
}
uint32_t get32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

char* copy_to_cell(const std::string& text) {
  void* memory;
  if (ALLOCATE_MEMORY(static_cast<uint32_t>(text.size() + 1), kOwnerParmCopy, &memory) != kFmOk) return nullptr;
  std::memcpy(memory, text.c_str(), text.size() + 1);
  return static_cast<char*>(memory);
}

std::string last_component(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr auto read_at = os::file_read_at;
constexpr auto write_at = os::file_write_at;

void set_stop(os::FileHandle h, uint32_t code) {
  uint8_t header[kFileHeader];
  if (read_at(h, 0, header, kFileHeader)) {
    for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(code >> (8 * i));
    write_at(h, 0, header, kFileHeader);
  }
  os::file_close(h);
}

uint32_t last_error_number() { return os::windows_error_from_errno(static_cast<int>(os::last_error())); }

// Opens the log alone, creating it with its header when it is not there.
os::FileHandle open_log(const LogTarget& target) {
  for (int tries = 0; tries < kOpenRetries; ++tries) {
    os::FileHandle h = os::file_open(target.path, os::kAccessReadWrite, os::kShareNone, os::Disposition::kOpenExisting);
    if (h != os::kInvalidFile) return h;
    uint32_t error = last_error_number();
    if (error == os::kErrorSharingViolation) {
      os::sleep_ms(1);
      continue;
    }
    if (error != os::kErrorFileNotFound) return os::kInvalidFile;
    h = os::file_open(target.path, os::kAccessReadWrite, os::kShareNone, os::Disposition::kCreateNew);
    if (h == os::kInvalidFile) {
      if (last_error_number() == os::kErrorSharingViolation) continue;
      return os::kInvalidFile;
    }
    std::vector<uint8_t> header;
    put32(header, 0);
    put32(header, target.max);
    if (!write_at(h, 0, header.data(), kFileHeader)) {
      os::file_close(h);
      return os::kInvalidFile;
    }
    return h;
  }
  return os::kInvalidFile;
}

bool write_record(const LogTarget& target, uint32_t kind, const std::vector<uint8_t>& body) {
  os::FileHandle h = open_log(target);
  if (h == os::kInvalidFile) return false;
  uint8_t header[kFileHeader];
  if (!read_at(h, 0, header, kFileHeader) || get32(header) != 0) {
    os::file_close(h);
    return false;
  }
  uint32_t maximum = get32(header + 4);
  uint32_t name_length = static_cast<uint32_t>(target.computer.size());
  uint32_t body_length = static_cast<uint32_t>(body.size());

  std::vector<uint8_t> record;
  put32(record, name_length);
  put32(record, os::process_id());
  put32(record, os::thread_id());
  os::LocalTime t = os::local_time_now();
  for (uint16_t part : {t.year, t.month, t.day_of_week, t.day, t.hour, t.minute, t.second, t.milliseconds}) {
    put16(record, part);
  }
  put32(record, kind);
  put32(record, body_length);
  put_padded(record, target.computer.data(), name_length);
  record.insert(record.end(), body.begin(), body.end());
  put32(record, static_cast<uint32_t>(record.size() + 4));

  uint64_t size = 0;
  if (!os::file_seek(h, 0, os::SeekFrom::kEnd, &size)) return os::file_close(h), false;
  if (maximum != 0) {
    if (maximum < body_length + padded(name_length) + 44) {
      set_stop(h, kLogStopTooSmall);
      return false;
    }
    if (size + kRecordHeader + padded(name_length) + body_length > maximum) {
      // Keep only the newest record and start again behind it.
      uint8_t tail[4];
      uint32_t last = size >= kFileHeader + 4 && read_at(h, size - 4, tail, 4) ? get32(tail) : 0;
      if (last > size - kFileHeader) last = 0;
      std::vector<uint8_t> newest;
      try {
        newest.resize(last);
      } catch (const std::bad_alloc&) {
        set_stop(h, os::kErrorNotEnoughMemory);
        return false;
      }
      if ((last != 0 && (!read_at(h, size - last, newest.data(), last) || !write_at(h, kFileHeader, newest.data(), last))) ||
          !os::file_truncate(h, kFileHeader + last)) {
        set_stop(h, last_error_number());
        return false;
      }
      size = kFileHeader + last;
    }
  }
  if (!write_at(h, size, record.data(), static_cast<uint32_t>(record.size()))) {
    set_stop(h, last_error_number());
    return false;
  }
  return os::file_close(h);
}

// The bytes of record data that a message carries into the log.
uint32_t data_length_of(const uint8_t* message, uint32_t capacity, uint32_t indexed_minimum) {
  uint32_t length = 0;
  if (message[0] == kFmResponse) return peek_parameter(message, capacity, kParmRecordLength, &length) ? length : 0;
  uint32_t function = 0;
  peek_parameter(message, capacity, kParmFunction, &function);
  switch (function) {
    case kFnDeleteRandom:
    case kFnStart: return indexed_minimum;
    case kFnReadRandom:
    case kFnRewriteRandom:
    case kFnWriteRandom:
    case kFnWriteSequential:
      return peek_parameter(message, capacity, kParmRecordLength, &length) ? length : 0;
    default: return 0;
  }
}

}  // namespace

void read_operation_log_setting(OsFile& file) {
  auto value = os::environment_value("@ZEV_COBFS_LOG");
  if (!value) return;
  if (value->size() > kMaxSettingValue) value->resize(kMaxSettingValue);
  auto fields = split_log_setting(*value, false, 4);
  if (!fields || (*fields)[0].empty()) return;
  fields->resize(4);
  const std::string& name = (*fields)[0];
  std::string file_name = file.full_name_length > 1 ? file.full_name.data() : file.working_name.data();
  if (file_name.empty() || file_name.size() < name.size()) return;
  char full[kMaxName];
  uint32_t full_length = 0;
  if (full_path_name(file_name.c_str(), full, full_length) != kFmOk) return;
  if (strcasecmp(last_component(full).c_str(), name.c_str()) != 0) return;

  const std::string& kind = (*fields)[1];
  uint8_t flags = kind.empty() || strcasecmp(kind.c_str(), "ALL") == 0 ? (kLogMessages | kLogSystemCalls)
                  : strcasecmp(kind.c_str(), "OSAPI") == 0             ? kLogSystemCalls
                  : strcasecmp(kind.c_str(), "COBFS") == 0             ? kLogMessages
                                                                       : 0;
  std::string path;
  auto log_folder = os::environment_value("@ZEV_RTS_LOGDIR");
  if (!(*fields)[2].empty()) path = (*fields)[2] + "/" + name;
  else if (log_folder && !log_folder->empty()) path = log_folder->substr(0, kMaxSettingValue) + "/" + name;
  else path = full;
  path += ".log";
  free_operation_log_setting(file);
  file.log_path = copy_to_cell(path);
  if (file.log_path == nullptr) return;
  file.computer_name = copy_to_cell(os::computer_name());
  if (file.computer_name == nullptr) {
    free_operation_log_setting(file);
    return;
  }
  file.log_flags = flags;
  file.log_max = static_cast<uint32_t>(std::strtoul((*fields)[3].c_str(), nullptr, 10)) * 1024;
}

void free_operation_log_setting(OsFile& file) {
  if (file.log_path != nullptr) DEALLOCATE_MEMORY(file.log_path);
  if (file.computer_name != nullptr) DEALLOCATE_MEMORY(file.computer_name);
  file.log_path = file.computer_name = nullptr;
  file.log_flags = 0;
  file.log_max = 0;
}

LogTarget log_target_of(const OsFile& file) {
  LogTarget target;
  if (file.log_path == nullptr) return target;
  target.flags = file.log_flags;
  target.path = file.log_path;
  target.computer = file.computer_name != nullptr ? file.computer_name : "";
  target.max = file.log_max;
  return target;
}

bool write_message_record(const LogTarget& target, const uint8_t* message, uint32_t capacity,
                          const void* record_area, uint32_t indexed_minimum) {
  if (!(target.flags & kLogMessages)) return false;
  uint32_t size = message_size(message, capacity);
  if (size == 0) return false;
  if (message[0] == kFmRequest) {
    uint32_t function = 0;
    if (!peek_parameter(message, capacity, kParmFunction, &function) || function > 255) return false;
  }
  uint32_t data_length = record_area != nullptr ? data_length_of(message, capacity, indexed_minimum) : 0;
  std::vector<uint8_t> body;
  put_padded(body, message, size);
  put_padded(body, record_area, data_length);
  return write_record(target, message[0] == kFmRequest ? 1 : 2, body);
}

bool write_call_record(const LogTarget& target, const uint8_t* record, uint32_t length, uint32_t phase) {
  if (!(target.flags & kLogSystemCalls)) return false;
  std::vector<uint8_t> body;
  put_padded(body, record, length);
  return write_record(target, phase == 1 ? 3 : 4, body);
}

}  // namespace filekeeper
