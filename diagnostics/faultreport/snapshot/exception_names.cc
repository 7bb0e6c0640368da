/*
 * Translates a numeric exception code into the fixed text the report prints for it, by a linear
 * search of a constant table. Nothing is stored between calls, and the returned pointers refer to
 * string literals, so a caller neither copies nor frees them.
 */
#include "diagnostics/faultreport/snapshot/exception_names.h"

namespace faultreport {
namespace {

struct ExceptionName {
  uint32_t code;
  const char* name;
};

constexpr ExceptionName kNames[] = {
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},     {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"}, {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"}, {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},       {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},      {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},   {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},        {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0x80000001, "EXCEPTION_GUARD_PAGE"},            {0xC0000008, "EXCEPTION_INVALID_HANDLE"},
    {0xC0000017, "EXCEPTION_NO_MEMORY"},
};

}  // namespace

// Compares all 32 bits, severity bits included: 0x80000001 gives "EXCEPTION_GUARD_PAGE", while
// 0xC0000001 matches no row and gets the default. The result is never null, so it can go straight
// into a %s.
const char* exception_name(uint32_t code) {
  for (const ExceptionName& entry : kNames) {
    if (entry.code == code) return entry.name;
  }
  return "UNDEFINED_EXCEPTION";
}

}  // namespace faultreport
