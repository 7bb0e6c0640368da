// What the printer's driver and device context report: the
// DeviceCapabilities answers and the GetDeviceCaps values.
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"
#include "forms/platform/journal/log_lines.h"

using printjournal::BitName;
using printjournal::flag_line;
using printjournal::formatted;
using printjournal::Section;
using printjournal::value_line;

namespace {

enum Capability : uint16_t {
  kDcDuplex = 7,
  kDcVersion = 10,
  kDcDriver = 11,
  kDcEnumResolutions = 13,
  kDcTrueType = 15,
  kDcOrientation = 17,
  kDcCopies = 18,
};

constexpr BitName kTrueType[] = {
    {1, "DCTT_BITMAP"}, {2, "DCTT_DOWNLOAD"}, {4, "DCTT_SUBDEV"}, {8, "DCTT_DOWNLOAD_OUTLINE"}};

constexpr BitName kTechnology[] = {{0, "DT_PLOTTER"},   {1, "DT_RASDISPLAY"}, {2, "DT_RASPRINTER"},
                                   {3, "DT_RASCAMERA"}, {4, "DT_CHARSTREAM"}, {5, "DT_METAFILE"},
                                   {6, "DT_DISPFILE"}};
constexpr BitName kClipCaps[] = {{1, "CP_RECTANGLE"}, {2, "CP_REGION"}};
constexpr BitName kRasterCaps[] = {
    {0x1, "RC_BITBLT"},        {0x2, "RC_BANDING"},     {0x4, "RC_SCALING"},       {0x8, "RC_BITMAP64"},
    {0x10, "RC_GDI20_OUTPUT"}, {0x20, "RC_GDI20_STATE"}, {0x40, "RC_SAVEBITMAP"},  {0x80, "RC_DI_BITMAP"},
    {0x100, "RC_PALETTE"},     {0x200, "RC_DIBTODEV"},  {0x400, "RC_BIGFONT"},     {0x800, "RC_STRETCHBLT"},
    {0x1000, "RC_FLOODFILL"},  {0x2000, "RC_STRETCHDIB"}, {0x4000, "RC_OP_DX_OUTPUT"}, {0x8000, "RC_DEVBITS"}};
constexpr BitName kCurveCaps[] = {{1, "CC_CIRCLES"},   {2, "CC_PIE"},        {4, "CC_CHORD"},
                                  {8, "CC_ELLIPSES"},  {16, "CC_WIDE"},      {32, "CC_STYLED"},
                                  {64, "CC_WIDESTYLED"}, {128, "CC_INTERIORS"}, {256, "CC_ROUNDRECT"}};
constexpr BitName kLineCaps[] = {{2, "LC_POLYLINE"}, {4, "LC_MARKER"},     {8, "LC_POLYMARKER"}, {16, "LC_WIDE"},
                                 {32, "LC_STYLED"},  {64, "LC_WIDESTYLED"}, {128, "LC_INTERIORS"}};
constexpr BitName kPolygonalCaps[] = {{1, "PC_POLYGON"},     {2, "PC_RECTANGLE"},   {4, "PC_WINDPOLYGON"},
                                      {4, "PC_TRAPEZOID"},   {8, "PC_SCANLINE"},    {16, "PC_WIDE"},
                                      {32, "PC_STYLED"},     {64, "PC_WIDESTYLED"}, {128, "PC_INTERIORS"},
                                      {256, "PC_POLYPOLYGON"}, {512, "PC_PATHS"}};
constexpr BitName kTextCaps[] = {
    {0x1, "TC_OP_CHARACTER"}, {0x2, "TC_OP_STROKE"}, {0x4, "TC_CP_STROKE"},   {0x8, "TC_CR_90"},
    {0x10, "TC_CR_ANY"},      {0x20, "TC_SF_X_YINDEP"}, {0x40, "TC_SA_DOUBLE"}, {0x80, "TC_SA_INTEGER"},
    {0x100, "TC_SA_CONTIN"},  {0x200, "TC_EA_DOUBLE"}, {0x400, "TC_IA_ABLE"},   {0x800, "TC_UA_ABLE"},
    {0x1000, "TC_SO_ABLE"},   {0x2000, "TC_RA_ABLE"},  {0x4000, "TC_VA_ABLE"},  {0x8000, "TC_RESERVED"},
    {0x10000, "TC_SCROLLBLT"}};

struct CapIndex {
  const char* name;
  int32_t index;
};
constexpr CapIndex kNumbers[] = {{"HORZSIZE", 4},   {"VERTSIZE", 6},    {"HORZRES", 8},    {"VERTRES", 10},
                                 {"LOGPIXELSX", 88}, {"LOGPIXELSY", 90}, {"BITSPIXEL", 12}, {"PLANES", 14},
                                 {"NUMBRUSHES", 16}, {"NUMPENS", 18},    {"NUMFONTS", 22},  {"NUMCOLORS", 24},
                                 {"ASPECTX", 40},    {"ASPECTY", 42},    {"ASPECTXY", 44}};
constexpr CapIndex kPhysical[] = {{"PHYSICALWIDTH", 110},   {"PHYSICALHEIGHT", 111}, {"PHYSICALOFFSETX", 112},
                                  {"PHYSICALOFFSETY", 113}, {"SCALINGFACTORX", 114}, {"SCALINGFACTORY", 115}};

}  // namespace

