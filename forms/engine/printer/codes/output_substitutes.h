// The substitutes of the output conversion, the defaults standing in for
// those the session leaves empty.
#pragma once

#include <cstdint>

#include "forms/engine/printer/codes/output_code.h"

namespace formengine {

void put_jpn_substitute(const Ditbl* ditbl, CodeRequest* request);
void put_ank_substitute(const Ditbl* ditbl, CodeRequest* request);
void put_host_jpn_substitute(const Ditbl* ditbl, CodeRequest* request);
void put_host_ank_substitute(const Ditbl* ditbl, CodeRequest* request);
// The double-byte substitute's two bytes.
void jpn_substitute(const Ditbl* ditbl, uint8_t out[2]);

}  // namespace formengine
