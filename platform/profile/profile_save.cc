// Saving a profile document: the whole text is made in memory and read back
// (a document the text would not give again is refused before anything is
// written), then written to a new file beside the target (created
// exclusively, the owner's bits only, because the file holds sealed
// passwords), flushed, and renamed over the target; the folder is flushed
// after the rename. A reader, or a save killed at any point, sees the old
// file or the new one, complete.

#include <algorithm>
#include <span>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_replace.h"
#include "platform/os/errors/windows_error.h"
#include "platform/profile/profile_document.h"

namespace platform::profile {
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
// Only the unnamed section before the first header goes without one.
Result file_text(const ProfileDocument& document, uint32_t code_page, std::string& text) {
  text.clear();
  if (code_page == kUtf8CodePage) text = "\xEF\xBB\xBF";
  for (const auto& section : document.sections) {
    bool unnamed_first = &section == &document.sections.front() && section.name.empty();
    if (!unnamed_first && !append_line(text, u"[" + section.name + u"]", code_page)) {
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

// The grammar cannot carry every name (the reader strips every bracket at
// both ends of a header's name, cuts a key at its first "=", ends a line at
// a line end), so the text is read back and must give the document again.
bool reads_back_as(std::string_view text, const ProfileDocument& document) {
  ProfileDocument read;
  return ProfileRead(text, read) == kOk && SameProfileContent(read, document);
}

bool same_entries(const ProfileSection& left, const ProfileSection& right) {
  if (left.name != right.name || left.entries.size() != right.entries.size()) return false;
  for (size_t i = 0; i < left.entries.size(); ++i) {
    if (left.entries[i].key != right.entries[i].key || left.entries[i].value != right.entries[i].value) return false;
  }
  return true;
}

// The sections after an unnamed first one without entries (a document made
// in memory may lack it; a document read always has it).
std::span<const ProfileSection> named_part(const ProfileDocument& document) {
  std::span<const ProfileSection> sections(document.sections);
  if (!sections.empty() && sections.front().name.empty() && sections.front().entries.empty()) {
    sections = sections.subspan(1);
  }
  return sections;
}

}  // namespace

bool SameProfileContent(const ProfileDocument& left, const ProfileDocument& right) {
  auto one = named_part(left);
  auto other = named_part(right);
  return std::equal(one.begin(), one.end(), other.begin(), other.end(), same_entries);
}

Result ProfileText(const ProfileDocument& document, uint32_t code_page, std::string& text) {
  if (Result result = file_text(document, code_page, text); result != kOk) return result;
  return reads_back_as(text, document) ? kOk : kInvalidArgument;
}

Result ProfileSave(ProfileDocument* document, std::u16string_view path, uint32_t code_page) {
  if (document == nullptr || (code_page != kAnsiCodePage && code_page != kUtf8CodePage)) return kInvalidArgument;
  auto native_name = platform::os::utf16_to_utf8(path);
  if (!native_name || native_name->empty()) return kInvalidArgument;
  std::string text;
  if (Result result = ProfileText(*document, code_page, text); result != kOk) return result;
  std::string target = platform::os::native_path(*native_name);
  if (int error = platform::os::replace_file_contents(target, text, platform::os::ReplacedFileMode::kOwnerOnly,
                                                      platform::os::other_links_setting())) {
    return errno_result(error);
  }
  document->fileName = path;
  document->codePage = code_page;
  document->loaded = identity_of(target);
  return kOk;
}

}  // namespace platform::profile
