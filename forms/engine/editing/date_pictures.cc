// Date and time pictures: the tokens are matched longest first at each
// position; any other character is kept.
#include "forms/engine/editing/date_pictures.h"

#include "forms/engine/conversion/record_conversion.h"
#include "forms/platform/numbers/number_texts.h"

namespace formengine {
namespace {

constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"};
// The one-kanji weekdays, Sunday first.
constexpr std::string_view kWeekdayKanji[] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                              "\x96\xD8", "\x8B\xE0", "\x93\x79"};
// Eras 0 to 3: name, full-width initial, initial letter.
struct EraTexts {
  std::string_view name;
  std::string_view wide_initial;
  char initial;
};
constexpr EraTexts kEraTexts[] = {{"\x96\xBE\x8E\xA1", "\x82\x6C", 'M'},
                                  {"\x91\xE5\x90\xB3", "\x82\x73", 'T'},
                                  {"\x8F\xBA\x98\x61", "\x82\x72", 'S'},
                                  {"\x95\xBD\x90\xAC", "\x82\x67", 'H'}};

std::string number_text(uint32_t value, int width) {
  std::string text(static_cast<size_t>(width), '0');
  ExZqStrBinToStr(text.data(), 0, value, width);
  return text;
}

std::string named(std::string_view name, uint8_t session_kind) {
  std::string text(name);
  if (session_kind == kKindYmkKana) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

size_t run_of(std::string_view text, size_t at, char c, size_t limit) {
  size_t n = 0;
  while (at + n < text.size() && text[at + n] == c && n < limit) ++n;
  return n;
}

}  // namespace

std::string_view month_name(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

std::string_view month_abbreviation(int month) { return month_name(month).substr(0, 3); }

bool edit_date_picture(std::string_view picture, const CalendarDate& date, uint8_t session_kind, std::string* out) {
  out->clear();
  const EraTexts* era = date.era >= 0 && date.era <= 3 ? &kEraTexts[date.era] : nullptr;
  for (size_t at = 0; at < picture.size();) {
    const char c = picture[at];
    const size_t run = run_of(picture, at, c, 4);
    if (c == 'Y' && run == 4) {
      *out += number_text(date.year, 4);
    } else if (c == 'Y' && run >= 2) {
      *out += number_text(date.year % 100, 2);
      at += 2;
      continue;
    } else if (c == 'M' && run == 4) {
      *out += named(month_name(date.month), session_kind);
    } else if (c == 'M' && run == 3) {
      *out += named(month_abbreviation(date.month), session_kind);
    } else if (c == 'M' && run == 2) {
      *out += number_text(date.month, 2);
    } else if (c == 'D' && run >= 2) {
      *out += number_text(date.day, 2);
      at += 2;
      continue;
    } else if (c == 'Z' && run >= 2) {
      if (era == nullptr) return false;
      *out += number_text(date.era_year, 2);
      at += 2;
      continue;
    } else if (c == 'G' && run == 4) {
      if (era != nullptr) *out += era->name;
    } else if (c == 'G' && run >= 2) {
      if (era != nullptr) *out += era->wide_initial;
      at += 2;
      continue;
    } else if (c == 'G') {
      if (era != nullptr) out->push_back(era->initial);
    } else if (c == 'W' && run == 4) {
      *out += named(kWeekdays[date.weekday % 7], session_kind);
    } else if (c == 'W' && run == 3) {
      *out += named(kWeekdays[date.weekday % 7].substr(0, 3), session_kind);
    } else if (c == 'S' && run >= 2) {
      *out += kWeekdayKanji[date.weekday % 7];
      at += 2;
      continue;
    } else {
      out->push_back(c);
      at += 1;
      continue;
    }
    at += run;
  }
  return true;
}

std::string edit_time_picture(std::string_view picture, int hour, int minute, int second) {
  std::string out;
  for (size_t at = 0; at < picture.size();) {
    const char c = picture[at];
    const int value = c == 'H' ? hour : c == 'M' ? minute : c == 'S' ? second : -1;
    if (value >= 0 && at + 1 < picture.size() && picture[at + 1] == c) {
      out += number_text(static_cast<uint32_t>(value), 2);
      at += 2;
    } else {
      out.push_back(c);
      ++at;
    }
  }
  return out;
}

std::string edit_digit_picture(std::string_view picture, uint32_t number) {
  std::string out;
  for (size_t at = 0; at < picture.size();) {
    const size_t run = run_of(picture, at, '#', 8);
    if (run == 0) {
      out.push_back(picture[at++]);
      continue;
    }
    std::string field(run, ' ');
    ExZqStrBinToStr(field.data(), 1, number, static_cast<int32_t>(run));
    out += field;
    at += run;
  }
  return out;
}

}  // namespace formengine
