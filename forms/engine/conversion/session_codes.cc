// The conversion descriptors a session opens with. Until the devices say
// which code they print in, the output code is the session's own.
#include "forms/engine/conversion/session_codes.h"

#include "forms/engine/session/session_accessors.h"
#include "forms/platform/text_services.h"

namespace formengine {

void setup_session_codes(Zelct* session) {
  CodeKinds kinds{};
  kinds.system = Zqccm_ConvIdToCode(static_cast<uint8_t>(ExZqEnvSystemCode()));
  // A session of code type 0 holds its data in the system code.
  kinds.session = session->code_type != 0 ? session->code_type : kinds.system;
  kinds.output = kinds.session;
  kinds.printer_file = kinds.system;
  kinds.ucs2_little_endian = session->ucs2_little_endian;
  kinds.byte_order = Zqccm_GetOutByteOrder(session);
  setup_code_conversions(&session->codes, kinds);
  // A country without a double-byte blank (its double space is two single
  // blanks, as in country 1) keeps the blanks of character data single:
  // an ASCII record prints its own blanks, not ideographic spaces.
  uint8_t first = 0, second = 0;
  if (session->module != nullptr) ExZqEnvGetDoubleSpace(session->module, &first, &second, printplatform::kCodeShiftJis);
  if (first == ' ' && second == ' ') session->codes.keep_blank_pairs = 1;
}

}  // namespace formengine
