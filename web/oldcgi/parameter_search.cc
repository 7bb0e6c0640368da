// The parameter search: WBSUB_CGI_NAME and WBSUB_CGI_NAMEN give the value
// of the n-th parameter of a name (in alphanumeric or national fill),
// WBSUB_CGI_VALUE tells whether an n-th parameter of a value exists. The
// search data is URL-encoded in its EUC and its Shift-JIS form and both are
// looked for in the request data as the client sent it (WBSUB_CGI_A014);
// only the value found is decoded, and converted into the program's code
// set when it arrived in the other one.

#include <cstring>
#include <string>
#include <string_view>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/code_set_steps.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/parameter_scan.h"
#include "web/oldcgi/program_frame.h"

namespace oldcgi {
namespace {

constexpr int32_t kMostSearchData = 1024;
constexpr int32_t kMostNumber = 9999;
constexpr size_t kKeyField = sizeof WBSUB_CGI_INTERNAL_AREA::CGI_EUC_DATA;
constexpr size_t kValueField = sizeof WBSUB_CGI_INTERNAL_AREA::CGI_GET_DATA;

bool tracing(const WBSUB_CGI_INTERNAL_AREA* area) { return area->CGI_TRACE_MODE == '2'; }

void dump(const WBSUB_CGI_INTERNAL_AREA* area, std::string_view bytes) {
  if (!tracing(area)) return;
  int16_t count = static_cast<int16_t>(bytes.size());
  // The dump shows a first byte even of nothing: it reads a blank then.
  WBSUB_CGI_D002(&count, bytes.empty() ? " " : bytes.data());
}

// A key form's bytes and length as the scan may use them: no byte past
// its field, an empty form when the length is not positive.
KeyForm usable_form(const char* field, int16_t length) {
  int32_t n = length < 1 ? 0 : length;
  if (n > static_cast<int32_t>(kKeyField)) n = kKeyField;
  return {field, n};
}

void check_input(WBSUB_CGI_WORK_AREA* work, WBSUB_CGI_INTERNAL_AREA* area, int32_t n) {
  if (n <= 0) {
    raise(work, kNoRequestData);
  } else {
    bool zero = true;
    for (int32_t i = 0; i < n && zero; ++i) zero = area->CGI_HTML_STRING[i] == '\0';
    if (zero) raise(work, kRequestDataAllZero);
  }
  if (all_bytes(area->CGI_EUC_DATA, '\0')) raise(work, kNoEucKey);
  if (all_bytes(area->CGI_SJIS_DATA, '\0')) raise(work, kNoSjisKey);
  if (area->CGI_EUC_LENGTH < 1 || area->CGI_EUC_LENGTH > kMostSearchData) raise(work, kEucKeyLength);
  if (area->CGI_SJIS_LENGTH < 1 || area->CGI_SJIS_LENGTH > kMostSearchData) raise(work, kSjisKeyLength);
  if (work->ZERIR_CGI_NUMBER < 1 || work->ZERIR_CGI_NUMBER > kMostNumber) raise(work, kOccurrenceOutOfRange);
  if (area->CGI_NV_FLAG != '1' && area->CGI_NV_FLAG != '2') raise(work, kSearchKindUnknown);
}

// The raw value of the parameter found, decoded into CGI-GET-DATA.
void take_value(WBSUB_CGI_WORK_AREA* work, WBSUB_CGI_INTERNAL_AREA* area, const ScanOutcome& found) {
  int32_t length = found.value_length;
  if (length == 0) return;
  if (length > static_cast<int32_t>(sizeof area->encoded.decoder_input)) {
    raise(work, kValueTooLong);
    length = sizeof area->encoded.decoder_input;
  }
  std::memset(area->encoded.decoder_input, ' ', sizeof area->encoded.decoder_input);
  std::memcpy(area->encoded.decoder_input, area->CGI_HTML_STRING + (found.value_from - 1), static_cast<size_t>(length));
  WBSUB_CGI_A016(work);
  set_module(area, "CGIA014");
  area->CGI_GET_LENGTH = area->plain.length;
  if (area->plain.length > 0) {
    size_t n = static_cast<size_t>(area->plain.length) < kValueField ? static_cast<size_t>(area->plain.length)
                                                                      : kValueField;
    move_padded(area->CGI_GET_DATA, std::string_view(area->plain.text, n));
  }
}

int32_t search(WBSUB_CGI_WORK_AREA* work) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  set_module(area, "CGIA014");
  // The request data is read no further than its storage.
  int32_t n = area->CGI_HTML_LENGTH;
  if (n > work->CGI_DATA_SIZE) n = work->CGI_DATA_SIZE > 0 ? work->CGI_DATA_SIZE : 0;
  trace(work, "CGIA014-START-PARA");
  trace(work, "CGI-HTML-STRING");
  trace(work, std::string_view(area->CGI_HTML_STRING, n > 30 ? 30 : (n > 0 ? n : 0)));
  trace(work, "CGI-HTML-LENGTH");
  trace(work, four_digits(area->CGI_HTML_LENGTH));
  trace(work, "CGI-EUC-DATA");
  trace(work, std::string_view(area->CGI_EUC_DATA, 30));
  trace(work, "CGI-SJIS-DATA");
  trace(work, std::string_view(area->CGI_SJIS_DATA, 30));
  trace(work, "CGI-EUC-LENGTH");
  trace(work, four_digits(area->CGI_EUC_LENGTH));
  trace(work, "CGI-SJIS-LENGTH");
  trace(work, four_digits(area->CGI_SJIS_LENGTH));
  trace(work, "ZERIR-CGI-NUMBER");
  trace(work, four_digits(work->ZERIR_CGI_NUMBER));
  trace(work, "CGI-NV-FLAG");
  trace(work, std::string_view(&area->CGI_NV_FLAG, 1));
  check_input(work, area, n);

