// The routine-vector slots that belong to other deliverables. runcore does
// not link them: each slot holds a stub that, on its first call, loads the
// owning library by name (beside runcore first) and finds the entry in it.
// While the library is absent the stub answers COB_VECTOR_NOT_PRESENT.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "runtime/core/runcore.h"

namespace runcore {

struct ImportedEntry {
  int slot;
  const char* library;
  const char* entry;
};

inline constexpr ImportedEntry kImports[] = {
    {13, "recdrivers", "QTR5VSEQ"},    {14, "recdrivers", "QTR5VREL"},
    {15, "recdrivers", "QTR5VIXD"},    {17, "recdrivers", "QTR5VIOS"},
    {18, "printfiles", "QTR5PTXT"},    {19, "spooldriver", "QTR5XSPS"},
    {21, "runchecks", "QTR7DBUG"},     {22, "runchecks", "QTR7COCN"},
    {28, "runchecks", "QTR7TRCE"},     {29, "printfiles", "QTR5PGDI"},
    {30, "printfiles", "QTR5PCHK"},    {31, "runchecks", "QTR1SSTR"},
    {32, "runchecks", "QTR1SSCT"},     {33, "runchecks", "QTR7CNTH"},
    {34, "runchecks", "QTR7CNTP"},     {35, "runchecks", "QTR7CONT"},
    {37, "dbgate", "QTR9SQLI"},        {53, "automation", "QTR9OLE0"},
    {54, "automation", "QTR9OARY"},    {56, "automation", "QTR9TOLE"},
    {57, "reservedentry", "QTR9AESV"}, {58, "automation", "QTR9OEXP"},
    {61, "classlibgate", "QTR9CLIB"},  {69, "automation", "QTR9OCNV"},
    {70, "comserver", "QTR9MVTB"},     {73, "runchecks", "QTR7EFLT"},
    {74, "extfunctions", "QTRBLCKD"},  {77, "printfiles", "QTR5CCTL"},
    {78, "printfiles", "QTR5LWAP"},    {80, "comserver", "QTR9RGTP"},
    {81, "comserver", "QTR9GTTP"},     {85, "recdrivers", "QTR5FSID"},
    {90, "recdrivers", "QTR5FINF"},    {92, "netdbbridge", "QTR9BFIN"},
    {93, "netdbbridge", "QTR9INIT"},
    {27, "screenio", "ScreenIoService"},
};

constexpr int import_index(int slot) {
  for (int i = 0; i < static_cast<int>(std::size(kImports)); ++i) {
    if (kImports[i].slot == slot) return i;
  }
  return -1;
}

// The entry of `slot`, loading its library on first use; null when absent.
VectorRoutine resolve_import(int slot);

// All eight argument registers and stack words are passed on unchanged, so
// the stub serves every routine of up to eight integer or pointer arguments.
template <int Slot>
intptr_t imported_entry(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                        intptr_t a7, intptr_t a8) {
  VectorRoutine routine = resolve_import(Slot);
  if (routine == nullptr) return COB_VECTOR_NOT_PRESENT;
  return routine(a1, a2, a3, a4, a5, a6, a7, a8);
}

template <size_t... Slots>
constexpr std::array<VectorRoutine, sizeof...(Slots)> make_stub_table(std::index_sequence<Slots...>) {
  return {(import_index(static_cast<int>(Slots)) >= 0 ? &imported_entry<static_cast<int>(Slots)> : nullptr)...};
}

// The stub of every slot, null for the slots that are not imported.
inline constexpr auto kImportStubs = make_stub_table(std::make_index_sequence<PCB_VECTOR_SLOTS>());

}  // namespace runcore
