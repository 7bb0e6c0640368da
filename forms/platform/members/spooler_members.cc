// Spooler members on the platform's printer services (CUPS): a printer
// handle keeps what CUPS tells of the printer, and the records are filled
// from its name, make and model, port and page defaults.
#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/paper_codes.h"
#include "forms/platform/members/printer_setup.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"

using namespace printplatform;

namespace {

struct OpenedPrinter {
  platform::print::Printer printer;
};

std::mutex& printers_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<OpenedPrinter*>& opened_printers() {
  static std::set<OpenedPrinter*> printers;
  return printers;
}

OpenedPrinter* known(void* handle) {
  std::lock_guard<std::mutex> hold(printers_mutex());
  auto* printer = static_cast<OpenedPrinter*>(handle);
  if (opened_printers().count(printer) == 0) {
    set_call_error(kErrorInvalidHandle);
    return nullptr;
  }
  return printer;
}

template <size_t N>
void copy_name(char (&target)[N], const std::string& text) {
  std::memset(target, 0, N);
  std::memcpy(target, text.data(), std::min(text.size(), N - 1));
}

constexpr uint32_t kErrorServerUnavailable = 1722;   // RPC_S_SERVER_UNAVAILABLE
constexpr uint16_t kSpecVersion = 0x0401;
constexpr uint16_t kDriverVersion = 0x0100;
constexpr int32_t kTrueTypeDownload = 2;   // DCTT_DOWNLOAD

int16_t tenths_mm(int32_t hundredths) { return static_cast<int16_t>((hundredths + 5) / 10); }

// The device settings of a printer, from its page defaults.
bool fill_dev_mode(const platform::print::Printer& printer, DevMode& mode) {
  platform::print::PageDefaults defaults;
  if (const uint32_t failure = platform::print::read_page_defaults(printer, defaults); failure != 0) {
    set_call_error(failure);
    return false;
  }
  mode = DevMode{};
  copy_name(mode.device_name, printer.name);
  mode.spec_version = kSpecVersion;
  mode.driver_version = kDriverVersion;
  mode.size = sizeof(DevMode);
  mode.fields = kFieldOrientation | kFieldPaperLength | kFieldPaperWidth | kFieldScale | kFieldCopies |
                kFieldPrintQuality | kFieldColor | kFieldDuplex | kFieldYResolution | kFieldFormName;
  mode.orientation = static_cast<int16_t>(defaults.orientation);
  mode.paper_length = tenths_mm(defaults.length);
  mode.paper_width = tenths_mm(defaults.width);
  mode.scale = static_cast<int16_t>(defaults.scale);
  mode.copies = static_cast<int16_t>(defaults.copies);
  mode.print_quality = static_cast<int16_t>(defaults.dpi_x);
  mode.y_resolution = static_cast<int16_t>(defaults.dpi_y);
  mode.color = static_cast<int16_t>(defaults.color);
  mode.duplex = static_cast<int16_t>(defaults.sides);
  copy_name(mode.form_name, defaults.media);
  return true;
}

// PRINTER_STATUS_ bits of a printer's state and state reasons (the reasons
// compared without their "-error", "-warning" or "-report" ending).
uint32_t printer_status_bits(const platform::print::PrinterStatus& status) {
  static const std::pair<const char*, uint32_t> kReasons[] = {
      {"paused", 0x1},           {"media-jam", 0x8},         {"media-empty", 0x10},     {"media-needed", 0x20},
      {"offline", 0x80},         {"output-area-full", 0x800}, {"toner-low", 0x20000},   {"toner-empty", 0x40000},
      {"marker-supply-empty", 0x40000}, {"door-open", 0x400000}, {"cover-open", 0x400000},
      {"connecting-to-device", 0x8000}, {"shutdown", 0x1000}};
  uint32_t bits = status.state == 5 ? 0x1 : status.state == 4 ? 0x400 : 0;
  for (std::string reason : status.reasons) {
    for (const char* ending : {"-error", "-warning", "-report"}) {
      const size_t length = std::strlen(ending);
      if (reason.size() > length && reason.compare(reason.size() - length, length, ending) == 0) {
        reason.resize(reason.size() - length);
        break;
      }
    }
    for (const auto& [name, bit] : kReasons)
      if (reason == name) bits |= bit;
  }
  return bits;
}

// Lays texts out behind a record in the caller's buffer.
class TextArea {
 public:
  TextArea(uint8_t* buffer, size_t used, size_t size) : buffer_(buffer), used_(used), size_(size) {}
  char* add(const std::string& text) {
    const size_t at = used_;
    used_ += text.size() + 1;
    if (buffer_ == nullptr || used_ > size_) return nullptr;
    std::memcpy(buffer_ + at, text.c_str(), text.size() + 1);
    return reinterpret_cast<char*>(buffer_ + at);
  }
  size_t used() const { return used_; }

