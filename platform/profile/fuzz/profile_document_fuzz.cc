// libFuzzer target of the profile document's reader of ODBC information files:
// any bytes load or are refused; a loaded document, after one write of a
// section, key and value the input also gives, is saved and loaded again
// and must come back the same, or the save is refused and the file on disk
// stays as it was.
//
// Input: the file's bytes, then optionally a NUL and the write's section,
// key and value (UTF-8, NUL separated).
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/profile/profile_document.h"
#include "testing/temp_dir.h"

namespace {

using namespace platform::profile;

const std::string& saved_path() {
  static const std::string path = [] {
    const std::string folder = testing_support::new_temp_folder("profile_fuzz");
    if (folder.empty()) std::abort();
    return folder + "/odbc.inf";
  }();
  return path;
}

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;; at = text.find('\0', at) + 1) {
    size_t end = text.find('\0', at);
    fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return fields;
  }
}

void write_from_input(ProfileDocument& document, std::string_view rest) {
  auto fields = fields_of(rest);
  if (fields.size() < 3) return;
  auto section = platform::os::utf8_to_utf16(fields[0]);
  auto key = platform::os::utf8_to_utf16(fields[1]);
  auto value = platform::os::utf8_to_utf16(fields[2]);
  if (section && key && value) ProfileWriteString(&document, *section, *key, *value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  ProfileDocument document;
  if (ProfileRead(input.substr(0, cut), document) != kOk) return 0;
  if (cut != std::string_view::npos) write_from_input(document, input.substr(cut + 1));

  const std::string& path = saved_path();
  {
    std::ofstream before(path, std::ios::binary | std::ios::trunc);
    before << "[before]\r\n";
  }
  std::u16string wide_path(path.begin(), path.end());
  uint32_t code_page = document.codePage;
  Result saved = ProfileSave(&document, wide_path, code_page);
  if (saved != kOk) {
    if (saved != kInvalidArgument && saved != 0x80070459u) std::abort();  // only refusals of the contents
    if (file_bytes(path) != "[before]\r\n") std::abort();
    return 0;
  }
  std::unique_ptr<ProfileDocument> reloaded;
  uint32_t reloaded_page = 0;
  if (ProfileOpen(wide_path, reloaded, reloaded_page) != kOk || reloaded_page != code_page) std::abort();
  if (!SameProfileContent(*reloaded, document)) std::abort();
  // A second save writes the same bytes: the normal form settles at once.
  std::string first = file_bytes(path);
  if (ProfileSave(reloaded.get(), wide_path, code_page) != kOk || file_bytes(path) != first) std::abort();
  return 0;
}
