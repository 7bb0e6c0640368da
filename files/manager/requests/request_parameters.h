// What every organization's slots share when they read a request and
// answer it: parameters by id, the write-back error the pool kept for the
// current file, and a refusal that answers a code alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "files/manager/filekeeper.h"

namespace filekeeper {

using Parameter = std::optional<std::span<const uint8_t>>;

// The numeric value of a parameter of the current request, or nothing.
std::optional<uint32_t> number_parameter(uint8_t id);
// The value bytes of a parameter of the current request, or nothing.
Parameter bytes_parameter(uint8_t id);
// The write-back error the pool kept for the current file, answered once.
FmResultCode stored_write_error();
// Answers `code` alone and returns it.
FmResultCode refuse(FmResultCode code);

}  // namespace filekeeper