PRINTJOURNAL_API void ZqLog_Capability(LogTbl* table, const ZqLogDeviceRecord* device) {
  if (table == nullptr || device == nullptr || (table->flags & kLogCollectionMode) != 0) return;
  Section section(table, kLogPrintMethod, 1);
  if (!section.open()) return;
  uint32_t error = 0;
  auto ask = [&](uint16_t capability, char* output = nullptr) {
    return ExApi_DeviceCapabilities(device->printer_name, device->port_name, capability, output, nullptr, &error);
  };
  std::string block = "\n[Other ExApi_DeviceCapabilities Infomation]\t\n";
  block += formatted("DC_COPIES\t%d\n", ask(kDcCopies));
  block += formatted("DC_DRIVER\t%d\n", ask(kDcDriver));
  block += formatted("DC_DUPLEX\t%d\n", ask(kDcDuplex));
  const int32_t resolutions = ask(kDcEnumResolutions);
  if (resolutions > 0) {
    std::vector<int32_t> pairs(static_cast<size_t>(resolutions) * 2);
    const int32_t filled = ask(kDcEnumResolutions, reinterpret_cast<char*>(pairs.data()));
    for (int32_t i = 0; i < filled && i < resolutions; ++i) {
      block += formatted("DC_ENUMRESOLUTIONS[%d].Y\t%d\n", i, pairs[2 * i + 1]);
      block += formatted("DC_ENUMRESOLUTIONS[%d].X\t%d\n", i, pairs[2 * i]);
    }
  }
  block += formatted("DC_ORENTATION\t%d\n", ask(kDcOrientation));
  block += flag_line("DC_BINADJUST", static_cast<uint32_t>(ask(kDcTrueType)), kTrueType);
  block += formatted("DC_VERSION\t%d\n", ask(kDcVersion));
  section.emit(block);
}

PRINTJOURNAL_API void ZqLog_DeviceCaps(LogTbl* table, const ZqLogDeviceRecord* device) {
  if (table == nullptr || device == nullptr) return;
  Section section(table, kLogPrintMethod, 1);
  if (!section.open()) return;
  uint32_t error = 0;
  auto cap = [&](int32_t index) { return ExApi_GetDeviceCaps(device->dc, index, &error); };
  auto flags = [&](int32_t index) { return static_cast<uint32_t>(cap(index)); };
  const int32_t version = cap(0);
  std::string first = "\n[DeviceCaps Infomation]\t\n";
  first += formatted("DRIVERVERSION\t%x.%02x\n", (version >> 8) & 0xFF, version & 0xFF);
  first += value_line("TECHNOLOGY", flags(2), kTechnology);
  for (const CapIndex& number : kNumbers) first += formatted("%s\t%d\n", number.name, cap(number.index));
  first += flag_line("CLIPCAPS", flags(36), kClipCaps, "CP_NONE");
  first += formatted("SIZEPALETTE\t%d\nNUMRESERVED\t%d\nCOLORRES\t%d\n", cap(104), cap(106), cap(108));
  first += flag_line("RASTERCAPS", flags(38), kRasterCaps, "RC_NONE");
  first += flag_line("CURVECAPS", flags(28), kCurveCaps, "CC_NONE");
  section.emit(first);
  std::string second = flag_line("LINECAPS", flags(30), kLineCaps, "LC_NONE");
  second += flag_line("POLYGONALCAPS", flags(32), kPolygonalCaps, "PC_NONE");
  second += flag_line("TEXTCAPS", flags(34), kTextCaps);
  for (const CapIndex& number : kPhysical) second += formatted("%s\t%d\n", number.name, cap(number.index));
  section.emit(second);
}
