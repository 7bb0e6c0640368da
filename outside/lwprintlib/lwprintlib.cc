// Stand-in of the print-stream library that the print-stream driver binds
// for LW streams. It prints nothing: it writes every call and everything it
// receives to a log file, and answers codes a script gives.
//
// The log is the file the setting LWPRINTLIB_LOG names (no log when unset),
// one line per call, fields separated by blanks, binary values in
// hexadecimal:
//   load, unload                                the library was loaded, unloaded
//   minqlwk
//   mintlwk device=HEX parameters=HEX list=HEX [command=HEX]
//                                               (answers the next handle, 1 up)
//   mgeterr handle=N
//   mtrmlwk handle=N cancel=N
//   msetbwp handle=N list=HEX [folder=HEX|folder=null]
//   mchgpag handle=N
//   msettfat handle=N list=HEX single=HEX double=HEX
//   mputtf handle=N x=N y=N text=HEX
// The forms engine's entries (msetclrt, mputpl, ... mloc2bb) log
// "ENTRY handle=N" and answer their scripted code.
// Addresses inside a list are logged as zeros, and what they point to as
// a field of its own (the lp command line of a forms engine start, item 260) (the overlay folder of a page format with its
// overlay item set, the face names of a text attribute list), so that a
// list can be compared byte for byte.
//
// The setting LWPRINTLIB_SCRIPT lists answers, separated by commas:
//   ENTRY=CODE      every call of ENTRY answers CODE
//   ENTRY#K=CODE    only its K-th call (counted from 1 since the load)
// For mintlwk the code is the handle answered (0: no stream), for mgeterr
// the error code given back (the answer stays 0), for minqlwk the flags.
//
// Build variants leave out an entry: LWPRINTLIB_WITHOUT_QUERY (minqlwk and
// mloc2bb),
// LWPRINTLIB_WITHOUT_TEXT (mputtf).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "print/files/lw/print_stream_lists.h"

