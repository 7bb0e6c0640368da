// The print session control block `ZELCT` and the sub-blocks made with it
// in one allocation: the device information table `DITBL`, the output
// description `PRINF` and the overlay name list `OVNAME`. Later parts of the
// engine add their own fields at the end of each block.
#pragma once

#include <cstdint>

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/layout/field_limits.h"
#include "forms/engine/layout/layout_settings.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/command_stream/device_work.h"
#include "forms/engine/devices/device_state.h"
#include "forms/engine/pages/page_state.h"
#include "forms/engine/print_api_records.h"
#include "forms/engine/print_info_table.h"
#include "forms/engine/records/control_state.h"
#include "forms/engine/records/record_state.h"
#include "forms/engine/records/xlsx_grid_state.h"
#include "forms/engine/records/xml_records.h"
#include "forms/engine/printer/device/printer_settings.h"
#include "forms/engine/result/error_context.h"
#include "forms/engine/pdf/pdf_settings.h"
#include "forms/engine/preview_settings/preview_settings.h"
#include "forms/engine/settings/env_settings.h"
#include "forms/engine/streams/stream_settings.h"

namespace formengine {

struct Medt;

inline constexpr uint32_t kNameBuffer = 1040;
inline constexpr int kOverlaySlots = 16;
inline constexpr int kColourEntries = 176;
inline constexpr uint32_t kWorkBuffer = 65535;

// Call states.
enum CallState : uint8_t { kStateOpen = 1, kStateRead, kStateWrite, kStateClose, kStatePageControl,
                           kStateOverlayChange, kStateLineWrite };
// Write kinds.
enum WriteKind : uint8_t { kWritePlain = 1, kWriteControl, kWriteForward, kWritePositioned };

// Open option flags.
inline constexpr uint32_t kOptionPageControl = 0x80000000;
inline constexpr uint32_t kOptionLongFormName = 0x10000000;
inline constexpr uint32_t kOptionMediumMode = 0x08000000;
inline constexpr uint32_t kOptionCodeSwitchOff = 0x02000000;
inline constexpr uint32_t kOptionDitblSwitch = 0x01000000;
inline constexpr uint32_t kOptionPrinterSettings = 0x00800000;
inline constexpr uint32_t kOptionUserColours = 0x00400000;
inline constexpr uint32_t kOptionCodeSwitchKeep = 0x00200000;

// DITBL flag bits.
inline constexpr uint32_t kDitblWindowCheck = 0x0001;
inline constexpr uint32_t kDitblOwnerWindow = 0x0002;
inline constexpr uint32_t kDitblFlag0800 = 0x0800;
inline constexpr uint32_t kDitblCancel = 0x1000;
inline constexpr uint32_t kDitblPrinterSettings = 0x4000;

// Device kinds and the device types the session tells apart.
enum DeviceKind : uint8_t { kDeviceWindowsPrinter = 1, kDeviceStream = 4 };
enum DeviceType : uint8_t { kTypeWindowsPrinter = 1, kTypeLw = 14, kTypePdf = 15, kTypeXml = 16, kTypeYmk = 18,
                            kTypeSia = 19, kTypeXlsx = 20 };

struct Prinf {
  char eye_catcher[8];
  uint8_t device_type;
  uint8_t imd_opened;
  uint16_t capabilities;
  uint16_t x_resolution;
  uint16_t y_resolution;
  uint8_t paper_feed;
  char device_id[12];
  // What the device can do (kFeature*), the overlay options (kOverlay*
  // options), the overlay cache capacity and the output flags.
  uint32_t features;
  uint32_t overlay_options;
  uint8_t cache_capacity;
  uint8_t output_flags;
  // What a stream device declares (LW, SIA).
  StreamOutput stream_output;
  // What the Windows printer device found its printer can do.
  PrinterOutput printer;
};

// Capability bits of `capabilities`.
inline constexpr uint16_t kCapIdRead = 0x0002;       // bit 1
inline constexpr uint16_t kCapFullPitches = 0x0004;  // bit 2
inline constexpr uint16_t kCapBarcodeRead = 0x0008;  // bit 3
// Feature bits.
inline constexpr uint32_t kFeatureGraphic = 0x0001;
inline constexpr uint32_t kFeatureFinePitch = 0x0002;
inline constexpr uint32_t kFeatureEmphasis = 0x0004;
inline constexpr uint32_t kFeatureFontKind = 0x0008;    // full-width font kind 1
inline constexpr uint32_t kFeatureOcrFont = 0x0010;     // half-width kind 1 gives 1, else 3
inline constexpr uint32_t kFeatureStyle = 0x0020;
inline constexpr uint32_t kFeatureRotation = 0x0040;
inline constexpr uint32_t kFeatureDecoration = 0x0080;
inline constexpr uint32_t kFeatureColour = 0x0100;
inline constexpr uint32_t kFeatureIdentification = 0x0200;
inline constexpr uint32_t kFeatureBarcode = 0x0400;
inline constexpr uint32_t kFeatureAreaBarcode = 0x0800;
inline constexpr uint32_t kFeatureDuplex = 0x1000;
// Overlay options.
inline constexpr uint32_t kOverlayOptionNoImdOverlay = 0x0008;
inline constexpr uint32_t kOverlayOptionLineMode = 0x0040;
inline constexpr uint32_t kOverlayOptionReload = 0x0100;
inline constexpr uint32_t kOverlayOptionNoCache = 0x1000;
// Output flags.
inline constexpr uint8_t kOutputPhysicalOffset = 0x10;

struct Ovname {
  char eye_catcher[8];
  uint16_t count;
  uint16_t slot_width;
  char names[kOverlaySlots][kNameBuffer];
};

struct Zelct;

struct Ditbl {
  char eye_catcher[8];
  Prinf* prinf;
  Ovname* ovname;
  uint8_t device_kind;
  uint8_t stream_kind;
  uint8_t code_switch;
  uint8_t code_switch_keep;
  uint8_t ditbl_switch;
  uint8_t not_japan;
  uint8_t device_option;
  uint8_t pending_output;
  uint8_t overlay_switch;
  uint8_t state_code;
  Zelct* session;
  ExZqTbl* module;
  ZqErrCtx* error_context;
  int32_t session_entry;
  uint8_t* colours;
  void* owner_window;
  uint32_t flags;
  void* printer_settings;
  uint32_t page_counter;
  const void* instance;
  uint32_t device_value;
  char form_file[261];
  // API timing lines of the stream printer devices ("LWT") and of the
  // Windows printer device ("PRT").
  uint8_t timing_lwt;
  uint8_t timing_prt;
  DeviceState device;
  StreamSettings stream;
  PdfSettings pdf;
  // The character control table of field writes and its capacity in
  // characters (null until the first write).
  CharCtlTbl* char_table;
  uint32_t char_capacity;
  LayoutSettings layout;
  FieldLimits field_limits;
  // The settings of the process environment (`Zqccm_GetEnvSettings`).
  EnvSettings env;
  // The Windows printer device's settings.
  PrinterSettings printer;
  // Merging of recorded pages onto sheets: the session's merge state and
  // the current form's merge record.
  MergeState merge;
  MergeForm merge_form;
  // The bookmark and cell information of the control writes.
  ControlOutput control;
  // The XML output's parameter block (STREAM "XML").
  XmlParameters xml;
  // The XLSX output's sheet grid.
  XlsxGridState xlsx_grid;
};

// The job date record.
struct JobDate {
  uint16_t year;
  uint8_t era_year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint16_t milliseconds;
};

struct Zelct {
  char eye_catcher[8];            // "ZELCT"
  MemHandle allocation;
  uint32_t options;
  uint8_t code_type;              // 255: unsupported
  uint8_t ebcdic;
  uint32_t record_length;         // in use
  uint32_t open_record_length;
  MemHandle form_table_handle;
  void* current_form;
  uint8_t form_kind;              // of the current form, set by the form model
  Ditbl* ditbl;
  Prinf* prinf;
  void* device_work;
  Ovname* ovname;
  uint8_t state;
  uint8_t write_kind;
  uint8_t ctl_code;
  uint16_t adv_mode;
  uint32_t adv_count;
  char* printer_info_name;
  char info_folder[kNameBuffer];
  char info_name[kNameBuffer];
  char info_extension[kNameBuffer];
  PrintInfTbl* printer_info;
  uint8_t close_printer_info;
  uint16_t line_pitch;
  uint8_t page_started;
  uint8_t ucs2_little_endian;
  ExZqTbl* module;
  LogTbl* log;
  ZqErrCtx* error_context;
  ZqErrCtx own_context;
  uint16_t block;
  uint16_t last_block;
  uint32_t page_base;
  uint8_t page_end;
  uint8_t page_overflow;
  uint32_t line_position;
  // Operations and close.
  uint8_t cancelled;
  uint8_t output_pending;
  uint32_t vertical_position;
  uint16_t line;                  // current line of the page, from 0
  uint8_t page_after_write;
  uint8_t page_after_pending;     // the write's block skip ended the page
  uint8_t checkpoint;
  uint8_t no_form;
  uint8_t form_changed;
  uint8_t first_write;
  uint8_t print_mode;
  uint8_t option_byte;
  uint8_t suffix_all;
  uint8_t sia_flags;
  uint32_t date_control;
  JobDate job_date;
  uint8_t fixed_date_on;
  JobDate fixed_date;
  uint16_t fixed_day_of_year;
  char timing_file[kNameBuffer];
  void* data;
  // Settings of the printer information that the session acts on.
  uint8_t abort_on_error;
  uint8_t read_suppressed;
  uint32_t numbering;
  uint32_t merge_start;
  const uint8_t* user_colours;
  uint8_t colours_copied;
  uint8_t* page_control;          // 128 bytes with option 0x80000000, else null
  uint8_t* work_area;
  uint8_t* work_buffers[3];
  uint8_t* colour_table;          // 176 entries of red, green, blue, 0
  Medt* medt;
  char current_medium[kNameBuffer];
  char form_folder[kNameBuffer];     // MEDDIR
  char suffix_setting[kNameBuffer];  // MEDSUF
  forms::ZelpOpenBlk* open_block;
  // The device command stream, the device work area and page control.
  CommandStream stream;
  DeviceWork work;
  PageState pages;
  // The conversion descriptors of record, form, system and printer texts.
  SessionCodes codes;
  // The data writes: the record found, the print position, fit checks.
  RecordState records;
  // The result of the last read: ' ' the value fitted its field, 'E' not.
  char read_result;
  // The control writes: settings of the following pages, suppression.
  ControlState control;
  // The preview of the job: its settings block and switched output.
  PreviewInfo preview;
};

inline constexpr char kZelctEyeCatcher[] = "ZELCT";

}  // namespace formengine
