#include "debugger/engine/program_model/item_descriptors/link_guard.h"

#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

// The links followed now by the calls in progress on this thread. An
// internal error unwinds the guards, so the count never stays raised.
thread_local int links_followed = 0;

}  // namespace

link_guard::link_guard(uint16_t code) {
  if (links_followed >= kMostLinks) svc_abort(code);
  ++links_followed;
}

link_guard::~link_guard() { --links_followed; }

}  // namespace debugengine
