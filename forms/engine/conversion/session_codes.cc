// The conversion descriptors a session opens with. Until the devices say
// which code they print in, the output code is the session's own.
#include "forms/engine/conversion/session_codes.h"

#include "forms/engine/session/session_accessors.h"

namespace formengine {

void setup_session_codes(Zelct* session) {
  CodeKinds kinds{};
  kinds.session = session->code_type;
  kinds.output = session->code_type;
  kinds.system = Zqccm_ConvIdToCode(static_cast<uint8_t>(ExZqEnvSystemCode()));
  kinds.printer_file = kinds.system;
  kinds.ucs2_little_endian = session->ucs2_little_endian;
  kinds.byte_order = Zqccm_GetOutByteOrder(session);
  setup_code_conversions(&session->codes, kinds);
}

}  // namespace formengine
