// The print access method hub (QTR5PCHK). The core points every operation
// slot of a print file at it; at OPEN it chooses, file by file, the text or
// the GDI print driver, writes the choice into the file's routing mark,
// points the slots at that driver and hands the files to the two drivers in
// two batches, the text driver first. Every other request follows the marks.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "print/files/hub/file_status.h"
#include "print/files/hub/method_choice.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/hub/print_routing.h"
#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

constexpr int32_t kAssignmentLimit = 2048;
constexpr int32_t kPrintInfoOptionLimit = 2040;

// The counted list of the files one driver gets, in the run-time's memory.
class DriverBatch {
 public:
  DriverBatch(PCB* pcb, uint32_t capacity) : pcb_(pcb) {
    void* block = nullptr;
    pcb_->vector.QTR1MEMO(pcb_, MEM_ALLOCATE_ZEROED, &block,
                          static_cast<uint32_t>(offsetof(FILE_CONTROL_BLOCK_LIST, files) +
                                                sizeof(FileControlBlock*) * (capacity > 0 ? capacity : 1)));
    list_ = static_cast<FILE_CONTROL_BLOCK_LIST*>(block);
  }
  ~DriverBatch() {
    void* block = list_;
    pcb_->vector.QTR1MEMO(pcb_, MEM_FREE, &block, 0);
  }
  DriverBatch(const DriverBatch&) = delete;
  DriverBatch& operator=(const DriverBatch&) = delete;

  void add(FileControlBlock* file) { list_->files[list_->count++] = file; }
  // The driver's answer; 0 when there is nothing to hand on.
  int32_t hand_on(PROGRAM_CONTROL_AREA* area, intptr_t request, VectorRoutine entry) {
    if (list_->count == 0) return 0;
    return reinterpret_cast<DriverMainEntry>(reinterpret_cast<void (*)()>(entry))(area, request, list_);
  }

 private:
  PCB* pcb_;
  FILE_CONTROL_BLOCK_LIST* list_ = nullptr;
};

PrintFileExtension* extension_of(FileControlBlock* file) { return print_file_extension(file); }

void follow_mark(FileControlBlock* file, DriverBatch& text, DriverBatch& gdi) {
  (extension_of(file)->routing_mark != PRINT_ROUTED_TO_GDI ? text : gdi).add(file);
}

std::string print_information_option(PCB* pcb) {
  std::string value(kPrintInfoOptionLimit, '\0');
  auto length = read_option(pcb, "@ZEV_PrintInfoFile", value.data(), kPrintInfoOptionLimit);
  value.resize(length ? static_cast<size_t>(*length) : 0);
  return value;
}

// The assignment text of a printer assignment, or of a file-identifier
// without ",," in a program that asks for it: the print information file of
// @ZEV_PrintInfoFile.
std::string printer_assignment_text(PCB* pcb) {
  std::string option = print_information_option(pcb);
  if (option.empty()) return {};
  return ",,INF(" + option + ")";
}

// The value of the runtime option a file-identifier names.
std::optional<std::string> option_assignment(PCB* pcb, std::string_view name) {
  std::string value(kAssignmentLimit, ' ');
  auto length = read_option(pcb, name, value.data(), kAssignmentLimit);
  if (!length) return std::nullopt;
  value.resize(static_cast<size_t>(*length));
  return value;
}

