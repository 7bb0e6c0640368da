// The values of the new syntax's options: code set, input and output
// attributes with the key list, conversion items, sort keys and the browse
// range. Numbers that stand for lengths, offsets or counts are never
// negative: such a value is refused like any other wrong value.
#include <cstring>
#include <string>

#include "files/tools/arguments/argument_parser.h"
#include "files/tools/arguments/text_cursor.h"
#include "files/tools/arguments/value_rules.h"
#include "files/tools/services/services.h"

namespace filetools {
namespace {

constexpr const char* kKeyInformation = "KEY INFORMATION";
constexpr const char* kKeyInformationJapanese = "\x83\x4c\x81\x5b\x8f\xee\x95\xf1";

int32_t wrong(UtilityContext* context, const char* option) { return argument_error(context, kWrongValue, option); }

bool non_negative_number(TextCursor& cursor, std::string_view stops, int32_t& value) {
  return cursor.number(kSignedDecimal, stops, value) && value >= 0;
}

// ",f" or ",v", a comma and the record length.
bool format_and_length(TextCursor& cursor, uint8_t& format, int32_t& length) {
  if (cursor.eat(",f")) format = 1;
  else if (cursor.eat(",v")) format = 2;
  else return false;
  return cursor.eat(",") && non_negative_number(cursor, ",", length);
}

// Groups "(OFFSET,LENGTH[,N][/...])[,D]" separated by ";" (after "-motif"
// the duplicates mark is a "D" before the group's parenthesis).
bool key_list(UtilityContext* context, TextCursor& cursor) {
  bool marked_before = context->messageBoxFlag == 1;
  do {
    bool duplicates_before = marked_before && cursor.eat("D");
    if (!cursor.eat("(")) return false;
    int32_t group_start = context->keyDefinitionCount;
    if (!key_group_parts(context, cursor, duplicates_before)) return false;
    if (!marked_before) mark_duplicates(context, group_start, cursor.eat(",D"));
  } while (cursor.eat(";"));
  return cursor.at_end();
}

bool conversion_list(UtilityContext* context, TextCursor& cursor) {
  static const ConversionAllRule kAll[] = {
      {"allchar", 1, false}, {"alltxtbin", 2, false}, {"allucs2", 6, true}, {"allutf8", 7, true}};
  bool unicode = context->codeSet == kCodeSetUnicode;
  for (const ConversionAllRule& all : kAll) {
    if (cursor.rest() != all.word) continue;
    if (all.unicode_only != unicode) return false;
    context->conversionItems[0] = ConversionItem{all.kind, 0};
    context->conversionItemCount = 1;
    return true;
  }
  do {
    if (context->conversionItemCount >= kMaxConversionItems) return false;
    const ConversionItemRule* rule = conversion_item_rule(cursor.take());
    if (rule == nullptr || !conversion_item_allowed(*rule, unicode)) return false;
    int32_t length = 0;
    if (!non_negative_number(cursor, ";", length)) return false;
    context->conversionItems[context->conversionItemCount++] = ConversionItem{rule->kind, static_cast<uint32_t>(length)};
  } while (cursor.eat(";"));
  return cursor.at_end();
}

// "(TYPE,OFFSET,LENGTH)" and an optional ",A" or ",D".
bool sort_key(UtilityContext* context, TextCursor& cursor, UtilitySortKey& key) {
  if (!cursor.eat("(")) return false;
  std::string type(cursor.take_until(","));
  int32_t offset = 0;
  int32_t length = 0;
  if (!cursor.eat(",") || !non_negative_number(cursor, ",", offset) || !cursor.eat(",") ||
      !non_negative_number(cursor, ")", length) || !cursor.eat(")")) {
    return false;
  }
  int32_t bytes = 0;
  if (!sort_key_type(type, length, context->codeSet == kCodeSetUnicode, key.type, bytes)) return false;
  key.offset = static_cast<uint32_t>(offset);
  key.length = static_cast<uint32_t>(bytes);
  key.order = 1;
  if (cursor.eat(",")) {
    char order = cursor.take();
    if (order == '\0') return false;
    key.order = order == 'A' ? 1 : order == 'D' ? 2 : 0;
  }
  return true;
}

// A browse limit: "ic", "it", "in" and a key text, "r" and a relative
// number, "t" and a total (end only), or a record number.
bool browse_limit(TextCursor& cursor, bool end, uint8_t& kind, int32_t& number, const char*& text) {
  static const struct {
    const char* prefix;
    uint8_t kind;
  } kKeyForms[] = {{"ic", 3}, {"it", 4}, {"in", 6}};
  for (const auto& form : kKeyForms) {
    if (!cursor.eat(form.prefix)) continue;
    if (cursor.at_end()) return false;
    kind = form.kind;
    text = cursor.position();
    return true;
  }
  kind = 1;
  if (cursor.eat("r")) kind = 2;
  else if (end && cursor.eat("t")) kind = 5;
  return non_negative_number(cursor, "", number);
}

}  // namespace

int32_t parse_code_set_option(UtilityContext* context, const char* value) {
  std::string text = value;
  if (text == "native" || text == "sjis") {
    context->codeSet = 1;
  } else if (text == "ebcdick" || text == "ebcdica") {
    context->codeSet = text == "ebcdick" ? 2 : 3;
    FU0JFINI();
    if (FU0GJFMD() == 0) {
      FU0MESS(context, kNoEbcdicLibraries, 0, 0);
      return -1;
    }
  } else if (text == "unicode" || text == "unicode,LE" || text == "unicode,BE") {
    if (FU0UNIUS() == 0) {
      FU0MESS(context, kNoUnicode, 0, 0);
      return -1;
    }
    context->codeSet = kCodeSetUnicode;
    context->unicodeBigEndian = text == "unicode,BE" ? 1 : 0;
  } else {
    return wrong(context, "-k");
  }
  return 0;
}

int32_t parse_output_attributes(UtilityContext* context, const char* value) {
  TextCursor cursor(value);
  uint8_t organization = organization_of(cursor.take());
  if (organization == 0) return wrong(context, "-d");
  context->outputOrganization = organization;
  if (organization == kOrganizationIndexed && cursor.at_end()) return 0;
  if (!format_and_length(cursor, context->outputRecordFormat, context->outputRecordLength)) return wrong(context, "-d");
  context->outputLengthGiven = 1;
  if (organization != kOrganizationIndexed) return cursor.at_end() || cursor.eat(",") ? 0 : wrong(context, "-d");
  if (!cursor.eat(",") || cursor.at_end()) return wrong(context, "-d");
  if (!key_list(context, cursor)) {
    return argument_error(context, kWrongValue, GetCountryCode() == 81 ? kKeyInformationJapanese : kKeyInformation);
  }
  return 0;
}

int32_t parse_input_attributes(UtilityContext* context, const char* value) {
  TextCursor cursor(value);
  uint8_t organization = organization_of(cursor.take());
  if (organization == 0) return wrong(context, "-i");
  context->inputOrganization = organization;
  if (organization == kOrganizationIndexed) return cursor.at_end() ? 0 : wrong(context, "-i");
  if (!format_and_length(cursor, context->inputRecordFormat, context->inputRecordLength) || !cursor.at_end()) {
    return wrong(context, "-i");
  }
  context->inputLengthGiven = 1;
  return 0;
}

int32_t parse_conversion_items(UtilityContext* context, const char* value) {
  TextCursor cursor(value);
  if (cursor.eat("b")) context->convertDirection = 17;
  else if (cursor.eat("t")) context->convertDirection = 19;
  else return wrong(context, "-c");
  if (!cursor.eat(",") || cursor.at_end() || !conversion_list(context, cursor)) return wrong(context, "-c");
  return 0;
}

int32_t parse_sort_keys(UtilityContext* context, const char* value) {
  size_t length = std::strlen(value);
  if (length == 0 || value[0] != '(' || std::strchr(")AD", value[length - 1]) == nullptr) return wrong(context, "-s");
  TextCursor cursor(value);
  do {
    UtilitySortKey key{};
    if (!sort_key(context, cursor, key)) return wrong(context, "-s");
    if (context->sortKeyCount >= kMaxSortKeys) {
      // A 65th key is counted, not kept; the sort command refuses the count.
      ++context->sortKeyCount;
      return 0;
    }
    context->sortKeys[context->sortKeyCount++] = key;
  } while (cursor.eat(";"));
  return cursor.at_end() ? 0 : wrong(context, "-s");
}

int32_t parse_browse_option(UtilityContext* context, char which, const char* value) {
  TextCursor cursor(value);
  switch (which) {
    case 's':
      return browse_limit(cursor, false, context->startKind, context->startNumber, context->startText)
                 ? 0
                 : wrong(context, "-ps");
    case 'e':
      return browse_limit(cursor, true, context->endKind, context->endNumber, context->endText) ? 0
                                                                                                : wrong(context, "-pe");
    case 'o':
      if (cursor.rest() == "A") context->browseOrder = 1;
      else if (cursor.rest() == "D") context->browseOrder = 2;
      else return wrong(context, "-po");
      return 0;
    case 'k':
      return non_negative_number(cursor, "", context->browseKeyNumber) ? 0 : wrong(context, "-pk");
    default: return wrong(context, "-p");
  }
}

}  // namespace filetools
