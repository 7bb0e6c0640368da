// The messages of a recovery run: the first failure's numbered message or
// system-error text, and the run's closing texts, in message boxes or one
// after another in the caller's result area (converted to the calling
// program's code set and cut between characters so that they never pass
// the area's size).
#include <cstdio>
#include <cstring>

#include "files/tools/recovery/recovery_run.h"
#include "files/tools/services/services.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/messages/message_box_flags.h"

namespace filetools::recovery {
namespace {

struct CodeMessage {
  Code code;
  int32_t message;
  int32_t result;
};

constexpr CodeMessage kNumbered[] = {
    {kWrongArguments, 1171, -1}, {kDamagedMissing, 1172, 10}, {kNotUsable, 1173, 12},
    {kBadSequentialName, 1198, 17}, {kSequentialExists, 1174, 13}, {kHeaderLocked, 1177, 15},
    {kInUse, 1176, 14}, {kNotIndexed, 1178, 11}, {kBadHeader, 1181, 132},
    {kBoundary, 1179, 16}, {kNoDataBlock, 1175, 131}, {kMemoryShortage, 1180, 128},
};

constexpr int32_t kMessageCaption = 141;
constexpr int32_t kJapanCountry = 81;
constexpr const char* kSystemError = "System error occurred. code = 0x%02X";
// "システムエラーが発生しました。コード = 0x%02X" and "COBOLﾌｧｲﾙﾕｰﾃｨﾘﾃｨ" in the
// ANSI code page (Shift-JIS).
constexpr const char* kSystemErrorJapanese =
    "\x83V\x83X\x83""e\x83\x80\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x83R\x81[\x83h = 0x%02X";
constexpr const char* kSystemErrorCaption = "COBOL\xCC\xA7\xB2\xD9\xD5\xB0\xC3\xA8\xD8\xC3\xA8";

const CodeMessage* numbered(Code code) {
  for (const CodeMessage& entry : kNumbered) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

int32_t ResultOf(Code code) {
  if (code == kNoFailure) return 0;
  const CodeMessage* entry = numbered(code);
  return entry != nullptr ? entry->result : -1;
}

int32_t RunReport::result() const { return ResultOf(first_); }

void RunReport::fail(Code code) {
  if (code == kNoFailure || first_ != kNoFailure) return;
  first_ = code;
  const CodeMessage* entry = numbered(code);
  if (entry == nullptr) {
    show_system_error(code);
    return;
  }
  if (area_ == nullptr) {
    context_->messageBoxFlag = 1;
    context_->messageMode = 0;
    FU0MESS(context_, entry->message, 0, 0);
    return;
  }
  // The numbered message in the calling program's code set, at the area's
  // current end when a whole message area fits there.
  char message[kMessageAreaSize] = {};
  bool direct = used_ + kMessageAreaSize <= kResultAreaSize;
  context_->messageMode = -1;
  context_->callerMessageArea = direct ? area_ + used_ : message;
  FU0MESS(context_, entry->message, 0, 0);
  context_->callerMessageArea = nullptr;
  if (direct) used_ += std::strlen(area_ + used_);
}

void RunReport::show_system_error(Code code) {
  char text[128];
  std::snprintf(text, sizeof text, GetCountryCode() == kJapanCountry ? kSystemErrorJapanese : kSystemError,
                static_cast<unsigned>(code));
  put(text, true);
}

void RunReport::inform(std::string_view text) { put(text, false); }

void RunReport::put(std::string_view text, bool warning) {
  if (area_ == nullptr) {
    namespace os = platform::os;
    std::string caption = warning ? std::string(kSystemErrorCaption) : caption_text(kMessageCaption);
    uint32_t icon = warning ? os::kBoxIconExclamation : os::kBoxIconInformation;
    os::message_box(std::string(text), caption, os::box_style_from_flags(os::kBoxTaskModal | icon));
    return;
  }
  if (used_ + 1 >= kResultAreaSize) return;
  store_area_text_within(text, area_ + used_, kResultAreaSize - 1 - used_);
  used_ += std::strlen(area_ + used_);
}

char* ResultAreaOf(const char* digits) {
  if (digits == nullptr || *digits == '\0') return nullptr;
  uintptr_t value = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return nullptr;
    uintptr_t digit = static_cast<uintptr_t>(*p - '0');
    if (value > (UINTPTR_MAX - digit) / 10) return nullptr;
    value = value * 10 + digit;
  }
  return IsEnteredCallerMessageArea(value) ? reinterpret_cast<char*>(value) : nullptr;
}

}  // namespace filetools::recovery
