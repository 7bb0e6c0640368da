// Error numbers and status bytes of the ISAM libraries (isamlib and
// isamlib2). A failed call answers a negative value and leaves its error
// number and status byte in the caller's status variables; a successful
// call leaves 0, or 100 when the record read or written has a duplicate on
// a key that admits them (the drivers then show FILE STATUS "02").
#pragma once

#include <cstdint>

namespace isamcore {

enum IsamError : int32_t {
  kIsamOk = 0,
  kIsamFileNotFound = 2,    // status '5'
  kIsamMustBuild = 17,      // the file exists but holds no ISAM file yet: build it ('5')
  kIsamDatabaseBusy = 22,   // another connection holds the database ('D')
  kIsamDuplicate = 100,     // a unique key or record number is taken ('2')
  kIsamNotOpen = 101,       // no such file handle, or its open mode forbids the call ('8')
  kIsamBadArgument = 102,   // ':' a record length; '9' attributes that differ from the file's
  kIsamBadKey = 103,        // a key description that cannot be a key of the file ('9')
  kIsamTooManyFiles = 104,  // ('9')
  kIsamBadFile = 105,       // a damaged or foreign file ('9')
  kIsamRecordLocked = 107,  // another open holds the record's lock ('9')
  kIsamEndOfFile = 110,     // end or beginning of the file ('0'); on a write: no space ('4')
  kIsamNoRecord = 111,      // no record answers the request ('3')
  kIsamNoCurrent = 112,     // no current record ('3')
  kIsamFileLocked = 113,    // another open has the file for exclusive use, or refuses it ('1')
  kIsamBadName = 114,       // an empty or unusable file name ('1')
  kIsamCannotConnect = 150, // isamlib: the session's database cannot be reached ('9')
  kIsamFilesOpen = 151,     // isamlib: a session cannot end while it has files open ('9')
  kIsamBadRequest = 152,    // isamlib: a session request code it does not serve ('9')
  kIsamNoTransaction = 153, // isamlib: commit or rollback without a transaction, or a second begin ('9')
  kIsamSystemError = 199,   // any other failure of the database ('9')
  kIsamNoSuchIndex = 255,   // isindexinfo: the file has no key of that number ('9')
};

// The result of one library call: its error number and status byte.
struct IsamOutcome {
  int32_t error = kIsamOk;
  char status = '0';
  bool failure = false;
  bool failed() const { return failure; }
};

// The status byte that goes with an error number when the case names none.
char isam_status_byte(int32_t error);
IsamOutcome isam_outcome(int32_t error);
IsamOutcome isam_outcome(int32_t error, char status);
// A success whose record has an equal key beside it (error number 100).
IsamOutcome isam_success_with_duplicate();

}  // namespace isamcore