 private:
  uint8_t* buffer_;
  size_t used_;
  size_t size_;
};

// Fills a level-2 record of the printer: texts through the area, the
// device settings at `mode_slot` (when the buffer holds the records).
bool lay_out_printer(const platform::print::Printer& printer, PrinterInfo2& info, DevMode* mode_slot,
                     TextArea& texts) {
  DevMode mode{};
  if (!fill_dev_mode(printer, mode)) return false;
  platform::print::PrinterStatus status;
  platform::print::read_status(printer, status);   // a printer that tells nothing more keeps the defaults
  info = PrinterInfo2{};
  info.printer_name = texts.add(printer.name);
  info.share_name = texts.add("");
  info.port_name = texts.add(printer.port);
  info.driver_name = texts.add(printer.driver);
  info.comment = texts.add(status.info);
  info.location = texts.add(status.location);
  info.print_processor = texts.add(printer.name);   // the queue's filters process its jobs
  info.datatype = texts.add("RAW");
  info.parameters = texts.add("");
  info.attributes = kPrinterAttributeLocal | (printer.is_default ? kPrinterAttributeDefault : 0);
  info.priority = 1;
  info.status = printer_status_bits(status);
  info.jobs = static_cast<uint32_t>(std::max(status.queued_jobs, 0));
  if (mode_slot != nullptr) {
    std::memcpy(mode_slot, &mode, sizeof mode);
    info.dev_mode = mode_slot;
  }
  return true;
}

// Level-2 records of `printers` in one buffer: the records, their device
// settings, then the texts. Too small a buffer gives 122 and `needed`.
bool lay_out_printers(const std::vector<platform::print::Printer>& printers, uint8_t* buffer, uint32_t size,
                      uint32_t* needed) {
  const size_t fixed = printers.size() * (sizeof(PrinterInfo2) + sizeof(DevMode));
  const bool fits_records = buffer != nullptr && size >= fixed;
  TextArea texts(fits_records ? buffer : nullptr, fixed, size);
  std::vector<PrinterInfo2> records(printers.size());
  for (size_t i = 0; i < printers.size(); ++i) {
    auto* mode_slot = fits_records
                          ? reinterpret_cast<DevMode*>(buffer + printers.size() * sizeof(PrinterInfo2)) + i
                          : nullptr;
    if (!lay_out_printer(printers[i], records[i], mode_slot, texts)) return false;
  }
  if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
  if (!fits_records || texts.used() > size) {
    set_call_error(kErrorInsufficientBuffer);
    return false;
  }
  if (!records.empty()) std::memcpy(buffer, records.data(), records.size() * sizeof(PrinterInfo2));
  return true;
}

// Level-1 records of `printers`, then their texts.
bool lay_out_summaries(const std::vector<platform::print::Printer>& printers, uint8_t* buffer, uint32_t size,
                       uint32_t* needed) {
  const size_t fixed = printers.size() * sizeof(PrinterInfo1);
  const bool fits_records = buffer != nullptr && size >= fixed;
  TextArea texts(fits_records ? buffer : nullptr, fixed, size);
  std::vector<PrinterInfo1> records(printers.size());
  for (size_t i = 0; i < printers.size(); ++i) {
    platform::print::PrinterStatus status;
    platform::print::read_status(printers[i], status);
    records[i].flags = kPrinterEnumIcon8;
    records[i].description = texts.add(printers[i].name + "," + printers[i].driver + "," + status.location);
    records[i].name = texts.add(printers[i].name);
    records[i].comment = texts.add(status.info);
  }
  if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
  if (!fits_records || texts.used() > size) {
    set_call_error(kErrorInsufficientBuffer);
    return false;
  }
  if (!records.empty()) std::memcpy(buffer, records.data(), fixed);
  return true;
}

// The level-5 record of a printer: its name and port, and the time-outs of
// a local port.
bool lay_out_ports(const platform::print::Printer& printer, uint8_t* buffer, uint32_t size, uint32_t* needed) {
  const bool fits_record = buffer != nullptr && size >= sizeof(PrinterInfo5);
  TextArea texts(fits_record ? buffer : nullptr, sizeof(PrinterInfo5), size);
  PrinterInfo5 info{};
  info.printer_name = texts.add(printer.name);
  info.port_name = texts.add(printer.port);
  info.attributes = kPrinterAttributeLocal | (printer.is_default ? kPrinterAttributeDefault : 0);
  info.device_not_selected_timeout = 15000;
  info.transmission_retry_timeout = 45000;
  if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
  if (!fits_record || texts.used() > size) {
    set_call_error(kErrorInsufficientBuffer);
    return false;
  }
  std::memcpy(buffer, &info, sizeof info);
  return true;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_OpenPrinter(const char* name, void** printer, const void*, uint32_t* error) {
  return wrapped_call(always("ExApi_OpenPrinter", FailureTest::kNotTrue), error, [&]() -> int32_t {
    auto found = platform::print::printer_named(name == nullptr ? "" : name);
    if (!found) {
      set_call_error(kErrorInvalidPrinterName);
      return 0;
    }
    auto* opened = new OpenedPrinter{*found};
    std::lock_guard<std::mutex> hold(printers_mutex());
    opened_printers().insert(opened);
    *printer = opened;
    return 1;
  });
}

PRINTPLATFORM_API int32_t ExApi_ClosePrinter(void* printer, uint32_t* error) {
  return wrapped_call(always("ExApi_ClosePrinter"), error, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(printers_mutex());
    auto* opened = static_cast<OpenedPrinter*>(printer);
    if (opened_printers().erase(opened) == 0) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    delete opened;
    return 1;
  });
}


// Level 2: the record, its device settings and texts in the one buffer;
// `needed` tells the size when the buffer is too small.
PRINTPLATFORM_API int32_t ExApi_GetPrinter(void* printer, uint32_t level, uint8_t* buffer, uint32_t size,
                                           uint32_t* needed, uint32_t* error) {
  return wrapped_call(always("ExApi_GetPrinter", FailureTest::kNotTrue), error, [&]() -> int32_t {
    OpenedPrinter* opened = known(printer);
    if (opened == nullptr) return 0;
    switch (level) {
      case 1: return lay_out_summaries({opened->printer}, buffer, size, needed) ? 1 : 0;
      case 2: return lay_out_printers({opened->printer}, buffer, size, needed) ? 1 : 0;
      case 5: return lay_out_ports(opened->printer, buffer, size, needed) ? 1 : 0;
      default: set_call_error(kErrorInvalidLevel); return 0;
    }
  });
}

// Levels 1 and 2 of the printers, in the print system's order: those of the
// print server that PRINTER_ENUM_NAME names ("\\server"), else the local
// ones (CUPS makes no difference between local printers and connections).
PRINTPLATFORM_API int32_t ExApi_EnumPrinters(uint32_t flags, const char* name, uint32_t level, uint8_t* buffer,
                                             uint32_t size, uint32_t* needed, uint32_t* returned, uint32_t* error) {
  return wrapped_call(always("ExApi_EnumPrinters"), error, [&]() -> int32_t {
    if (returned != nullptr) *returned = 0;
    if (level != 1 && level != 2) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    std::vector<platform::print::Printer> printers;
    const std::string server = name == nullptr ? "" : name;
    if ((flags & kPrinterEnumName) != 0 && server.rfind("\\\\", 0) == 0) {
      auto listed = platform::print::printers_on_server(std::string_view(server).substr(2));
      if (!listed) {
        set_call_error(kErrorServerUnavailable);
        return 0;
      }
      printers = std::move(*listed);
    } else if ((flags & (kPrinterEnumLocal | kPrinterEnumConnections | kPrinterEnumName)) != 0) {
      printers = platform::print::printers();
    }
    const bool laid_out = level == 1 ? lay_out_summaries(printers, buffer, size, needed)
                                     : lay_out_printers(printers, buffer, size, needed);
    if (!laid_out) return 0;
    if (returned != nullptr) *returned = static_cast<uint32_t>(printers.size());
    return 1;
  });
}

namespace printplatform {

// The default printer's name, through the print system (the spooler module
// lookup of the original stands for it). Without a default printer: 0 and
// error 2; too little room: 0, error 122 and the room needed.
int32_t ExApi_GetDefaultPrinter(char* buffer, uint32_t* size, uint32_t* error) {
  return wrapped_call(always("ExApi_GetDefaultPrinter"), error, [&]() -> int32_t {
    auto printer = platform::print::default_printer();
    if (!printer) {
      set_call_error(platform::os::kErrorFileNotFound);
      return 0;
    }
    const uint32_t wanted = static_cast<uint32_t>(printer->name.size() + 1);
    if (buffer == nullptr || *size < wanted) {
      *size = wanted;
      set_call_error(kErrorInsufficientBuffer);
      return 0;
    }
    std::memcpy(buffer, printer->name.c_str(), wanted);
    *size = wanted;
    return 1;
  });
}

}  // namespace printplatform

// Mode 0 gives the size of the device settings; with DM_OUT_BUFFER the
// printer's settings are written out (its default paper and source by
// number), with the input's given fields over them when DM_IN_BUFFER is set
// too.
PRINTPLATFORM_API int32_t ExApi_DocumentProperties(void*, void* printer, const char*, DevMode* output,
                                                   const DevMode* input, uint32_t mode, uint32_t* error) {
  return wrapped_call(always("ExApi_DocumentProperties", FailureTest::kNegative), error, [&]() -> int32_t {
    OpenedPrinter* opened = known(printer);
    if (opened == nullptr) return -1;
    if (mode == 0) return static_cast<int32_t>(sizeof(DevMode));
    DevMode settings{};
    if (!fill_dev_mode(opened->printer, settings)) return -1;
    add_default_codes(opened->printer, settings);
    if ((mode & kDmInBuffer) && input != nullptr) {
      if (input->fields & kFieldOrientation) settings.orientation = input->orientation;
      if (input->fields & kFieldPaperSize) settings.paper_size = input->paper_size;
      if (input->fields & kFieldPaperLength) settings.paper_length = input->paper_length;
      if (input->fields & kFieldPaperWidth) settings.paper_width = input->paper_width;
      if (input->fields & kFieldDefaultSource) settings.default_source = input->default_source;
      if (input->fields & kFieldCopies) settings.copies = input->copies;
      if (input->fields & kFieldDuplex) settings.duplex = input->duplex;
      if (input->fields & kFieldColor) settings.color = input->color;
      // The driver's form goes with the record, as a driver's own part of
      // it would.
      settings.driver_form = input->driver_form;
    }
    if ((mode & kDmOutBuffer) && output != nullptr) *output = settings;
    return 1;
  });
}

// Level 3: the driver's record and texts in the one buffer. The driver is
// the print system's: its name the destination's make and model, the files
// none, the data type raw.
PRINTPLATFORM_API int32_t ExApi_GetPrinterDriver(void* printer, const char*, uint32_t level, uint8_t* buffer,
                                                 uint32_t size, uint32_t* needed, uint32_t* error) {
  return wrapped_call(always("ExApi_GetPrinterDriver", FailureTest::kNotTrue), error, [&]() -> int32_t {
    OpenedPrinter* opened = known(printer);
    if (opened == nullptr) return 0;
    if (level != 3) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    const bool fits_record = buffer != nullptr && size >= sizeof(DriverInfo3);
    DriverInfo3 info{};
    info.version = 3;
    TextArea texts(fits_record ? buffer : nullptr, sizeof(DriverInfo3), size);
    info.name = texts.add(opened->printer.driver);
    info.environment = texts.add("Linux x86-64");
    info.driver_path = texts.add("");
    info.data_file = texts.add("");
    info.config_file = texts.add("");
    info.help_file = texts.add("");
    info.dependent_files = texts.add(std::string(1, '\0'));  // an empty list
    info.monitor_name = texts.add("");
    info.default_datatype = texts.add("RAW");
    if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
    if (!fits_record || texts.used() > size) {
      set_call_error(kErrorInsufficientBuffer);
      return 0;
    }
    std::memcpy(buffer, &info, sizeof info);
    return 1;
  });
}

// What the printer can do: DC_FIELDS (1: the device settings fields it
// takes), DC_PAPERS (2: paper codes), DC_PAPERSIZE (3: sizes in tenths of a
// millimetre), DC_BINS (6: paper source codes), DC_DUPLEX (7: 1 when it
// prints on both sides), DC_VERSION and DC_DRIVER (10, 11: the versions of
// the device settings and the driver), DC_BINNAMES (12: source names of 24
// characters), DC_ENUMRESOLUTIONS (13: pairs x, y in dots per inch),
// DC_TRUETYPE (15: fonts are sent with the job), DC_PAPERNAMES (16: names of
// 64 characters), DC_ORIENTATION (17: 90 when it prints landscape),
// DC_COPIES (18). Paper and bin codes are the Windows numbers where a paper
// (by its PWG size name) or source (media-source keyword) has one, else 256
// plus its position. The count of all items, at most `most` of them written;
// -1 for another capability or a printer that does not answer.
namespace {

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

template <typename Char>
void put_code(Char* output, size_t i, uint16_t code) {
  std::memcpy(reinterpret_cast<char*>(output) + i * sizeof code, &code, sizeof code);
}

template <typename Char>
int32_t device_capabilities(const char* device, uint16_t capability, Char* output, size_t most) {
  constexpr uint16_t kVersion = 10, kDriver = 11, kResolutions = 13, kTrueType = 15, kOrientation = 17,
                     kCopies = 18;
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
  switch (capability) {
    case kCapabilityFields: return static_cast<int32_t>(supported_fields(capabilities));
    case kCapabilityDuplex: return capabilities.two_sided ? 1 : 0;
    case kVersion: return kSpecVersion;
    case kDriver: return kDriverVersion;
    case kTrueType: return kTrueTypeDownload;
    case kCopies:
    case kOrientation:
    case kResolutions: {
      platform::print::PrinterStatus status;
      if (const uint32_t failure = platform::print::read_status(*printer, status); failure != 0) {
        set_call_error(failure);
        return -1;
      }
      if (capability == kCopies) return status.most_copies;
      if (capability == kOrientation) return status.landscape ? 90 : 0;
      for (size_t i = 0; output != nullptr && i < std::min(status.resolutions.size(), most); ++i) {
        const int32_t pair[2] = {status.resolutions[i].first, status.resolutions[i].second};
        std::memcpy(reinterpret_cast<char*>(output) + i * sizeof pair, pair, sizeof pair);
      }
      return static_cast<int32_t>(status.resolutions.size());
    }
    case kCapabilityPaperNames:
      for (size_t i = 0; i < papers; ++i) {
        put_name(output + i * kPaperNameLength, kPaperNameLength, kPaperNameLength - 1, media[i].name);
      }
      return static_cast<int32_t>(media.size());
    case kCapabilityPaperSize:
      for (size_t i = 0; i < papers; ++i) {
        const int32_t size[2] = {tenths_mm(media[i].width), tenths_mm(media[i].length)};
        std::memcpy(reinterpret_cast<char*>(output) + i * sizeof size, size, sizeof size);
      }
      return static_cast<int32_t>(media.size());
    case kCapabilityPapers:
      for (size_t i = 0; i < papers; ++i) put_code(output, i, paper_code(media[i].keyword, i));
      return static_cast<int32_t>(media.size());
    case kCapabilityBins:
      for (size_t i = 0; i < bins; ++i) put_code(output, i, bin_code(sources[i], i));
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

// Level 1: the data types a printer's jobs take, for the processor of a
// printer (a printer's processor is named after its queue): "RAW" when it
// takes raw documents, the page-description type "NT EMF 1.008" when it
// takes PDF (what a document drawn on a printer context becomes); "RAW"
// alone for any other processor. Records, then their texts.
PRINTPLATFORM_API int32_t ExApi_EnumPrintProcessorDatatypes(const char*, const char* processor, uint32_t level,
                                                            uint8_t* buffer, uint32_t size, uint32_t* needed,
                                                            uint32_t* returned, uint32_t* error) {
  return wrapped_call(always("ExApi_EnumPrintProcessorDatatypes", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (returned != nullptr) *returned = 0;
    if (level != 1) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    std::vector<std::string> types;
    if (auto printer = processor == nullptr ? std::nullopt : platform::print::printer_named(processor)) {
      platform::print::PrinterStatus status;
      if (platform::print::read_status(*printer, status) == 0) {
        const auto& formats = status.document_formats;
        if (std::find(formats.begin(), formats.end(), platform::print::kRawFormat) != formats.end())
          types.emplace_back("RAW");
        if (std::find(formats.begin(), formats.end(), "application/pdf") != formats.end())
          types.emplace_back("NT EMF 1.008");
      }
    }
    if (types.empty()) types.emplace_back("RAW");
    const size_t fixed = types.size() * sizeof(char*);
    const bool fits_records = buffer != nullptr && size >= fixed;
    TextArea texts(fits_records ? buffer : nullptr, fixed, size);
    std::vector<char*> records;
    for (const std::string& type : types) records.push_back(texts.add(type));
    if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
    if (!fits_records || texts.used() > size) {
      set_call_error(kErrorInsufficientBuffer);
      return 0;
    }
    std::memcpy(buffer, records.data(), fixed);
    if (returned != nullptr) *returned = static_cast<uint32_t>(types.size());
    return 1;
  });
}
