// The old syntax of the file utility window program: the input file name
// last, options with their values attached, keys and items written one
// after the other. Each wrong value is reported with the caption text that
// names what was wrong.
#include <cstring>
#include <set>
#include <string>

#include "files/tools/arguments/argument_parser.h"
#include "files/tools/arguments/text_cursor.h"
#include "files/tools/arguments/value_rules.h"
#include "files/tools/services/services.h"

namespace filetools {
namespace {

// Caption texts of the old syntax's errors.
constexpr int32_t kSortKeysText = 81;
constexpr int32_t kExtendText = 84;
constexpr int32_t kBrowseText = 85;
constexpr int32_t kItemsText = 100;
constexpr int32_t kInputAttributesText = 301;
constexpr int32_t kInputLeftOverText = 302;
constexpr int32_t kOutputAttributesText = 303;
constexpr int32_t kOutputLeftOverText = 304;
constexpr int32_t kKeysText = 305;
constexpr int32_t kOutputNameText = 306;

struct Named {
  const char* name;
  uint8_t code;
};

const Named kOldSortTypes[] = {{"ASC", 1}, {"BIT", 2},  {"AZD", 3},   {"ALO", 4},  {"ALS", 5},  {"ATS", 6},
                               {"PDL", 7}, {"FBI86", 9}, {"FBI", 8}, {"IFL", 10}, {"COL", 11}, {"UCS", 12}};
const Named kOldOrders[] = {{"ACND", 1}, {"RVRS", 2}};
const Named kOldItems[] = {{"char", 3}, {"txtbin", 4}, {"kanji", 5}, {"ucs2", 8}, {"utf8", 9}};
const Named kOldAllItems[] = {{"allchar", 1}, {"alltxtbin", 2}, {"allucs2", 6}, {"allutf8", 7}};

bool named(const std::string& text, const Named* table, size_t size, uint8_t& code) {
  for (size_t i = 0; i < size; ++i) {
    if (text == table[i].name) {
      code = table[i].code;
      return true;
    }
  }
  return false;
}

// "(LENGTH)" after a format letter or an item keyword.
bool length_in_parentheses(TextCursor& cursor, int32_t& length) {
  return cursor.eat("(") && cursor.number(kSignedDecimal, ")", length) && length >= 0 && cursor.eat(")");
}

// The organization letter and the optional format with its length; false
// for a wrong format.
bool old_attributes(TextCursor& cursor, uint8_t& organization, uint8_t& format, int32_t& length, uint8_t& given) {
  organization = organization_of(cursor.take());
  if (cursor.at_end()) return true;
  if (cursor.eat("f")) format = 1;
  else if (cursor.eat("v")) format = 2;
  else return false;
  if (cursor.peek() == '(') {
    if (!length_in_parentheses(cursor, length)) return false;
    given = 1;
  }
  return true;
}

// Key groups "k(...)" or "kD(...)", parts "OFFSET,LENGTH[,N]" separated by "/".
bool old_key_groups(UtilityContext* context, TextCursor& cursor) {
  while (!cursor.at_end()) {
    if (!cursor.eat("k")) return false;
    bool duplicates = cursor.eat("D");
    if (!cursor.eat("(") || !key_group_parts(context, cursor, duplicates)) return false;
  }
  return true;
}

int32_t old_output(UtilityContext* context, const char* value) {
  TextCursor cursor(value);
  if (!old_attributes(cursor, context->outputOrganization, context->outputRecordFormat, context->outputRecordLength,
                      context->outputLengthGiven)) {
    return argument_error_text(context, kWrongValue, kOutputAttributesText);
  }
  if (cursor.at_end()) return 0;
  if (cursor.peek() != 'k') return argument_error_text(context, kWrongValue, kOutputLeftOverText);
  if (!old_key_groups(context, cursor)) return argument_error_text(context, kWrongValue, kKeysText);
  return 0;
}

int32_t old_input(UtilityContext* context, const char* value) {
  TextCursor cursor(value);
  if (!old_attributes(cursor, context->inputOrganization, context->inputRecordFormat, context->inputRecordLength,
                      context->inputLengthGiven)) {
    return argument_error_text(context, kWrongValue, kInputAttributesText);
  }
  return cursor.at_end() ? 0 : argument_error_text(context, kWrongValue, kInputLeftOverText);
}

bool old_items(UtilityContext* context, TextCursor& cursor) {
  if (cursor.eat("b")) context->convertDirection = 17;
  else if (cursor.eat("t")) context->convertDirection = 19;
  else return false;
  uint8_t kind = 0;
  if (named(std::string(cursor.rest()), kOldAllItems, std::size(kOldAllItems), kind)) {
    context->conversionItems[0] = ConversionItem{kind, 0};
    context->conversionItemCount = 1;
    return true;
  }
  if (cursor.at_end()) return false;
  while (!cursor.at_end()) {
    if (context->conversionItemCount >= kMaxConversionItems) return false;
    std::string keyword(cursor.take_until("("));
    int32_t length = 0;
    if (!named(keyword, kOldItems, std::size(kOldItems), kind) || !length_in_parentheses(cursor, length)) return false;
    context->conversionItems[context->conversionItemCount++] = ConversionItem{kind, static_cast<uint32_t>(length)};
  }
  return true;
}

// Keys "(OFFSET,LENGTH,TYPE,ORDER)" one after the other, at most 64.
bool old_sort_keys(UtilityContext* context, TextCursor& cursor) {
  if (cursor.at_end()) return false;
  while (!cursor.at_end()) {
    if (context->sortKeyCount >= kMaxSortKeys) return false;
    UtilitySortKey key{};
    if (!cursor.eat("(") || !cursor.number(kUnsignedDecimal, ",", key.offset) || !cursor.eat(",") ||
        !cursor.number(kUnsignedDecimal, ",", key.length) || !cursor.eat(",")) {
      return false;
    }
    std::string type(cursor.take_until(","));
    if (!named(type, kOldSortTypes, std::size(kOldSortTypes), key.type) || !cursor.eat(",")) return false;
    std::string order(cursor.take_until(")"));
    if (!named(order, kOldOrders, std::size(kOldOrders), key.order) || !cursor.eat(")")) return false;
    context->sortKeys[context->sortKeyCount++] = key;
  }
  return true;
}

int32_t old_option(UtilityContext* context, const char* argument) {
  const char* value = argument + 2;
  TextCursor cursor(value);
  switch (argument[1]) {
    case 'k': return 0;  // read by the first pass
    case 'c': return old_items(context, cursor) ? 0 : argument_error_text(context, kWrongValue, kItemsText);
    case 'd': return old_output(context, value);
    case 'e': return *value == '\0' ? (context->extendOutput = 1, 0) : argument_error_text(context, kWrongValue, kExtendText);
    case 'i': return old_input(context, value);
    case 'o':
      if (*value == '\0' || *value == ' ') return argument_error_text(context, kWrongValue, kOutputNameText);
      context->outputFileName = value;
      return 0;
    case 'p':
      if (*value == '\0' || *value == ' ') return argument_error_text(context, kWrongValue, kBrowseText);
      context->browseOptionText = value;
      return 0;
    case 's': return old_sort_keys(context, cursor) ? 0 : argument_error_text(context, kWrongValue, kSortKeysText);
    default: return argument_error_text(context, kWrongValue, kArgumentText);
  }
}

void old_code_set(UtilityContext* context, const char* value) {
  static const Named kCodeSets[] = {{"sjis", 1}, {"ebcdick", 2}, {"ebcdica", 3}, {"unicode", 4}, {"unicode,BE", 4}};
  uint8_t code = 0;
  context->codeSet = named(value, kCodeSets, std::size(kCodeSets), code) ? code : 0;
  context->unicodeBigEndian = std::strcmp(value, "unicode,BE") == 0 ? 1 : 0;
}

}  // namespace

int32_t parse_old_syntax(UtilityContext* context, int32_t count, char** arguments) {
  if (arguments == nullptr || count < 2) return argument_error_text(context, kWrongValue, kArgumentText);
  context->inputFileName = arguments[count - 1];
  context->messageMode = 0;
  for (int32_t i = 1; i < count - 1; ++i) {
    if (std::strncmp(arguments[i], "-k", 2) == 0) {
      old_code_set(context, arguments[i] + 2);
      break;
    }
  }
  std::set<char> seen;
  for (int32_t i = 1; i < count - 1; ++i) {
    const char* argument = arguments[i];
    if (argument[0] != '-' || std::strchr("cdeikops", argument[1]) == nullptr || argument[1] == '\0') {
      return argument_error_text(context, kWrongValue, kArgumentText);
    }
    if (!seen.insert(argument[1]).second) return argument_error(context, kGivenTwice, std::string(argument, 2));
    if (old_option(context, argument) != 0) return -1;
  }
  return 0;
}

}  // namespace filetools
