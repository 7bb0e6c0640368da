#include "diagnostics/faulthook/launch/start_messages.h"

#include <string>
#include <string_view>
#include <vector>

namespace faulthook {
namespace {

constexpr int32_t kUtf8Inserts = 1;

// The first `count` lines of the detail, each ending at a line feed; a
// missing line is empty.
std::vector<std::string> detail_lines(const Detail& detail, size_t count) {
  std::vector<std::string> lines;
  std::string_view rest(detail.text, detail.used);
  while (lines.size() < count) {
    size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

const char* failure_kind(StartResult result, const ToolEntry& entry) {
  switch (result) {
    case kLogonFailed: return "LOGON FAILED";
    case kServiceNotRunning: return "SERVICE NOT RUN";
    case kServiceBusy: return "SERVICE BUSY";
    default: return entry.display_name == kErrorReportName ? "ZIVE ERROR" : "API ERROR";
  }
}

}  // namespace

void report_invalid_setting(MessageCallback callback, const char* option) {
  if (callback != nullptr) callback(771, kUtf8Inserts, 1, option);
}

void report_start_result(MessageCallback callback, EntryUse use, StartResult result, const ToolEntry& entry,
                         const Detail& detail) {
  // A negative result (the attaching service's own) issues no message.
  if (callback == nullptr || result < 0) return;
  switch (result) {
    case kAttached:
    case kToolEnded:
      return;
    case kSettingRefused:
      report_invalid_setting(callback, use == EntryUse::kAttach ? "@ZEV_ATTACH_TOOL" : "@ZEV_JUSTINTIME_DEBUG");
      return;
    case kNoSignal:
      callback(773, kUtf8Inserts, 0);
      return;
    case kRemoteLookupFailed: {
      auto lines = detail_lines(detail, 2);
      callback(774, kUtf8Inserts, 2, lines[0].c_str(), lines[1].c_str());
      return;
    }
    case kRemoteRefused:
      callback(775, kUtf8Inserts, 1, detail.text);
      return;
    case kNetworkError: {
      auto lines = detail_lines(detail, 4);
      callback(776, kUtf8Inserts, 4, lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str());
      return;
    }
    default:
      callback(772, kUtf8Inserts, 3, entry.display_name.c_str(), failure_kind(result, entry), detail.text);
      return;
  }
}

}  // namespace faulthook
