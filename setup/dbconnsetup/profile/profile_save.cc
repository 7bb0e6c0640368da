// Saving a profile document: the whole text is made in memory, written to a
// new file beside the target (created exclusively, mode 0600, because the
// file holds sealed passwords), flushed, and renamed over the target; the
// folder is flushed after the rename. A reader, or a save killed at any
// point, sees the old file or the new one, complete.

#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_replace.h"
#include "platform/os/errors/windows_error.h"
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

}  // namespace

Result ProfileSave(ProfileDocument* document, std::u16string_view path, uint32_t code_page) {
  if (document == nullptr || (code_page != kAnsiCodePage && code_page != kUtf8CodePage)) return kInvalidArgument;
  auto native_name = platform::os::utf16_to_utf8(path);
  if (!native_name || native_name->empty()) return kInvalidArgument;
  std::string text;
  if (Result result = file_text(*document, code_page, text); result != kOk) return result;
  std::string target = platform::os::native_path(*native_name);
  if (int error = platform::os::replace_file_contents(target, text, platform::os::ReplacedFileMode::kOwnerOnly)) {
    return errno_result(error);
  }
  document->fileName = path;
  document->codePage = code_page;
  document->loaded = identity_of(target);
  return kOk;
}

}  // namespace dbconnsetup
