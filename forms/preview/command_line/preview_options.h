// The options of printpreview as its command line gives them; process-wide
// for the program's whole life.
#pragma once

#include <cstdint>
#include <string>

namespace printpreview {

enum class ZoomMode : int32_t { kWholePage = 0, kPageWidth = 1, kPercent = 2 };

struct PreviewCommandLine {
  std::string trace_file;         // -i, at most 259 characters
  std::string printer_info_file;  // -pi, at most 259
  std::string work_folder;        // -f, at most 255
  std::string page_file_prefix;   // -e, at most 259
  int32_t total_pages = 1;        // -ep, 1 to 99,999
  ZoomMode zoom_mode = ZoomMode::kWholePage;
  int32_t zoom_percent = 0;  // the number given with -zm
  std::string zoom_text;     // the -zm text unchanged, up to 7 characters

  bool preview_mode = false;   // -p
  bool quiet_mode = false;     // -m
  bool message_boxes = false;  // -w
  bool debug_mode = false;     // -debug: reproduction mode
  bool keep_on_error = false;  // -x1
  bool keep_all = false;       // -xa
  bool keep_prt_tmp = false;   // -xp
  bool keep_err_tmp = false;   // -xe
  bool keep_fnt_tmp = false;   // -xf
  bool keep_others = false;    // -xt

  bool given_trace = false;
  bool given_printer_info = false;
  bool given_folder = false;
  bool given_prefix = false;
  bool given_pages = false;
  bool given_zoom = false;
};

// The options of the running program.
PreviewCommandLine& options();

}  // namespace printpreview
