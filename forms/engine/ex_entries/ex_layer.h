// How the engine's distribution entries call one session.
#pragma once

#include "forms/engine/distribution/dis_calls.h"
#include "forms/engine/ex_entries/ex_entries.h"

namespace formengine {

inline constexpr uint8_t kEngineKind = 3;

// The engine's way of calling, cancelling, closing and naming the window of one session.
const distribution::Layer& engine_layer();

}  // namespace formengine
