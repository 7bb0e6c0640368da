// The substitutes of the output conversion, the defaults standing in for
// those the session leaves empty.
#pragma once

#include <cstdint>

#include "forms/engine/printer/codes/output_code.h"

namespace formengine {

// Puts the double-byte substitute (the session's, else the default) as the request's result.
void put_jpn_substitute(const Ditbl* ditbl, CodeRequest* request);
// Puts the single-byte substitute (the session's, else the default) as the request's result.
void put_ank_substitute(const Ditbl* ditbl, CodeRequest* request);
// Puts the host code's double-byte substitute (the session's bytes, else the default) as the result.
void put_host_jpn_substitute(const Ditbl* ditbl, CodeRequest* request);
// Puts the host code's single-byte substitute (the session's bytes, else the default) as the result.
void put_host_ank_substitute(const Ditbl* ditbl, CodeRequest* request);
// The double-byte substitute's two bytes.
void jpn_substitute(const Ditbl* ditbl, uint8_t out[2]);

}  // namespace formengine
