// The choice of the stream device from the printer information
// (`zqfop_stmsel`) and the output description of the LW and SIA devices.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/streams/stream_device.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

constexpr int kCopynIndex = 12;
constexpr int kPutmsgIndex = 42;
constexpr int kBannerIndex = 43;
constexpr int kQidsetIndex = 46;
constexpr int kLwtimeIndex = 230;
constexpr int kLwoldpositionIndex = 266;   // 1 off, 2 on
constexpr int kAutoMediaTypeIndex = 170;

void read_text(const PrintInfTbl* info, const char* keyword, char* answer, size_t size) {
  printerinfo_index::text(info, keyword, answer, size < kStreamPath ? size : kStreamPath);
}

// The LW device's output description; the image kind, the last option
// byte and the IMD byte keep the session open's values.
void lw_output(StreamOutput& out) {
  out.lead[0] = 1;
  out.lead[1] = 5;
  out.caps1 = 0x0017;
  out.caps1_option = 0;
  out.flags[0] = out.flags[1] = 1;
  out.limits[0] = 127;
  out.limits[1] = 14;
  out.caps2 = 0x00073C1C;
  out.caps3 = 0x0390;
  out.options[0] = 15;
  out.options[1] = 0;
  out.options[2] = 35;
  out.options[3] = 0;
  out.caps4 = 1;
  out.type_options[0] = 1;
  out.type_options[1] = 0;
  out.device_type = kTypeLw;
  out.caps5 = 0x0F1F;
  out.caps6 = 0x671F;
  out.caps7 = 0x0069;
  out.caps7_flag = 1;
  out.imd_opened = 0;
  out.x_resolution = out.y_resolution = 1440;
  out.after_last = 0;
}

// The SIA description: the LW one with its own type, bar codes and
// options; two bytes keep what they were.
void sia_output(StreamOutput& out) {
  const uint8_t caps1_option = out.caps1_option;
  const uint8_t after_last = out.after_last;
  lw_output(out);
  out.device_type = kTypeSia;
  out.caps3 = 0x0090;
  out.options[1] = 16;
  out.type_options[0] = 16;
  out.caps1_option = caps1_option;
  out.after_last = after_last;
}

// BARNWRATIO's two numbers ("1,3" or four digits "0103"): first x 256 +
// second, 0 unless both are given.
uint16_t bar_ratio(const char* text) {
  int first = 0;
  int second = 0;
  char tail = 0;
  const bool digits = std::strlen(text) == 4 && std::sscanf(text, "%2d%2d%c", &first, &second, &tail) == 2;
  if (!digits && std::sscanf(text, "%d,%d%c", &first, &second, &tail) != 2) return 0;
  if (first <= 0 || second <= 0 || first > 255 || second > 255) return 0;
  return static_cast<uint16_t>(first * 256 + second);
}

// The printer information switches of the LW drawing.
void lw_drawing_settings(const PrintInfTbl* info, StreamSettings& s) {
  char value[32] = {};
  read_text(info, "LWCHARPITCH!!!", value, sizeof value);
  s.lw_char_pitch = std::strcmp(value, "7200") == 0 ? 1 : 0;
  read_text(info, "LWOLDREDUCTION!!!", value, sizeof value);
  s.lw_old_reduction = value[0] == 'Y' ? 1 : 0;
  read_text(info, "LWRITESIZEX", value, sizeof value);
  s.lw_write_size_x = value[0] == 'Y' ? 1 : 0;
  read_text(info, "BARGAP", value, sizeof value);
  s.bar_gap = static_cast<int32_t>(std::strtol(value, nullptr, 10));
  read_text(info, "BARNWRATIO", value, sizeof value);
  s.bar_ratio = bar_ratio(value);
  read_text(info, "BARQZONE", value, sizeof value);
  s.bar_quiet_zone = value[0] == 'I' || value[0] == 'O' ? value[0] : 0;
}

