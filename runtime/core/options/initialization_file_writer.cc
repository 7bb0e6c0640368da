// Function 48: the setup window writes the lines of one of its lists into
// the runtime initialization file, as the global lines or as a section.

#include <string>
#include <vector>

#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "runtime/core/options/initialization_section_edit.h"
#include "runtime/core/options/option_sources.h"

namespace runcore {
namespace {

constexpr int32_t kGlobalList = 2;

SetupListSource list_source = nullptr;

bool read_all(platform::os::FileHandle file, std::string& text) {
  char buffer[4096];
  for (;;) {
    uint32_t done = 0;
    if (!platform::os::file_read(file, buffer, sizeof buffer, &done)) return false;
    if (done == 0) return true;
    text.append(buffer, done);
  }
}

}  // namespace

void register_setup_list_source(SetupListSource source) { list_source = source; }

int32_t write_initialization_section(PCB* /*pcb*/, const char* section, const char* file, int32_t list_kind) {
  // Without the setup window's lists there is nothing to write; the file is
  // left alone rather than losing the section.
  if (list_source == nullptr || file == nullptr || (list_kind != kGlobalList && section == nullptr)) return 0;
  std::vector<std::string> lines = list_source(list_kind);
  auto handle = platform::os::file_open(platform::os::native_path(file), platform::os::kAccessReadWrite,
                                        platform::os::kShareReadWrite, platform::os::Disposition::kOpenAlways);
  if (handle == platform::os::kInvalidFile) return 0;
  std::string text;
  bool written = read_all(handle, text);
  if (written) {
    std::optional<std::string> name;
    if (list_kind != kGlobalList) name = section;
    std::string result = rewritten_initialization_file(text, name, lines);
    written = platform::os::file_write_at(handle, 0, result.data(), static_cast<uint32_t>(result.size())) &&
              platform::os::file_truncate(handle, result.size());
  }
  platform::os::file_close(handle);
  return written ? 1 : 0;
}

}  // namespace runcore