namespace {

using namespace printfiles::lw;

std::mutex log_mutex;
std::map<std::string, uint32_t> call_counts;
uint32_t next_handle = 1;

std::string hex(const void* data, size_t length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < length; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::string hex_text(const char* text) { return text == nullptr ? "null" : hex(text, std::strlen(text)); }

void log_line(const std::string& line) {
  const char* path = std::getenv("LWPRINTLIB_LOG");
  if (path == nullptr || *path == '\0') return;
  if (FILE* file = std::fopen(path, "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// The scripted code of this call of `entry`, when there is one. Counts the call.
std::optional<int64_t> scripted(const std::string& entry) {
  uint32_t call = ++call_counts[entry];
  const char* script = std::getenv("LWPRINTLIB_SCRIPT");
  std::optional<int64_t> answer;
  std::istringstream items(script != nullptr ? script : "");
  for (std::string item; std::getline(items, item, ',');) {
    // ENTRY=CODE or ENTRY#K=CODE
    std::string name = item.substr(0, item.find('='));
    if (name.size() == item.size() || name.substr(0, name.find('#')) != entry) continue;
    size_t hash = name.find('#');
    bool this_call = hash == std::string::npos || std::strtoul(name.c_str() + hash + 1, nullptr, 10) == call;
    if (this_call) answer = std::strtoll(item.c_str() + name.size() + 1, nullptr, 10);
  }
  return answer;
}

int32_t answer_of(const std::string& entry) { return static_cast<int32_t>(scripted(entry).value_or(0)); }

__attribute__((constructor)) void loaded() { log_line("load"); }
__attribute__((destructor)) void unloaded() { log_line("unload"); }

}  // namespace

#define LWPRINTLIB_API extern "C" __attribute__((visibility("default")))

#ifndef LWPRINTLIB_WITHOUT_QUERY
LWPRINTLIB_API int32_t minqlwk(uint32_t* flags, uint32_t* second, uint32_t* third) {
  std::lock_guard lock(log_mutex);
  log_line("minqlwk");
  *flags = static_cast<uint32_t>(scripted("minqlwk").value_or(0));
  *second = 0;
  *third = 0;
  return 0;
}
#endif

// The forms engine's start list carries item 260, the address of its lp
// command line; the list is logged with the address zeroed and the line
// as a field of its own.
static std::string command_line_field(std::string& list) {
  constexpr uint16_t kCommandLineItem = 260;
  for (size_t at = 4; at + 4 <= list.size();) {
    uint16_t item = 0;
    uint16_t length = 0;
    std::memcpy(&item, list.data() + at, 2);
    std::memcpy(&length, list.data() + at + 2, 2);
    if (item == kCommandLineItem && length == sizeof(const char*) && at + 4 + length <= list.size()) {
      const char* line = nullptr;
      std::memcpy(&line, list.data() + at + 4, sizeof line);
      std::memset(list.data() + at + 4, 0, sizeof line);
      return " command=" + hex_text(line);
    }
    at += 4 + length;
  }
  return "";
}

LWPRINTLIB_API uint32_t mintlwk(const void* device, const void* parameters, const void* list) {
  std::lock_guard lock(log_mutex);
  uint32_t length = 0;
  std::memcpy(&length, list, sizeof length);
  std::string bytes(static_cast<const char*>(list), length);
  const std::string command = command_line_field(bytes);
  log_line("mintlwk device=" + hex(device, sizeof(StreamDeviceOptions)) +
           " parameters=" + hex(parameters, sizeof(StreamOpenParameters)) + " list=" + hex(bytes.data(), length) +
           command);
  uint32_t handle = next_handle++;
  if (auto code = scripted("mintlwk")) handle = static_cast<uint32_t>(*code);
  return handle;
}

LWPRINTLIB_API int32_t mgeterr(uint32_t handle, int32_t* code) {
  std::lock_guard lock(log_mutex);
  log_line("mgeterr handle=" + std::to_string(handle));
  *code = answer_of("mgeterr");
  return 0;
}

LWPRINTLIB_API int32_t mtrmlwk(uint32_t handle, int32_t* output) {
  std::lock_guard lock(log_mutex);
  log_line("mtrmlwk handle=" + std::to_string(handle) + " cancel=" + std::to_string(*output));
  *output = 0;
  return answer_of("mtrmlwk");
}

LWPRINTLIB_API int32_t msetbwp(uint32_t handle, const void* list) {
  std::lock_guard lock(log_mutex);
  uint32_t size = 0;
  std::memcpy(&size, list, sizeof size);
  std::string bytes(static_cast<const char*>(list), size);
  std::string line = "msetbwp handle=" + std::to_string(handle);
  if (size >= sizeof(PageFormatList)) {
    PageFormatList fixed;
    std::memcpy(&fixed, list, sizeof fixed);
    std::memset(bytes.data() + offsetof(PageFormatList, overlay_folder), 0, sizeof(void*));
    line += " list=" + hex(bytes.data(), bytes.size());
    if (fixed.overlay_item.tag == 0x0101) line += " folder=" + hex_text(fixed.overlay_folder);
  } else {
    line += " list=" + hex(bytes.data(), bytes.size());
  }
  log_line(line);
  return answer_of("msetbwp");
}

LWPRINTLIB_API int32_t mchgpag(uint32_t handle) {
  std::lock_guard lock(log_mutex);
  log_line("mchgpag handle=" + std::to_string(handle));
  return answer_of("mchgpag");
}

LWPRINTLIB_API int32_t msettfat(uint32_t handle, const void* list) {
  std::lock_guard lock(log_mutex);
  TextAttributeList attributes;
  std::memcpy(&attributes, list, sizeof attributes);
  TextAttributeList logged = attributes;
  logged.single_byte_face = nullptr;
  logged.double_byte_face = nullptr;
  log_line("msettfat handle=" + std::to_string(handle) + " list=" + hex(&logged, sizeof logged) +
           " single=" + hex_text(attributes.single_byte_face) + " double=" + hex_text(attributes.double_byte_face));
  return answer_of("msettfat");
}

#ifndef LWPRINTLIB_WITHOUT_TEXT
LWPRINTLIB_API int32_t mputtf(uint32_t handle, const void* record) {
  std::lock_guard lock(log_mutex);
  TextRecordHead head;
  std::memcpy(&head, record, sizeof head);
  log_line("mputtf handle=" + std::to_string(handle) + " x=" + std::to_string(head.x) + " y=" +
           std::to_string(head.y) + " text=" + hex(static_cast<const uint8_t*>(record) + sizeof head, head.length));
  return answer_of("mputtf");
}
#endif

// The forms engine's drawing, page and media entries: each logs its call.
#define LWPRINTLIB_LOGGED_ENTRY(name)                                     \
  LWPRINTLIB_API int32_t name(uint32_t handle, const void*, const void*) { \
    std::lock_guard lock(log_mutex);                                      \
    log_line(#name " handle=" + std::to_string(handle));                  \
    return answer_of(#name);                                              \
  }
LWPRINTLIB_LOGGED_ENTRY(mlocbb)
LWPRINTLIB_LOGGED_ENTRY(mlocmwb)
LWPRINTLIB_LOGGED_ENTRY(msetclrt)
LWPRINTLIB_LOGGED_ENTRY(mputpl)
LWPRINTLIB_LOGGED_ENTRY(mputpls)
LWPRINTLIB_LOGGED_ENTRY(mputacax)
LWPRINTLIB_LOGGED_ENTRY(mputplg)
LWPRINTLIB_LOGGED_ENTRY(mputra)
LWPRINTLIB_LOGGED_ENTRY(mputacca)
LWPRINTLIB_LOGGED_ENTRY(msetlnk)
LWPRINTLIB_LOGGED_ENTRY(msetlnw)
LWPRINTLIB_LOGGED_ENTRY(msetlnc)
LWPRINTLIB_LOGGED_ENTRY(msetflis)
LWPRINTLIB_LOGGED_ENTRY(msetfec)
LWPRINTLIB_LOGGED_ENTRY(msethi)
LWPRINTLIB_LOGGED_ENTRY(msetolnk)
LWPRINTLIB_LOGGED_ENTRY(msetolnw)
LWPRINTLIB_LOGGED_ENTRY(msetolnc)
LWPRINTLIB_LOGGED_ENTRY(msetolnv)
LWPRINTLIB_LOGGED_ENTRY(msetdtc)
LWPRINTLIB_LOGGED_ENTRY(msetolcps)
LWPRINTLIB_LOGGED_ENTRY(msetmda)
#ifndef LWPRINTLIB_WITHOUT_QUERY
LWPRINTLIB_LOGGED_ENTRY(mloc2bb)
#endif
#undef LWPRINTLIB_LOGGED_ENTRY
