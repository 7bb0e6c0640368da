// What a stream device keeps in the session blocks: the stream settings of
// DITBL (environment and output files, the XLSX-P flag, the LW switches and
// the lp line's printer information values) and the output description
// that the LW and SIA devices declare in PRINF.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kStreamPath = 1040;
inline constexpr uint32_t kStreamTitle = 128;

// Option word bit of the stream settings: no EBCDIC code library.
inline constexpr uint16_t kStreamNoEbcdic = 0x2000;

struct StreamSettings {
  char env[kStreamPath];          // STREAMENV
  char file[kStreamPath];         // STREAMFILE (SIA: the open block's output name)
  uint8_t xlsx_p;
  uint8_t lw_time_log;
  uint8_t lw_old_pos;
  uint16_t options;               // kStreamNoEbcdic
  uint8_t auto_media_type;        // AUTOMEDIATYPE!!! Y: a fetched file's kind by its suffix
  char output_name[kStreamPath];  // PRTDRV after an LW start
  // The printer information values of the LW start.
  char printer_id[kStreamPath];   // PRTID
  char driver[kStreamPath];       // PRTDRV
  char destination[kStreamPath];  // the destination printer (PRTNAME)
  char overlay_folder[kStreamPath];
  char title[kStreamTitle];
  int32_t copies;
  uint8_t banner_off;             // BANNER N
  uint8_t put_message;            // PUTMSG Y
  uint8_t qid_set;                // QIDSET Y
  // Processor and wall-clock milliseconds of all page changes (`mchgpag`)
  // of the LW library session.
  uint32_t page_change_clock_ms;
  uint32_t page_change_wall_ms;
  // The LW drawing's printer information switches: the pitch in 1/7200
  // inch (LWCHARPITCH!!! 7200), the old order of the scale factors
  // (LWOLDREDUCTION!!!), the written paper width (LWRITESIZEX), and the bar
  // codes' gap (BARGAP, 1/7200 inch, 0 none), narrow-to-wide ratio
  // (BARNWRATIO, first x 256 + second, 0 none) and quiet zone (BARQZONE:
  // 'I', 'O' or 0).
  uint8_t lw_char_pitch;
  uint8_t lw_old_reduction;
  uint8_t lw_write_size_x;
  int32_t bar_gap;
  uint16_t bar_ratio;
  char bar_quiet_zone;
};

// The output description a stream device declares (PRINF's fields in
// their order).
struct StreamOutput {
  uint8_t lead[2];
  // Capability word 1: 0x0001 overlays (PDF), 0x0008 double and 0x0080
  // triple lines (PDF), 0x0010 images, 0x0100 and 0x0200 postal codes of 5
  // and 7 digits (0x0200 also rounded box corners on PDF), 0x0400 colour
  // information of images (kCaps1ImageColour).
  uint16_t caps1;
  // The option byte after word 1: 0x04, 0x10 (PDF library versions), 0x08
  // own session-end result (kOwnEndResult), 0x20 pitch in 1/7200 inch
  // (kPitchFine), 0x40 image resolution (PDF), 0x80 the newer PDF library
  // (links, bar codes, fonts).
  uint8_t caps1_option;
  uint8_t image_kind;
  uint8_t flags[2];               // the second: colour
  uint8_t limits[2];
  // Capability word 2: 0x80000000 papers by name (LW); the other bits are
  // the device's declared set, carried unread.
  uint32_t caps2;
  // Capability word 3, bar codes: 0x0010, 0x0080, 0x1000 2-D symbols
  // (kCaps3TwoDimensional), 0x2000 and 0x4000 (kCaps3Kind2000,
  // kCaps3Kind4000), 0x8000; a symbol kind needs all bits of its row.
  uint16_t caps3;
  uint8_t options[4];
  uint16_t caps4;                 // capability word 4: 0x0001 line-top position mode
  uint8_t type_options[2];
  uint8_t device_type;
  uint16_t caps5;                 // capability word 5: 0x0800 the extended font table (PDF)
  uint16_t caps6;                 // capability word 6: declared (0x671F), carried unread
  uint16_t caps7;                 // capability word 7: 0x0001 position mode (printer family 1)
  uint8_t caps7_flag;             // the flag byte after word 7: 1 from the stream selection
  uint8_t imd_opened;
  uint16_t x_resolution;
  uint16_t y_resolution;
  uint8_t last_option;
  uint8_t after_last;
};

inline constexpr uint16_t kCaps1ImageColour = 0x0400;
inline constexpr uint8_t kOwnEndResult = 0x08;
inline constexpr uint8_t kPitchFine = 0x20;
inline constexpr uint16_t kCaps3TwoDimensional = 0x1000;
inline constexpr uint16_t kCaps3Kind2000 = 0x2000;
inline constexpr uint16_t kCaps3Kind4000 = 0x4000;

}  // namespace formengine
