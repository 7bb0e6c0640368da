// The print session control block `ZELCT` and the sub-blocks made with it
// in one allocation: the device information table `DITBL`, the output
// description `PRINF` and the overlay name list `OVNAME`. Each block groups its
// fields by the part of the engine that reads and writes them.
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
  MemHandle allocation;           // the memory block that holds this table
  uint32_t options;               // the open block's option flags (kOption*, kOpenOption*)
  uint8_t code_type;              // the record code type (kKind*); 255: unsupported
  uint8_t ebcdic;                 // 1: the records are in an EBCDIC code (open block byte 16, or code types 3 to 6)
  uint32_t record_length;         // in use: the control record's length, else the open's
  uint32_t open_record_length;    // the record length the open block gave (0 none)
  MemHandle form_table_handle;    // the form table's block, handed back in the open block
  void* current_form;             // the current form's constants (form_model::PMedConst), null none
  uint8_t form_kind;              // of the current form, set by the form model
  Ditbl* ditbl;                   // the device information table of the session's device
  Prinf* prinf;                   // the output description of the device
  void* device_work;              // the device's own work table (the stream devices' device tables)
  Ovname* ovname;                 // the overlay name list
  uint8_t state;                  // the call in progress (CallState)
  uint8_t write_kind;             // the kind of the current write (WriteKind, 0 none)
  uint8_t ctl_code;               // the control word of the current control write (kCtl*)
  uint16_t adv_mode;              // advance bits of the current write (kAdv*: page end after it, output pending ...)
  uint32_t adv_count;             // the control word's count or value argument (lines, page number ...)
  char* printer_info_name;        // the printer information file's name as the open named it (a copy)
  char info_folder[kNameBuffer];  // that file's folder,
  char info_name[kNameBuffer];    // its base name (log and document names)
  char info_extension[kNameBuffer];  // and its extension
  PrintInfTbl* printer_info;      // the printer information in use
  uint8_t close_printer_info;     // 1: the session opened the printer information and closes it
  uint16_t line_pitch;            // the default line pitch from PRTDOT and PRTLPI
  uint8_t page_started;           // 1: a page is started and not yet ended
  uint8_t ucs2_little_endian;     // UCS-2 records: 1 little-endian, else big-endian
  ExZqTbl* module;                // the engine module table (memory, files, code conversion)
  LogTbl* log;                    // the session's log and trace table
  ZqErrCtx* error_context;        // the caller's error context of the call in progress, null outside calls
  ZqErrCtx own_context;           // the context used when there is no caller's
  uint16_t block;                 // the current block of a form of blocks (1 on, 0 none)
  uint16_t last_block;            // the form's number of blocks, at most kPageFormBlocks
  uint32_t page_base;             // the partition offset of the page's first block
  uint8_t page_end;               // the page end requested by a write, kept across the control saving
  uint8_t page_overflow;          // the page overflow of a write, kept the same way
  uint32_t line_position;         // the print position's line in 1/7200 inch
  // Operations and close.
  uint8_t cancelled;              // 1: the job was cancelled
  uint8_t output_pending;         // 1: commands are written and the page not yet output
  uint32_t vertical_position;     // the vertical print position in 1/7200 inch
  uint16_t line;                  // current line of the page, from 0
  uint8_t page_after_write;       // 1: the page ends after the current write
  uint8_t page_after_pending;     // the write's block skip ended the page
  uint8_t checkpoint;             // 1: a check control word asks for a checkpoint before the next write
  uint8_t no_form;                // 1: the last page control named no form (blank name)
  uint8_t form_changed;           // 1: the form was changed since the last page (not in print mode 2)
  uint8_t first_write;            // 1 until the first write of the session
  // Sheet handling set by the control words: 0 none, 1 inserted by hand,
  // 2 insertion, 3 automatic insertion, 4 bin.
  uint8_t print_mode;
  uint8_t option_byte;            // the open block's code-conversion option (head byte 3)
  uint8_t suffix_all;             // 1: MEDSUF's bit 15: the suffix applies to every form name
  uint8_t sia_flags;              // SIA stream device, per page: 0x10 a page started, 0x20 it has overlays
  uint32_t date_control;          // the control record's date word (offset 184); 0 the job date is the clock's
  JobDate job_date;               // the date and time of the job
  uint8_t fixed_date_on;          // 1: a fixed job date is set from the environment
  JobDate fixed_date;             // that fixed date
  uint16_t fixed_day_of_year;     // and its day of the year
  char timing_file[kNameBuffer];  // the API timing line file
  void* data;                     // the record data of the current write
  // Settings of the printer information that the session acts on.
  uint8_t abort_on_error;         // PRTHOLD 1: a failed write cancels the job
  uint8_t read_suppressed;        // INITRESTRAINT: reads leave initial values out
  uint32_t numbering;             // the page number the next page starts with (control word NUM)
  uint32_t merge_start;           // the sheet position merging starts at (control word STP), from 1
  const uint8_t* user_colours;    // the caller's colour table (option kOptionUserColours), null none
  uint8_t colours_copied;         // 1: the user colours are copied into colour_table
  uint8_t* page_control;          // 128 bytes with option 0x80000000, else null
  uint8_t* work_area;             // the session's work area, made at the open
  uint8_t* work_buffers[3];       // and its three work buffers
  uint8_t* colour_table;          // 176 entries of red, green, blue, 0
  Medt* medt;                     // the medium table: the forms the session has used
  char current_medium[kNameBuffer];  // the current form's name (blanks or zeros: none)
  char form_folder[kNameBuffer];     // MEDDIR
  char suffix_setting[kNameBuffer];  // MEDSUF
  forms::ZelpOpenBlk* open_block;  // the open block during the open, null after it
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