  work->ZERIR_CGI_SEARCH_FLAG = '0';
  area->CGI_NV_POINTER = 0;
  fill_spaces(area->CGI_GET_DATA);
  area->CGI_GET_LENGTH = 0;
  char kind = area->CGI_NV_FLAG;
  // A search of no known kind has no separators to look for: it finds
  // nothing.
  if (kind == '1' || kind == '2') {
    area->separators[0] = kind == '1' ? '&' : '=';
    area->separators[1] = kind == '1' ? '=' : '&';
    ScanOutcome found = scan_parameters(area->CGI_HTML_STRING, n, usable_form(area->CGI_EUC_DATA, area->CGI_EUC_LENGTH),
                                        usable_form(area->CGI_SJIS_DATA, area->CGI_SJIS_LENGTH),
                                        static_cast<SearchKind>(kind), work->ZERIR_CGI_NUMBER);
    if (found.found) {
      work->ZERIR_CGI_SEARCH_FLAG = '1';
      area->CGI_NV_POINTER = static_cast<int16_t>(found.position);
      if (kind == '1') take_value(work, area, found);
    }
  }
  trace(work, "CGIA014-END-PARA");
  trace(work, "ZERIR-CGI-SEARCH-FLAG");
  trace(work, std::string_view(&work->ZERIR_CGI_SEARCH_FLAG, 1));
  trace(work, "CGI-NV-POINTER");
  trace(work, four_digits(area->CGI_NV_POINTER));
  trace(work, "CGI-GET-DATA");
  trace(work, std::string_view(area->CGI_GET_DATA, 30));
  trace(work, "CGI-GET-LENGTH");
  trace(work, four_digits(area->CGI_GET_LENGTH));
  return 0;
}

// What a search program is: its module name, its kind, and the fill its
// value field gets (none for the value search).
struct SearchProgram {
  std::string_view module;
  SearchKind kind;
  enum class Fill { kNone, kSpaces, kNationalSpaces } fill;
};

// The length of the search data (step of the length rules: given, cut to
// 1,024; or measured without trailing spaces).
int32_t search_length(WBSUB_CGI_WORK_AREA* work, std::string_view module) {
  int16_t given = work->CGI_NAME_LENGTH;
  if (given > 0) {
    if (given > kMostSearchData) work->CGI_NAME_LENGTH = kMostSearchData;
    return work->CGI_NAME_LENGTH;
  }
  if (given < 0) raise(work, kNoSearchLength, four_digits(given));
  int32_t length = trimmed_length(work, work->CGI_NAME, sizeof work->CGI_NAME, module);
  if (length == 0) raise(work, kNoSearchLength, four_digits(given));
  return length > kMostSearchData ? kMostSearchData : length;
}

// The kind the search data is taken as, after its message.
char key_kind(WBSUB_CGI_WORK_AREA* work, char found) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  switch (found) {
    case '1': return '1';
    case '2':
    case '3':
      if (found != area->CGI_CODE_SET) raise(work, kSearchDataOfOtherCode);
      return found;
    case '4': raise(work, kCommonSearchData); return area->CGI_CODE_SET;
    case '5': raise(work, kMixedSearchData); return '1';
    default: raise(work, kUnknownSearchData); return '1';
  }
}

