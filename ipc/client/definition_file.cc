// The file is read with the runtime core's profile reader, sections and
// keys in any case, as the profile functions of the original read them.
#include "ipc/client/definition_file.h"

#include "ipc/client/client_options.h"
#include "platform/os/logs/log_file.h"
#include "runtime/core/option_service.h"
#include "runtime/core/runcore.h"

namespace ipcclient {
namespace {

constexpr size_t kLongestPath = 1023;

bool foreign_form(const std::string& path) {
  if (!path.empty() && path[0] == '\\') return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string program_folder() {
  std::string path = platform::os::executable_path();
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

std::optional<std::string> definition_file_path() {
  auto value = option_value("@ZEV_CIINF");
  if (!value) return std::nullopt;
  std::string path = value->substr(0, kLongestPath);
  path.erase(0, path.find_first_not_of(' '));
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (path.empty() || foreign_form(path)) return std::nullopt;
  if (path[0] == '/') return path;
  return program_folder() + path;
}

std::optional<std::string> definition_value(const std::string& file, const std::string& section,
                                            const std::string& key, int size) {
  // The reader needs a run unit; without one nothing can be read.
  if (QTR1GRCB(GRCB_QUERY) == nullptr) return std::nullopt;
  std::string buffer(static_cast<size_t>(size), '\0');
  int32_t length = QTR1GPPS(QTR1PCBD(), section.c_str(), key.c_str(), buffer.data(), size, file.c_str(),
                            PROFILE_KEY_ANY_CASE | PROFILE_SECTION_ANY_CASE);
  if (length <= 0) return std::nullopt;
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

std::string program_name_field() {
  std::string path = platform::os::executable_path();
  return path.substr(path.find_last_of('/') + 1).substr(0, 12);
}

}  // namespace ipcclient
