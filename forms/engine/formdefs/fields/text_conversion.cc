// Text fields of the three classes through the conversion service of the
// code pair. Each text is converted into a work area of the per-text
// capacity, then moved to the output only when it fits there.
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

enum class Service { kNone, kEbymkToEuc, kEbymkToSjis, kEucToEbymk, kEucToSjis, kSjisToEbymk, kSjisToEuc,
                     kSjisToUcs2, kMiconv };

// What one code pair and text class call: the service, the selector of the
// YMK side, the iconv type or byte order.
struct Choice {
  Service service = Service::kNone;
  uint16_t selector = 1;
  int32_t type = 0;
};

bool is_ymk(uint8_t kind) { return kind <= 2; }

Choice choose(uint8_t source, uint8_t target, bool alnum) {
  const auto ymk = [](uint8_t kind) { return static_cast<uint16_t>(kind + 1); };
  const bool ucs2 = target == 5 || target == 6;
  if (is_ymk(source)) {
    if (target == 3) return {Service::kEbymkToEuc, ymk(source), 0};
    if (target == 4) return {Service::kEbymkToSjis, ymk(source), 0};
    if (target == 7) return {Service::kMiconv, ymk(source), 15};
    if (ucs2) return {Service::kMiconv, ymk(source), alnum ? 6 : (target == 5 ? 10 : 13)};
  } else if (source == 3) {
    if (is_ymk(target)) return {Service::kEucToEbymk, ymk(target), 0};
    if (target == 4) return {Service::kEucToSjis, 1, 0};
    if (ucs2) return {Service::kMiconv, 1, alnum ? 1 : (target == 5 ? 8 : 11)};
  } else if (source == 4) {
    if (is_ymk(target)) return {Service::kSjisToEbymk, ymk(target), 0};
    if (target == 3) return {Service::kSjisToEuc, 1, 0};
    if (target == 7) return {Service::kMiconv, 1, 14};
    if (ucs2) return {Service::kSjisToUcs2, 1, target == 5 ? 9 : 12};
  } else if (source == 8 && ucs2) {
    return {Service::kMiconv, 1, alnum ? 17 : (target == 5 ? 18 : 19)};
  }
  return {};
}

// The service's result in the codes of the field operations.
int32_t map_result(int32_t result, Service service) {
  if (result >= 0) return result;
  if (service == Service::kSjisToUcs2) return kConversionFailed;
  switch (result) {
    case -1: return kUnconvertible;
    case -2: return service == Service::kMiconv ? kUnconvertible : kConversionFailed;
    case -3: return kLibraryUnusable;
    case -4: return kNoMemory;
    default: return kConversionFailed;
  }
}

uint8_t class_mode(uint16_t text_class, Service service) {
  if (text_class == kAlnum) return 1;
  if (text_class == kNational) return 2;
  return service == Service::kEbymkToSjis || service == Service::kSjisToEbymk ? 3 : 19;
}

int32_t call_service(const Choice& choice, const uint8_t* input, uint32_t width, uint8_t* work,
                     uint32_t* produced, uint8_t mode, uint8_t method, const ConvSettings* settings) {
  const char* single = settings->single_substitute;
  const char* dbl = settings->double_substitute;
  auto* context = static_cast<MiconvContext*>(settings->iconv_context);
  const uint16_t sel = choice.selector;
  switch (choice.service) {
    case Service::kEbymkToEuc: return ebymktoeuc(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kEbymkToSjis: return ebymktosjis(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kEucToEbymk: return euctoebymk(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kEucToSjis: return euctosjis(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kSjisToEbymk: return sjistoebymk(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kSjisToEuc: return sjistoeuc(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, context);
    case Service::kSjisToUcs2: return sjistoucs2(input, width, work, kTextCapacity, produced, mode, single, dbl, choice.type);
    case Service::kMiconv: return miconv_conv(input, width, work, kTextCapacity, produced, sel, mode, single, dbl, method, choice.type, context);
    case Service::kNone: break;
  }
  return kInvalidRequest;
}

}  // namespace

int32_t fcconvtext(uint16_t text_class, const uint8_t* input, uint32_t width, uint8_t* output,
                   uint32_t output_capacity, uint32_t* output_length, uint32_t repeat, ConvSettings* settings,
                   FormDefError* error) {
  *output_length = 0;
  const auto fail = [error](int32_t code) {
    record_error(error, code);
    return code;
  };
  if (text_class != kAlnum && text_class != kNational && text_class != kMixed) return fail(kInvalidRequest);
  const Choice choice = choose(settings->code_pair >> 4, settings->code_pair & 0x0F, text_class == kAlnum);
  if (choice.service == Service::kNone) return fail(kInvalidRequest);
  uint8_t method = settings->converter_options & 0x0F;
  const uint8_t target = settings->code_pair & 0x0F;
  if (choice.service == Service::kMiconv) {
    if (method == 2) return fail(kIconvForbidden);
    if (method == 0 && (target == 5 || target == 6)) method = 3;
  }
  const uint8_t mode = class_mode(text_class, choice.service);
  std::vector<uint8_t> work(kTextCapacity);
  int32_t flags = 0;
  uint32_t total = 0;
  for (uint32_t n = 0; n < repeat; ++n) {
    uint32_t produced = 0;
    if (width > 0) {
      const int32_t result =
          map_result(call_service(choice, input + static_cast<size_t>(n) * width, width, work.data(), &produced,
                                  mode, method, settings),
                     choice.service);
      if (result < 0) return fail(result);
      flags |= result;
      // A service that claims more than its capacity is not believed.
      if (produced > kTextCapacity) return fail(kConversionFailed);
    }
    if (produced > output_capacity - total) return fail(overflow_code(settings));
    if (produced > 0) std::memcpy(output + total, work.data(), produced);
    total += produced;
    *output_length = total;
  }
  return flags;
}

}  // namespace formdefs
