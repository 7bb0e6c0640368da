// The eight program switches (SPECIAL-NAMES switch status), a process-wide
// byte of the PCB. Set requests from several threads at once are the
// calling programs' to serialise.
#include "runtime/nucleus/datamanip/datamanip.h"

DATAMANIP_API void QTR2SWCH(const PROGRAM_CONTROL_AREA* control, uint8_t* request) {
  uint8_t& switches = control->pcb->program_switches;
  const uint8_t mask = request[0], code = request[1];
  if (!(code & SWITCH_SET))
    request[0] = switches;
  else if (code & SWITCH_ON)
    switches = static_cast<uint8_t>(switches | mask);
  else
    switches = static_cast<uint8_t>(switches & ~mask);
}
