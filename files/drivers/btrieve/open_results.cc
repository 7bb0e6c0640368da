// The results of an OPEN whose prime ACB (or sequential member) did not
// open: the Btrieve families' rows of the one table of OPEN results
// (files/drivers/results/open_result_table.h). Any code no row names takes
// the access method's own text.

#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/btrieve/sequential_driver.h"
#include "files/drivers/methods/loaded_drivers.h"

namespace btreedriver {

bool map_btrieve_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kBtrieveIndexed,
                                     recdrivers::kLoadedMethodText, optional_absent);
}

bool map_btrieve_sequential_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb,
                                 bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kBtrieveSequential,
                                     recdrivers::kLoadedMethodText, optional_absent);
}

}  // namespace btreedriver
