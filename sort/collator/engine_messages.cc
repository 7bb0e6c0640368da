#include "sort/collator/engine_messages.h"

#include <cstdio>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "sort/collator/engine_blocks.h"

namespace recordcollator {
namespace {

struct MessageRow {
  uint16_t number;
  const char* code;  // four digits and the severity letter
  const char* text;
};

constexpr MessageRow kMessages[] = {
    {400, "0214e", "The temporary file cannot be created."},
    {401, "0208e", "Error occurred during temporary file open."},
    {403, "0208e", "Error occurred during temporary file open."},
    {404, "0224e", "Work file input/output error detected."},
    {405, "0212e", "Not enough temporary file space."},
    {500, "0303e", "Invalid parameter block. %s"},
    {504, "0304e", "Invalid calling sequence."},
    {505, "0250e", "Logical error occurred at RANOX."},
    {506, "0114e", "The string was not sorted."},
    {508, "0250e", "Logical error occurred at RANOX."},
    {600, "0052e", "An area necessary for RANOX's working cannot be secured."},
    {992, "0250e", "Logical error occurred at RANOX. (detail = SR%s - %s)"},
};

// How the "%s" places of a row are filled.
enum Fill : uint16_t { kNoFill = 0, kBlockName = 2, kDetailDigits = 0x80 };

struct StatusRow {
  uint16_t status;
  uint16_t message;
  uint16_t fill;
};

constexpr StatusRow kStatusMessages[] = {
    {kStatusBadBlock, 500, kBlockName},  {kStatusNoMemory, 600, kNoFill},
    {kStatusWrongState, 504, kNoFill},   {kStatusCountMismatch, 505, kNoFill},
    {kStatusOutOfOrder, 506, kNoFill},   {kStatusCreateFailed, 400, kNoFill},
    {kStatusDiskFull, 405, kNoFill},     {kStatusOpenFailed, 403, kNoFill},
    {kStatusOpenFailedOther, 401, kNoFill}, {kStatusIoError, 404, kNoFill},
    {kStatusSlotTooLarge, 508, kNoFill}, {kStatusWorkFileFailure, 992, kDetailDigits},
};

constexpr const char* kBlockNames[] = {
    " Zontrel Block  ", " I/O Block      ", " Master Block   ", " File Block     ", " Key Block      ",
};

// The last four digits of the seven-digit form; larger values show as 9999.
std::string four_digits(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04u", value > 9999999 ? 9999u : value % 10000);
  return text;
}

// Puts each of `values` in turn in place of a "%s" of `text`.
std::string fill_places(std::string_view text, std::initializer_list<std::string> values) {
  std::string out;
  auto value = values.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && value != values.end()) {
      out += *value++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string failure_message(uint16_t status, uint32_t detail, uint32_t detail2) {
  for (const auto& row : kStatusMessages) {
    if (row.status != status) continue;
    for (const auto& message : kMessages) {
      if (message.number != row.message) continue;
      std::string text = std::string("qha0") + message.code + " ranox: ";
      if (row.fill == kBlockName) {
        const char* name = detail < std::size(kBlockNames) ? kBlockNames[detail] : kBlockNames[0];
        return text + fill_places(message.text, {name});
      }
      if (row.fill == kDetailDigits) return text + fill_places(message.text, {four_digits(detail), four_digits(detail2)});
      return text + message.text;
    }
  }
  return {};
}

void show_failure(uint16_t status, uint32_t detail, uint32_t detail2) {
  std::string text = failure_message(status, detail, detail2);
  if (text.empty()) return;
  static const std::string caption =
      platform::os::utf8_to_ansi("ranox \uFF92\uFF6F\uFF7E\uFF70\uFF7C\uFF9E").value_or("ranox message");
  platform::os::message_box(text, caption, {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kError, true});
}

}  // namespace recordcollator
