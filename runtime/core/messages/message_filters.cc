// The filters each destination applies: its level option first, then, when
// the level option did not decide, @NoMessage.

#include "runtime/core/messages/message_service.h"
#include "runtime/core/options/option_service.h"

namespace runcore {
namespace {

constexpr size_t kLevelUnits = 20;
constexpr size_t kNoMessageUnits = 10;

enum class Decision { kPass, kSuppress, kUndecided };

// The severity letters a level lets through, from the least severe up.
Decision level_decision(std::u16string_view level, char16_t severity) {
  if (level == u"NO") return Decision::kSuppress;
  std::u16string_view order = u"IWEU";
  if (level.size() != 1 || order.find(level[0]) == std::u16string_view::npos) return Decision::kUndecided;
  size_t lowest_shown = order.find(level[0]);
  size_t rank = order.find(severity);
  // "U" lets the severe errors (S) through as well; anything that is no
  // severity letter is never suppressed by a level.
  if (severity == u'S') return lowest_shown <= 3 ? Decision::kPass : Decision::kSuppress;
  if (rank == std::u16string_view::npos) return Decision::kPass;
  return rank >= lowest_shown ? Decision::kPass : Decision::kSuppress;
}

}  // namespace

std::u16string option_value(PCB* pcb, std::u16string_view name, size_t max_units) {
  auto value = query_option(pcb, name, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  return value ? value->substr(0, max_units) : std::u16string();
}

FilterResult filter_message(PCB* pcb, const FormedMessage& message, std::u16string_view level_option) {
  if (message.always_shown()) return FilterResult::kPass;
  char16_t severity = message.severity_letter();
  if (message.text_number) {
    // A text that happens to look like a message identifier is filtered
    // like one.
    severity = message.text.size() > 9 ? message.text[9] : u'\0';
    if (message.mark() == u'A') return FilterResult::kPass;
  } else if (!level_option.empty()) {
    switch (level_decision(option_value(pcb, level_option, kLevelUnits), severity)) {
      case Decision::kPass: return FilterResult::kPass;
      case Decision::kSuppress: return FilterResult::kSuppressedByLevel;
      case Decision::kUndecided: break;
    }
  }
  if (severity != u'U' && option_value(pcb, u"@NoMessage", kNoMessageUnits) == u"YES") {
    return FilterResult::kSuppressedByNoMessage;
  }
  return FilterResult::kPass;
}

}  // namespace runcore
