#include "print/files/hub/print_routing.h"

#include "print/files/hub/method_choice.h"

namespace printfiles {
namespace {

Route by_device(std::string_view text) { return names_printer_device(text) ? Route::kGdi : Route::kText; }

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The undecided method of a file named by itself.
Route named_file(uint8_t kind, std::string_view name) {
  Route route = by_device(name);
  if (kind == ASSIGN_DATA_NAME && route == Route::kText && blank(name)) return Route::kNotAssigned;
  return route;
}

}  // namespace

Route route_file(const RoutingInput& input) {
  switch (input.kind) {
    case ASSIGN_PRINTER_TEXT:
      return Route::kText;
    case ASSIGN_PRINTER_GDI:
      switch (input.method) {
        case PRINT_METHOD_LW_STREAM: return Route::kText;
        case PRINT_METHOD_HOST_STREAM: return input.converting ? Route::kText : Route::kGdi;
        default: return Route::kGdi;
      }
    case ASSIGN_FILE_IDENTIFIER:
    case ASSIGN_LITERAL:
    case ASSIGN_DATA_NAME:
      switch (input.method) {
        case PRINT_METHOD_LW_STREAM:
        case PRINT_METHOD_OTHER_OUTPUT: return Route::kText;
        case PRINT_METHOD_PRINTER: return Route::kGdi;
        case PRINT_METHOD_HOST_STREAM:
          if (input.converting) return Route::kText;
          return named_file(input.kind, input.device_text);
        default: return named_file(input.kind, input.device_text);
      }
    default:
      return Route::kNone;
  }
}

bool method_refused(int32_t method, uint8_t code_set, bool ebcdic_ready) {
  if (method == PRINT_METHOD_LW_STREAM) return ebcdic_ready;
  if (method == PRINT_METHOD_HOST_STREAM) return code_set != CODE_SET_MAKER && code_set != CODE_SET_MAKER_LATIN;
  return false;
}

}  // namespace printfiles
