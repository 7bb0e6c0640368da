// Which handler a file's OPEN calls: its library and its entry, named by an
// information file that the ASSIGN value's third element INF(path) names
// (section "EXFH", keys "@ZEV_EXFH_API" and "@ZEV_EXFH_LOAD"), or by the
// runtime options of the same names. Nothing is cached: every OPEN attempt
// reads the names again and loads the library again; the loader counts the
// loads, and each binding is released once.

#include <algorithm>
#include <cstring>
#include <string>

#include "files/drivers/handler/access/handler_access.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"

namespace handlerdrivers {
namespace {

constexpr char kSection[] = "EXFH";
constexpr char kApiKey[] = "@ZEV_EXFH_API";
constexpr char kLoadKey[] = "@ZEV_EXFH_LOAD";

// The ASSIGN text the binding reads, by the ACB's name kind.
std::string assign_text(PCB* pcb, const ACB* acb) {
  uint8_t kind = acb->name_source & 0x0F;
  if (kind == 4) {
    if (acb->file == nullptr) return {};
    return assign_value(pcb, kind, acb->file->assign_text, acb->file->assign_length);
  }
  return assign_value(pcb, kind, acb->assign_text, acb->assign_length);
}

// A value of the information file's section into `buffer` (terminated);
// its length, 0 when absent or empty.
int32_t profile_value(PCB* pcb, const std::string& file, const char* key, char* buffer) {
  int32_t length = pcb->vector.QTR1GPPS(pcb, kSection, key, buffer, kNameLimit, file.c_str(), 0);
  if (length < 0) length = 0;
  buffer[std::min(length, kNameLimit)] = '\0';
  return length;
}

int32_t option_into(PCB* pcb, const char* name, char* buffer) {
  int32_t length = read_option(pcb, name, buffer, kNameLimit);
  buffer[length < 0 ? 0 : length] = '\0';
  return length;
}

void default_library_name(HandlerCallBlock* call) {
  std::string name = std::string(call->entry_name).substr(0, kNameLimit - 4) + ".dll";
  std::memcpy(call->library_name, name.c_str(), name.size() + 1);
}

}  // namespace

std::string assign_value(PCB* pcb, uint8_t name_kind, const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return {};
  std::string_view given(text, static_cast<size_t>(length));
  switch (name_kind) {
    case 0: {
      std::string value(HANDLER_NAME_BYTES, '\0');
      int32_t got = read_option(pcb, given, value.data(), HANDLER_NAME_BYTES);
      value.resize(got < 0 ? 0 : static_cast<size_t>(got));
      return value;
    }
    case 3: return std::string(given);
    case 4: {
      size_t end = given.find_last_not_of(' ');
      return std::string(end == std::string_view::npos ? std::string_view() : given.substr(0, end + 1));
    }
    default: return {};
  }
}

void release_handler(HandlerCallBlock* call) {
  if (call->library != nullptr) platform::os::free_library(call->library);
  call->library = nullptr;
  call->entry = nullptr;
}

int32_t bindHandler(PCB* pcb, RCB* rcb, ACB* acb) {
  (void)rcb;
  HandlerCallBlock* call = call_block(acb);
  // A binding of an earlier attempt is given back before the next is made.
  release_handler(call);
  std::string text = assign_text(pcb, acb);
  std::string path;
  switch (findInformationFile(acb, text, &path)) {
    case InformationFile::kMalformed:
      return -1;
    case InformationFile::kFound: {
      if (!platform::os::file_status(platform::os::native_path(path))) {
        return mark_binding_failure(acb, kInformationFileFailed, "EXFH-INF  ");
      }
      auto full = platform::os::full_path_name(path);
      if (!full) return mark_binding_failure(acb, kInformationFileFailed, "EXFH-INF  ");
      if (profile_value(pcb, *full, kApiKey, call->entry_name) == 0) {
        return mark_binding_failure(acb, kLoadFailed, "LOAD-EXFH ");
      }
      if (profile_value(pcb, *full, kLoadKey, call->library_name) == 0) default_library_name(call);
      break;
    }
    case InformationFile::kNone:
      if (option_into(pcb, kApiKey, call->entry_name) <= 0) return mark_binding_failure(acb, kLoadFailed, "LOAD-EXFH ");
      if (option_into(pcb, kLoadKey, call->library_name) <= 0) default_library_name(call);
      break;
  }
  // "name.dll" is lib<name>.so; a name without a folder is found by the
  // platform's loader (beside this library, the program, the library
  // path), never in the current folder.
  call->library = platform::os::load_library(platform::os::native_path(call->library_name),
                                             reinterpret_cast<const void*>(&bindHandler));
  if (call->library == nullptr) return mark_binding_failure(acb, kLoadFailed, "LOAD-EXFH ");
  call->entry = platform::os::find_entry<HandlerEntry>(call->library, call->entry_name);
  if (call->entry == nullptr) {
    release_handler(call);
    return mark_binding_failure(acb, kLoadFailed, "LOAD-EXFH ");
  }
  return 0;
}

}  // namespace handlerdrivers
