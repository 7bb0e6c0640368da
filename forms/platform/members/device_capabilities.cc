// What a printer can do, from what the print system tells of it: the device
// settings it takes, its papers (names, sizes in tenths of a millimetre and
// codes), its paper sources (bins: names and codes) and two-sided printing.
// Paper and bin codes are the Windows numbers where the paper or source has
// one, else 256 plus the item's position, so that each stays unique.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/codepages/code_page.h"
#include "platform/print/printers.h"

using namespace printplatform;

namespace {

struct NamedCode {
  const char* name;
  uint16_t code;
};

// Papers by their PWG size name.
constexpr NamedCode kPaperCodes[] = {
    {"na_letter_8.5x11in", 1},       {"na_ledger_11x17in", 3},         {"na_legal_8.5x14in", 5},
    {"na_invoice_5.5x8.5in", 6},     {"na_executive_7.25x10.5in", 7},  {"iso_a3_297x420mm", 8},
    {"iso_a4_210x297mm", 9},         {"iso_a5_148x210mm", 11},         {"jis_b4_257x364mm", 12},
    {"jis_b5_182x257mm", 13},        {"na_foolscap_8.5x13in", 14},     {"na_number-10_4.125x9.5in", 20},
    {"iso_dl_110x220mm", 27},        {"iso_c5_162x229mm", 28},         {"iso_c3_324x458mm", 29},
    {"iso_c4_229x324mm", 30},        {"iso_c6_114x162mm", 31},         {"iso_b4_250x353mm", 33},
    {"iso_b5_176x250mm", 34},        {"na_monarch_3.875x7.5in", 37},   {"jpn_hagaki_100x148mm", 43},
    {"iso_a2_420x594mm", 66},        {"jpn_oufuku_148x200mm", 69},     {"iso_a6_105x148mm", 70},
    {"jis_b6_128x182mm", 88},
};

// Paper sources by their media-source keyword.
constexpr NamedCode kBinCodes[] = {
    {"top", 1},      {"bottom", 2},         {"middle", 3},          {"manual", 4},
    {"envelope", 5}, {"auto", 7},           {"large-capacity", 11}, {"by-pass-tray", 4},
};

template <size_t N>
uint16_t code_of(const NamedCode (&codes)[N], std::string_view name, size_t position) {
  for (const NamedCode& entry : codes) {
    if (name == entry.name) return entry.code;
  }
  return static_cast<uint16_t>(256 + position);
}

int32_t tenths_mm(int32_t hundredths) { return (hundredths + 5) / 10; }

uint32_t supported_fields(const platform::print::PrinterCapabilities& capabilities) {
  uint32_t fields = 0;
  if (capabilities.orientation) fields |= kFieldOrientation;
  if (!capabilities.media.empty()) fields |= kFieldPaperSize;
  if (capabilities.custom_size) fields |= kFieldPaperLength | kFieldPaperWidth;
  if (capabilities.scaling) fields |= kFieldScale;
  if (capabilities.copies) fields |= kFieldCopies;
  if (!capabilities.sources.empty()) fields |= kFieldDefaultSource;
  if (capabilities.resolution) fields |= kFieldPrintQuality;
  if (capabilities.color) fields |= kFieldColor;
  if (capabilities.two_sided) fields |= kFieldDuplex;
  return fields;
}

// A name into a slot of `length` characters, cut to `most` of them and
// NUL-padded (a bin name that fills its slot has no NUL). Names of the
// print system are ASCII.
template <typename Char>
void put_name(Char* slot, size_t length, size_t most, const std::string& name) {
  std::fill(slot, slot + length, Char{0});
  std::copy_n(name.begin(), std::min(name.size(), most), slot);
}

// The count of all the printer's items (or the capability's value); at most
// `most` items are written to `output` when it is not null. -1 for another
// capability or a printer that does not answer.
template <typename Char>
int32_t device_capabilities(const char* device, uint16_t capability, Char* output, size_t most) {
  auto printer = platform::print::printer_named(device == nullptr ? "" : device);
  if (!printer) {
    set_call_error(kErrorInvalidPrinterName);
    return -1;
  }
  platform::print::PrinterCapabilities capabilities;
  if (const uint32_t failure = platform::print::read_capabilities(*printer, capabilities); failure != 0) {
    set_call_error(failure);
    return -1;
  }
  const auto& media = capabilities.media;
  const auto& sources = capabilities.sources;
  const size_t papers = output == nullptr ? 0 : std::min(media.size(), most);
  const size_t bins = output == nullptr ? 0 : std::min(sources.size(), most);
  auto* bytes = reinterpret_cast<char*>(output);
  switch (capability) {
    case kCapabilityFields: return static_cast<int32_t>(supported_fields(capabilities));
    case kCapabilityDuplex: return capabilities.two_sided ? 1 : 0;
    case kCapabilityPaperNames:
      for (size_t i = 0; i < papers; ++i) {
        put_name(output + i * kPaperNameLength, kPaperNameLength, kPaperNameLength - 1, media[i].name);
      }
      return static_cast<int32_t>(media.size());
    case kCapabilityPaperSize:
      for (size_t i = 0; i < papers; ++i) {
        const int32_t size[2] = {tenths_mm(media[i].width), tenths_mm(media[i].length)};
        std::memcpy(bytes + i * sizeof size, size, sizeof size);
      }
      return static_cast<int32_t>(media.size());
    case kCapabilityPapers:
      for (size_t i = 0; i < papers; ++i) {
        const uint16_t code = code_of(kPaperCodes, media[i].keyword, i);
        std::memcpy(bytes + i * sizeof code, &code, sizeof code);
      }
      return static_cast<int32_t>(media.size());
    case kCapabilityBins:
      for (size_t i = 0; i < bins; ++i) {
        const uint16_t code = code_of(kBinCodes, sources[i], i);
        std::memcpy(bytes + i * sizeof code, &code, sizeof code);
      }
      return static_cast<int32_t>(sources.size());
    case kCapabilityBinNames:
      for (size_t i = 0; i < bins; ++i) put_name(output + i * kBinNameLength, kBinNameLength, kBinNameLength, sources[i]);
      return static_cast<int32_t>(sources.size());
    default: set_call_error(kErrorInvalidParameter); return -1;
  }
}

constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();

std::string utf8_name(const char16_t* device) {
  const auto name = platform::os::utf16_to_utf8(device == nullptr ? std::u16string_view() : device);
  return name ? *name : std::string();
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_DeviceCapabilities(const char* device, const char*, uint16_t capability,
                                                   char* output, const DevMode*, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeviceCapabilities", FailureTest::kMinusOne), error,
                      [&] { return device_capabilities(device, capability, output, kUnbounded); });
}

// The device named in UTF-16.
PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesW(const char16_t* device, const char16_t*, uint16_t capability,
                                                    char16_t* output, const void*, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeviceCapabilitiesW", FailureTest::kMinusOne), error, [&] {
    return device_capabilities(utf8_name(device).c_str(), capability, output, kUnbounded);
  });
}

PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesBounded(const char* device, uint16_t capability, char* output,
                                                          uint32_t most, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeviceCapabilities", FailureTest::kMinusOne), error,
                      [&] { return device_capabilities(device, capability, output, most); });
}

PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesBoundedW(const char16_t* device, uint16_t capability,
                                                           char16_t* output, uint32_t most, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeviceCapabilitiesW", FailureTest::kMinusOne), error, [&] {
    return device_capabilities(utf8_name(device).c_str(), capability, output, most);
  });
}
