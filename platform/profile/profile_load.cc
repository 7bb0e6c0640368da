// Loading a profile file: one read-only mapping of the whole file, the
// encoding told by its first bytes, then one line at a time converted to
// UTF-16 and classified. Lines of any length are read whole.

#include <memory>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/mapped_file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/profile/profile_document.h"
#include "platform/profile/profile_lines.h"

namespace platform::profile {
namespace {

bool wide_mark(std::string_view bytes) {
  // The length is given because the literals hold NUL bytes: read as a C string, the first would
  // be empty and match the start of every file.
  if (bytes.size() > 3 && (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)) ||
                           bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))) {
    return true;
  }
  return bytes.size() > 1 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"));
}

Result last_error_result(uint32_t fallback) {
  uint32_t error = platform::os::last_error();
  return result_from_win32(error != 0 ? error : fallback);
}

// Needs at least one section in the document, since entries go to the last one; ProfileRead puts
// an unnamed section there first. Names and values are copied because the line is a temporary of
// read_lines.
void add_line(ProfileDocument& document, std::u16string_view line) {
  ProfileLine parsed = classify_line(line);
  switch (parsed.kind) {
    case LineKind::kHeader:
      document.sections.push_back({std::u16string(parsed.name), {}});
      break;
    case LineKind::kKey:
      document.sections.back().entries.push_back({std::u16string(parsed.name), std::u16string(parsed.value)});
      break;
    case LineKind::kVerbatim:
      document.sections.back().entries.push_back({std::u16string(kVerbatimKey), std::u16string(line)});
      break;
  }
}

// Every line of the content; CR bytes are dropped wherever they stand.
Result read_lines(ProfileDocument& document, std::string_view content) {
  std::string bytes;
  while (!content.empty()) {
    size_t end = content.find('\n');
    std::string_view raw = content.substr(0, end);
    // Without a final LF, end is npos and end + 1 would wrap to 0, so nothing would be removed and
    // the loop would not end. Content "a\n" gives one line, with no empty line after it.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    bytes.clear();
    for (char c : raw) {
      if (c != '\r') bytes += c;
    }
    auto line = document.codePage == kUtf8CodePage ? platform::os::utf8_to_utf16(bytes)
                                                   : platform::os::ansi_to_utf16(bytes);
    if (!line) return result_from_win32(platform::os::kErrorNoUnicodeTranslation);
    add_line(document, *line);
  }
  return kOk;
}

}  // namespace

// The marks of wide files are refused before the document is touched. A later failure can leave it
// partly filled, which is why ProfileOpen reads into a document of its own.
Result ProfileRead(std::string_view bytes, ProfileDocument& document) {
  if (wide_mark(bytes)) return kWideFileRefused;
  document.codePage = kAnsiCodePage;
  if (bytes.size() > 2 && bytes.starts_with("\xEF\xBB\xBF")) {
    document.codePage = kUtf8CodePage;
    bytes.remove_prefix(3);
  }
  // Drops earlier content and leaves one unnamed section, which takes the lines before the first
  // header.
  document.sections.assign(1, {});
  return read_lines(document, bytes);
}

// On failure document is null and code_page keeps the caller's value; both are set only after the
// whole file has been read.
Result ProfileOpen(std::u16string_view path, std::unique_ptr<ProfileDocument>& document, uint32_t& code_page) {
  document.reset();
  auto native = platform::os::utf16_to_utf8(path);
  if (!native || native->empty()) return kInvalidArgument;
  auto loading = std::make_unique<ProfileDocument>();
  loading->fileName = path;
  // Taken before the mapping, so a file replaced between the two steps is held with its older
  // identity, not with one newer than the content read.
  loading->loaded = identity_of(platform::os::native_path(*native));

  std::unique_ptr<platform::os::MappedFile> mapped;
  switch (platform::os::MappedFile::open(platform::os::native_path(*native), mapped)) {
    case platform::os::MapStatus::kMapped: break;
    case platform::os::MapStatus::kNotFound: return result_from_win32(platform::os::kErrorFileNotFound);
    case platform::os::MapStatus::kFailed: return last_error_result(platform::os::kErrorAccessDenied);
  }
  if (Result result = ProfileRead(mapped->bytes(), *loading); result != kOk) return result;
  code_page = loading->codePage;
  document = std::move(loading);
  return kOk;
}

}  // namespace platform::profile
