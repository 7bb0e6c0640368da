#include "ipc/editor/definition_document.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/files/file_replace.h"
#include "platform/os/settings/setting_text.h"

namespace ipceditor {
namespace {

bool is_key(const platform::profile::ProfileEntry& entry) { return entry.key != platform::profile::kVerbatimKey; }

}  // namespace

bool DefinitionDocument::load(const std::string& path) {
  path_ = path;
  document_ = platform::profile::ProfileDocument{};
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return !missing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return platform::profile::ProfileRead(bytes.str(), document_) == 0;
}

std::vector<std::u16string> DefinitionDocument::keys(std::u16string_view section, size_t room) const {
  std::vector<std::u16string> names;
  size_t used = 1;
  for (const auto& found : document_.sections) {
    if (!platform::os::same_name(found.name, section)) continue;
    for (const auto& entry : found.entries) {
      if (!is_key(entry)) continue;
      if (used + entry.key.size() + 1 > room) return names;
      used += entry.key.size() + 1;
      names.push_back(entry.key);
    }
    break;
  }
  return names;
}

std::u16string DefinitionDocument::value(std::u16string_view section, std::u16string_view key,
                                         size_t longest) const {
  std::vector<char16_t> buffer(longest + 1);
  uint32_t length = platform::profile::ProfileGetString(&document_, section, key, u"", buffer.data(),
                                                  static_cast<uint32_t>(buffer.size()));
  return std::u16string(buffer.data(), length);
}

void DefinitionDocument::delete_section(std::u16string_view section) {
  auto& sections = document_.sections;
  auto found = std::find_if(sections.begin(), sections.end(),
                            [&](const auto& candidate) { return platform::os::same_name(candidate.name, section); });
  if (found != sections.end()) sections.erase(found);
}

void DefinitionDocument::write(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  platform::profile::ProfileWriteString(&document_, section, key, value);
}

int DefinitionDocument::save() const {
  std::string text;
  if (platform::profile::ProfileText(document_, platform::profile::kAnsiCodePage, text) != 0) return EINVAL;
  return platform::os::replace_file_contents(path_, text, platform::os::ReplacedFileMode::kKeepTarget,
                                             platform::os::other_links_setting());
}

std::u16string translation_section(std::u16string_view server) { return std::u16string(server) + u".LD"; }

}  // namespace ipceditor
