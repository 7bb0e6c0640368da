// One edit of a runtime initialization file: the section and the line are
// found by scanning the file's bytes by characters, and the file is made
// again from the bytes before the replaced span, the new line and the bytes
// after it, so that every other byte stays as it was. The new text replaces
// the file in one step: a failure leaves the old file.

#include <utility>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_replace.h"
#include "platform/os/files/whole_file.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/setting_text.h"
#include "setup/envsetup/file/file_text.h"
#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One line of the data: where it starts, its first character after leading
// blanks, where its text ends (before CR or LF) and where the next begins.
struct LineBounds {
  size_t start = 0;
  size_t text = 0;
  size_t end = 0;
  size_t next = 0;
};

struct Span {
  size_t begin = 0;
  size_t end = 0;
};

class FileScanner {
 public:
  FileScanner(int32_t code_page, std::string_view data) : code_page_(code_page), data_(data) {}

  LineBounds line_at(size_t start) const {
    LineBounds line{start, start, start, start};
    while (line.text < data_.size() && platform::os::is_blank(data_[line.text])) ++line.text;
    line.end = line.text;
    while (line.end < data_.size() && data_[line.end] != '\r' && data_[line.end] != '\n') {
      line.end += character_length(code_page_, data_, line.end);
    }
    line.next = line.end;
    if (line.next < data_.size()) {
      line.next += (data_[line.next] == '\r' && line.next + 1 < data_.size() && data_[line.next + 1] == '\n') ? 2 : 1;
    }
    return line;
  }

  bool opens_section(const LineBounds& line) const { return line.text < line.end && data_[line.text] == '['; }

  // The first offset of `wanted` in [from, to) found by characters, or npos.
  size_t find(char wanted, size_t from, size_t to) const {
    for (size_t at = from; at < to; at += character_length(code_page_, data_, at)) {
      if (data_[at] == wanted) return at;
    }
    return std::string_view::npos;
  }

  // The name of a well-formed header line, or empty.
  std::string_view header_name(const LineBounds& line) const {
    size_t close = find(']', line.text + 1, line.end);
    if (close == std::string_view::npos) return {};
    return platform::os::trim_blanks(data_.substr(line.text + 1, close - line.text - 1));
  }

  // The name of an entry line: empty for a comment or a line without "=".
  // A line whose value is empty still gives the name its value for
  // programs, so an edit of that name replaces it.
  std::string_view entry_name(const LineBounds& line) const {
    if (line.text >= line.end || data_[line.text] == ';') return {};
    size_t equals = find('=', line.text, line.end);
    if (equals == std::string_view::npos) return {};
    return platform::os::trim_blanks(data_.substr(line.text, equals - line.text));
  }

  // The offset of the next "[" line's "[" from `start`, or the end.
  size_t next_section(size_t start) const {
    for (size_t at = start; at < data_.size();) {
      LineBounds line = line_at(at);
      if (opens_section(line)) return line.text;
      at = line.next;
    }
    return data_.size();
  }

  size_t size() const { return data_.size(); }
  std::string_view data() const { return data_; }

 private:
  int32_t code_page_;
  std::string_view data_;
};

struct EditRequest {
  int32_t code_page;
  std::string_view section;
  std::u16string section_utf16;
  std::string_view entry;
  std::u16string entry_utf16;
  std::string_view value;
  ZevEditMode mode;
};

// The section's span: a named section's lines after its header (or from its
// "[" for a section deleted whole) up to the next "[" line; the common
// section's from the start of the content. Nothing found: an empty span at
// the end.
bool find_section(const FileScanner& scanner, size_t content_start, const EditRequest& request, Span& span) {
  if (request.section.empty()) {
    span = {content_start, scanner.next_section(content_start)};
    return true;
  }
  for (size_t at = content_start; at < scanner.size();) {
    LineBounds line = scanner.line_at(at);
    at = line.next;
    if (!scanner.opens_section(line)) continue;
    std::string_view name = scanner.header_name(line);
    if (name.empty() || !yZevCompare(request.code_page, name, request.section, request.section_utf16)) continue;
    size_t begin = request.mode == ZevEditMode::DELETE_SECTION ? line.text : scanner.line_at(line.next).text;
    span = {begin, scanner.next_section(line.next)};
    return true;
  }
  span = {scanner.size(), scanner.size()};
  return false;
}