// The URL-encoded form of `length` bytes, at most 2,048 bytes long.
std::string encoded_form(WBSUB_CGI_WORK_AREA* work, const char* bytes, size_t length, char code,
                         std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  size_t n = length < sizeof area->plain.text ? length : sizeof area->plain.text;
  std::memset(area->plain.text, ' ', sizeof area->plain.text);
  if (n > 0) std::memcpy(area->plain.text, bytes, n);
  area->plain.length = static_cast<int16_t>(n);
  area->encoded.encoder.code = code;
  WBSUB_CGI_A001(work);
  set_module(area, module);
  int32_t encoded = area->encoded.encoder.length;
  if (encoded < 0) encoded = 0;
  if (encoded > static_cast<int32_t>(kKeyField)) encoded = kKeyField;
  return std::string(area->encoded.encoder.text, static_cast<size_t>(encoded));
}

template <size_t N>
void store_form(char (&field)[N], int16_t& length, const std::string& form) {
  if (!form.empty()) std::memcpy(field, form.data(), form.size());
  length = static_cast<int16_t>(form.size());
}

// The form of the search data in the other code set: converted, then
// encoded; empty when the conversion failed.
std::string other_form(WBSUB_CGI_WORK_AREA* work, char from, char to, int32_t length, std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  trace(work, std::string_view(work->CGI_NAME, 30));
  auto converted = convert(work, from, to, work->CGI_NAME, static_cast<size_t>(length), length, module);
  if (!converted) return {};
  std::string plain(*converted);
  trace(work, "CGI-AFTER-STRING");
  dump(area, plain);
  std::string form = encoded_form(work, plain.data(), plain.size(), to, module);
  trace(work, "SECOND REVERSE END");
  return form;
}

void prepare_keys(WBSUB_CGI_WORK_AREA* work, const SearchProgram& program, int32_t length) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  char found = classify(work, work->CGI_NAME, static_cast<size_t>(length), program.module);
  trace(work, "IN LANG");
  trace(work, kind_word(found));
  char kind = key_kind(work, found);
  std::string form = encoded_form(work, work->CGI_NAME, static_cast<size_t>(length), area->CGI_CODE_SET, program.module);
  trace(work, "DATA SEARCH START");
  // No byte of an earlier key takes part in this search.
  std::memset(area->CGI_EUC_DATA, 0, sizeof area->CGI_EUC_DATA);
  std::memset(area->CGI_SJIS_DATA, 0, sizeof area->CGI_SJIS_DATA);
  std::string euc = form, sjis = form;
  if (kind == '2') sjis = other_form(work, '2', '3', length, program.module);
  if (kind == '3') euc = other_form(work, '3', '2', length, program.module);
  store_form(area->CGI_EUC_DATA, area->CGI_EUC_LENGTH, euc);
  store_form(area->CGI_SJIS_DATA, area->CGI_SJIS_LENGTH, sjis);
  area->CGI_NV_FLAG = static_cast<char>(program.kind);
}

