/*
 * Runs the code-set routines for a calling program: each step copies its bytes into a block of the
 * internal area, calls the routine and reads the answer back. The routines write their own module
 * name into the status, so each step then stores the caller's name again. The blocks belong to the
 * work area and are reused by the next call.
 */
#include "web/oldcgi/code_set_steps.h"

#include <cstring>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/diagnostics.h"

namespace oldcgi {

int32_t trimmed_length(WBSUB_CGI_WORK_AREA* work, const char* field, size_t width, std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  auto& block = area->length_block;
  // The routine measures the whole block, so bytes left by an earlier, longer field would count in
  // the length.
  std::memset(block.data, ' ', sizeof block.data);
  std::memcpy(block.data, field, width < sizeof block.data ? width : sizeof block.data);
  block.code = area->CGI_CODE_SET;
  WBSUB_CGI_A017(work);
  set_module(area, module);
  return block.result;
}

char classify(WBSUB_CGI_WORK_AREA* work, const char* bytes, size_t length, std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  size_t n = length < sizeof area->classification ? length : sizeof area->classification;
  std::memset(area->classification, ' ', sizeof area->classification);
  if (n > 0) std::memcpy(area->classification, bytes, n);
  // The classifier takes its count from the conversion block although the bytes lie in the
  // classification field. A count of 0 gives kind '1'.
  area->conversion.source_length = static_cast<int16_t>(n);
  WBSUB_CGI_A011(&area->status, &area->CGI_LANG_RESULT, &area->conversion);
  set_module(area, module);
  return area->CGI_LANG_RESULT;
}

std::optional<std::string_view> convert(WBSUB_CGI_WORK_AREA* work, char from, char to, const char* field,
                                        size_t width, int32_t length, std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  CGI_CONVERSION_BLOCK& block = area->conversion;
  size_t n = width < sizeof block.source ? width : sizeof block.source;
  block.source_code = from;
  block.target_code = to;
  std::memset(block.source, ' ', sizeof block.source);
  if (n > 0) std::memcpy(block.source, field, n);
  // A longer length is cut at what the converter's input holds.
  int32_t taken = length < 0 ? 0 : length;
  if (taken > static_cast<int32_t>(sizeof block.source)) taken = sizeof block.source;
  block.source_length = static_cast<int16_t>(taken);
  int32_t result = WBSUB_CGI_A013(&area->status, &block, &work->CGI_CONVERTER);
  // Put back before the failure test, so the caller's name stands on both paths and is in place
  // when the message is raised.
  set_module(area, module);
  if (result != 0) {
    raise(work, area->status.CGI_MODULE_STATUS);
    return std::nullopt;
  }
  size_t converted = block.converted_length < 0 ? 0 : static_cast<size_t>(block.converted_length);
  if (converted > sizeof block.converted) converted = sizeof block.converted;
  // The view points into the area's block, which the next conversion overwrites; a caller that
  // keeps the text must copy it.
  return std::string_view(block.converted, converted);
}

std::string_view kind_word(char kind) {
  // These are the kinds the classifier stores; its '6', for a byte it cannot place, falls to the
  // default.
  switch (kind) {
    case '1': return "C";
    case '2': return "EUC";
    case '3': return "SJIS";
    case '4': return "COMMON";
    case '5': return "MIX";
    default: return "UNKNOWN";
  }
}

}  // namespace oldcgi
