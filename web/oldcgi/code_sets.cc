// Code sets of the request: the program's code set, the classifier of a
// run of bytes, the conversion between EUC and Shift-JIS through the
// outside iconv library, and the length of a field without its trailing
// single- or double-byte spaces.

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"
#include "web/services/iconv_location.h"

namespace oldcgi {
namespace {

constexpr size_t kConverted = sizeof CGI_CONVERSION_BLOCK::converted;

// Both bounds are included.
bool in(unsigned char byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

template <size_t N>
void set_routine_name(CGI_MODULE_STATUS_BLOCK* status, const char (&name)[N]) {
  // The array is read as text up to its zero byte, so the field gets the name and spaces but no
  // terminator.
  move_padded(status->CGI_MODULE_NAME, name);
}

// Null for any other code, which makes the conversion end as not opened without calling the
// library.
const char* converter_name(char code) {
  if (code == '2') return "S90";
  if (code == '3') return "sjis";
  return nullptr;
}

// The double-byte space of a code set.
const char* double_space(char code) {
  if (code == '2') return "\xA1\xA1";
  if (code == '3') return "\x81\x40";
  // Two plain spaces for other codes. The length scan tests for a single space first, so this pair
  // never matches there and only single spaces are trimmed.
  return "  ";
}

// Binds the library on the first conversion: the one the settings store
// names (a library there that does not load is not replaced), else the
// fallback beside this library. 0, or the status.
int16_t bind_converter(CGI_CONVERTER_BINDING* converter) {
  using namespace platform::os;
  std::optional<std::string> installed = websub::installed_iconv_library();
  // The fallback is loaded with this function's own address, which marks the module it is to be
  // found beside.
  LibraryHandle library = installed ? load_library(*installed)
                                    : load_library(websub::kIconvFallbackLibrary,
                                                   reinterpret_cast<const void*>(&bind_converter));
  if (library == nullptr) return kNoConversionLibrary;
  converter->module = library;
  converter->iconv_open = reinterpret_cast<void*>(find_own_entry<websub::IconvOpen>(library, "iconv_open"));
  converter->iconv_close = reinterpret_cast<void*>(find_own_entry<websub::IconvClose>(library, "iconv_close"));
  converter->iconv = reinterpret_cast<void*>(find_own_entry<websub::Iconv>(library, "iconv"));
  // WBSUB_CGI_A013 tests only the module pointer to see whether the library is bound, so a binding
  // with an entry missing must not keep its module.
  if (converter->iconv_open == nullptr || converter->iconv_close == nullptr || converter->iconv == nullptr) {
    // The library stays loaded; the next call binds again.
    *converter = CGI_CONVERTER_BINDING{};
    return kConversionEntryMissing;
  }
  return 0;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_A012(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A012");
  return as_program(unit, [&](object_units::UnitContext&) {
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    set_module(area, "CGIA012");
    trace(work, "START");
    // '1' is the default, and only platform code '4' changes it, to '3'. Later steps compare
    // against this field, so it has to be set before they run.
    area->CGI_CODE_SET = '1';
    if (area->platform_code == '4') area->CGI_CODE_SET = '3';
    trace(work, "END");
    return 0;
  });
}

int32_t WBSUB_CGI_A011(CGI_MODULE_STATUS_BLOCK* status, char* lang_result, CGI_CONVERSION_BLOCK* block) {
  using namespace oldcgi;
  set_routine_name(status, "WBSUB_CGI_A011");
  // The block is the one of an internal area, whose classification data
  // the routine examines.
  const auto* area = reinterpret_cast<const WBSUB_CGI_INTERNAL_AREA*>(reinterpret_cast<const char*>(status) -
                                                                       offsetof(WBSUB_CGI_INTERNAL_AREA, status));
  const auto* data = reinterpret_cast<const unsigned char*>(area->classification);
  // A negative count is taken as 0, and a count past the field is cut to it, so the loop stays
  // inside the classification data.
  size_t n = block->source_length > 0 ? static_cast<size_t>(block->source_length) : 0;
  if (n > sizeof WBSUB_CGI_INTERNAL_AREA::classification) n = sizeof WBSUB_CGI_INTERNAL_AREA::classification;
  bool euc = false, sjis = false, common = false;
  *lang_result = '1';
  for (size_t i = 0; i < n;) {
    unsigned char p = data[i];
    // The byte after the last one counts as 0 here: the field holds no more.
    unsigned char q = i + 1 < sizeof WBSUB_CGI_INTERNAL_AREA::classification ? data[i + 1] : 0;
    // This test must come first. Such a pair, for example E0 A1, also fits the Shift-JIS ranges
    // below and would otherwise be counted as Shift-JIS instead of undecided.
    if (in(p, 0xE0, 0xFC) && in(q, 0xA0, 0xFC)) {
      common = true;
      i += 2;
    } else if ((in(p, 0x81, 0x9F) || in(p, 0xE0, 0xFC)) && (in(q, 0x40, 0x7E) || in(q, 0x80, 0xFC))) {
      // For example 82 A0: the first byte is in 81-9F and the second in 80-FC.
      sjis = true;
      i += 2;
    } else if (in(p, 0x8E, 0xFF) && in(q, 0xA1, 0xFE)) {
      // Reached only by pairs that failed both tests above, such as A4 A2, whose first byte lies
      // outside the Shift-JIS lead ranges.
      euc = true;
      i += 2;
    } else if (in(p, 0x20, 0x7E)) {
      // Only printable ASCII moves on by one byte. A tab or line feed matches no branch and ends
      // the scan as unclassified.
      i += 1;
    } else {
      *lang_result = '6';
      // One such byte decides the whole run, whatever pairs were seen before it.
      status->CGI_MODULE_STATUS = kUnclassifiedByte;
      return -1;
    }
  }
  // Undecided pairs count only when no decisive one was seen: A4 A2 followed by E0 A1 gives '2',
  // while E0 A1 alone gives '4'.
  if (euc && sjis) {
    *lang_result = '5';
    // A mixed run sets a status but still returns 0, so callers have to look at the kind to notice
    // it.
    status->CGI_MODULE_STATUS = kMixedCodeSets;
  } else if (euc) {
    *lang_result = '2';
  } else if (sjis) {
    *lang_result = '3';
  } else if (common) {
    *lang_result = '4';
  }
  return 0;
}

int32_t WBSUB_CGI_A013(CGI_MODULE_STATUS_BLOCK* status, CGI_CONVERSION_BLOCK* block, CGI_CONVERTER_BINDING* converter) {
  using namespace oldcgi;
  set_routine_name(status, "WBSUB_CGI_A013");
  // The binding belongs to the caller and is kept between calls, so the library is loaded only
  // while this is null.
  if (converter->module == nullptr) {
    if (int16_t failed = bind_converter(converter)) {
      status->CGI_MODULE_STATUS = failed;
      return -1;
    }
  }
  auto open = reinterpret_cast<websub::IconvOpen>(converter->iconv_open);
  auto close = reinterpret_cast<websub::IconvClose>(converter->iconv_close);
  auto convert = reinterpret_cast<websub::Iconv>(converter->iconv);
  const char* from = converter_name(block->source_code);
  const char* to = converter_name(block->target_code);
  // Blanked before the converter is opened, so a failure to open leaves spaces and not the text of
  // an earlier conversion.
  std::memset(block->converted, ' ', kConverted);
  // iconv_open takes the target first and the source second. Its failure value, -1, also stands
  // for a code without a converter name, so one test covers both.
  void* handle = from && to ? open(to, from) : reinterpret_cast<void*>(-1);
  if (handle == reinterpret_cast<void*>(-1)) {
    status->CGI_MODULE_STATUS = kConverterNotOpened;
    return -1;
  }
  // iconv counts this down and moves the pointers as it reads, so it works on local copies and
  // leaves the block's own length as it was.
  size_t source_length = static_cast<size_t>(block->source_length);
  if (block->source_length < 0) source_length = 0;
  if (source_length > sizeof block->source) source_length = sizeof block->source;
  const char* in = block->source;
  char* out = block->converted;
  size_t out_left = kConverted;
  convert(handle, &in, &source_length, &out, &out_left);  // a bad input ends the output early
  // A failed close fails the whole call, and converted_length then keeps its earlier value even
  // though text has been written.
  if (close(handle) == -1) {
    status->CGI_MODULE_STATUS = kConverterNotClosed;
    return -1;
  }
  // The room less what is left: 10 bytes written leave out_left at kConverted - 10, which gives
  // 10. Input that stops early therefore yields the length of the part converted before it.
  block->converted_length = static_cast<int16_t>(kConverted - out_left);
  status->CGI_MODULE_STATUS = 0;
  return 0;
}

int32_t WBSUB_CGI_A017(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A017");
  return as_program(unit, [&](object_units::UnitContext&) {
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    auto& block = area->length_block;
    const char* d = block.data;
    set_module(area, "CGIA017");
    trace(work, "CGIA017-START-PARA");
    trace(work, "CGI-A017-DATA");
    // Only the first 30 bytes go to the trace.
    trace(work, std::string_view(d, 30));
    trace(work, "CGI-A017-LANG");
    trace(work, std::string_view(&block.code, 1));
    block.result = 0;
    if (all_bytes(block.data, '\0')) raise(work, kLengthDataAllZero);
    if (block.code != '1' && block.code != '2' && block.code != '3') raise(work, kLengthCodeUnknown);
    const char* space = double_space(block.code);
    // Positions count from 1: D(k) is d[k - 1].
    size_t k = sizeof block.data;
    bool found = false;
    // Trims from the end, with single and double-byte spaces in any mix. For Shift-JIS, "AB", 81
    // 40 and then spaces brings k down to 4, the pair takes it to 2, and "B" stops the scan with
    // result 2. At least two positions must remain because d[k - 2] is read.
    while (k >= 2 && !found) {
      if (d[k - 1] == ' ') {
        k -= 1;
      } else if (d[k - 2] == space[0] && d[k - 1] == space[1]) {
        k -= 2;
      } else {
        block.result = static_cast<int16_t>(k);
        found = true;
      }
    }
    // The loop cannot judge a lone first byte: "A" followed by spaces gives 1, and a field of
    // spaces gives 0. If a pair brought k to 0, the result keeps the 0 set at the start.
    if (!found && k == 1) block.result = d[0] == ' ' ? 0 : 1;
    trace(work, "CGIA017-END-PARA");
    trace(work, "CGI-A017-LENGTH");
    // The length is traced with leading zeros, so 12 appears as "0012".
    trace(work, four_digits(block.result));
    return 0;
  });
}
