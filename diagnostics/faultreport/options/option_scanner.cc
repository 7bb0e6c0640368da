#include "diagnostics/faultreport/options/option_scanner.h"

#include "diagnostics/faultreport/support/text_conversion.h"

namespace faultreport {
namespace {

size_t skip_blanks(std::u16string_view text, size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

size_t run_to_blank(std::u16string_view text, size_t at) {
  while (at < text.size() && !is_blank(text[at])) ++at;
  return at;
}

// The entry one of whose spellings begins the text at `at`, and the length
// of that spelling.
OptionEntry* match_option(std::u16string_view text, size_t at, std::span<OptionEntry> table, size_t* length) {
  std::u16string_view rest = text.substr(at);
  for (OptionEntry& entry : table) {
    for (std::u16string_view spelling : entry.spellings) {
      if (!spelling.empty() && rest.starts_with(spelling)) {
        *length = spelling.size();
        return &entry;
      }
    }
  }
  return nullptr;
}

// Whether a switch stands at `at`, where a value may begin. On Linux a
// value that is an absolute path is a path: a word that begins with '/' is
// a switch there only when it is one whole, without text glued to it, so
// that folders such as /tmp, /srv, /opt, /etc and /run are never taken for
// the switches /t, /s, /o, /e and /r.
bool switch_in_value_place(std::u16string_view text, size_t at, std::span<OptionEntry> table) {
  size_t length = 0;
  if (match_option(text, at, table, &length) == nullptr) return false;
  if (text[at] != u'/') return true;
  const size_t end = at + length;
  return end == text.size() || is_blank(text[end]);
}

bool keeps_first_value(const OptionEntry& entry) { return entry.found != 0 && (entry.kind & kLaterValueWins) == 0; }

void take_empty(OptionEntry& entry) {
  if (keeps_first_value(entry)) return;
  entry.found = 1;
  if (entry.value != nullptr && entry.capacity > 0) entry.value[0] = u'\0';
}

ScanResult fault_at(ScanFault fault, size_t start, size_t end) {
  return {fault, start, end - start};
}

// Reads the value at `at` into the entry; `next` receives where the scan
// goes on. Nothing (kEnd) when the value was taken or skipped.
ScanResult take_value(std::u16string_view text, size_t at, OptionEntry& entry, size_t* next) {
  size_t begin = at;
  size_t end = 0;
  if (text[at] == u'"') {
    size_t close = text.find(u'"', at + 1);
    if (close == std::u16string_view::npos) return fault_at(ScanFault::kUnclosedQuote, at, text.size());
    begin = at + 1;
    end = close;
    *next = close + 1;
  } else {
    end = run_to_blank(text, at);
    *next = end;
  }
  if (keeps_first_value(entry)) return {};
  size_t length = end - begin;
  if (length >= entry.capacity) return fault_at(ScanFault::kValueTooLong, at, word_end(text, at));
  copy_wide(entry.value, text.data() + begin, length);
  entry.value[length] = u'\0';
  entry.found = 1;
  return {};
}

}  // namespace

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

size_t word_end(std::u16string_view text, size_t at) {
  if (at < text.size() && text[at] == u'"') {
    size_t close = text.find(u'"', at + 1);
    return close == std::u16string_view::npos ? text.size() : close + 1;
  }
  return run_to_blank(text, at);
}

std::u16string_view skip_program_name(std::u16string_view line) {
  return line.substr(word_end(line, 0));
}

ScanResult scan_options(std::u16string_view text, std::span<OptionEntry> table) {
  size_t at = 0;
  for (;;) {
    at = skip_blanks(text, at);
    if (at == text.size()) return {};
    size_t spelling_length = 0;
    OptionEntry* entry = match_option(text, at, table, &spelling_length);
    if (entry == nullptr) return fault_at(ScanFault::kNotASwitch, at, word_end(text, at));
    size_t switch_start = at;
    size_t rest = at + spelling_length;
    uint16_t kind = entry->kind & 0xFF;
    if (kind == kSwitchOnly) {
      if (rest < text.size() && !is_blank(text[rest])) {
        return fault_at(ScanFault::kGluedText, switch_start, run_to_blank(text, switch_start));
      }
      take_empty(*entry);
      at = rest;
      continue;
    }
    size_t value_at = skip_blanks(text, rest);
    bool switch_follows = value_at < text.size() && switch_in_value_place(text, value_at, table);
    if (value_at == text.size() || switch_follows) {
      if (kind == kValueRequired) {
        return fault_at(ScanFault::kMissingValue, switch_start, run_to_blank(text, switch_start));
      }
      take_empty(*entry);
      at = value_at;
      continue;
    }
    ScanResult value = take_value(text, value_at, *entry, &at);
    if (value.fault != ScanFault::kEnd) return value;
  }
}

}  // namespace faultreport
