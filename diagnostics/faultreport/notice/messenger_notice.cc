#include "diagnostics/faultreport/notice/messenger_notice.h"

#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/notice/report_messages.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/libraries/dynamic_library.h"

namespace faultreport {
namespace {

constexpr size_t kNoticeUnits = 2080;

using MessageSend = uint32_t (*)(const char16_t* server, const char16_t* name, const char16_t* from,
                                 const uint8_t* buffer, uint32_t length);

platform::os::LibraryHandle messenger_library = nullptr;
MessageSend message_send = nullptr;

}  // namespace

void release_messenger() {
  if (messenger_library != nullptr) platform::os::free_library(messenger_library);
  messenger_library = nullptr;
  message_send = nullptr;
}

int send_messenger_notice(uint32_t id, std::span<const std::u16string> inserts) {
  const ReportState& state = report_state();
  if (state.platform != 1 || state.messenger_computer.empty()) return 1;
  if (messenger_library == nullptr) {
    messenger_library = platform::os::load_library("NetApi32.Dll");
    if (messenger_library != nullptr) {
      message_send = platform::os::find_entry<MessageSend>(messenger_library, "NetMessageBufferSend");
    }
    if (message_send == nullptr) {
      release_messenger();
      return 1;
    }
  }
  std::u16string text = utf16_of(format_report_message(id, inserts));
  std::u16string notice = utf16_of(state.title) + u"\r" + text + u"\n";
  if (notice.size() > kNoticeUnits) notice.resize(kNoticeUnits);
  std::u16string computer = utf16_of(state.messenger_computer);
  uint32_t result = message_send(nullptr, computer.c_str(), nullptr, reinterpret_cast<const uint8_t*>(notice.data()),
                                 static_cast<uint32_t>(notice.size() * 2));
  release_messenger();
  if (result == 0) return 0;
  show_box(format_report_message(kMsgOutputFailed, {computer, u"MESSAGE BOX"}), platform::os::BoxIcon::kInformation);
  return 1;
}

}  // namespace faultreport
