// Stand-in of the print-stream library that the print-stream driver and the
// forms engine's LW device bind for LW streams. It writes every call and
// everything it receives to a log file, and answers codes a script gives.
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
//           [form_folder=HEX form_file=HEX]
//   mchgpag handle=N
//   msettfat handle=N list=HEX single=HEX double=HEX   (the driver's list)
//   msettfat handle=N attributes=HEX single=HEX double=HEX
//                                               (a forms engine attribute list)
//   mputtf handle=N x=N y=N text=HEX
// The forms engine's drawing entries log their arguments: msetlnk kind=
// dashes=, msetlnw (and the other one-value entries) value=, msethi index=
// value=, mputpl/mputplg count= points=, mputacax/mputacca arc=, mlocmwb
// and mlocbb position= kind= data= options=, mloc2bb position= kind= one=
// data= parameters=, msetdtc count= colours=, msetmda kind= path= area=
// placement= [colour=].
// Addresses inside a list are logged as zeros, and what they point to as
// a field of its own (the lp command line of a forms engine start, item
// 260; the overlay folder of a page format with its overlay item set; the
// face names of a text attribute list), so that a list can be compared
// byte for byte.
//
// A forms engine session's pages are drawn and printed as lw_render.h says
// (LWPRINTLIB_PRINT, LWPRINTLIB_KEEP); a print that fails makes mtrmlwk
// answer 9001, which mgeterr then reports.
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

#include <dlfcn.h>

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

#include "outside/hex_text.h"
#include "outside/lwprintlib/lw_render.h"
#include "print/files/lw/print_stream_lists.h"

namespace {

using namespace printfiles::lw;

std::mutex log_mutex;
std::map<std::string, uint32_t> call_counts;
uint32_t next_handle = 1;
uint32_t declared_flags = 0;   // what minqlwk answered
int32_t print_failure = 0;     // the number of a print that failed at a session's end

using outside::hex;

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

// The drawing library beside this one, loaded at the first session that
// draws; null when drawing is not asked for or the library is missing.
struct Render {
  decltype(&lwprintrender_started) started;
  decltype(&lwprintrender_size) size;
  decltype(&lwprintrender_text) text;
  decltype(&lwprintrender_lines) lines;
  decltype(&lwprintrender_page) page;
  decltype(&lwprintrender_ended) ended;
};
const Render* render() {
  static const Render* loaded = [] () -> const Render* {
    if (!lwprintlib::drawing_asked()) return nullptr;
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&render), &self) == 0 || self.dli_fname == nullptr) return nullptr;
    std::string path = self.dli_fname;
    path = path.substr(0, path.rfind('/') + 1) + "liblwprintrender.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = dlopen("liblwprintrender.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Render r;
    r.started = reinterpret_cast<decltype(r.started)>(dlsym(library, "lwprintrender_started"));
    r.size = reinterpret_cast<decltype(r.size)>(dlsym(library, "lwprintrender_size"));
    r.text = reinterpret_cast<decltype(r.text)>(dlsym(library, "lwprintrender_text"));
    r.lines = reinterpret_cast<decltype(r.lines)>(dlsym(library, "lwprintrender_lines"));
    r.page = reinterpret_cast<decltype(r.page)>(dlsym(library, "lwprintrender_page"));
    r.ended = reinterpret_cast<decltype(r.ended)>(dlsym(library, "lwprintrender_ended"));
    const bool all = r.started && r.size && r.text && r.lines && r.page && r.ended;
    return all ? &r : nullptr;
  }();
  return loaded;
}

__attribute__((constructor)) void loaded() { log_line("load"); }
__attribute__((destructor)) void unloaded() { log_line("unload"); }

}  // namespace

#define LWPRINTLIB_API extern "C" __attribute__((visibility("default")))

#ifndef LWPRINTLIB_WITHOUT_QUERY
LWPRINTLIB_API int32_t minqlwk(uint32_t* flags, uint32_t* second, uint32_t* third) {
  std::lock_guard lock(log_mutex);
  log_line("minqlwk");
  *flags = static_cast<uint32_t>(scripted("minqlwk").value_or(0));
  declared_flags = *flags;
  *second = 0;
  *third = 0;
  return 0;
}
#endif

