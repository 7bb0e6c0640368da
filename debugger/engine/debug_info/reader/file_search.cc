/*
 * Tries the session's directories in order, then the module's, until the file opens in one of
 * them. Each try opens the file, finds none there and moves on, or sends a message and puts up the
 * prompt, whose answer replaces the directory being tried. Cancelling ends the whole search, even
 * with directories left. The second entry point starts at the prompt and never goes back to the
 * list.
 */
#include "debugger/engine/debug_info/reader/file_search.h"

#include <algorithm>
#include <vector>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace debugengine {
namespace {

// The prompt's buffer holds a path of the system's longest length, or the
// directory tried last when that is longer.
constexpr size_t kPromptCapacity = 4096;

enum class attempt { opened, not_there, ask };

// An empty directory gives an empty joined path and so counts as missing: an empty answer to the
// prompt brings message 1608, not a look in the current directory.
attempt try_directory(const std::string& directory, const std::string& file_name, dbi_file* handle) {
  if (dbi_file_exists(directory.c_str(), nullptr) == 0) {
    dbi_tell(kNoSuchDirectory, directory);
    return attempt::ask;
  }
  if (dbi_dir_exists(directory.c_str(), nullptr) == 0) {
    dbi_tell(kNotADirectory, directory);
    return attempt::ask;
  }
  *handle = dbi_open_file(directory.c_str(), file_name.c_str(), 1);
  if (*handle != kNoDbiFile) return attempt::opened;
  // The open returns the same -1 for an absent file and a refused one; this second look tells them
  // apart.
  if (dbi_file_exists(directory.c_str(), file_name.c_str()) != 0) {
    dbi_tell(kCannotOpen, file_name);
    return attempt::ask;
  }
  return attempt::not_there;
}

// The directory the user gives for `file_name`, starting from `directory`;
// nothing when the user cancels (or the session has no prompt).
std::optional<std::string> prompt(const std::string& directory, const std::string& file_name) {
  if (ses_caller().prompt == nullptr) return std::nullopt;
  // Room for the closing NUL is included: a directory of 5000 characters gets 5001 bytes, one of
  // 100 gets 4096.
  std::vector<char> buffer(std::max(kPromptCapacity, directory.size() + 1), '\0');
  std::copy(directory.begin(), directory.end(), buffer.begin());
  int32_t answer = ses_caller().prompt(buffer.data(), static_cast<uint32_t>(buffer.size()), file_name.c_str());
  // Only the low 16 bits count, so 0x0000FFFF cancels just as -1 does.
  if (static_cast<int16_t>(answer) == -1) return std::nullopt;
  buffer.back() = '\0';
  return std::string(buffer.data());
}

}  // namespace

std::optional<found_file> dbi_search_file(const std::string& file_name, const char* module_directory) {
  std::vector<std::string> directories;
  if (char** list = ses_start().dbi_dirs)
    for (; *list != nullptr; ++list) directories.emplace_back(*list);
  if (module_directory != nullptr && *module_directory != '\0') directories.emplace_back(module_directory);
  // Taken by value, because the user's answer overwrites it while the list stays as built.
  for (std::string directory : directories) {
    for (;;) {
      dbi_file handle = kNoDbiFile;
      attempt result = try_directory(directory, file_name, &handle);
      if (result == attempt::opened) return found_file{handle, directory};
      if (result == attempt::not_there) break;
      std::optional<std::string> given = prompt(directory, file_name);
      if (!given) return std::nullopt;
      directory = *given;
    }
  }
  return std::nullopt;
}

std::optional<found_file> dbi_ask_again(const std::string& file_name, const std::string& directory) {
  std::string tried = directory;
  for (;;) {
    std::optional<std::string> given = prompt(tried, file_name);
    if (!given) return std::nullopt;
    tried = *given;
    dbi_file handle = kNoDbiFile;
    attempt result = try_directory(tried, file_name, &handle);
    if (result == attempt::opened) return found_file{handle, tried};
    // Unlike in the list search, an absent file is reported here, since the loop asks again.
    if (result == attempt::not_there) dbi_tell(kNotInGivenDirectory, file_name);
  }
}

}  // namespace debugengine
