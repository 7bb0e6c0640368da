#include "print/files/presdispatch/destination_choice.h"

#include <cstring>

namespace presdispatch {

DestinationType destination_type_of(const PSCA* psca) {
  const char* type = psca->status_area->destination_type;
  auto is = [type](const char* text) { return std::memcmp(type, text, 3) == 0; };
  if (is("DSP")) return kTypeDisplay;
  if (is("PRT") || print_file(psca)) return kTypePrint;
  if (!presentation_file(psca)) return kTypeOther;
  if (is("APL")) return kTypeApl;
  if (is("ZUB")) return kTypeZub;
  if (is("VQM")) return kTypeVqm;
  return kTypeOther;
}

DestinationState state_of_word(std::string_view word, bool debug_allowed) {
  struct Keyword {
    std::string_view word;
    DestinationState state;
  };
  static constexpr Keyword kKeywords[] = {
      {"ZELD", kStateForms}, {"COBCI", kStateIpcClient}, {"ZELDNET", kStateJobCheck},
      {"VRKE", kStateVrke},  {"QOLN", kStateQoln},       {"ZUB", kStateQueue},
  };
  for (const Keyword& keyword : kKeywords) {
    if (word == keyword.word) return keyword.state;
  }
  return debug_allowed && word == "DEBUG" ? kStateDebug : kStateNone;
}

}  // namespace presdispatch
