#include "sql/connections/option_values.h"

namespace embsql {

MatchedValue match_named_value(std::u16string_view value, const NamedValue* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (names[i].name.starts_with(value)) return MatchedValue{true, names[i].value};
  }
  return MatchedValue{};
}

uint32_t number_value(std::u16string_view value) {
  size_t i = 0;
  while (i < value.size() && value[i] == u' ') ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) negative = value[i++] == u'-';
  size_t digits = 0;
  int64_t number = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    if (++digits <= 10) number = number * 10 + (value[i] - u'0');
  }
  if (digits == 0 || digits > 10 || i != value.size()) return 0;
  return static_cast<uint32_t>(negative ? -number : number);
}

}  // namespace embsql
