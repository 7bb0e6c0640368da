// What an OPEN asks of the file manager, derived from the ACB the driver
// filled: the open flags (parameter 22) and, for an indexed file, the
// description of every key (parameter 18).
#pragma once

#include <cstdint>
#include <vector>

#include "files/drivers/recdrivers.h"

namespace recdrivers {

// Open flags the file manager reads.
inline constexpr uint32_t kOpenAnswerInformation7 = 0x01;
inline constexpr uint32_t kOpenNoBlockedTransfer = 0x06;
inline constexpr uint32_t kOpenExtend = 0x20;
inline constexpr uint32_t kOpenExclusive = 0x80;
inline constexpr uint32_t kOpenMustExist = 0x100;
inline constexpr uint32_t kOpenSequential = 0x4000;
inline constexpr uint32_t kOpenRandom = 0x8000;
inline constexpr uint32_t kOpenCreateEmpty = 0x10000;
inline constexpr uint32_t kOpenNotPrint = 0x80000;
inline constexpr uint32_t kOpenPrintFile = 0x100000;
inline constexpr uint32_t kOpenVariable = 0x400000;
inline constexpr uint32_t kOpenUnblocked = 0x800000;

// The flags of the ACB's OPEN; an output OPEN that creates the file sets
// the ACB's created-by-output state.
uint32_t open_flags(const VWA* vwa, ACB* acb);

// Four bytes per key component, every key of the file in order: length;
// flags (0x10 duplicates, 0x20 another component follows, 0x40 a national
// component of a Unicode program in the other byte order); position, low
// byte first.
std::vector<uint8_t> key_description_list(const ACB* acb);

}  // namespace recdrivers
