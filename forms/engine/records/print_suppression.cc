// The item class test of print suppression (PRCT) in forms of the body
// layouts (form kind 0x04 or 0x20): an item of a tail area (area code 32)
// follows the first suppression switch, one of a head area (128) the
// second, and one of a body (64) is left out when its body number lies
// outside the range the suppression record gave.
#include "forms/engine/records/records.h"

namespace formengine {

bool item_suppressed(const Zelct* s, const form_model::PMedItemHead& item) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  if (c == nullptr || (c->form_kind & 0x24) == 0) return false;
  const ControlState& control = s->control;
  switch (item.area_code) {
    case 32: return control.suppress[0] == 1;
    case 128: return control.suppress[1] == 1;
    case 64:
      return (control.suppress_first != 0 && item.body_number < control.suppress_first) ||
             (control.suppress_last != 0 && item.body_number > control.suppress_last);
    default: return false;
  }
}

}  // namespace formengine
