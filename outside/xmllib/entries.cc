// The XML library stand-in (module id 36): `ZelpXmlOpen`, `ZelpXmlRead`,
// `ZelpXmlWrite`, `ZelpXmlClose` and `ZelpXmlVersion` over libxml2, in the
// record format of xml_records_file.h. A session reads the records of a
// file or of the caller's memory area, or collects written records and
// puts the file in place at its close (written beside it, then renamed, so
// a failed job leaves an earlier file as it was).
//
// Statuses of the request block: "00" done; "10" no record left; "04" a
// record longer than the record length (the first bytes are given); "35"
// the file to read is missing; "30" not well-formed XML, a file that
// cannot be read or written, a file name that is not absolute, a memory
// area of size 0; "37" neither file nor memory area, or an unknown mode;
// "47" a read of a session that writes, "48" a write of one that reads;
// "41" an unknown session.
//
// For the tests the library keeps a record of its calls (XmlLibRecord(),
// one "entry(arguments);" per call) and answers a script (XmlLibScript(text),
// items separated by commas): "ENTRY=SS" or "ENTRY#K=SS" makes every call,
// or the K-th since the last XmlLibReset(), fail with the two status
// characters SS (a hexadecimal "0xHHHH" gives any two bytes);
// "ZelpXmlVersion=N" sets the capability word. Built with
// XMLLIB_WITHOUT_VERSION the library has no ZelpXmlVersion.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/records/xml_records.h"
#include "outside/call_record.h"
#include "outside/xmllib/xml_records_file.h"

#define XMLLIB_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kKeySize = 16;
[[maybe_unused]] constexpr uint32_t kCapabilities = 0x01;  // Unicode XML

struct Session {
  uint8_t mode;
  std::string file;
  std::vector<xmllib::Record> records;
  size_t next = 0;
  std::string partial;          // write mode: the file being written beside the output
};

std::mutex live_lock;
std::set<Session*> live;

outside::CallRecord calls;
std::mutex script_lock;
std::string script;
std::map<std::string, uint32_t> counts;

// The scripted value of this call of `entry`, when the script has one.
bool scripted(const std::string& entry, std::string* value) {
  std::lock_guard<std::mutex> hold(script_lock);
  const uint32_t call = ++counts[entry];
  bool found = false;
  std::istringstream items(script);
  for (std::string item; std::getline(items, item, ',');) {
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = item.substr(0, equals);
    const size_t hash = name.find('#');
    if (name.substr(0, hash) != entry) continue;
    if (hash != std::string::npos && std::strtoul(name.c_str() + hash + 1, nullptr, 10) != call) continue;
    *value = item.substr(equals + 1);
    found = true;
  }
  return found;
}

// Records the call and answers its scripted status: true when the call
// is to fail with it.
bool scripted_failure(const char* entry, XmlRequestBlock* r, const std::string& arguments) {
  calls.add("%s(%s);", entry, arguments.c_str());
  std::string value;
  if (!scripted(entry, &value) || value.size() < 2) return false;
  if (value.rfind("0x", 0) == 0) {
    const auto bytes = static_cast<uint16_t>(std::strtoul(value.c_str() + 2, nullptr, 16));
    r->status[0] = static_cast<char>(bytes >> 8);
    r->status[1] = static_cast<char>(bytes & 0xFF);
  } else {
    r->status[0] = value[0];
    r->status[1] = value[1];
  }
  r->detail = 77;
  std::snprintf(r->message, sizeof r->message, "scripted %s", value.c_str());
  return true;
}

int32_t answer(XmlRequestBlock* r, const char* status, int32_t detail = 0, const std::string& message = "") {
  r->status[0] = status[0];
  r->status[1] = status[1];
  r->detail = detail;
  std::snprintf(r->message, sizeof r->message, "%s", message.c_str());
  return status[0] == '0' && status[1] == '0' ? 1 : 0;
}

Session* find(intptr_t handle) {
  std::lock_guard<std::mutex> hold(live_lock);
  auto* s = reinterpret_cast<Session*>(handle);
  return live.count(s) != 0 ? s : nullptr;
}

void put_text(char* buffer, int32_t size, const std::string& text) {
  if (buffer == nullptr || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string key_name(const uint8_t* key) {
  if (key == nullptr) return "";
  std::string name(reinterpret_cast<const char*>(key), strnlen(reinterpret_cast<const char*>(key), kKeySize));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char c : name)
    if (c < 0x20 || c > 0x7E) return "";
  return name;
}

bool read_file(const std::string& path, std::string* data, int* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = errno;
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  *data = all.str();
  return true;
}

// Loads the records of the request's memory area, else of the file.
int32_t load(Session* s, XmlRequestBlock* r, const char* file) {
  std::string text;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (r->memory != nullptr) {
    if (r->memory_size <= 0) return answer(r, "30", 1, "the memory area is empty");
    data = r->memory;
    size = static_cast<size_t>(r->memory_size);
  } else {
    int error = 0;
    if (!read_file(file, &text, &error)) return answer(r, error == ENOENT ? "35" : "30", error, file);
    data = reinterpret_cast<const uint8_t*>(text.data());
    size = text.size();
  }
  std::string message;
  if (!xmllib::parse_records(data, size, &s->records, &message)) return answer(r, "30", 2, message);
  s->next = 0;
  return answer(r, "00");
}

}  // namespace

