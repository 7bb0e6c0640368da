/*
 * Returns 0 for a terminator whose table row lists the last verb and for a kind that is no
 * terminator here, and 1 for the others.
 */
#include <initializer_list>

#include "debugger/engine/debug_info/flow_steps/flow_steps.h"

namespace debugengine {
namespace {

struct closes {
  uint16_t terminator;
  uint16_t verbs[2];  // 0: no second verb
};

constexpr closes kTerminators[] = {
    {433, {438, 0}}, {451, {302, 303}}, {452, {305, 0}}, {453, {308, 0}}, {454, {311, 0}}, {455, {314, 0}},
    {458, {341, 0}}, {461, {346, 0}}, {463, {354, 0}}, {465, {364, 0}}, {466, {368, 0}}, {467, {369, 370}},
    {468, {375, 0}}, {469, {383, 0}}, {472, {301, 0}}, {474, {313, 0}},
};

}  // namespace

int rec_is_terminator(uint16_t kind, uint16_t last_verb) {
  for (uint16_t closing_nothing : {456, 457, 462, 464})
    if (kind == closing_nothing) return 1;
  for (const closes& t : kTerminators) {
    if (t.terminator != kind) continue;
    // Without the last_verb != 0 test, 0 would match an empty second slot: 451 after 303 gives 0,
    // 433 after 0 gives 1.
    return last_verb != 0 && (t.verbs[0] == last_verb || t.verbs[1] == last_verb) ? 0 : 1;
  }
  return 0;
}

}  // namespace debugengine