// The forms engine's start list carries item 260, the address of its lp
// command line; the list is logged with the address zeroed and the line
// as a field of its own.
static std::string command_line_field(std::string& list, const char** raw) {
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
      *raw = line;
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
  const char* raw_line = nullptr;
  const std::string command = command_line_field(bytes, &raw_line);
  log_line("mintlwk device=" + hex(device, sizeof(StreamDeviceOptions)) +
           " parameters=" + hex(parameters, sizeof(StreamOpenParameters)) + " list=" + hex(bytes.data(), length) +
           command);
  uint32_t handle = next_handle++;
  if (auto code = scripted("mintlwk")) handle = static_cast<uint32_t>(*code);
  if (const Render* r = render(); r != nullptr && handle != 0 && raw_line != nullptr) r->started(handle, raw_line);
  return handle;
}

LWPRINTLIB_API int32_t mgeterr(uint32_t handle, int32_t* code) {
  std::lock_guard lock(log_mutex);
  log_line("mgeterr handle=" + std::to_string(handle));
  *code = static_cast<int32_t>(scripted("mgeterr").value_or(print_failure));
  return 0;
}

LWPRINTLIB_API int32_t mtrmlwk(uint32_t handle, int32_t* output) {
  std::lock_guard lock(log_mutex);
  log_line("mtrmlwk handle=" + std::to_string(handle) + " cancel=" + std::to_string(*output));
  const Render* r = render();
  print_failure = r != nullptr ? r->ended(handle, *output != 0) : 0;
  *output = 0;
  const int32_t answer = answer_of("mtrmlwk");
  return answer != 0 ? answer : print_failure;
}

// Item lists are logged with the addresses inside them zeroed: the folder
// of an overlay item (0x0101, 0x8101; logged as `folder=` for 0x0101), the
// form folder and file of item 513 (`form_folder=`, `form_file=`).
LWPRINTLIB_API int32_t msetbwp(uint32_t handle, const void* list) {
  std::lock_guard lock(log_mutex);
  uint32_t size = 0;
  std::memcpy(&size, list, sizeof size);
  std::string bytes(static_cast<const char*>(list), size);
  std::string fields;
  for (size_t at = 4; at + 4 <= bytes.size();) {
    uint16_t item = 0;
    uint16_t length = 0;
    std::memcpy(&item, bytes.data() + at, 2);
    std::memcpy(&length, bytes.data() + at + 2, 2);
    char* data = bytes.data() + at + 4;
    if ((item == 0x0101 || item == 0x8101) && length >= sizeof(void*) && at + 4 + length <= bytes.size()) {
      const char* folder = nullptr;
      std::memcpy(&folder, data, sizeof folder);
      std::memset(data, 0, sizeof folder);
      if (item == 0x0101) fields += " folder=" + hex_text(folder);
    }
    if (item == 513 && length >= 2 * sizeof(void*) && at + 4 + length <= bytes.size()) {
      const char* names[2] = {};
      std::memcpy(names, data, sizeof names);
      std::memset(data, 0, sizeof names);
      fields += " form_folder=" + hex_text(names[0]) + " form_file=" + hex_text(names[1]);
    }
    at += 4 + length;
  }
  log_line("msetbwp handle=" + std::to_string(handle) + " list=" + hex(bytes.data(), bytes.size()) + fields);
  return answer_of("msetbwp");
}

LWPRINTLIB_API int32_t mchgpag(uint32_t handle) {
  std::lock_guard lock(log_mutex);
  log_line("mchgpag handle=" + std::to_string(handle));
  if (const Render* r = render()) r->page(handle);
  return answer_of("mchgpag");
}

// The values of each attribute of a forms engine attribute list (16-bit
// words; attribute 15 holds two addresses).
static size_t attribute_bytes(uint16_t attribute) {
  switch (attribute) {
    case 15: return 2 * sizeof(void*);
    case 2: case 5: case 7: return 4;
    case 14: return 6;
    default: return 2;
  }
}