// One file of an OPEN: routed into a batch, refused, or reported.
void route_at_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t stream_kind, DriverBatch& text,
                   DriverBatch& gdi) {
  // A second OPEN of a file still open goes to the driver that holds it,
  // which reports it: choosing afresh could send CLOSE to the other driver.
  if (file->state_flags & FCB_OPEN) return follow_mark(file, text, gdi);
  PCB* pcb = area->pcb;
  uint8_t kind = file->description->name_kind;
  std::string_view name(file->assign_text, file->assign_text != nullptr ? file->assign_length : 0);
  bool converting = name_needs_conversion(area);
  std::string converted;
  if (converting && kind != ASSIGN_PRINTER_TEXT && kind != ASSIGN_PRINTER_GDI) {
    ConvertedName result = convert_assign_name(area, kind, name);
    if (result.outcome == ConvertedName::Outcome::kTooLong) {
      return report_routing_status(area, file, RoutingStatus::kNotAssigned);
    }
    if (result.outcome == ConvertedName::Outcome::kFailed) {
      return report_routing_status(area, file, RoutingStatus::kConversionError, result.error);
    }
    converted = std::move(result.text);
    name = converted;
  }

  // The text the method is chosen from, and the text the device test reads.
  std::string assignment;
  std::string_view device_text = name;
  switch (kind) {
    case ASSIGN_FILE_IDENTIFIER: {
      auto value = option_assignment(pcb, name);
      if (!value) return report_routing_status(area, file, RoutingStatus::kNotAssigned);
      assignment = std::move(*value);
      device_text = assignment;
      // A program may ask that a file-identifier without its own print
      // information file take @ZEV_PrintInfoFile's.
      if ((area->host_print_options & PCA_HOST_PRINT) && assignment.find(",,") == std::string::npos) {
        assignment += printer_assignment_text(pcb);
        device_text = std::string_view(assignment).substr(0, device_text.size());
      }
      break;
    }
    case ASSIGN_PRINTER_TEXT:
    case ASSIGN_PRINTER_GDI:
      assignment = printer_assignment_text(pcb);
      break;
    case ASSIGN_LITERAL:
    case ASSIGN_DATA_NAME:
      assignment = std::string(name);
      break;
    default:
      return;  // no print driver serves it
  }
  int32_t method = choose_print_method(assignment.data(), static_cast<int32_t>(assignment.size()), area, stream_kind);
  if (method == kPrintInformationNameTooLong) return report_routing_status(area, file, RoutingStatus::kNotAssigned);

  Route route = route_file({kind, converting, method, device_text});
  if (route == Route::kNone) return;
  if (route == Route::kNotAssigned) return report_routing_status(area, file, RoutingStatus::kNotAssigned);
  bool refused = method_refused(method, program_code_set(area), ebcdic_service_ready(pcb));
  PrintFileExtension* extension = extension_of(file);
  extension->routing_mark = route == Route::kText && !refused ? PRINT_ROUTED_TO_TEXT : PRINT_ROUTED_TO_GDI;
  if (!refused) (route == Route::kText ? text : gdi).add(file);
  VectorRoutine entry = extension->routing_mark == PRINT_ROUTED_TO_TEXT ? pcb->vector.QTR5PTXT
                                                                        : pcb->vector.QTR5PGDI;
  auto driver = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(entry));
  for (FileOperation& slot : file->slots) slot = driver;
  if (refused) report_routing_status(area, file, RoutingStatus::kUnsupported);
}

}  // namespace
}  // namespace printfiles

int32_t QTR5PCHK(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  using namespace printfiles;
  if (code_or_file >= PRINT_REQUEST_LIMIT) {
    return report_not_opened(area, reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  PCB* pcb = area->pcb;
  uint32_t count = list != nullptr ? list->count : 0;
  DriverBatch text(pcb, count);
  DriverBatch gdi(pcb, count);
  if (code_or_file == DRIVER_OPEN) {
    int32_t stream_kind = read_stream_kind(pcb);
    for (uint32_t i = 0; i < count; ++i) route_at_open(area, list->files[i], stream_kind, text, gdi);
  } else {
    for (uint32_t i = 0; i < count; ++i) follow_mark(list->files[i], text, gdi);
  }
  int32_t text_result = text.hand_on(area, code_or_file, pcb->vector.QTR5PTXT);
  int32_t gdi_result = gdi.hand_on(area, code_or_file, pcb->vector.QTR5PGDI);
  return text_result != 0 ? text_result : gdi_result;
}
