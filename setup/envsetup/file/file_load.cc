// Loading a runtime initialization file into its in-memory form.

#include <cerrno>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/whole_file.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/setting_text.h"
#include "setup/envsetup/file/file_text.h"
#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {

using platform::os::same_name;
using platform::os::trim_blanks;

ZevEntry* entry_named(ZevSection& section, std::u16string_view name) {
  for (auto& entry : section.entries) {
    if (same_name(entry.name, name)) return &entry;
  }
  return nullptr;
}

bool section_known(const RuntimeInitializationFile& file, std::u16string_view name) {
  for (const auto& section : file.sections) {
    if (same_name(section.name, name)) return true;
  }
  return false;
}

// The name of a well-formed header line ("[", blanks, name, blanks, "]"),
// or empty when the line is no header.
std::u16string_view header_name(std::u16string_view line) {
  size_t close = line.find(u']');
  if (close == std::u16string_view::npos) return {};
  return trim_blanks(line.substr(1, close - 1));
}

class FileParser {
 public:
  explicit FileParser(RuntimeInitializationFile& file) : file_(file), current_(&file.common) {}

  // `ended`: a line end follows the line. A name with an empty value is an
  // entry, as programs get it from the runtime's option load, except on a
  // last line without a line end, which that load ignores.
  void line(std::u16string_view text, bool ended) {
    text = trim_blanks(text);
    if (text.empty() || text.front() == u';') return;
    if (text.front() == u'[') {
      header(text);
      return;
    }
    if (current_ == nullptr) return;
    size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos) return;
    std::u16string_view name = trim_blanks(text.substr(0, equals));
    std::u16string_view value = trim_blanks(text.substr(equals + 1));
    if (name.empty() || (value.empty() && !ended) || entry_named(*current_, name) != nullptr) return;
    ZevEntry entry;
    entry.name = name;
    entry.value = value;
    entry.text = entry.name + u"=" + entry.value;
    entry.inFile = 1;
    current_->entries.push_back(std::move(entry));
  }

 private:
  // A "[" line ends the section before it; only a well-formed header of a
  // name not seen yet begins one.
  void header(std::u16string_view text) {
    current_ = nullptr;
    std::u16string_view name = header_name(text);
    if (name.empty() || section_known(file_, name)) return;
    file_.sections.emplace_back();
    current_ = &file_.sections.back();
    current_->name = name;
  }

  RuntimeInitializationFile& file_;
  ZevSection* current_;
};

void parse(std::u16string_view text, RuntimeInitializationFile& file) {
  FileParser parser(file);
  while (!text.empty()) {
    size_t end = text.find_first_of(u"\r\n");
    parser.line(text.substr(0, end), end != std::u16string_view::npos);
    if (end == std::u16string_view::npos) break;
    size_t next = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    text.remove_prefix(next);
  }
}

// Yes: ANSI, No: UTF-8, Cancel: no file.
int32_t chosen_encoding() {
  int answer = show_setup_message(setup_text(kEncodingQuestionText), kEncodingQuestionCaption,
                                  platform::os::kBoxYesNoCancel | platform::os::kBoxIconExclamation);
  if (answer == static_cast<int>(platform::os::BoxAnswer::kYes)) return kAnsiFile;
  if (answer == static_cast<int>(platform::os::BoxAnswer::kNo)) return kUtf8File;
  return kNoFile;
}

int load_content(std::string_view bytes, RuntimeInitializationFile& file) {
  if (bytes.empty()) {
    file.codePage = kAnsiFile;
    return 0;
  }
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t length = bytes.size();
  int32_t code_page = yZevCodePage(data, length);
  if (code_page < 0) {
    show_setup_message(setup_text(kUnsupportedEncodingText), kTitleText, platform::os::kBoxIconExclamation);
    return -1;
  }
  std::string_view content(reinterpret_cast<const char*>(data), length);
  if (!content.empty() && content.back() == '\x1A') content.remove_suffix(1);
  auto text = text_of_file(code_page, content);
  if (!text) {
    show_unicode_character_message();
    return -1;
  }
  file.codePage = code_page;
  parse(*text, file);
  return 0;
}

}  // namespace

int yZevLoad(std::u16string_view file_name, RuntimeInitializationFile& file) {
  file = RuntimeInitializationFile{};
  auto native = platform::os::utf16_to_utf8(file_name);
  if (!native) {
    show_unicode_character_message();
    return -1;
  }
  std::string path = platform::os::native_path(*native);
  auto read = platform::os::read_whole_file(path, platform::os::WholeFileOpen::kRead);
  if (read.open_error != 0) {
    if (read.open_error != ENOENT) {
      show_system_failure(kOpenFailedText, read.open_error);
      return -1;
    }
    file.codePage = chosen_encoding();
    return file.codePage == kNoFile ? -1 : 0;
  }
  if (read.read_error != 0) {
    show_system_failure(kMappingFailedText, read.read_error);
    return -1;
  }
  int result = load_content(read.bytes, file);
  if (result != 0) file = RuntimeInitializationFile{};
  return result;
}

}  // namespace envsetup