// The print-stream driver's fixed list (its second item 0x8001) is logged
// as its record; a forms engine list (a byte count and an item count, then
// the attributes) with its face addresses zeroed.
LWPRINTLIB_API int32_t msettfat(uint32_t handle, const void* list) {
  std::lock_guard lock(log_mutex);
  uint16_t head[3] = {};
  std::memcpy(head, list, sizeof head);
  if (head[2] != 0x8001) {
    std::string bytes(static_cast<const char*>(list), 4 + head[0]);
    const char* faces[2] = {};
    for (size_t at = 4; at + 2 <= bytes.size();) {
      uint16_t attribute = 0;
      std::memcpy(&attribute, bytes.data() + at, 2);
      if (attribute == 2 && at + 6 <= bytes.size()) {
        uint16_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 2);
        if (const Render* r = render()) r->size(handle, size);
      }
      if (attribute == 15 && at + 2 + sizeof faces <= bytes.size()) {
        std::memcpy(faces, bytes.data() + at + 2, sizeof faces);
        std::memset(bytes.data() + at + 2, 0, sizeof faces);
      }
      at += 2 + attribute_bytes(attribute);
    }
    log_line("msettfat handle=" + std::to_string(handle) + " attributes=" + hex(bytes.data(), bytes.size()) +
             " single=" + hex_text(faces[0]) + " double=" + hex_text(faces[1]));
    return answer_of("msettfat");
  }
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
  const auto* text = static_cast<const uint8_t*>(record) + sizeof head;
  log_line("mputtf handle=" + std::to_string(handle) + " x=" + std::to_string(head.x) + " y=" +
           std::to_string(head.y) + " text=" + hex(text, head.length));
  if (const Render* r = render()) r->text(handle, head.x, head.y, text, head.length);
  return answer_of("mputtf");
}
#endif

// The forms engine's drawing, page and media entries: each logs its
// arguments, numbers in decimal (lists separated by commas), blocks in
// hexadecimal, the strings an address points to as fields of their own.
namespace {

std::string numbers(const int32_t* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + std::to_string(values[i]);
  return text;
}

std::string words(const void* data, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    int16_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + 2 * i, 2);
    text += (i == 0 ? "" : ",") + std::to_string(value);
  }
  return text;
}

int32_t logged(const char* entry, uint32_t handle, const std::string& fields) {
  std::lock_guard lock(log_mutex);
  log_line(std::string(entry) + " handle=" + std::to_string(handle) + fields);
  return answer_of(entry);
}

// A 32-bit count, then that many (x, y) pairs.
std::string point_list(const int32_t* count, const int32_t* points) {
  const int n = *count > 0 && *count <= 64 ? *count : 0;
  return " count=" + std::to_string(*count) + " points=" + numbers(points, 2 * n);
}

}  // namespace

