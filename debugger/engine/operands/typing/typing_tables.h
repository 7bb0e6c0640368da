// The decision tables of the operand type rules: for a pair of operand
// classes (row the right operand's, column the left's; in assignments the
// row is the sending side and the column the receiving item) the common
// category, 0 for a refused pair, or kFigurative where the figurative
// constant's own table decides (row its figurative code, column the other
// side's class).
#pragma once

#include <array>
#include <cstdint>

namespace debugengine {

inline constexpr uint8_t kRefused = 0;
inline constexpr uint8_t kFigurative = 255;
inline constexpr int kOperandClasses = 33;
inline constexpr int kFigurativeCodes = 6;  // ZERO SPACE HIGH-VALUE LOW-VALUE QUOTE NULL

using class_table = std::array<std::array<uint8_t, kOperandClasses>, kOperandClasses>;
using figurative_table = std::array<std::array<uint8_t, kOperandClasses>, kFigurativeCodes>;

struct typing_tables {
  class_table table;
  figurative_table figurative;
};

const typing_tables& arithmetic_tables();
const typing_tables& relational_tables();
const typing_tables& assignment_tables();

}  // namespace debugengine
