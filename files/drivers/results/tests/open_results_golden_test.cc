// Every file driver family's result for every code a failed OPEN can leave
// in an ACB, printed as the listing golden/open_results.txt holds it: the
// result code, the detail text (the layer left "LAYER-TEXT" in it before),
// the request flags, the flags of the report and any request for the access
// method's own text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/btrieve/sequential_driver.h"
#include "files/drivers/handler/frame/handler_frame.h"
#include "files/drivers/isam/driver_common.h"
#include "files/drivers/methods/loaded_drivers.h"
#include "files/drivers/pipe/pipe_files.h"
#include "files/drivers/results/driver_results.h"
#include "files/drivers/results/tests/open_results_listing.h"
#include "files/drivers/results/tests/result_test_file.h"

namespace open_results_golden {
namespace {

using recdrivers::LayerCaller;
using recdrivers::NativeOrganization;

// The access method: request 32 shows the code in the failing ACB (0 in
// the others), the group open of alternate keys fails, and request 60
// writes a text of its own (into the ACB's detail, or the address given)
// and answers 99; every request for a text is noted.
int32_t g_code = 0;
ACB* g_failing = nullptr;
std::string g_requests;
int32_t listing_layer(void*, intptr_t request, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  switch (request) {
    case AM_QUERY_ACB: {
      auto* acb = reinterpret_cast<ACB*>(a3);
      acb->answer = acb == g_failing ? g_code : 0;
      return 0;
    }
    case AM_OPEN_ALTERNATES: return -1;
    case AM_ACB_ERROR_TEXT: {
      bool on_acb = reinterpret_cast<ACB*>(a3) == g_failing;
      g_requests += std::string(" text60(") + (on_acb ? "acb" : "address") + "," +
                    open_results_listing::hex4(static_cast<int32_t>(a4)) + ")";
      std::memcpy(on_acb ? g_failing->detail_text : reinterpret_cast<char*>(a3), "AM-TEXT   ", 10);
      return 99;
    }
    default: return 0;
  }
}
constexpr LayerCaller kLayer{nullptr, listing_layer};

int32_t listing_memory(PCB*, uint32_t request, void** where, uint32_t size) {
  if (request == MEM_FREE) {
    std::free(*where);
  } else {
    *where = std::calloc(1, size);
  }
  return 0;
}

using ListingFile = recdrivers_testing::ResultTestFile;

ListingFile* g_file = nullptr;
uint32_t two_paths(const FileWorkArea*) { return 2; }
uint32_t both_acbs(FileWorkArea*, ACB** out, bool) {
  out[0] = &g_file->acbs[0];
  out[1] = &g_file->acbs[1];
  return 2;
}

// The family's mapping of the failed ACB; false when it found no failure.
using FamilyMap = std::function<bool(ListingFile& file, bool* optional_absent)>;

bool prime(bool (*map)(const LayerCaller&, FileControlBlock*, ACB*, bool*), ListingFile& file, bool* absent) {
  return map(kLayer, &file.block, &file.acbs[0], absent);
}

bool native(NativeOrganization organization, ListingFile& file, bool* absent) {
  return recdrivers::map_open_feedback(kLayer, &file.block, &file.acbs[0], organization, absent);
}

// The second group open of the alternate keys over a loaded access method.
bool loaded_alternate(ListingFile& file) {
  PCB pcb{};
  pcb.vector.QTR1MEMO = listing_memory;
  recdrivers::NativeDriver driver{};
  driver.path_count = two_paths;
  driver.access_paths = both_acbs;
  recdrivers::Frame frame{nullptr, &pcb, nullptr, kLayer, DRIVER_OPEN};
  FileControlBlock* files[] = {&file.block};
  recdrivers::open_alternate_keys(driver, frame, files, 1);
  return true;
}

struct Family {
  const char* name;
  FamilyMap map;
  bool alternate;  // the failing ACB is the alternate key's
};

std::vector<Family> driver_families() {
  using namespace std::placeholders;
  return {
      {"native-indexed", [](ListingFile& f, bool* a) { return native(NativeOrganization::kIndexed, f, a); }, false},
      {"native-relative", [](ListingFile& f, bool* a) { return native(NativeOrganization::kRelative, f, a); }, false},
      {"native-sequential", [](ListingFile& f, bool* a) { return native(NativeOrganization::kSequential, f, a); },
       false},
      {"native-alternate",
       [](ListingFile& f, bool*) {
         recdrivers::map_alternate_open_feedback(kLayer, &f.block, &f.acbs[1]);
         return true;
       },
       true},
      {"handler-sequential", std::bind(prime, handlerdrivers::map_handler_open, _1, _2), false},
      {"handler-indexed", std::bind(prime, handlerdrivers::map_indexed_open, _1, _2), false},
      {"handler-relative", std::bind(prime, handlerdrivers::map_relative_open, _1, _2), false},
      {"isam-indexed", std::bind(prime, isamdrivers::map_isam_open, _1, _2), false},
      {"isam-relative", std::bind(prime, isamdrivers::map_isam_relative_open, _1, _2), false},
      {"btrieve-indexed", std::bind(prime, btreedriver::map_btrieve_open, _1, _2), false},
      {"btrieve-sequential", std::bind(prime, btreedriver::map_btrieve_sequential_open, _1, _2), false},
      {"loaded-alternate", [](ListingFile& f, bool*) { return loaded_alternate(f); }, true},
      {"pipe", std::bind(prime, pipedriver::map_pipe_open, _1, _2), false},
  };
}

std::string hex2(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// One family's answer to one code in one open mode.
std::string answer(const Family& family, int32_t code, uint8_t mode, uint8_t record_flags) {
  ListingFile file(mode, record_flags, "LAYER-TEXT");
  g_file = &file;
  g_failing = &file.acbs[family.alternate ? 1 : 0];
  g_code = code;
  g_requests.clear();
  bool absent = false;
  if (!family.map(file, &absent)) return "no failure";
  const FileControlBlock& b = file.block;
  std::string text = std::to_string(b.result_code) + " \"" + std::string(b.detail_text, 10) + "\" flags=" +
                     hex2(b.request_flags);
  if (b.error_byte & FCB_RESULT_PENDING) text += " pending";
  if (b.report_flags & FCB_EXTRA_TEXT) text += " extra-text";
  if (absent) text += " absent";
  if (file.area.position_flags != 0) text += " position=" + hex2(file.area.position_flags);
  return text + g_requests;
}

TEST(OpenResultsListing, EveryDriverFamilyAnswersEveryCodeAsListed) {
  constexpr uint8_t kInput = 1, kOutput = 3, kOptional = 0x80;
  std::vector<std::string> own, printed;
  std::vector<Family> all = driver_families();
  for (const Family& family : all) own.push_back(family.name);
  for (int32_t code : open_results_listing::codes()) {
    for (const Family& family : all) {
      // With code 0 the loaded alternate key goes on to its checks.
      if (code == 0 && family.alternate) continue;
      printed.push_back(open_results_listing::line(code, family.name, answer(family, code, kInput, 0),
                                                   answer(family, code, kOutput, 0),
                                                   answer(family, code, kInput, kOptional)));
    }
  }
  open_results_listing::expect_listing(own, printed);
}

}  // namespace
}  // namespace open_results_golden
