#include "debugger/target/index/symbol_names.h"

#include <cstring>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

namespace {

struct Suffix {
  const char* text;
  int32_t kind;
};

// Tested in this order: the ".SZ" forms before the starts they end like.
constexpr Suffix kSuffixes[] = {
    {".DATA.SZ", kSymDataSize}, {".LIT.SZ", kSymLitSize}, {".CODE.SZ", kSymCodeSize}, {".BSS.SZ", kSymBssSize},
    {".DATA", kSymDataStart},   {".LIT", kSymLitStart},   {".CODE", kSymCodeStart},   {".BSS", kSymBssStart},
    {".OBJ", kSymObject},
};

}  // namespace

SymbolName classify_symbol(const char* name) {
  if (name == nullptr || name[0] != '$') return {kSymIgnored, nullptr, 0};
  size_t length = std::strlen(name);
  for (const Suffix& suffix : kSuffixes) {
    size_t suffix_length = std::strlen(suffix.text);
    if (length < suffix_length || std::strcmp(name + length - suffix_length, suffix.text) != 0) continue;
    if (suffix.kind == kSymObject) return {kSymObject, name + 1, length - 1};
    return {suffix.kind, name + 1, length - 1 - suffix_length};
  }
  return {kSymIgnored, nullptr, 0};
}

int32_t section_of_kind(int32_t kind) {
  static constexpr int32_t kSections[4] = {kSectData, kSectRodata, kSectText, kSectBss};
  return kSections[kind % 4];
}

}  // namespace dbgtarget