#define LWPRINTLIB_VALUE_ENTRY(name)                                     \
  LWPRINTLIB_API int32_t name(uint32_t handle, const int32_t* value) {  \
    return logged(#name, handle, " value=" + std::to_string(*value));   \
  }
LWPRINTLIB_VALUE_ENTRY(msetlnw)
LWPRINTLIB_VALUE_ENTRY(msetlnc)
LWPRINTLIB_VALUE_ENTRY(msetolcps)
LWPRINTLIB_VALUE_ENTRY(msetolnv)
LWPRINTLIB_VALUE_ENTRY(msetflis)
LWPRINTLIB_VALUE_ENTRY(msetfec)
LWPRINTLIB_VALUE_ENTRY(msetolnk)
LWPRINTLIB_VALUE_ENTRY(msetolnw)
LWPRINTLIB_VALUE_ENTRY(msetolnc)
LWPRINTLIB_VALUE_ENTRY(msetclrt)
#undef LWPRINTLIB_VALUE_ENTRY

LWPRINTLIB_API int32_t msetlnk(uint32_t handle, const int32_t* kind, const int16_t* dashes) {
  return logged("msetlnk", handle, " kind=" + std::to_string(*kind) + " dashes=" + words(dashes, 6));
}

LWPRINTLIB_API int32_t msethi(uint32_t handle, const int32_t* index, const int32_t* value) {
  return logged("msethi", handle, " index=" + std::to_string(*index) + " value=" + std::to_string(*value));
}

LWPRINTLIB_API int32_t mputpl(uint32_t handle, const int32_t* count, const int32_t* points) {
  const Render* r = render();
  if (r != nullptr && *count > 0 && *count <= 64) r->lines(handle, points, *count);
  return logged("mputpl", handle, point_list(count, points));
}
LWPRINTLIB_API int32_t mputpls(uint32_t handle, const int32_t* count, const int32_t* points) {
  return logged("mputpls", handle, point_list(count, points));
}
LWPRINTLIB_API int32_t mputplg(uint32_t handle, const int32_t* count, const int32_t* points) {
  return logged("mputplg", handle, point_list(count, points));
}
LWPRINTLIB_API int32_t mputra(uint32_t handle, const int32_t* count, const int32_t* points) {
  return logged("mputra", handle, point_list(count, points));
}

// Centre, start and end directions, radius, then the arc's 32-bit 0 or the
// sector's 16-bit 1.
LWPRINTLIB_API int32_t mputacax(uint32_t handle, const int32_t* record) {
  return logged("mputacax", handle, " arc=" + numbers(record, 8));
}
LWPRINTLIB_API int32_t mputacca(uint32_t handle, const int32_t* record) {
  int16_t tail = 0;
  std::memcpy(&tail, record + 7, 2);
  return logged("mputacca", handle, " arc=" + numbers(record, 7) + "," + std::to_string(tail));
}

// The data block: a 32-bit count and the bytes.
static std::string bar_data(const void* data) {
  uint32_t count = 0;
  std::memcpy(&count, data, 4);
  return " data=" + hex(static_cast<const uint8_t*>(data) + 4, count <= 1000 ? count : 0);
}

LWPRINTLIB_API int32_t mlocmwb(uint32_t handle, const int32_t* position, const int32_t* kind, const void* data,
                               const void* options) {
  return logged("mlocmwb", handle, " position=" + numbers(position, 4) + " kind=" + std::to_string(*kind) +
                                       bar_data(data) + " options=" + words(options, 9));
}

LWPRINTLIB_API int32_t mlocbb(uint32_t handle, const int32_t* position, const int32_t* kind, const void* data,
                              const void* options) {
  return logged("mlocbb", handle, " position=" + numbers(position, 6) + " kind=" + std::to_string(*kind) +
                                      bar_data(data) + " options=" + words(options, 22));
}

#ifndef LWPRINTLIB_WITHOUT_QUERY
LWPRINTLIB_API int32_t mloc2bb(uint32_t handle, const int32_t* position, const int32_t* kind, const int32_t* one,
                               const void* data, const void* parameters) {
  uint32_t length = 0;
  std::memcpy(&length, static_cast<const uint8_t*>(data) + 4, 4);
  return logged("mloc2bb", handle, " position=" + numbers(position, 4) + " kind=" + std::to_string(*kind) +
                                       " one=" + std::to_string(*one) +
                                       " data=" + hex(static_cast<const uint8_t*>(data) + 8, length <= 1000 ? length : 0) +
                                       " parameters=" + words(parameters, 16));
}
#endif

// 16-bit 0 and count, then red, green and blue of each colour.
LWPRINTLIB_API int32_t msetdtc(uint32_t handle, const void* block) {
  uint16_t count = 0;
  std::memcpy(&count, static_cast<const uint8_t*>(block) + 2, 2);
  return logged("msetdtc", handle, " count=" + std::to_string(count) +
                                       " colours=" + words(static_cast<const uint8_t*>(block) + 4, 3 * (count <= 64 ? count : 0)));
}

// The image kind, 2, the address of the path, x, y, width and height, the
// five placement words; with the colour block (120 bytes) its four words.
LWPRINTLIB_API int32_t msetmda(uint32_t handle, const void* block) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  const char* path = nullptr;
  std::memcpy(&path, bytes + 4, sizeof path);
  int32_t area[4];
  std::memcpy(area, bytes + 12, sizeof area);
  // The block has its colour part when the library declared image colours.
  const std::string colour = (declared_flags & 0x100) != 0 ? " colour=" + words(bytes + 48, 4) : "";
  return logged("msetmda", handle, " kind=" + words(bytes, 2) + " path=" + hex_text(path) + " area=" +
                                       numbers(area, 4) + " placement=" + words(bytes + 28, 5) + colour);
}
