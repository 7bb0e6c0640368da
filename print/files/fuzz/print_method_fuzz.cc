// libFuzzer target of the print method choice: assignment texts come from
// runtime options, literals and program data, and the print information
// file's answers from users' files, so every byte string must be read
// without a fault. The first byte chooses the stream kind and the profile
// reader's answer; the text up to the first 0xFF byte is the assignment,
// the rest the value the profile reader returns for every key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "print/files/hub/method_choice.h"
#include "print/files/hub/print_routing.h"
#include "print/files/settings/print_information.h"

namespace {

std::string_view profile_value;
int32_t profile_answer_kind = 0;

int32_t fake_profile_reader(PCB*, const char*, const char*, char* buffer, int32_t size, const void* file, int32_t) {
  // The name handed over is terminated and within the limit.
  if (std::strlen(static_cast<const char*>(file)) > printfiles::kSettingsFileNameLimit) __builtin_trap();
  if (profile_answer_kind < 0) return profile_answer_kind;
  int32_t length = static_cast<int32_t>(std::min<size_t>(profile_value.size(), static_cast<size_t>(size)));
  if (length > 0) std::memcpy(buffer, profile_value.data(), static_cast<size_t>(length));
  return length;
}

int32_t no_option(PCB*, int32_t, const void*, void*, int32_t, int32_t, int32_t, int32_t) { return -1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace printfiles;
  if (size == 0) return 0;
  static PCB pcb{};
  pcb.vector.QTR1GPPS = fake_profile_reader;
  pcb.vector.QTR1AENV = no_option;
  PROGRAM_CONTROL_AREA area{};
  area.pcb = &pcb;
  static constexpr int32_t kStreams[] = {0, 4, 16, 8};
  int32_t stream_kind = kStreams[data[0] & 3];
  profile_answer_kind = (data[0] & 4) ? -((data[0] >> 3) & 7) : 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = rest.find('\xFF');
  std::string_view text = rest.substr(0, split);
  profile_value = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

  int32_t method = choose_print_method(text.data(), static_cast<int32_t>(text.size()), &area, stream_kind);
  if (method != kPrintInformationNameTooLong && method != 0 && method != 4 && method != 8 && method != 12 &&
      method != 16) {
    __builtin_trap();
  }
  for (uint8_t kind = 0; kind <= 5; ++kind) route_file({kind, (data[0] & 0x80) != 0, method, text});
  FileNameSearch search = print_information_name(text);
  if (search.outcome == FileNameSearch::Outcome::kFound &&
      (search.name.data() < text.data() || search.name.data() + search.name.size() > text.data() + text.size())) {
    __builtin_trap();
  }
  font_table_name(text);
  return 0;
}
