// The checks of what a loaded access method opened for an indexed file:
// the prime key against the program's description, then the alternate
// keys, opened as a second group once every file's prime key is open.

#include <vector>

#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/methods/loaded_drivers.h"

namespace recdrivers {
namespace {

// Compares what the access method opened with the program's description and puts the first
// mismatch into the file's result. It works in two rounds: check_prime_key judges one file's prime
// ACB, then open_alternate_keys gathers the alternates of the files without an error, opens them
// with one request and checks them file by file. kErrorFound in request_flags links the rounds, as
// a file that carries it is left out of the second and its remaining keys are skipped. Path 0 is
// the prime key, and a path's index is also its key descriptor's index.
enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint8_t kOptionalFile = 0x80;      // FileDescriptionBlock.record_flags
constexpr uint8_t kVariableRecords = 0x08;

// The prime ACB is already open when its attributes are compared, so these failures carry
// kPrimeOpen as well.
constexpr uint8_t kChecksFailure = kOpenFailure | kPrimeOpen;
constexpr uint8_t kAlternatesFailure = kChecksFailure | kAlternatesOpen;

bool record_length_differs(const Frame& frame, const FileControlBlock* file, ACB* acb, bool variable,
                           const PrimeKeyChecks& checks) {
  if (variable && !checks.variable_length_checked) return false;
  intptr_t size = query_path(frame, acb, AM_QUERY_RECORD_LENGTH);
  // For a program maximum of 200, a variable file of 250 passes and one of 180 differs; fixed
  // records must match exactly. The cast keeps the comparison signed, so a size of -1 counts as
  // too short.
  return variable ? size < static_cast<intptr_t>(file->description->maximum_record) : size != file->record_length;
}

// The paths of a file whose OPEN is still going and that has alternate keys
// (empty otherwise).
std::vector<ACB*> alternate_paths(const NativeDriver& driver, const FileControlBlock* file) {
  if ((file->request_flags & kErrorFound) != 0 || file->work_area == nullptr) return {};
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  std::vector<ACB*> paths(driver.path_count(area));
  // path_count must cover all that access_paths stores, since the vector is sized before the call
  // and only then cut to the number returned.
  paths.resize(driver.access_paths(area, paths.data(), true));
  return paths.size() > 1 ? paths : std::vector<ACB*>{};
}

// One alternate key after request 56: when the request failed, its OPEN
// result by the loaded alternate keys' rows of the table of OPEN results;
// then its checks.
void check_alternate(const Frame& frame, FileControlBlock* file, ACB* acb, uint32_t key, bool group_failed) {
  // The ACBs are asked only after a failed group request. A key whose own result is 0 still gets
  // its checks, even if another key made the group fail.
  int32_t feedback = group_failed ? frame.layer.acb_result(acb) : 0;
  if (feedback != 0) {
    fail_open(frame.layer, file, acb, feedback, OpenFamily::kLoadedAlternate, kLoadedMethodText, kAlternatesFailure,
              nullptr);
    return;
  }
  check_alternate_path(frame, file, acb, key_descriptor(file->description, key), kAlternatesFailure);
}

}  // namespace

void check_prime_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, ACB* acb,
                     const PrimeKeyChecks& checks) {
  const FileDescriptionBlock* description = file->description;
  const KeyDescriptor* prime = key_descriptor(description, 0);
  int16_t conflict = attribute_conflict(file);
  bool variable = (description->record_flags & kVariableRecords) != 0;
  intptr_t key_type = query_path(frame, acb, AM_QUERY_HALF_WORD_38);
  // This has to come before the test for nonzero, which would also catch -1.
  if (key_type == -1 && checks.unknown_key_type_has_text) {
    fail_with_method_text(frame.layer, file, 255, kOpenFailure);
  } else if (key_type != 0) {
    fail(file, key_attribute_conflict(file), "KEY-ATTR  ", kChecksFailure);
  } else if ((query_path(frame, acb, AM_QUERY_VARIABLE) != 0) != variable) {
    fail(file, 101, "REC-MODE  ", kChecksFailure);
  } else if (record_length_differs(frame, file, acb, variable, checks)) {
    fail(file, conflict, "INV-LRECL ", kChecksFailure);
  } else if (!test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_KSDS)) {
    fail(file, conflict, "NOT-KSDS  ", kChecksFailure);
  } else if (query_path(frame, acb, AM_QUERY_KEY_POSITION) != prime->key_position) {
    fail(file, conflict, "INV-RKP   ", kChecksFailure);
  } else if (query_path(frame, acb, AM_QUERY_KEY_LENGTH) != prime->key_length) {
    fail(file, conflict, "INV-KEYLEN", kChecksFailure);
  } else if (!allows_duplicates(prime) && !test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_PRIME_KEY_TEST)) {
    fail(file, conflict, "NOT-UNIQUE", kChecksFailure);
  } else {
    // OUTPUT is left out, so kEmptyAtOpen is not set here for a file opened to be written.
    if (file->open_mode != kOutput && query_path(frame, acb, AM_QUERY_WORD_52) == 0) {
      area->position_flags |= kEmptyAtOpen;
    }
    bool optional = (description->record_flags & kOptionalFile) != 0;
    if (optional && (file->open_mode == kInputOutput || file->open_mode == kExtend) &&
        test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
      // Created by this OPEN: reported once the file is open.
      set_result(file, 7, "*FILE-CRE*");
    }
  }
}

void open_alternate_keys(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files,
                         uint32_t count) {
  std::vector<std::pair<FileControlBlock*, std::vector<ACB*>>> going;
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    std::vector<ACB*> paths = alternate_paths(driver, files[i]);
    if (paths.empty()) continue;
    // The prime path is not counted: files with 3 and 2 paths give a total of 3, the exact number
    // of entries filled in below.
    total += static_cast<uint32_t>(paths.size() - 1);
    going.emplace_back(files[i], std::move(paths));
  }
  if (total == 0) return;
  ACB_LIST* acbs = new_acb_list(frame.pcb, total);
  if (acbs == nullptr) {
    // No alternate has been opened yet, so the flags leave out kAlternatesOpen.
    for (auto& [file, paths] : going) fail(file, 39, "*NO PLIST*", kChecksFailure);
    return;
  }
  for (auto& [file, paths] : going) {
    for (size_t key = 1; key < paths.size(); ++key) acbs->acbs[acbs->count++] = paths[key];
  }
  bool group_failed = frame.layer.request(AM_OPEN_ALTERNATES, acbs) != 0;
  // The list can go before the results are read, because they are taken from the ACBs held in
  // `going`.
  free_acb_list(frame.pcb, acbs);
  for (auto& [file, paths] : going) {
    // The first failing key ends the checks of its own file only.
    for (uint32_t key = 1; key < paths.size() && !(file->request_flags & kErrorFound); ++key) {
      check_alternate(frame, file, paths[key], key, group_failed);
    }
  }
}

}  // namespace recdrivers
