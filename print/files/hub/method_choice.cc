/*
 * Settles how a print file is produced by asking several sources in a fixed order. The assignment
 * text is first reduced to the name of a print information file; without one, only the caller's
 * stream kind counts. With one, its STREAM key comes before the stream kind, and PRTOUT is read
 * only when neither has settled the matter or the key asks for the printer. Both stream sources go
 * through the same value-to-method mapping.
 */
#include "print/files/hub/method_choice.h"

#include <cstring>

#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

constexpr int32_t kStreamBuffer = 12;
constexpr int32_t kPrtOutBuffer = 1024;

int32_t stream_method(StreamValue value) {
  switch (value) {
    case StreamValue::kLw: return PRINT_METHOD_LW_STREAM;
    case StreamValue::kHost: return PRINT_METHOD_HOST_STREAM;
    default: return PRINT_METHOD_UNDECIDED;
  }
}

// PRTOUT decides: a printer device, another output, or nothing.
int32_t output_method(PCB* pcb, std::string_view file) {
  char value[kPrtOutBuffer] = {};
  KeyRead read = read_profile_key(pcb, file, kPrintInformationSection, kPrtOutSetting.key, value, sizeof value);
  // Any outcome but a present key leaves the method undecided rather than counting as another
  // output.
  if (read.outcome != KeyRead::Outcome::kPresent) return PRINT_METHOD_UNDECIDED;
  return names_printer_device(std::string_view(value, static_cast<size_t>(read.length))) ? PRINT_METHOD_PRINTER
                                                                                         : PRINT_METHOD_OTHER_OUTPUT;
}

}  // namespace

bool names_printer_device(std::string_view text) {
  // The size test comes first because it guards the indexing. "LPT1:" passes; "LPT10:" fails,
  // having '0' where the colon must be, and "lpt1:" fails on case.
  if (text.size() >= 5 && (text.substr(0, 3) == "LPT" || text.substr(0, 3) == "COM") && text[3] >= '1' &&
      text[3] <= '9' && text[4] == ':') {
    return true;
  }
  return text.size() >= 8 && equal_either_case(text.substr(0, 7), "PRTNAME") && text[7] == ':';
}

int32_t read_stream_kind(PCB* pcb) {
  char value[kStreamBuffer];
  std::memset(value, ' ', sizeof value);
  auto length = read_option(pcb, kStreamSetting.option, value, sizeof value);
  if (!length) return PRINT_METHOD_UNDECIDED;
  return stream_method(stream_value(std::string_view(value, static_cast<size_t>(*length))));
}

int32_t choose_print_method(const char* text, int32_t length, PROGRAM_CONTROL_AREA* area, int32_t stream_kind) {
  // A null text or a length of zero or less becomes an empty view, so neither reaches the name
  // search as a bad range.
  std::string_view assignment(text, text != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
  FileNameSearch file = print_information_name(assignment);
  if (file.outcome == FileNameSearch::Outcome::kTooLong) return kPrintInformationNameTooLong;
  // Any value other than the two stream methods is treated as no choice, so it can't be returned
  // as a method by the lines below.
  int32_t stream = stream_kind == PRINT_METHOD_LW_STREAM || stream_kind == PRINT_METHOD_HOST_STREAM
                       ? stream_kind
                       : PRINT_METHOD_UNDECIDED;
  if (file.outcome == FileNameSearch::Outcome::kNone) return stream;

  PCB* pcb = area->pcb;
  char value[kStreamBuffer];
  std::memset(value, ' ', sizeof value);
  KeyRead read = read_profile_key(pcb, file.name, kPrintInformationSection, kStreamSetting.key, value, sizeof value);
  StreamValue key = read.outcome == KeyRead::Outcome::kPresent
                        ? stream_value(std::string_view(value, static_cast<size_t>(read.length)))
                        : StreamValue::kNone;
  // The file's own key wins over the option: with stream_kind 4 and a key of kHost, the answer is
  // PRINT_METHOD_HOST_STREAM.
  if (key == StreamValue::kLw || key == StreamValue::kHost) return stream_method(key);
  // "PR" sends the file to PRTOUT whatever the option says.
  if (key != StreamValue::kPrinter && stream != PRINT_METHOD_UNDECIDED) return stream;
  return output_method(pcb, file.name);
}

}  // namespace printfiles
