// The edit picture of a numeric field: the value of all nines edited as a
// positive number, its digit positions then marked by what would suppress
// or replace them.
#include <string>

#include "forms/engine/editing/numeric_edit.h"

namespace formengine {
namespace {

bool has(const NumericEdit& edit, uint16_t bits) { return (edit.flags & bits) == bits; }

// The first `count` nines become `mark`.
void mark_nines(std::string& text, size_t count, char mark) {
  for (size_t i = 0; i < text.size() && count > 0; ++i) {
    if (text[i] == '9') {
      text[i] = mark;
      --count;
    }
  }
}

void mark_after_separators(std::string& text, char separator, size_t limit) {
  size_t seen = 0;
  for (size_t i = 0; i + 1 < text.size() && seen < limit; ++i) {
    if (text[i] == separator) {
      text[i + 1] = 'Z';
      ++seen;
    }
  }
}

char integer_mark(const NumericEdit& edit) {
  if (has(edit, kEditCheckProtect)) return '*';
  if (has(edit, kEditCurrency) && !edit.currency.empty()) return edit.currency[0];
  if (!has(edit, kEditSign) || has(edit, kEditLeadingSign) || has(edit, kEditTrailingSign)) return 'Z';
  if (has(edit, kEditPlus)) return '+';
  if (has(edit, kEditCredit) || has(edit, kEditDebit)) return 'Z';
  return '-';
}

}  // namespace

std::string edit_picture(const NumericEdit& edit, size_t digits) {
  NumericEdit positive = edit;
  positive.minus_option = 0;
  std::string text = edit_numeric(positive, std::string(digits, '9'), false).text;
  const bool suppress = has(edit, kEditSuppress);
  const char separator = edit.layout_separator;
  if (has(edit, kEditLayout222) || has(edit, kEditLayout422) || has(edit, kEditLayout224)) {
    if (!suppress || text.empty()) return text;
    if (has(edit, kEditLayout222)) {
      text[0] = 'Z';
      mark_after_separators(text, separator, 2);
    } else if (has(edit, kEditLayout422)) {
      for (size_t i = 0; i < 3 && i < text.size(); ++i) {
        if (text[i] == '9') text[i] = 'Z';
      }
      mark_after_separators(text, separator, 2);
    } else {
      text[0] = 'Z';
      mark_after_separators(text, separator, 1);
      const size_t second = text.find(separator, text.find(separator) + 1);
      for (size_t i = second + 1; second != std::string::npos && i < second + 4 && i < text.size(); ++i) {
        if (text[i] == '9') text[i] = 'Z';
      }
    }
    return text;
  }
  if (has(edit, kEditGroup)) {
    if (suppress) {
      const size_t last = text.find_last_of('9');
      for (size_t i = 0; last != std::string::npos && i < last; ++i) {
        if (text[i] == '9') text[i] = 'Z';
      }
    }
    return text;
  }
  const size_t integer = digits - std::min<size_t>(edit.decimals, digits);
  if (has(edit, kEditSuppressAll)) {
    mark_nines(text, digits, 'Z');
  } else if (suppress && integer >= 2) {
    mark_nines(text, integer - 1, integer_mark(edit));
  }
  if (has(edit, kEditSign) && !has(edit, kEditPlus) && !text.empty()) {
    const bool pair = text.size() >= 2;
    if (has(edit, kEditCredit)) {
      if (pair) text.replace(text.size() - 2, 2, "CR");
    } else if (has(edit, kEditDebit)) {
      if (pair) text.replace(text.size() - 2, 2, "DB");
    } else if (has(edit, kEditTrailingSign)) {
      text.back() = '-';
    } else {
      text[0] = '-';
    }
  }
  return text;
}

}  // namespace formengine
