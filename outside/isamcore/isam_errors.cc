/*
 * Pairs error numbers with status bytes and builds the outcomes of library calls. Failure is kept
 * apart from the number, because 100 serves both for a refused duplicate and for a success with an
 * equal key beside it.
 */
#include "outside/isamcore/isam_errors.h"

namespace isamcore {

char isam_status_byte(int32_t error) {
  switch (error) {
    case kIsamOk:
    case kIsamEndOfFile: return '0';
    case kIsamFileNotFound:
    case kIsamMustBuild: return '5';
    case kIsamDatabaseBusy: return 'D';
    case kIsamDuplicate: return '2';
    case kIsamNotOpen: return '8';
    case kIsamBadArgument: return ':';
    case kIsamNoRecord:
    case kIsamNoCurrent: return '3';
    case kIsamFileLocked:
    case kIsamBadName: return '1';
    default: return '9';
  }
}

IsamOutcome isam_outcome(int32_t error) { return {error, isam_status_byte(error), error != kIsamOk}; }
IsamOutcome isam_outcome(int32_t error, char status) { return {error, status, error != kIsamOk}; }
IsamOutcome isam_success_with_duplicate() { return {kIsamDuplicate, '2', false}; }

}  // namespace isamcore
