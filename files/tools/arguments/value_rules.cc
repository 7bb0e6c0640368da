// Organization letters, conversion item kinds and the sort key types of
// the new syntax with the byte lengths their digit counts take.
#include "files/tools/arguments/value_rules.h"

#include "files/tools/filetools.h"

namespace filetools {
namespace {

const ConversionItemRule kItemRules[] = {
    {'c', 3, -1, false}, {'t', 4, 0, false}, {'k', 5, -1, true}, {'u', 8, 1, false}, {'f', 9, 1, false}};

// Binary items: 2 bytes for 1 to 4 digits, 4 for 5 to 9, 8 for 10 to 18.
int32_t binary_bytes(int32_t digits) {
  if (digits >= 1 && digits <= 4) return 2;
  if (digits >= 5 && digits <= 9) return 4;
  if (digits >= 10 && digits <= 18) return 8;
  return 0;
}

bool is_any(const std::string& type, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (type == name) return true;
  }
  return false;
}

}  // namespace

uint8_t organization_of(char letter) {
  switch (letter) {
    case 'S': return kOrganizationRecordSequential;
    case 'L': return kOrganizationLineSequential;
    case 'R': return kOrganizationRelative;
    case 'I': return kOrganizationIndexed;
    default: return 0;
  }
}

const ConversionItemRule* conversion_item_rule(char letter) {
  for (const ConversionItemRule& rule : kItemRules) {
    if (rule.letter == letter) return &rule;
  }
  return nullptr;
}

bool conversion_item_allowed(const ConversionItemRule& rule, bool unicode) {
  if (rule.unicode == 1 && !unicode) return false;
  if (rule.unicode == -1 && unicode) return false;
  return !rule.needs_ebcdic_libraries || FU0GJFMD() == 1;
}

bool sort_key_type(const std::string& type, int32_t length, bool unicode, uint8_t& code, int32_t& bytes) {
  // A doubled or grown length must stay within 32 bits.
  if (length < 0 || length > 0x3FFFFFFF) return false;
  bytes = length;
  if (is_any(type, {"1", "X"})) code = 1;
  else if (type == "N") {
    code = unicode ? 12 : 1;
    bytes = length * 2;
  } else if (type == "1B") code = 2;
  else if (is_any(type, {"9", "S9", "9T", "S9T"})) code = 3;
  else if (is_any(type, {"9L", "S9L"})) code = 4;
  else if (is_any(type, {"9LS", "S9LS"})) {
    code = 5;
    bytes = length + 1;
  } else if (is_any(type, {"9TS", "S9TS"})) {
    code = 6;
    bytes = length + 1;
  } else if (is_any(type, {"9PD", "S9PD"})) {
    code = 7;
    if (length == 0) return false;
    bytes = (length + 2) / 2;
  } else if (is_any(type, {"9B", "S9B", "9C5", "S9C5"})) {
    code = type.find("C5") != std::string::npos ? 9 : 8;
    bytes = binary_bytes(length);
    if (bytes == 0) return false;
  } else if (type == "C1" || type == "C2") {
    code = 10;
    bytes = type == "C1" ? 4 : 8;
    if (length != 0 && length != bytes) return false;
  } else {
    return false;
  }
  return true;
}

}  // namespace filetools
