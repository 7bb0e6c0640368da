// Whether an argument conforms to a parameter: two parameter descriptors
// (the sending and the receiving side, each with its bases for names and
// group items) compared in a passing mode, with the classes of object
// references loaded where the mode's mask says so.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/checks/runchecks.h"

namespace runchecks {

// The passing modes: USING by the descriptor's flag, and RETURNING.
inline constexpr int kModePlain = 0;
inline constexpr int kModeFlagged = 1;
inline constexpr int kModeReturning = 2;
// Descriptor bits read here.
inline constexpr uint8_t kPassingFlagged = 0x40;    // byte 2
inline constexpr uint8_t kReturningDescribed = 0x80;  // byte 8 of the description

// One side of a comparison.
struct DescriptionSide {
  const uint8_t* name_base;
  const uint8_t* group_base;
};

struct Conformance {
  enum Answer { kConforms, kMismatch, kClassNotFound } answer = kConforms;
  std::string class_name;               // of a class that cannot be loaded
  uint32_t error = 0;                   // the loader's error code
};

// Compares descriptor `sending` (on `from`) with `receiving` (on `to`).
// `level` is the calling program's format level character, `code_set` its
// code-set code. An object-reference kind or mask letter outside the rules
// ends the run with 9999.
Conformance compare_descriptors(PCB* pcb, const uint8_t* sending, const DescriptionSide& from,
                                const uint8_t* receiving, const DescriptionSide& to, int mode, uint8_t level,
                                uint8_t code_set);

// The record after a descriptor (its length is its first 16 bits).
const uint8_t* next_descriptor(const uint8_t* descriptor);

}  // namespace runchecks