// The printer information values the LW start and its lp line read.
void lw_settings(const PrintInfTbl* info, Ditbl* ditbl) {
  using printerinfo_index::code;
  StreamSettings& s = ditbl->stream;
  read_text(info, "PRTID", s.printer_id, sizeof s.printer_id);
  read_text(info, "PRTDRV", s.driver, sizeof s.driver);
  read_text(info, "PRTNAME", s.destination, sizeof s.destination);
  read_text(info, "OVLPDIR", s.overlay_folder, sizeof s.overlay_folder);
  read_text(info, "TITLE", s.title, sizeof s.title);
  s.copies = code(info, kCopynIndex) > 0 ? code(info, kCopynIndex) : 0;
  s.banner_off = code(info, kBannerIndex) == 1 ? 1 : 0;
  s.put_message = code(info, kPutmsgIndex) == 1 ? 1 : 0;
  s.qid_set = code(info, kQidsetIndex) == 1 ? 1 : 0;
  s.lw_time_log = code(info, kLwtimeIndex) == 1 ? 1 : 0;
  const char* old_pos = std::getenv("ZELDLWOLDPOS");
  s.lw_old_pos = (old_pos != nullptr && std::strcmp(old_pos, "Y") == 0) || code(info, kLwoldpositionIndex) == 2 ? 1 : 0;
  ditbl->timing_lwt = s.lw_time_log;
  lw_drawing_settings(info, s);
}

// The faces the printer information gives the PDF and LW devices' roles, in the
// order of the roles: half-width and full-width Mincho, half-width and
// full-width Gothic.
void pdf_role_faces(const PrintInfTbl* info, Ditbl* ditbl) {
  static const char* const kKeywords[4] = {"MINCHO", "MINCHOW", "GOTHIC", "GOTHICW"};
  for (int role = 0; role < 4; ++role)
    read_text(info, kKeywords[role], ditbl->pdf.role_faces[role], sizeof ditbl->pdf.role_faces[role]);
}

void take_stream_names(const PrintInfTbl* info, Ditbl* ditbl) {
  read_text(info, "STREAMENV", ditbl->stream.env, sizeof ditbl->stream.env);
  read_text(info, "STREAMFILE", ditbl->stream.file, sizeof ditbl->stream.file);
}

}  // namespace

}  // namespace formengine

using namespace formengine;

// Kind 5 (SIA) is never read from a file: the session open forces it.
extern "C" int32_t zqfop_stmsel(const PrintInfTbl* info, Ditbl* ditbl) {
  const int32_t kind = info->codes[printerinfo_index::kStream];
  Prinf* prinf = ditbl->prinf;
  switch (kind) {
    case kStreamLw:
      take_stream_names(info, ditbl);
      lw_settings(info, ditbl);
      pdf_role_faces(info, ditbl);
      lw_output(prinf->stream_output);
      prinf->device_type = kTypeLw;
      prinf->x_resolution = prinf->y_resolution = 1440;
      break;
    case kStreamPdf:
      take_stream_names(info, ditbl);
      pdf_role_faces(info, ditbl);
      zqpdf_prepare(nullptr, ditbl);
      prinf->x_resolution = prinf->y_resolution = 72;
      break;
    case kStreamXml:
      zqxml_devset(ditbl);
      break;
    case kStreamSia:
      sia_output(prinf->stream_output);
      prinf->device_type = kTypeSia;
      break;
    case kStreamXlsx:
    case kStreamXlsxP:
      take_stream_names(info, ditbl);
      prinf->device_type = kTypeXlsx;
      // The book's positions are in 1/1440 inch.
      prinf->x_resolution = prinf->y_resolution = 1440;
      ditbl->stream.xlsx_p = kind == kStreamXlsxP ? 1 : 0;
      break;
    default:
      return -1;
  }
  ditbl->stream.auto_media_type = printerinfo_index::code(info, kAutoMediaTypeIndex) == 1 ? 1 : 0;
  ditbl->stream_kind = static_cast<uint8_t>(kind == kStreamXlsxP ? kStreamXlsx : kind);
  ditbl->device.stream_family = &stream_family();
  stream_features(ditbl);
  return 0;
}
