#include "objects/javabridge/common/unicode_fixups.h"

#include <utility>

namespace javabridge {

namespace {

struct FixUp {
  char16_t java;
  char16_t code_page;
};

constexpr FixUp kFixUps[] = {{u'\u2016', u'\u2225'}, {u'\u2212', u'\uFF0D'}, {u'\u301C', u'\uFF5E'},
                             {u'\u00A2', u'\uFFE0'}, {u'\u00A3', u'\uFFE1'}, {u'\u00AC', u'\uFFE2'}};

template <typename From>
void replace_until_zero(std::u16string& text, From from) {
  for (char16_t& unit : text) {
    if (unit == 0) break;
    for (const FixUp& fix : kFixUps) {
      if (unit == from(fix).first) {
        unit = from(fix).second;
        break;
      }
    }
  }
}

}  // namespace

void fix_unicode_for_sjis(std::u16string& text) {
  replace_until_zero(text, [](const FixUp& fix) { return std::pair(fix.java, fix.code_page); });
}

void fix_unicode_from_sjis(std::u16string& text) {
  replace_until_zero(text, [](const FixUp& fix) { return std::pair(fix.code_page, fix.java); });
}

}  // namespace javabridge
