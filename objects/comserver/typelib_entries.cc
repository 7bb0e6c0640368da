// QTR9RGTP and QTR9GTTP (routine-vector slots 80 and 81): the type-library
// cache of the class identifiers. Their 32-bit results are returned widened,
// as routines of the vector return a whole register.
#include "objects/comserver/typelib_cache.h"
#include "runtime/core/exported_entries.h"

using platform::com::Guid;
using platform::com::TypeLib;

extern "C" __attribute__((visibility("default"))) intptr_t QTR9RGTP(const Guid* id, TypeLib* library) {
  return comserver::register_type_library(QTR1PCBD(), *id, library);
}

extern "C" __attribute__((visibility("default"))) intptr_t QTR9GTTP(PCB* pcb, const Guid* id, TypeLib** out) {
  return comserver::find_type_library(pcb, *id, out);
}
