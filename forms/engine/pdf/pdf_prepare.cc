// The output description of the PDF device, set by the stream selection.
#include "forms/engine/pdf/pdf_device.h"

using namespace formengine;

extern "C" void zqpdf_prepare(ZqErrCtx*, Ditbl* ditbl) {
  Prinf* prinf = ditbl->prinf;
  StreamOutput& out = prinf->stream_output;
  // The option byte after capability word 1 and the byte after the last
  // option byte keep their values; the library's version adds to them.
  out.lead[0] = 1;
  out.lead[1] = 5;
  out.caps1 = 0x0017;
  out.image_kind = 0x01;   // BMP images
  out.flags[0] = 0;
  out.flags[1] = 1;
  out.limits[0] = out.limits[1] = 0;
  out.caps2 = 0xFFFFFFFF;
  out.caps3 = 0;
  out.options[0] = 7;
  out.options[1] = 16;
  out.options[2] = 32;
  out.options[3] = 0;
  out.caps4 = 1;
  out.type_options[0] = 1;
  out.type_options[1] = 0;
  out.device_type = kTypePdf;
  out.caps5 = 0x071F;
  out.caps6 = 0x671F;
  out.caps7 = 0x0069;
  out.caps7_flag = 0;
  out.imd_opened = 0;
  out.x_resolution = out.y_resolution = 72;
  out.last_option = 1;
  prinf->device_type = kTypePdf;
}
