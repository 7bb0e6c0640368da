// Internal error codes of the points' bookkeeping.
#pragma once

#include <cstdint>

namespace debugengine {

inline constexpr uint16_t kBadPointKind = 13601;
inline constexpr uint16_t kBadPointWhere = 13602;
inline constexpr uint16_t kCounterPastMaximum = 13603;
inline constexpr uint16_t kCounterBelowZero = 13604;
inline constexpr uint16_t kUnregisteredId = 13605;
inline constexpr uint16_t kPinnedTwice = 13606;
inline constexpr uint16_t kNoDeferredUse = 13607;
inline constexpr uint16_t kNothingToUnlink = 13608;
inline constexpr uint16_t kNoSetUse = 13609;
inline constexpr uint16_t kNullProgram = 13610;
inline constexpr uint16_t kBadErrorCategory = 13611;
inline constexpr uint16_t kBadOperandForm = 13612;
inline constexpr uint16_t kOperandWithoutLocation = 13613;
inline constexpr uint16_t kOperandWithoutId = 13614;
inline constexpr uint16_t kNotTheOnlyOperand = 13615;
inline constexpr uint16_t kBadQualifierKind = 13616;
inline constexpr uint16_t kLocationResolvedBefore = 13617;
inline constexpr uint16_t kBadLocationKind = 13618;
inline constexpr uint16_t kBadNameIndex = 13619;
inline constexpr uint16_t kPositionWithoutProgram = 13620;
inline constexpr uint16_t kBadSweepMode = 13621;
inline constexpr uint16_t kBadEntryKind = 13622;
inline constexpr uint16_t kNoOperands = 13623;
inline constexpr uint16_t kBadOutcome = 13624;
inline constexpr uint16_t kBadSetStatus = 13625;
inline constexpr uint16_t kNullPointRecord = 13626;
inline constexpr uint16_t kBadDecision = 13627;
// A parked operand whose subcommand code is no point command's.
inline constexpr uint16_t kBadParkedCode = 13628;
// A step of the entries' frames answering what it never answers.
inline constexpr uint16_t kBreakEntryStep = 13629;
inline constexpr uint16_t kDeleteEntryStep = 13630;
inline constexpr uint16_t kCountEntryStep = 13631;
inline constexpr uint16_t kCountDeleteEntryStep = 13632;

// The messages of a point command that found nothing: set (BRK, CNT), and
// the first of the three choices of a deleting command (DEL: delete,
// EFFECT, NOEFFECT; DCNT: delete, CLEAR), three numbers apart.
inline constexpr uint16_t kBreakNothingSet = 4088;
inline constexpr uint16_t kCountNothingSet = 4055;
inline constexpr uint16_t kBreakNothingDeleted = 4069;
inline constexpr uint16_t kCountNothingDeleted = 4037;

}  // namespace debugengine
