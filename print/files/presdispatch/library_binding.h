// The destination libraries bound by name, once per process, under their
// binding entry's mutex in a process with several threads.
#pragma once

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

// The binding entries, in their order in the LDWA.
enum BindingIndex : int {
  kBindFormsDisplay = 0,
  kBindFormsPrint = 1,
  kBindQoln = 2,
  kBindQueue = 3,
  kBindIpcClient = 4,
  kBindVrke = 5,
  kBindVqm = 6,
};

// Binds the library of `which` when the process has not yet: 0, or -2 with
// the error code (10, 14, 20, 25 to 28) in the PSCA.
int32_t bind_library(PSCA* psca, BindingIndex which);
// The entry's seven routine slots.
void** bound_routines(PSCA* psca, BindingIndex which);
// Frees the libraries of the entries (qfdlfree).
void free_bound_libraries(DispatcherBindings bindings);

}  // namespace presdispatch
