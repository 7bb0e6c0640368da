// The draw state of one pass: the built-in line definitions and the option
// bytes the passes set and the decoders read.
#include <cstring>

#include "forms/overlay/overlay.h"

namespace {

// Slots 0 to 11 (user-defined types not yet defined) stay empty.
constexpr OverlayLineDefinition kBuiltInDefinitions[kLineDefinitionSlots] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {0, 0, 0, 0, 4},     // -16388
    {30, 5, 5, 5, 4},    // -16387
    {5, 8, 0, 0, 2},     // -16386
    {20, 5, 0, 0, 2},    // -16385
    {36, 12, 0, 0, 2},   // 0 and -1
    {1, 1, 1, 1, 1},     // 1: solid, and every type without a slot
    {12, 4, 0, 0, 2},    // 2
    {2, 6, 0, 0, 2},     // 3
    {20, 4, 4, 4, 4},    // 4
    {20, 4, 4, 4, 4},    // 5
};

}  // namespace

BACKDROP_API void fosetlinedef(OverlayDrawState* state) {
  if (state != nullptr) std::memcpy(state->lineDefinitions, kBuiltInDefinitions, sizeof kBuiltInDefinitions);
}

BACKDROP_API void fosetorgpoint(OverlayDrawState* state, int16_t x, int16_t y) {
  if (state == nullptr) return;
  state->originPoint[0] = x;
  state->originPoint[1] = y;
}

// The byte options: a setter storing the byte and a getter returning it in
// the low 8 bits.
#define BACKDROP_STATE_BYTE(setter, getter, field)                                     \
  BACKDROP_API void setter(OverlayDrawState* state, uint8_t value) {                  \
    if (state != nullptr) state->field = value;                                       \
  }                                                                                   \
  BACKDROP_API int32_t getter(const OverlayDrawState* state) { return state != nullptr ? state->field : 0; }

BACKDROP_STATE_BYTE(fosetcolflg, fogetcolflg, colflg)
BACKDROP_STATE_BYTE(fosetproduct, fogetproduct, product)
BACKDROP_STATE_BYTE(foseticonvflg, fogeticonvflg, iconvflg)
BACKDROP_STATE_BYTE(fosetprtinf, fogetprtinf, prtinf)
BACKDROP_STATE_BYTE(fosetmededition, fogetmededition, mededition)
BACKDROP_STATE_BYTE(fosetymkconvflg, fogetymkconvflg, ymkconvflg)
BACKDROP_STATE_BYTE(fosetoutcharcode, fogetoutcharcode, outcharcode)
