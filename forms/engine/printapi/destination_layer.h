// How `printapi` calls one destination: the engine's Ex entries for kind
// 3, the router's entries with the kind for the others.
#pragma once

#include "forms/engine/distribution/dis_calls.h"

namespace printapi {

inline constexpr uint8_t kEngineKind = 3;

// How one destination is called: the engine's Ex entries for kind 3, else the router's, with the kind.
const distribution::Layer& destination_layer();

}  // namespace printapi