// The first line of the entry's name in the span, from its first character
// to the start of the next line; an empty span at the section's end when
// there is none.
bool find_line(const FileScanner& scanner, const EditRequest& request, const Span& section, Span& replaced) {
  for (size_t at = section.begin; at < section.end;) {
    LineBounds line = scanner.line_at(at);
    if (line.text >= section.end) break;
    std::string_view name = scanner.entry_name(line);
    if (!name.empty() && yZevCompare(request.code_page, name, request.entry, request.entry_utf16)) {
      replaced = {line.text, line.next};
      return true;
    }
    at = line.next;
  }
  replaced = {section.end, section.end};
  return false;
}

void append_new_lines(std::string& text, const EditRequest& request, bool section_found) {
  if (!section_found && !request.section.empty()) {
    text += '[';
    text += request.section;
    text += ']';
    text += kLineEnd;
  }
  text += request.entry;
  text += '=';
  text += request.value;
  text += kLineEnd;
}

// The new text of a non-empty file; -1 when a DELETE_ENTRY finds no line.
int edited_text(std::string_view data, const EditRequest& request, std::string& text) {
  size_t content_start = data.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  FileScanner scanner(request.code_page, data);
  Span section;
  bool section_found = find_section(scanner, content_start, request, section);
  Span replaced = section;
  if (request.mode != ZevEditMode::DELETE_SECTION && !find_line(scanner, request, section, replaced) &&
      request.mode == ZevEditMode::DELETE_ENTRY) {
    return -1;
  }
  text.assign(data.substr(0, replaced.begin));
  if (replaced.begin != content_start && data[replaced.begin - 1] != '\n') text += kLineEnd;
  if (request.mode == ZevEditMode::SET) append_new_lines(text, request, section_found);
  text += data.substr(replaced.end);
  return 0;
}

// The text of a file that is empty: only SET writes.
int text_of_empty_file(const EditRequest& request, std::string& text) {
  if (request.mode == ZevEditMode::DELETE_ENTRY) return -1;
  if (request.mode == ZevEditMode::SET) {
    if (request.code_page == kUtf8File) text = "\xEF\xBB\xBF";
    append_new_lines(text, request, false);
  }
  return 0;
}

bool utf16_names(EditRequest& request) {
  auto section = text_of_file(request.code_page, request.section);
  auto entry = text_of_file(request.code_page, request.entry);
  if (!section || !entry) {
    show_unicode_character_message();
    return false;
  }
  request.section_utf16 = std::move(*section);
  request.entry_utf16 = std::move(*entry);
  return true;
}

// Reads the file (created when missing); nothing after the failure's message.
std::optional<std::string> current_bytes(const std::string& path) {
  auto file = platform::os::read_whole_file(path, platform::os::WholeFileOpen::kEditOrCreate);
  if (file.open_error != 0) {
    show_system_failure(kOpenFailedText, file.open_error);
    return std::nullopt;
  }
  if (file.read_error != 0) {
    show_system_failure(kMappingFailedText, file.read_error);
    return std::nullopt;
  }
  return std::move(file.bytes);
}

}  // namespace

int yZevEdit(std::u16string_view file_name, int32_t code_page, std::string_view section, std::string_view entry,
             std::string_view value, ZevEditMode mode) {
  auto native = platform::os::utf16_to_utf8(file_name);
  if (!native) {
    show_unicode_character_message();
    return -1;
  }
  std::string path = platform::os::native_path(*native);
  auto bytes = current_bytes(path);
  if (!bytes) return -1;
  EditRequest request{code_page, section, {}, entry, {}, value, mode};
  std::string text;
  if (bytes->empty()) {
    if (text_of_empty_file(request, text) != 0) return -1;
    if (mode != ZevEditMode::SET) return 0;
  } else {
    auto data = reinterpret_cast<const unsigned char*>(bytes->data());
    size_t length = bytes->size();
    if (yZevCodePage(data, length) < 0) {
      show_setup_message(setup_text(kUnsupportedEncodingText), kTitleText, platform::os::kBoxIconExclamation);
      return -1;
    }
    std::string_view content(*bytes);
    if (content.back() == '\x1A') content.remove_suffix(1);
    if (!utf16_names(request) || edited_text(content, request, text) != 0) return -1;
  }
  if (text == *bytes) return 0;
  if (int error = platform::os::replace_file_contents(path, text, platform::os::ReplacedFileMode::kKeepTarget,
                                                        platform::os::other_links_setting())) {
    show_system_failure(kOpenFailedText, error);
    return -1;
  }
  return 0;
}

}  // namespace envsetup
