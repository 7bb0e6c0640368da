// libFuzzer target of the dispatcher's OPEN over what users write: the
// resolved name of a presentation or print file (quotes, destination word,
// CSET( ), FONT( )) and the @ZEV_PSFILE_ option value. The input's first
// byte chooses the file kind and destination type; the rest is the name,
// then after a byte 0x1F the option value. Every input must be answered
// without a fault, and the edited name must stay inside its buffer,
// NUL-terminated, with the font name inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "print/files/presdispatch/presdispatch.h"

namespace {

constexpr size_t kNameBuffer = 2048;

struct Area {
  PSCA psca{};
  PSCA_STATUS_AREA status{};
  PSCA_AREA3 area3{};
  PSCA_EXTENSION extension{};
  void* work[PSCA_DISPATCHER_WORK_WORDS] = {};
  DESTINATION_ROUTINE_TABLE routines{};
  LDWA_DISPATCHER_VIEW view{};
  char name[kNameBuffer + 1] = {};
  std::string psfile;
};

}  // namespace

// The print job library is not part of the target: no print starter here.
extern "C" PRINT_JOB_OBJECT* printjob_object(void) { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kTypes[] = {"DSP", "PRT", "APL", "ZUB", "VQM", "XYZ", "TRM", "ZEL"};
  uint8_t choice = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = rest.find('\x1F');
  std::string name = rest.substr(0, split);
  if (name.size() > kNameBuffer) return 0;
  Area a;
  std::memcpy(a.psca.tag, "PSCA", 4);
  a.psca.length = sizeof(PSCA);
  a.psca.version = PSCA_VERSION;
  std::memcpy(a.psca.operation, "OPEN", 4);
  if (choice & 0x80) a.psca.print_flags = 0x01;
  else a.psca.file_kind = PSCA_PRESENTATION_FILE;
  a.psca.run_flags = static_cast<uint8_t>(choice & 0x0F);
  a.psca.status_area = &a.status;
  a.psca.area3 = &a.area3;
  a.psca.dispatcher_work = a.work;
  a.psca.routines = &a.routines;
  a.psca.extension = &a.extension;
  std::memcpy(a.status.destination_type, kTypes[(choice >> 4) & 7], 3);
  a.extension.length = sizeof(PSCA_EXTENSION);
  a.extension.dispatcher_state = &a.view;
  std::memcpy(a.view.tag, "LDWA", 4);
  std::memcpy(a.name, name.data(), name.size());
  a.extension.resolved_name = a.name;
  a.extension.resolved_name_length = static_cast<uint32_t>(name.size());
  if (split != std::string::npos) {
    a.psfile = rest.substr(split + 1);
    a.extension.psfile_value = a.psfile.c_str();
    a.extension.psfile_value_length = static_cast<uint32_t>(a.psfile.size());
  }
  PSCA* cell = &a.psca;
  int32_t answer = qfdlopen(&cell);
  if (answer != 0 && answer != -1 && answer != -2) __builtin_trap();
  if (a.extension.resolved_name_length > name.size()) __builtin_trap();
  if (a.name[a.extension.resolved_name_length] != '\0') __builtin_trap();
  if (const char* font = a.extension.font_table_name) {
    if (font < a.name || font >= a.name + a.extension.resolved_name_length) __builtin_trap();
    if (std::strlen(font) == 0 || font + std::strlen(font) > a.name + a.extension.resolved_name_length) __builtin_trap();
  }
  if ((a.psca.run_flags & 0xF0) != 0) __builtin_trap();  // only the code-set bits change
  qfdlfree(&a.view);
  return 0;
}