XMLLIB_API intptr_t ZelpXmlOpen(XmlOpenBlock* open, XmlRequestBlock* r) {
  if (open == nullptr || r == nullptr) return 0;
  char arguments[1200];
  std::snprintf(arguments, sizeof arguments, "mode=%d,file=%s,memory=%d,w=%d,x=%d,y=%d,unicode=%d", open->mode,
                open->file_name != nullptr ? open->file_name : "null", r->memory != nullptr ? r->memory_size : -1,
                open->option_w, open->option_x, open->option_y, open->unicode);
  if (scripted_failure("ZelpXmlOpen", r, arguments)) return 0;
  const bool named = open->file_name != nullptr && open->file_name[0] != '\0';
  if (!named && r->memory == nullptr) return answer(r, "37", 1, "no file and no memory area"), 0;
  // Records go to and come from absolute paths only, never to a place the
  // working folder decides.
  if (named && open->file_name[0] != '/') return answer(r, "30", EINVAL, "the file name is not absolute"), 0;
  auto s = std::make_unique<Session>();
  s->mode = open->mode;
  s->file = named ? open->file_name : "";
  if (open->mode == 1) {
    if (load(s.get(), r, open->file_name) != 1) return 0;
  } else if (open->mode == 2) {
    if (!named) return answer(r, "37", 2, "records are written to a file only"), 0;
    std::string pattern = s->file + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return answer(r, "30", errno, s->file), 0;
    ::close(fd);
    s->partial = pattern;
    answer(r, "00");
  } else {
    return answer(r, "37", 3, "unknown mode"), 0;
  }
  put_text(r->name_buffer, r->name_size, s->file);
  std::lock_guard<std::mutex> hold(live_lock);
  live.insert(s.get());
  return reinterpret_cast<intptr_t>(s.release());
}

XMLLIB_API int32_t ZelpXmlRead(intptr_t handle, XmlRequestBlock* r, void* area) {
  Session* s = find(handle);
  if (r == nullptr) return 0;
  const std::string arguments = "length=" + std::to_string(r->record_length) + ",reposition=" +
                                std::to_string(r->reposition);
  if (scripted_failure("ZelpXmlRead", r, arguments)) return 0;
  if (s == nullptr) return answer(r, "41", 0, "unknown session");
  if (s->mode != 1) return answer(r, "47", 0, "the session writes");
  if (r->reposition == 1) return load(s, r, s->file.c_str());
  if (s->next >= s->records.size()) return answer(r, "10");
  const xmllib::Record& record = s->records[s->next++];
  const size_t room = r->record_length > 0 ? static_cast<size_t>(r->record_length) : 0;
  if (area != nullptr && room > 0) {
    std::memset(area, ' ', room);
    std::memcpy(area, record.bytes.data(), std::min(room, record.bytes.size()));
  }
  put_text(r->name_buffer, r->name_size, s->file);
  put_text(r->info_buffer, r->info_size, record.name);
  r->info_value = static_cast<int32_t>(s->next);
  if (record.bytes.size() > room) return answer(r, "04", static_cast<int32_t>(record.bytes.size()));
  return answer(r, "00");
}

XMLLIB_API int32_t ZelpXmlWrite(intptr_t handle, XmlRequestBlock* r, void* area) {
  Session* s = find(handle);
  if (r == nullptr) return 0;
  if (scripted_failure("ZelpXmlWrite", r, "length=" + std::to_string(r->record_length) + ",key=" + key_name(r->key)))
    return 0;
  if (s == nullptr) return answer(r, "41", 0, "unknown session");
  if (s->mode != 2) return answer(r, "48", 0, "the session reads");
  xmllib::Record record;
  record.name = key_name(r->key);
  if (area != nullptr && r->record_length > 0) {
    const auto* bytes = static_cast<const uint8_t*>(area);
    record.bytes.assign(bytes, bytes + r->record_length);
  }
  s->records.push_back(std::move(record));
  r->info_value = static_cast<int32_t>(s->records.size());
  put_text(r->name_buffer, r->name_size, s->file);
  return answer(r, "00");
}

XMLLIB_API int32_t ZelpXmlClose(intptr_t handle, XmlRequestBlock* r) {
  Session* s = find(handle);
  if (r == nullptr) return 0;
  const bool fails = scripted_failure("ZelpXmlClose", r, "");
  if (s == nullptr) return fails ? 0 : answer(r, "41", 0, "unknown session");
  {
    std::lock_guard<std::mutex> hold(live_lock);
    live.erase(s);
  }
  std::unique_ptr<Session> owned(s);
  if (fails) {
    if (!s->partial.empty()) std::remove(s->partial.c_str());
    return 0;
  }
  if (s->mode != 2) return answer(r, "00");
  const std::string document = xmllib::document_of(s->records);
  std::ofstream out(s->partial, std::ios::binary | std::ios::trunc);
  out << document;
  out.close();
  if (!out || std::rename(s->partial.c_str(), s->file.c_str()) != 0) {
    const int error = errno;
    std::remove(s->partial.c_str());
    return answer(r, "30", error, s->file);
  }
  return answer(r, "00");
}

#ifndef XMLLIB_WITHOUT_VERSION
XMLLIB_API uint32_t ZelpXmlVersion(int32_t zero) {
  calls.add("ZelpXmlVersion(%d);", zero);
  std::string value;
  return scripted("ZelpXmlVersion", &value) ? static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0))
                                            : kCapabilities;
}
#endif

XMLLIB_API const char* XmlLibRecord() { return calls.text(); }
XMLLIB_API void XmlLibReset() {
  calls.clear();
  std::lock_guard<std::mutex> hold(script_lock);
  counts.clear();
  script.clear();
}
XMLLIB_API void XmlLibScript(const char* text) {
  std::lock_guard<std::mutex> hold(script_lock);
  script = text != nullptr ? text : "";
}
