// A canonical print of an expression tree: "(op left right)" for
// operators, names as typed (with "ALL " when written with ALL), literals
// by their value records; parenthesised groups print as what they hold
// when `groups` is false.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine::testing {

// Turns a parsed expression tree into one line of text that a test can compare with an expected
// string. tree_print walks the tree recursively: an operator node takes its word from
// operator_print and then prints its children, left before right, while value leaves go to
// value_print, which reads the record behind the payload. A + 1 comes out as "(+ A 1)".
inline std::string operator_print(const expr_node* node) {
  switch (node->op) {
    case 1: return "list";
    case 4: return "+";
    case 7: return "<";
    case 8: return "<=";
    case 9: return ">";
    case 10: return ">=";
    case 11: return "=";
    case 12: return "NOT=";
    case 15: return "AND";
    case 16: return "OR";
    case 17: return "->";
    case 19: return "SET";
    case 31: return "-";
    case 34: return "neg";
    case 35: return "ADDR";
    case 40: return (node->flags & 0x20) != 0 ? "LENGTH" : "LEN";
    case 43: return ":";
    case 48: return "group";
    case 49: return "subs";
    case 55: return "pos";
    case 66: return "OF";
    // Both spellings share op 40; flag bit 0x20 tells which one to print.
    case 67: return "IN";
    case 68: return "refmod";
    case 69: return "edit";
    case 72: return "::";
    case 73: return "AS";
    default: return "op" + std::to_string(node->op);
  }
}

inline std::string value_print(const void* value) {
  uint32_t kind;
  std::memcpy(&kind, value, sizeof kind);
  const auto* bytes = static_cast<const uint8_t*>(value);
  // Data bytes follow straight after a record's fixed part, so callers pass sizeof *v as the
  // offset. In hex a byte gives two digits: bytes 00 41 print as 0041.
  auto data = [&](size_t fixed, uint32_t length, bool hex) {
    std::string out;
    char digits[4];
    for (uint32_t i = 0; i < length; ++i) {
      if (hex) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[fixed + i]);
        out += digits;
      } else {
        out += static_cast<char>(bytes[fixed + i]);
      }
    }
    return out;
  };
  switch (kind) {
    case kValueText: {
      const auto* v = static_cast<const value_text*>(value);
      return std::string(v->all != 0 ? "ALL " : "") + "'" + data(sizeof *v, v->length, false) + "'";
    }
    case kValueNational: {
      const auto* v = static_cast<const value_national*>(value);
      return "N'" + data(sizeof *v, v->length, true) + "'";
    }
    case kValueBytes: {
      const auto* v = static_cast<const value_bytes*>(value);
      return "X'" + data(sizeof *v, v->length, true) + "'";
    }
    case kValueFigurative:
      return "fig" + std::to_string(static_cast<const value_figurative*>(value)->figurative);
    // Any other kind is read as value_digits, so a kind with a different layout needs its own case
    // above.
    default: {
      const auto* v = static_cast<const value_digits*>(value);
      return std::string(v->all != 0 ? "ALL " : "") + data(sizeof *v, v->length, false);
    }
  }
}

inline std::string tree_print(const expr_node* node, bool groups = true) {
  if (node == nullptr) return "";
  if (node->node_kind == kNodeRoot) return tree_print(node->right, groups);
  if (node->node_kind == kNodeDataRef) {
    const auto* ref = static_cast<const data_ref*>(node->payload);
    return std::string((ref->ref_flags[0] & 0x10) != 0 ? "ALL " : "") +
           std::string(name_bytes(ref->name), ref->name->length);
  }
  if (node->node_kind == kNodeValue) return value_print(node->payload);
  // A group's content hangs on its right. A parenthesised A + B gives "(+ A B)" here, but "(group
  // (+ A B))" when groups is true.
  if (!groups && node->op == 48) return tree_print(node->right, groups);
  std::string out = "(" + operator_print(node);
  // A missing child adds no space, so a one-operand operator prints as "(neg A)" whichever side
  // holds it.
  if (node->left != nullptr) out += " " + tree_print(node->left, groups);
  if (node->right != nullptr) out += " " + tree_print(node->right, groups);
  return out + ")";
}

}  // namespace debugengine::testing
