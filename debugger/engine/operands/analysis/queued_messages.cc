/*
 * Turns a short list of counted texts into one formatted message and returns 1, so that a caller
 * can refuse an operand in a single return statement.
 */
#include "debugger/engine/operands/analysis/queued_messages.h"

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kTooManyInserts = 13301;

// The precision of %.*s must be an int; it also bounds the read, since a string_view need not end
// in a null.
int width(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

int queue_message(uint16_t number, std::initializer_list<std::string_view> inserts) {
  const std::string_view* t = inserts.begin();
  switch (inserts.size()) {
    case 0: svc_add_message(number, ""); break;
    case 1: svc_add_message(number, "%.*s", width(t[0]), t[0].data()); break;
    case 2: svc_add_message(number, "%.*s%.*s", width(t[0]), t[0].data(), width(t[1]), t[1].data()); break;
    case 3:
      svc_add_message(number, "%.*s%.*s%.*s", width(t[0]), t[0].data(), width(t[1]), t[1].data(), width(t[2]),
                      t[2].data());
      break;
    default: svc_abort(kTooManyInserts);
  }
  return 1;
}

}  // namespace debugengine
