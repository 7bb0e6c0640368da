// Spooler members on the platform's printer services (CUPS): a printer
// handle keeps what CUPS tells of the printer, and the records are filled
// from its name, make and model, port and page defaults.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/codepages/code_page.h"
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
  mode.spec_version = 0x0401;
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
  info = PrinterInfo2{};
  info.printer_name = texts.add(printer.name);
  info.share_name = texts.add("");
  info.port_name = texts.add(printer.port);
  info.driver_name = texts.add(printer.driver);
  info.comment = texts.add("");
  info.location = texts.add("");
  info.print_processor = texts.add("CUPS");
  info.datatype = texts.add("RAW");
  info.parameters = texts.add("");
  info.attributes = kPrinterAttributeLocal | (printer.is_default ? kPrinterAttributeDefault : 0);
  info.priority = 1;
  if (mode_slot != nullptr) {
    std::memcpy(mode_slot, &mode, sizeof mode);
    info.dev_mode = mode_slot;
  }
  return true;
}

// Tells the size the records and texts need and, when the buffer holds
// them, copies the records to its start; too small a buffer gives 122.
template <typename Record>
bool place_records(const std::vector<Record>& records, uint8_t* buffer, uint32_t size, bool fits_records,
                   const TextArea& texts, uint32_t* needed) {
  if (needed != nullptr) *needed = static_cast<uint32_t>(texts.used());
  if (!fits_records || texts.used() > size) {
    set_call_error(kErrorInsufficientBuffer);
    return false;
  }
  if (!records.empty()) std::memcpy(buffer, records.data(), records.size() * sizeof(Record));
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
  return place_records(records, buffer, size, fits_records, texts, needed);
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
    if (level != 2) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    return lay_out_printers({opened->printer}, buffer, size, needed) ? 1 : 0;
  });
}

namespace {

// Level-1 records of `printers` in one buffer, the texts behind them; too
// small a buffer gives 122 and `needed`.
bool lay_out_printer_names(const std::vector<platform::print::Printer>& printers, uint8_t* buffer, uint32_t size,
                           uint32_t* needed) {
  const size_t fixed = printers.size() * sizeof(PrinterInfo1);
  const bool fits_records = buffer != nullptr && size >= fixed;
  TextArea texts(fits_records ? buffer : nullptr, fixed, size);
  std::vector<PrinterInfo1> records(printers.size());
  for (size_t i = 0; i < printers.size(); ++i) {
    records[i].flags = kPrinterEnumIcon8;
    records[i].description = texts.add(printers[i].name + "," + printers[i].driver + ",");
    records[i].name = texts.add(printers[i].name);
    records[i].comment = texts.add("");
  }
  return place_records(records, buffer, size, fits_records, texts, needed);
}

}  // namespace

// Levels 1 and 2 of the local printers (the print system's, in its order); the
// flags and the name are not used.
PRINTPLATFORM_API int32_t ExApi_EnumPrinters(uint32_t, const char*, uint32_t level, uint8_t* buffer, uint32_t size,
                                             uint32_t* needed, uint32_t* returned, uint32_t* error) {
  return wrapped_call(always("ExApi_EnumPrinters"), error, [&]() -> int32_t {
    if (returned != nullptr) *returned = 0;
    if (level != 1 && level != 2) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    const std::vector<platform::print::Printer> printers = platform::print::printers();
    const bool laid_out = level == 1 ? lay_out_printer_names(printers, buffer, size, needed)
                                     : lay_out_printers(printers, buffer, size, needed);
    if (!laid_out) return 0;
    if (returned != nullptr) *returned = static_cast<uint32_t>(printers.size());
    return 1;
  });
}

namespace printplatform {

// The default printer's name, through the print system (the spooler module
// lookup of the original stands for it).
int32_t ExApi_GetDefaultPrinter(char* buffer, uint32_t* size, uint32_t* error) {
  return wrapped_call(always("ExApi_GetDefaultPrinter"), error, [&]() -> int32_t {
    auto printer = platform::print::default_printer();
    if (!printer) {
      set_call_error(kErrorInvalidPrinterName);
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
// printer's settings are written out, with the input's given fields over them
// when DM_IN_BUFFER is set too.
PRINTPLATFORM_API int32_t ExApi_DocumentProperties(void*, void* printer, const char*, DevMode* output,
                                                   const DevMode* input, uint32_t mode, uint32_t* error) {
  return wrapped_call(always("ExApi_DocumentProperties", FailureTest::kNegative), error, [&]() -> int32_t {
    OpenedPrinter* opened = known(printer);
    if (opened == nullptr) return -1;
    if (mode == 0) return static_cast<int32_t>(sizeof(DevMode));
    DevMode settings{};
    if (!fill_dev_mode(opened->printer, settings)) return -1;
    if ((mode & kDmInBuffer) && input != nullptr) {
      if (input->fields & kFieldOrientation) settings.orientation = input->orientation;
      if (input->fields & kFieldCopies) settings.copies = input->copies;
      if (input->fields & kFieldDuplex) settings.duplex = input->duplex;
      if (input->fields & kFieldColor) settings.color = input->color;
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

// Level 1: the data types a printer's jobs take, "RAW" here (the one kind
// the print system is handed as it is); records, then their texts.
PRINTPLATFORM_API int32_t ExApi_EnumPrintProcessorDatatypes(const char*, const char*, uint32_t level, uint8_t* buffer,
                                                            uint32_t size, uint32_t* needed, uint32_t* returned,
                                                            uint32_t* error) {
  return wrapped_call(always("ExApi_EnumPrintProcessorDatatypes", FailureTest::kNotTrue), error, [&]() -> int32_t {
    static const char kRaw[] = "RAW";
    if (level != 1) {
      set_call_error(kErrorInvalidLevel);
      return 0;
    }
    const uint32_t whole = sizeof(char*) + sizeof kRaw;
    if (needed != nullptr) *needed = whole;
    if (returned != nullptr) *returned = 0;
    if (buffer == nullptr || size < whole) {
      set_call_error(kErrorInsufficientBuffer);
      return 0;
    }
    char* text = reinterpret_cast<char*>(buffer + sizeof(char*));
    std::memcpy(text, kRaw, sizeof kRaw);
    std::memcpy(buffer, &text, sizeof text);
    if (returned != nullptr) *returned = 1;
    return 1;
  });
}
