// The counters of points against the maxima of the session start. A kind
// whose maximum is 0 has no limit, and its counters are never touched.
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace debugengine {
namespace {

// Keeps one counter for set and one for deferred points of each family, and checks their sum
// against the family's maximum. counter_of chooses the counter, and adding and removing move it by
// one. pnt_add_count does not look at the maximum, so pnt_report_limit has to be asked before a
// point is added; a sum already past the maximum aborts there.
constexpr uint16_t kBreakpointLimit = 4086;
constexpr uint16_t kCountPointLimit = 4054;

// The counter a point of `kind` standing `where` is held in, or null when
// the kind counts against nothing there.
uint16_t* counter_of(uint16_t kind, uint16_t where) {
  start_settings& start = ses_start();
  point_counts& counts = ses_points();
  // Checked before the kind, so a bad `where` aborts even for a kind without a limit.
  if (where != kPointSet && where != kPointDeferred) svc_abort(kBadPointWhere);
  switch (kind) {
    case kPointBreak:
      if (start.max_breakpoints == 0) return nullptr;
      return where == kPointSet ? &counts.breakpoints_set : &counts.breakpoints_deferred;
    case kPointBreakDelete:
      // A deferred delete operand takes no place. For set points the delete kind shares the
      // counter of kPointBreak.
      if (start.max_breakpoints == 0 || where == kPointDeferred) return nullptr;
      return &counts.breakpoints_set;
    case kPointCount:
      if (start.max_count_points == 0) return nullptr;
      return where == kPointSet ? &counts.count_points_set : &counts.count_points_deferred;
    case kPointCountDelete:
      if (start.max_count_points == 0 || where == kPointDeferred) return nullptr;
      return &counts.count_points_set;
    case kPointRunUntil: return nullptr;
    default: svc_abort(kBadPointKind);
  }
}

}  // namespace

void pnt_add_count(uint16_t kind, uint16_t where) {
  if (uint16_t* counter = counter_of(kind, where); counter != nullptr) {
    // Another step would wrap the counter to 0 and lose every point counted so far.
    if (*counter == UINT16_MAX) svc_abort(kCounterPastMaximum);
    ++*counter;
  }
}

void pnt_remove_count(uint16_t kind, uint16_t where) {
  if (uint16_t* counter = counter_of(kind, where); counter != nullptr) {
    if (*counter == 0) svc_abort(kCounterBelowZero);
    --*counter;
  }
}

int pnt_report_limit(uint16_t kind) {
  point_counts& counts = ses_points();
  uint32_t in_use = 0;
  uint16_t maximum = 0;
  uint16_t message = 0;
  switch (kind) {
    case kPointBreak:
      maximum = ses_start().max_breakpoints;
      // Summed in 32 bits because two 16-bit counters can pass 65535: 40000 + 30000 is 70000,
      // which 16 bits would cut to 4464.
      in_use = uint32_t{counts.breakpoints_set} + counts.breakpoints_deferred;
      message = kBreakpointLimit;
      break;
    case kPointCount:
      maximum = ses_start().max_count_points;
      in_use = uint32_t{counts.count_points_set} + counts.count_points_deferred;
      message = kCountPointLimit;
      break;
    case kPointBreakDelete:
    case kPointCountDelete:
    case kPointRunUntil: return 1;
    default: svc_abort(kBadPointKind);
  }
  // With a maximum of 10, 6 set and 3 deferred points make 9 and leave room; a fourth deferred one
  // makes 10, which queues the message and returns 0.
  if (maximum == 0 || in_use < maximum) return 1;
  if (in_use > maximum) svc_abort(kCounterPastMaximum);
  svc_add_message(message, "%u", static_cast<unsigned>(maximum));
  return 0;
}

}  // namespace debugengine
