// The output description of the XML device (STREAM "XML"): device type 16
// with the XML row of its values. The device draws nothing; the leading
// option bytes are what it declares to the engine's checks.
#include "forms/engine/xml/xml_device.h"

using namespace formengine;

extern "C" void zqxml_devset(Ditbl* ditbl) {
  Prinf* prinf = ditbl->prinf;
  StreamOutput& out = prinf->stream_output;
  out.lead[0] = 1;
  out.lead[1] = 5;
  out.type_options[1] = 0;
  out.device_type = kTypeXml;
  out.imd_opened = 0;
  prinf->device_type = kTypeXml;
  prinf->imd_opened = 0;
}
