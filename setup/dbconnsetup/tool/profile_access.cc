#include "setup/dbconnsetup/tool/profile_access.h"

#include "setup/dbconnsetup/tool/tool_messages.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

constexpr std::u16string_view kMissing = u"unknown";
constexpr uint32_t kServerListCapacity = 16383;
constexpr size_t kLongestServerEntry = 1022;
constexpr uint32_t kDataSourceCapacity = 64;

// Every read or write opens the file first when no document is open.
profile::ProfileDocument* document_of(ToolState& state) {
  if (state.document == nullptr && !state.filePath.empty()) {
    uint32_t code_page = 0;
    if (profile::ProfileOpen(state.filePath, state.document, code_page) != profile::kOk) state.document.reset();
  }
  return state.document.get();
}

}  // namespace

KeyValue read_key(ToolState& state, std::u16string_view section, std::u16string_view key, uint32_t capacity) {
  std::u16string buffer(capacity, u'\0');
  uint32_t count = profile::ProfileGetString(document_of(state), section, key, std::u16string(kMissing).c_str(),
                                    buffer.data(), capacity);
  buffer.resize(count);
  if (capacity > 0 && count == capacity - 1) ShowMessage(kMessageReadTooSmall);
  if (buffer == kMissing) return {};
  return {true, buffer};
}

void write_key(ToolState& state, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  if (profile::ProfileWriteString(document_of(state), section, key, value) != 1) ShowMessage(kMessageWriteFailed);
}

bool has_section(ToolState& state, std::u16string_view section) {
  char16_t lines[4] = {};
  return profile::ProfileGetSection(document_of(state), section, lines, 4) > 0;
}

bool save_document(ToolState& state) {
  profile::ProfileDocument* document = document_of(state);
  if (document == nullptr) {
    ShowSystemError(profile::kUnexpected);
    return false;
  }
  if (profile::ProfileChangedOnDisk(document) &&
      ShowMessage(kMessageChangedOnDisk, {platform::os::BoxButtons::kYesNo, platform::os::BoxIcon::kWarning,
                                          false}) != platform::os::BoxAnswer::kYes) {
    return false;
  }
  uint32_t code_page = state.fileCodePage == static_cast<int32_t>(profile::kUtf8CodePage) ? profile::kUtf8CodePage : profile::kAnsiCodePage;
  if (profile::Result result = profile::ProfileSave(document, state.filePath, code_page); result != profile::kOk) {
    ShowSystemError(result);
    return false;
  }
  return true;
}

std::vector<std::u16string> configured_servers(ToolState& state, bool& complete) {
  complete = true;
  std::vector<std::u16string> servers;
  std::u16string list(kServerListCapacity, u'\0');
  uint32_t count = profile::ProfileGetSection(document_of(state), u"SERVER LIST", list.data(), kServerListCapacity);
  list.resize(count);
  for (size_t start = 0; start < list.size() && list[start] != u'\0';) {
    size_t end = list.find(u'\0', start);
    std::u16string_view entry(list.data() + start, end - start);
    start = end + 1;
    if (entry.size() > kLongestServerEntry) {
      ShowMessage(kMessageReadTooSmall);
      complete = false;
      break;
    }
    std::u16string name(entry.substr(0, entry.find(u'=')));
    // Comments and empty lines of the section name no server.
    if (name == profile::kVerbatimKey) continue;
    // A server without a section of its own reads as the empty text, which
    // is not "unknown": it counts as configured.
    if (read_key(state, name, u"@SQL_DATASRC", kDataSourceCapacity).present) servers.push_back(name);
  }
  return servers;
}

}  // namespace dbconnsetup
