// The XML output device (device type 16): one block per print session that
// holds the XML library's binding (module id 36) and the one library
// session the print session reads or writes its records through, with the
// open and request blocks every library call gets.
//
// The session's XML parameter block (`DITBL::xml`) is the request: its
// file name (XFIL's, else STREAMFILE), the record area and length of each
// read or write, the record's 16-byte name as key, the XMEM memory area
// with its pending flag, the XINF out areas and the flag that the file is
// fixed. A session of code type 16 asks for Unicode XML.
#pragma once

#include <cstdint>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/records/xml_records.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

inline constexpr uint32_t kXmlNameBuffer = 520;
inline constexpr uint32_t kXmlInfoBuffer = 16;
inline constexpr int32_t kXmlLibraryId = 36;
inline constexpr uint8_t kXmlRead = 1;
inline constexpr uint8_t kXmlWrite = 2;

// Capability bits of `ZelpXmlVersion`.
inline constexpr uint32_t kXmlVersionUnicode = 0x01;
inline constexpr uint32_t kXmlVersionOptionW = 0x02;
inline constexpr uint32_t kXmlVersionOptionY = 0x08;
inline constexpr uint32_t kXmlVersionOptionX = 0x10;

struct Devxml {
  char eye_catcher[8];                // "DEVXML"
  void* heap_handle;
  Zelct* session;
  ModHandle library;
  intptr_t library_session;           // 0 while none is open
  ZelpXmlOpenEntry open_entry;
  ZelpXmlDataEntry read_entry;
  ZelpXmlDataEntry write_entry;
  ZelpXmlCloseEntry close_entry;
  ZelpXmlVersionEntry version_entry;  // null: the library has none
  XmlOpenBlock open_block;
  XmlRequestBlock request;
  char name_buffer[kXmlNameBuffer];
  char info_buffer[kXmlInfoBuffer];
  uint32_t version;
};

inline constexpr char kDevxmlEyeCatcher[] = "DEVXML";

// The engine's status of a library status (two characters, first first).
uint32_t xml_status_code(const char status[2]);

// The XML device's routines by name ("zqxml_open", "zqxml_read", ...) for
// an XML session; other names go on to `next`.
DeviceFamily& xml_family(DeviceFamily& next);

}  // namespace formengine

using formengine::Devxml;

extern "C" {
// Sets the output description to the XML device's row (device type 16).
void zqxml_devset(formengine::Ditbl* ditbl);
// Makes the XML work area and loads and binds the XML library; the work area, or null with the status.
Devxml* zqxml_open(ZqErrCtx* ctx, formengine::Ditbl* ditbl);
// Reads the parameter block's record through the XML library, started on first use; 0 or -1.
int32_t zqxml_read(ZqErrCtx* ctx, formengine::Ditbl* ditbl, Devxml* dev);
// Writes the parameter block's record through the XML library, started on first use; 0 or -1.
int32_t zqxml_write(ZqErrCtx* ctx, formengine::Ditbl* ditbl, Devxml* dev);
// Copies the library's name, text and value into the places the parameter block names; 0 or -1.
int32_t zqxml_getinf(ZqErrCtx* ctx, formengine::Ditbl* ditbl, Devxml* dev);
// Ends the library's session, unloads it and frees the work area; 0, or -1 when the end failed.
int32_t zqxml_close(ZqErrCtx* ctx, formengine::Ditbl* ditbl, Devxml* dev);
// Binds the library's entries from a loaded module: 0, or -1 with the
// status set (the module stays loaded; the caller unloads it).
int32_t zqxml_BindXml(ZqErrCtx* ctx, formengine::Ditbl* ditbl, Devxml* dev, ModHandle module);
// Fills the open block from the request and the library's version word.
void zqxml_SetOpenParam(formengine::Ditbl* ditbl, Devxml* dev);
// The failure of a library call by its status; -1.
int32_t zqxml_SetError(ZqErrCtx* ctx, Devxml* dev, const char* routine, int32_t line);
}
