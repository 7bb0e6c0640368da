/*
 * Finds the first record of a print range and then steps forward one record at a time. Relative
 * and indexed files are positioned by number or key before the first read, while other files are
 * read from the beginning and counted. Position, bounds and the current record live in the
 * PrintJob and its file block. read_first_in_range must succeed before read_next_in_range is
 * called, because it sets up the key, the bounds and the count that later reads use.
 */
#include "files/tools/window/printing/range_position.h"

#include <cstring>

#include "files/tools/window/printing/range_keys.h"

namespace filetoolwin {
namespace {

constexpr uint32_t kEndOfFile = 259;
constexpr int32_t kEmptyRangeMessage = 1103;
constexpr uint32_t kWholeFileEnd = 2147483647;

bool ranged(const PrintJob* job) { return job->rangeGiven == 1; }

int32_t empty_range(PrintJob* job) {
  FU0MESS(job->context, kEmptyRangeMessage, 0, 1, job->file->fileName);
  return -1;
}

// One READ NEXT into the record buffer; on success the length (and a
// relative file's number) are taken from the block.
bool read_record(PrintJob* job) {
  UtilityFileBlock* file = job->file;
  // These fields are set before every read: positioning leaves keyed access in the block, and the
  // previous read may have left a shorter recordLength.
  file->accessMode = kAccessForward;
  file->recordArea = job->record;
  file->recordLength = job->maxLength;
  if (FU0FLRED(job->context, file) != 0) return false;
  // A reported length above maxLength is cut, so 120 with a maxLength of 100 gives 100.
  job->currentLength = file->recordLength <= job->maxLength ? file->recordLength : job->maxLength;
  if (file->organization == kFileRelative) job->recordNumber = file->relativeRecordNumber;
  return true;
}

bool at_end_of_file(const PrintJob* job) { return job->file->errorNumber == kEndOfFile; }

// A read failure is shown unless it is the end of the file.
void show_read_failure(PrintJob* job) {
  if (!at_end_of_file(job)) FU0FLMES(job->context, job->file);
}

bool beyond_range(const PrintJob* job) {
  if (!ranged(job)) return false;
  if (job->file->organization == kFileIndexed) {
    return beyond_end_key(job->file, static_cast<uint8_t>(job->keyOfReference), job->endText, job->record,
                          job->maxLength);
  }
  return job->recordNumber > job->endNumber;
}

int32_t start_at(PrintJob* job) {
  if (FU0FLSTR(job->context, job->file) != 0) {
    FU0FLMES(job->context, job->file);
    return -1;
  }
  return 0;
}

int32_t first_relative(PrintJob* job) {
  UtilityFileBlock* file = job->file;
  file->relativeRecordNumber = ranged(job) ? job->startNumber : 1;
  file->accessMode = kAccessKeyed;
  file->startCondition = kStartNotLess;
  if (start_at(job) != 0) return -1;
  // Positioning accepts the next higher number when the wanted one is vacant. For a range of 2 to
  // 4 that lands on 5, the range is reported empty before anything is read.
  if (ranged(job) && file->relativeRecordNumber > job->endNumber) return empty_range(job);
  if (!read_record(job)) {
    show_read_failure(job);
    return -1;
  }
  return 0;
}

int32_t first_indexed(PrintJob* job) {
  UtilityFileBlock* file = job->file;
  file->keyOfReference = static_cast<uint8_t>(job->keyOfReference);
  file->startKeyLength = static_cast<uint16_t>(key_length(file, file->keyOfReference));
  if (ranged(job)) {
    // The start key is built in the record buffer, which recordArea then hands to the positioning
    // call; the read afterwards overwrites it. startKeyLength covers the whole key, so A1 in a
    // four-byte key searches from 41 31 00 00, ahead of longer keys beginning with A1.
    place_start_key(file, file->keyOfReference, job->startText, job->record, job->maxLength);
    file->startCondition = kStartNotLess;
  } else {
    file->startCondition = kStartFirst;
  }
  file->accessMode = kAccessKeyed;
  file->recordArea = job->record;
  if (start_at(job) != 0) return -1;
  if (!read_record(job)) {
    show_read_failure(job);
    return -1;
  }
  // The first key not below the start can already lie past the end: start A1 with end A0 finds a
  // key such as A1__, which is outside.
  if (beyond_range(job)) return empty_range(job);
  return 0;
}

int32_t first_sequential(PrintJob* job) {
  // Without a range the bounds are filled in, so that the loop below and beyond_range need no
  // separate case.
  if (!ranged(job)) {
    job->startNumber = 1;
    job->endNumber = kWholeFileEnd;
  }
  job->recordNumber = 0;
  // A start of 3 reads three records and leaves the third in the buffer. The start must be at
  // least 1, which accept_record_numbers ensures, or no record would be read.
  while (job->recordNumber < job->startNumber) {
    if (!read_record(job)) {
      // Running out of records before the start is an empty range, not a read error: start 4 in a
      // file of three records ends here.
      if (at_end_of_file(job)) return empty_range(job);
      FU0FLMES(job->context, job->file);
      return -1;
    }
    ++job->recordNumber;
  }
  if (job->recordNumber > job->endNumber) return empty_range(job);
  return 0;
}

}  // namespace

int32_t read_first_in_range(PrintJob* job) {
  switch (job->file->organization) {
    case kFileRelative: return first_relative(job);
    case kFileIndexed: return first_indexed(job);
    default: return first_sequential(job);
  }
}

bool read_next_in_range(PrintJob* job) {
  if (!read_record(job)) {
    show_read_failure(job);
    return false;
  }
  // Relative files received their number in read_record, and indexed files are bounded by key, so
  // only the remaining organizations count here.
  if (job->file->organization != kFileRelative && job->file->organization != kFileIndexed) ++job->recordNumber;
  return !beyond_range(job);
}

}  // namespace filetoolwin
