// Saving a profile document: the whole text is made in memory, written to a
// new file beside the target (created exclusively, mode 0600, because the
// file holds sealed passwords), flushed, and renamed over the target; the
// folder is flushed after the rename. A reader, or a save killed at any
// point, sees the old file or the new one, complete.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/os/code_page.h"
#include "platform/os/file_path.h"
#include "platform/os/windows_error.h"
#include "setup/dbconnsetup/profile/profile_document.h"

namespace dbconnsetup {
namespace {

Result errno_result(int error) { return result_from_win32(platform::os::windows_error_from_errno(error)); }

bool append_line(std::string& text, std::u16string_view line, uint32_t code_page) {
  auto bytes = code_page == kUtf8CodePage ? platform::os::utf16_to_utf8(line) : platform::os::utf16_to_ansi(line);
  if (!bytes) return false;
  text += *bytes;
  text += "\r\n";
  return true;
}

// The file's bytes; 1113 when a character has no form in the code page.
Result file_text(const ProfileDocument& document, uint32_t code_page, std::string& text) {
  if (code_page == kUtf8CodePage) text = "\xEF\xBB\xBF";
  for (const auto& section : document.sections) {
    if (!section.name.empty() && !append_line(text, u"[" + section.name + u"]", code_page)) {
      return result_from_win32(platform::os::kErrorNoUnicodeTranslation);
    }
    for (const auto& entry : section.entries) {
      bool done = entry.key == kVerbatimKey ? append_line(text, entry.value, code_page)
                                            : append_line(text, entry.key + u"=" + entry.value, code_page);
      if (!done) return result_from_win32(platform::os::kErrorNoUnicodeTranslation);
    }
  }
  return kOk;
}

// The file a link names is the one replaced, so that the link stays.
std::string replaced_file(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t done = write(descriptor, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

Result replace_file(const std::string& target, std::string_view text) {
  std::string fresh = target + ".TFRXXXXXX";
  int descriptor = mkostemp(fresh.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (descriptor < 0) return errno_result(errno);
  Result result = kOk;
  if (!write_all(descriptor, text) || fsync(descriptor) != 0) result = errno_result(errno);
  if (close(descriptor) != 0 && result == kOk) result = errno_result(errno);
  if (result == kOk && rename(fresh.c_str(), target.c_str()) != 0) result = errno_result(errno);
  if (result != kOk) {
    unlink(fresh.c_str());
    return result;
  }
  int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return kOk;
}

}  // namespace

Result ProfileSave(ProfileDocument* document, std::u16string_view path, uint32_t code_page) {
  if (document == nullptr || (code_page != kAnsiCodePage && code_page != kUtf8CodePage)) return kInvalidArgument;
  auto native_name = platform::os::utf16_to_utf8(path);
  if (!native_name || native_name->empty()) return kInvalidArgument;
  std::string text;
  if (Result result = file_text(*document, code_page, text); result != kOk) return result;
  std::string target = replaced_file(platform::os::native_path(*native_name));
  if (Result result = replace_file(target, text); result != kOk) return result;
  document->fileName = path;
  document->codePage = code_page;
  document->loaded = identity_of(target);
  return kOk;
}

}  // namespace dbconnsetup
