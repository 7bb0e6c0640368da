/*
 * Turns what was typed in a dialog into full paths a command can use, and copies a file aside
 * before a command changes it. Both jobs report a failure with a message box and false, so a
 * caller only has to stop. read_path_field fetches the text, lets full_path_within resolve and
 * measure it, and writes the caller's area last. make_backup checks the file, derives the name
 * with backup_name and copies once every check has passed.
 */
#include "files/tools/window/dialogs/request_fields.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/tools/filetools.h"
#include "files/tools/window/dialogs/command_request.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_permissions.h"

namespace filetoolwin {
namespace {

constexpr int32_t kBackupText = 153;

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

bool full_path_within(const std::string& name, std::string& full) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  std::optional<std::string> made = platform::os::full_path_name(name);
  // A path of exactly kPathSize characters is already too long, since the terminator needs the
  // last byte.
  if (!made || made->size() >= kPathSize) return false;
  full = *made;
  return true;
}

bool read_path_field(platform::ui::WindowHandle dialog, uint32_t item, int32_t caption_text, char* path,
                     bool pattern_retry) {
  char name[kWorkTextSize];
  int32_t length = FU0GETFN(dialog, static_cast<int32_t>(item), name, sizeof name);
  if (length <= 0) {
    show_message(1002, kMessageOk, {caption_ansi(caption_text)});
    return false;
  }
  std::string typed(name, static_cast<size_t>(length));
  std::string full;
  if (!full_path_within(typed, full) && !(pattern_retry && full_path_within(typed + "\\*.*", full))) {
    show_message(1003, kMessageOk, {caption_ansi(caption_text), typed});
    return false;
  }
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

std::string backup_name(const std::string& path) {
  size_t folder_end = path.find_last_of("/\\");
  size_t base_start = folder_end == std::string::npos ? 0 : folder_end + 1;
  size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: "/a.b/data" becomes "/a.b/data.bak", while
  // "/a/x.tar.gz" becomes "/a/x.tar.bak".
  size_t base_end = dot == std::string::npos || dot < base_start ? path.size() : dot;
  return path.substr(0, base_end) + ".bak";
}

bool make_backup(const char* path, int32_t dialog_text) {
  std::optional<platform::os::FileStatus> status = platform::os::file_status(path);
  if (!status || status->kind != platform::os::FileKind::kRegular) {
    show_message(1154, kMessageOk, {path});
    return false;
  }
  if (!platform::os::may_read_and_write(path)) {
    show_message(1155, kMessageOk, {path});
    return false;
  }
  std::string backup = backup_name(path);
  // "DATA.BAK" yields "DATA.bak", which is the same file where names ignore case; the copy would
  // then have one file as source and target.
  if (same_ignoring_case(backup, path)) {
    show_message(1159, kMessageOk, {path});
    return false;
  }
  // FU0FCPY removes a backup it made when the copy fails and leaves an
  // older one as it was, so nothing is deleted here.
  int32_t result = FU0FCPY(nullptr, path, backup.c_str(), 1);
  if (result != 0) {
    show_message(result, kMessageOk, {path, backup, caption_ansi(dialog_text), caption_ansi(kBackupText)});
    return false;
  }
  return true;
}

}  // namespace filetoolwin