// CGI-VALUE from the value found: converted into the program's code set
// when it arrived in the other one.
void return_value(WBSUB_CGI_WORK_AREA* work, std::string_view module) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  size_t v = area->CGI_GET_LENGTH < static_cast<int16_t>(kValueField) ? static_cast<size_t>(area->CGI_GET_LENGTH)
                                                                       : kValueField;
  char kind = classify(work, area->CGI_GET_DATA, v, module);
  trace(work, "LANG OF THE VALUE");
  trace(work, kind_word(kind));
  if (kind == '4') raise(work, kCommonValue);
  if (kind == '5') raise(work, kMixedValue);
  if (kind < '1' || kind > '5') raise(work, kUnknownValue);
  std::string_view value(area->CGI_GET_DATA, v);
  std::string converted;
  char own = area->CGI_CODE_SET;
  if ((kind == '2' || kind == '3') && (own == '2' || own == '3') && kind != own) {
    trace(work, std::string_view(area->CGI_GET_DATA, 30));
    // A value that did not convert is returned as it came.
    if (auto result = convert(work, kind, own, area->CGI_GET_DATA, v, static_cast<int32_t>(v), module)) {
      converted.assign(result->substr(0, sizeof work->CGI_VALUE));
      trace(work, "CGI-AFTER-STRING");
      dump(area, converted);
      value = converted;
    }
  }
  if (!value.empty()) std::memcpy(work->CGI_VALUE, value.data(), value.size());
  work->CGI_VALUE_LENGTH = static_cast<int16_t>(value.size());
}

int32_t run_search(WBSUB_CGI_WORK_AREA* work, const SearchProgram& program) {
  if (!enter_request(work, program.module, "start")) return 0;
  work->ZERIR_CGI_SEARCH_FLAG = '0';
  if (program.fill == SearchProgram::Fill::kSpaces) fill_spaces(work->CGI_VALUE);
  if (program.fill == SearchProgram::Fill::kNationalSpaces) {
    for (size_t i = 0; i + 1 < sizeof work->CGI_VALUE; i += 2) std::memcpy(work->CGI_VALUE + i, "\x81\x40", 2);
  }
  if (program.fill != SearchProgram::Fill::kNone) work->CGI_VALUE_LENGTH = 0;
  int32_t length = search_length(work, program.module);
  trace(work, "CGI-A001-COBLENGTH and CGI-BEF");
  trace(work, four_digits(length));
  trace(work, "IN COBOL-CONSTANT LENGTH");
  trace(work, four_digits(work->CGI_NAME_LENGTH));
  prepare_keys(work, program, length);
  trace(work, "DATA SEARCH END");
  int32_t result = WBSUB_CGI_A014(work);
  set_module(internal_of(work), program.module);
  trace(work, "DATA SEARCH END");
  if (program.kind == SearchKind::kValue || internal_of(work)->CGI_GET_LENGTH <= 0) return result;
  return_value(work, program.module);
  return 0;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_A014(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A014");
  return as_program(unit, [&](object_units::UnitContext&) { return internal_of(work) ? search(work) : 0; });
}

int32_t WBSUB_CGI_NAME(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_NAME");
  return as_program(unit, [&](object_units::UnitContext&) {
    return run_search(work, {"CGINAME", SearchKind::kName, SearchProgram::Fill::kSpaces});
  });
}

int32_t WBSUB_CGI_NAMEN(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_NAMEN");
  return as_program(unit, [&](object_units::UnitContext&) {
    return run_search(work, {"CGINAMEN", SearchKind::kName, SearchProgram::Fill::kNationalSpaces});
  });
}

int32_t WBSUB_CGI_VALUE(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_VALUE");
  return as_program(unit, [&](object_units::UnitContext&) {
    return run_search(work, {"CGIVALUE", SearchKind::kValue, SearchProgram::Fill::kNone});
  });
}
