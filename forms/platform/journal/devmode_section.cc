// The device settings in force (DEVMODE) in the print-information file.
#include <cstring>
#include <string>

#include "forms/platform/journal/journal_internal.h"
#include "forms/platform/journal/log_lines.h"

using printjournal::BitName;
using printjournal::flag_line;
using printjournal::formatted;
using printjournal::quoted_line;
using printjournal::Section;

namespace {

constexpr BitName kFields[] = {
    {0x1, "DM_ORIENTATION"},          {0x2, "DM_PAPERSIZE"},       {0x4, "DM_PAPERLENGTH"},
    {0x8, "DM_PAPERWIDTH"},           {0x10, "DM_SCALE"},          {0x20, "DM_POSITION"},
    {0x100, "DM_COPIES"},             {0x200, "DM_DEFAULTSOURCE"}, {0x400, "DM_PRINTQUALITY"},
    {0x800, "DM_COLOR"},              {0x1000, "DM_DUPLEX"},       {0x2000, "DM_YRESOLUTION"},
    {0x4000, "DM_TTOPTION"},          {0x8000, "DM_COLLATE"},      {0x10000, "DM_FORMNAME"},
    {0x20000, "DM_LOGPIXELS"},        {0x40000, "DM_BITSPERPEL"},  {0x80000, "DM_PELSWIDTH"},
    {0x100000, "DM_PELSHEIGHT"},      {0x200000, "DM_DISPLAYFLAGS"}, {0x400000, "DM_DISPLAYFREQUENCY"},
    {0x8000000, "DM_PANNINGWIDTH"},   {0x10000000, "DM_PANNINGHEIGHT"}, {0x800000, "DM_ICMMETHOD"},
    {0x1000000, "DM_ICMINTENT"},      {0x2000000, "DM_MEDIATYPE"}, {0x4000000, "DM_DITHERTYPE"}};

struct Named {
  int32_t value;
  const char* name;
};

// The label and a tab, then the name of the value (with its newline), or
// the value as a number.
template <size_t N>
std::string named_line(const char* label, int32_t value, const Named (&names)[N]) {
  for (const Named& named : names)
    if (named.value == value) return formatted("%s\t%s\n", label, named.name);
  return formatted("%s\t%d\n", label, value);
}

constexpr Named kQualities[] = {{-4, "DMRES_HIGH"}, {-3, "DMRES_MEDIUM"}, {-2, "DMRES_LOW"}, {-1, "DMRES_DRAFT"}};
constexpr Named kTrueTypeOptions[] = {
    {1, "DMTT_BITMAP"}, {2, "DMTT_DOWNLOAD"}, {3, "DMTT_SUBDEV"}, {4, "DMTT_DOWNLOAD_OUTLINE"}};
constexpr Named kIcmMethods[] = {{1, "DMICMMETHOD_NONE"},   {2, "DMICMMETHOD_SYSTEM"}, {3, "DMICMMETHOD_DRIVER"},
                                 {4, "DMICMMETHOD_DEVICE"}, {256, "DMICMMETHOD_USER"}};
constexpr Named kIcmIntents[] = {{1, "DMICM_SATURATE"},         {2, "DMICM_CONTRAST"}, {3, "DMICM_COLORIMETRIC"},
                                 {4, "DMICM_ABS_COLORIMETRIC"}, {256, "DMICM_USER"}};
constexpr Named kMediaTypes[] = {
    {1, "DMMEDIA_STANDARD"}, {2, "DMMEDIA_TRANSPARENCY"}, {3, "DMMEDIA_GLOSSY"}, {256, "DMMEDIA_USER"}};
constexpr Named kDitherTypes[] = {{1, "DMDITHER_NONE"},     {2, "DMDITHER_COARSE"},
                                  {3, "DMDITHER_FINE"},     {4, "DMDITHER_LINEART"},
                                  {5, "DMDITHER_ERRORDIFFUSION"}, {10, "DMDITHER_GRAYSCALE"},
                                  {256, "DMDITHER_USER"}};

// The name of the slot whose id is `value`, when the table holds it.
bool slot_named(const char* names, uint16_t size, const int16_t* ids, uint16_t count, int16_t value,
                std::string& name) {
  if (names == nullptr || ids == nullptr) return false;
  for (size_t i = 0; i < count; ++i) {
    if (ids[i] != value) continue;
    const char* at = names + i * size;
    name.assign(at, strnlen(at, size));
    return true;
  }
  return false;
}

// A fixed text field of the record, which need not end in a null.
template <size_t N>
std::string field_text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

PRINTJOURNAL_API void ZqLog_DevmodeStruct(LogTbl* table, const ZqLogDeviceRecord* device,
                                          const printplatform::DevMode* mode, int32_t level) {
  if (table == nullptr || mode == nullptr) return;
  Section section(table, kLogPrintMethod, level);
  if (!section.open()) return;
  std::string first = "\n[DEVMODE struct Infomation]\t\n";
  first += quoted_line("dmDeviceName", field_text(mode->device_name).c_str(), 512);
  first += formatted("dmSpecVersion\t0x%X\n", mode->spec_version);
  first += formatted("dmDriverVersion\t%x.%02x\n", (mode->driver_version >> 8) & 0xFF, mode->driver_version & 0xFF);
  first += flag_line("dmFields", mode->fields, kFields);
  section.emit(first);

  std::string second = std::string("dmOrientation\t") +
                       (mode->orientation == 2 ? "DMORIENT_LANDSCAPE\n" : "DMORIENT_PORTRAIT\n");
  std::string name;
  if (device != nullptr && slot_named(device->paper_names, device->paper_name_size, device->paper_ids,
                                      device->paper_count, mode->paper_size, name))
    second += quoted_line("dmPaperSize", name.c_str(), 256);
  else
    second += formatted("dmPaperSize\t%d\n", mode->paper_size);
  second += formatted("dmPaperLength\t%d\ndmPaperWidth\t%d\ndmScale\t%d\ndmCopies\t%d\n", mode->paper_length,
                      mode->paper_width, mode->scale, mode->copies);
  if (device != nullptr && slot_named(device->bin_names, device->bin_name_size, device->bin_ids, device->bin_count,
                                      mode->default_source, name))
    second += quoted_line("dmDefaultSource", name.c_str(), 128);
  else
    second += formatted("dmDefaultSource\t%d\n", mode->default_source);
  second += named_line("dmPrintQuality", mode->print_quality, kQualities);
  second += std::string("dmColor\t") + (mode->color == 1 ? "DMCOLOR_MONOCHROME\n" : "DMCOLOR_COLOR\n");
  second += std::string("dmDuplex\t") +
            (mode->duplex == 3 ? "DMDUP_HORIZONTAL\n" : mode->duplex == 2 ? "DMDUP_VERTICAL\n" : "DMDUP_SIMPLEX\n");
  second += formatted("dmYResolution\t%d\n", mode->y_resolution);
  second += named_line("dmTTOption", mode->tt_option, kTrueTypeOptions);
  second += std::string("dmCollate\t") + (mode->collate != 0 ? "DMCOLLATE_TRUE\n" : "DMCOLLATE_FALSE\n");
  second += quoted_line("dmFormName", field_text(mode->form_name).c_str(), 128);
  second += formatted("dmLogPixels\t%d\n", mode->log_pixels);
  second += std::string("dmDisplayFlags\t") + (mode->display_flags == 4 ? "DMDISPLAYFLAGS_TEXTMODE\n" : "\n");
  second += named_line("dmICMMethod", static_cast<int32_t>(mode->icm_method), kIcmMethods);
  second += named_line("dmICMIntent", static_cast<int32_t>(mode->icm_intent), kIcmIntents);
  second += named_line("dmMediaType", static_cast<int32_t>(mode->media_type), kMediaTypes);
  second += named_line("dmDitherType", static_cast<int32_t>(mode->dither_type), kDitherTypes);
  section.emit(second);
}
