/*
 * Tells whether a version triple can be read and which code a language text has, each by a linear
 * search of a constant table. The lookups share no state, and a miss gives false or 0, leaving the
 * refusal to the caller.
 */
#include "debugger/engine/debug_info/reader/qdi_format.h"

#include <cstring>

namespace debugengine {
namespace {

struct accepted_version {
  uint8_t format_kind;
  uint16_t major;
  uint16_t minor;
};

constexpr accepted_version kAcceptedVersions[] = {
    {0x20, 10, 3}, {0x20, 20, 1}, {0x20, 20, 2}, {0x20, 30, 1}, {0x20, 40, 1}, {0x30, 50, 1},
    {0x30, 70, 1}, {0x30, 72, 1}, {0x30, 80, 1}, {0x30, 90, 1}, {0x30, 100, 1},
};

struct language_kind {
  const char* text;  // 11 characters
  uint8_t code;
};

constexpr language_kind kLanguageKinds[] = {
    {"TOVR77EX   ", 1}, {"C-LANGUAGE ", 2}, {"QRVAN85    ", 3}, {"OOCOBOL    ", 3},
};

}  // namespace

bool qdi_version_accepted(uint8_t format_kind, uint16_t major, uint16_t minor) {
  for (const accepted_version& v : kAcceptedVersions)
    if (v.format_kind == format_kind && v.major == major && v.minor == minor) return true;
  return false;
}

uint8_t qdi_language_code(const char* kind) {
  // Reads exactly 11 bytes at kind, so no terminator is needed.
  for (const language_kind& k : kLanguageKinds)
    if (std::memcmp(kind, k.text, 11) == 0) return k.code;
  return 0;
}

}  // namespace debugengine
