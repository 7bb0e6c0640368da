// The ExApi_ members: each calls one operating-system service with the
// caller's parameters, then the error word; see call_rule.h for the lock,
// the error word and the retry every member keeps. Handles are those of the
// platform layers (platform/gdi device contexts and objects, platform/ui
// windows, settings-store keys, spooler printers on CUPS).
#pragma once

#include <cstdint>

#include "forms/platform/members/drawing_records.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/spooler_records.h"
#include "platform/gdi/types.h"
#include "platform/os/time/local_time.h"
#include "platform/ui/windows/window.h"

namespace printplatform {

// Five 4-byte words and 128 bytes of text make the 148, so a field added or widened here breaks
// the size that callers put in the size word.
struct OsVersionInfo {       // OSVERSIONINFOA with its 148-byte size word
  uint32_t size;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  uint32_t platform_id;      // 1 the 95 family, 2 the NT family
  char service_pack[128];
};
inline constexpr uint32_t kWin32Windows = 1;
inline constexpr uint32_t kWin32Nt = 2;

using WndProc = platform::ui::WindowProcedure;

// Keeps the field order of the Win32 WNDCLASSA, with both texts as char.
struct WndClassA {
  uint32_t style;
  WndProc procedure;
  int32_t class_extra;
  int32_t window_extra;
  const void* instance;
  void* icon;
  void* cursor;
  // Win32 also lets a system colour number plus one stand here in place of a brush, so the value
  // need not be a handle.
  void* background;
  const char* menu_name;
  // In Win32 this may be a class atom cast to a pointer; such a value must not be read as text.
  const char* class_name;
};

// Internal members (not exported).
int32_t ExApi_GetVersionEx(OsVersionInfo* info, uint32_t* error);
// The size has 32 bits here, while the heap members below take size_t.
MemHandle ExApi_GlobalAlloc(uint32_t flags, uint32_t size, uint32_t* error);
// The Win32 result is reversed against most members: null means freed, and the handle itself comes
// back on failure.
MemHandle ExApi_GlobalFree(MemHandle handle, uint32_t* error);
// A maximum of 0 asks Win32 for a heap that can grow; any other value is a fixed limit.
void* ExApi_HeapCreate(uint32_t options, size_t initial, size_t maximum, uint32_t* error);
// Destroying a Win32 heap releases all blocks still in it, so none of them may be used or freed
// afterwards.
int32_t ExApi_HeapDestroy(void* heap, uint32_t* error);
void* ExApi_HeapAlloc(void* heap, uint32_t flags, size_t size, uint32_t* error);
// When Win32 cannot resize, the result is null and the old block stays valid. Keep the old pointer
// until the result is checked, or the block is lost.
void* ExApi_HeapReAlloc(void* heap, uint32_t flags, void* block, size_t size, uint32_t* error);
int32_t ExApi_HeapFree(void* heap, uint32_t flags, void* block, uint32_t* error);
// size goes both ways: the room in buffer on entry, the characters needed with the terminator on
// return. A call with too little room fails but still tells the size for a second one.
int32_t ExApi_GetDefaultPrinter(char* buffer, uint32_t* size, uint32_t* error);
// Declared inside the namespace because the next member takes just a pointer to it; the definition
// has to be in printplatform too, or it is another type.
struct PrintDlgExA;
int32_t ExApi_PrintDlgEx(PrintDlgExA* dialog, uint32_t* error, char* name);

// A flag for the heap members above. On reallocation Win32 clears the added bytes alone and keeps
// the old contents.
inline constexpr uint32_t kHeapZeroMemory = 8;

// Internal text members: UTF-16 drawing and measuring, and extents.
int32_t ExApi_ExtTextOutW(void* dc, int32_t x, int32_t y, uint32_t options, const platform::gdi::Rect* rect,
                          const char16_t* text, uint32_t count, const int32_t* dx, uint32_t* error);
// One unlocked, unretried drawing of ExApi_ExtTextOutW's text (1 drawn, 0
// not, the thread's call error set), for members that make their own
// attempts around it.
int32_t wide_text_out(void* dc, int32_t x, int32_t y, uint32_t options, const platform::gdi::Rect* rect,
                      const char16_t* text, uint32_t count, const int32_t* dx);
// Both ends of the range count, so buffer needs last - first + 1 entries: 0x20 to 0x7E takes 95.
int32_t ExApi_GetCharWidthW(void* dc, uint32_t first, uint32_t last, int32_t* buffer, uint32_t* error);
int32_t ExApi_GetCharWidth32W(void* dc, uint32_t first, uint32_t last, int32_t* buffer, uint32_t* error);
// In Win32 dx receives running widths, not single ones, and size covers the whole text whatever
// fits. With characters 10, 12 and 8 wide and most at 25, fit is 2, dx starts 10, 22, and size is
// 30 wide.
int32_t ExApi_GetTextExtentExPoint(void* dc, const char* text, int32_t count, int32_t most, int32_t* fit,
                                   int32_t* dx, platform::gdi::Extent* size, uint32_t* error);
// count is in bytes and size in UTF-16 units. In Win32 a count of -1 takes the text up to its
// terminator and converts that as well, and a size of 0 writes nothing and returns the units
// needed.
int32_t ExApi_MultiByteToWideChar(uint32_t code_page, uint32_t flags, const char* text, int32_t count,
                                  char16_t* out, int32_t size, uint32_t* error);
// Here count is in UTF-16 units and size in bytes, the reverse of the member above. Win32 refuses
// a default character or a used_default pointer when the code page is UTF-8, so both must be null
// there.
int32_t ExApi_WideCharToMultiByte(uint32_t code_page, uint32_t flags, const char16_t* text, int32_t count, char* out,
                                  int32_t size, const char* default_character, int32_t* used_default,
                                  uint32_t* error);
// Counts and dx entries go by UTF-16 unit, so a surrogate pair takes two.
int32_t ExApi_GetTextExtentExPointW(void* dc, const char16_t* text, int32_t count, int32_t most, int32_t* fit,
                                    int32_t* dx, platform::gdi::Extent* size, uint32_t* error);

}  // namespace printplatform

using printplatform::WndClassA;
using printplatform::LogFontA;
using printplatform::TextMetricA;

// Kernel.
PRINTPLATFORM_API void ExApi_Sleep(uint32_t milliseconds, uint32_t* error);
// If a semaphore of that name exists, Win32 opens it, ignores both counts and reports "already
// exists" in the error while still returning a handle. A nonzero error is then no failure.
PRINTPLATFORM_API void* ExApi_CreateSemaphore(void* attributes, int32_t initial, int32_t maximum, const char* name,
                                              uint32_t* error);
// Not a yes or no result: in Win32 0 is signalled, 0x102 is timed out and 0xFFFFFFFF is the
// failure.
PRINTPLATFORM_API uint32_t ExApi_WaitForSingleObject(void* handle, uint32_t milliseconds, uint32_t* error);
// Win32 refuses a release that would pass the semaphore's maximum and leaves its count as it was.
PRINTPLATFORM_API int32_t ExApi_ReleaseSemaphore(void* handle, int32_t count, int32_t* previous, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_CloseHandle(void* handle, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetCurrentProcessId(uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetCurrentThreadId(uint32_t* error);
// A null module names the running program. When the path does not fit, Win32 cuts it and returns
// size itself, so a result equal to size means a cut name.
PRINTPLATFORM_API uint32_t ExApi_GetModuleFileName(void* module, char* buffer, uint32_t size, uint32_t* error);
// Takes no error word; the caller answers for length writable bytes at address.
PRINTPLATFORM_API void ExApi_ZeroMemory(void* address, size_t length);
PRINTPLATFORM_API void ExApi_GetLocalTime(platform::os::LocalTime* time, uint32_t* error);
// The size comes before the buffer, unlike in the module name member above. A Win32 result larger
// than size is the room needed and means that the path was not stored; 0 is a failure.
PRINTPLATFORM_API uint32_t ExApi_GetTempPath(uint32_t size, char* buffer, uint32_t* error);
// Steps over a whole double-byte character, where adding 1 could land on its second byte. At the
// terminator the Win32 call stays in place, so a loop must test for the end itself.
PRINTPLATFORM_API char* ExApi_CharNext(const char* text, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetCurrentDirectory(uint32_t size, char* buffer, uint32_t* error);
// Win32 adds no reference for this handle, so it must not be released as a loaded module would be.
PRINTPLATFORM_API void* ExApi_GetModuleHandle(const char* name, uint32_t* error);
// Win32 gives a pseudo handle here and for the thread below: it means whichever process or thread
// uses it, and it needs no closing.
PRINTPLATFORM_API void* ExApi_GetCurrentProcess(uint32_t* error);
PRINTPLATFORM_API void* ExApi_GetCurrentThread(uint32_t* error);
// Returns the previous mode, which the caller needs to put back; the mode holds for the whole
// process.
PRINTPLATFORM_API uint32_t ExApi_SetErrorMode(uint32_t mode, uint32_t* error);
// The Win32 failure value is -1 cast to a pointer, not null, so a null test misses it.
PRINTPLATFORM_API void* ExApi_CreateFile(const char* name, uint32_t access, uint32_t share, void* security,
                                         uint32_t creation, uint32_t flags, void* template_file, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_WriteFile(void* handle, const void* buffer, uint32_t length, uint32_t* done,
                                          void* overlapped, uint32_t* error);
// high and distance form one 64-bit offset: 4 GiB is high 1, distance 0. With high given,
// 0xFFFFFFFF can be a valid low half, and the error word alone tells it from a failure. With a
// null high, distance is a signed 32-bit offset.
PRINTPLATFORM_API uint32_t ExApi_SetFilePointer(void* handle, int32_t distance, int32_t* high, uint32_t method,
                                                uint32_t* error);
// 0xFFFFFFFF is the Win32 failure value; the others are attribute bits.
PRINTPLATFORM_API uint32_t ExApi_GetFileAttributes(const char* name, uint32_t* error);

// Event log.
PRINTPLATFORM_API void* ExApi_RegisterEventSource(const char* source, uint32_t* error);
// string_count belongs to strings and data_size, in bytes, to data, though both counts stand
// before both pointers.
PRINTPLATFORM_API int32_t ExApi_ReportEvent(void* handle, uint16_t type, uint16_t category, uint32_t event_id,
                                            void* user, uint16_t string_count, uint32_t data_size,
                                            const char** strings, const void* data, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_DeregisterEventSource(void* handle, uint32_t* error);

// Windows and resources.
PRINTPLATFORM_API intptr_t ExApi_DefWindowProc(void* window, uint32_t message, uintptr_t first, intptr_t second,
                                               uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_RegisterClass(const WndClassA* window_class, uint32_t* error);
// Win32 refuses this while a window of the class still exists, so destroy the windows first. The
// instance has to be the one the class was registered with.
PRINTPLATFORM_API int32_t ExApi_UnregisterClass(const char* name, const void* instance, uint32_t* error);
// With a null instance Win32 loads a predefined icon, and name is then a number cast to a pointer.
// The same goes for cursors.
PRINTPLATFORM_API void* ExApi_LoadIcon(const void* instance, const char* name, uint32_t* error);
PRINTPLATFORM_API void* ExApi_LoadCursor(const void* instance, const char* name, uint32_t* error);
// size includes the terminator; Win32 cuts a longer text to fit and returns the characters copied
// without the terminator.
PRINTPLATFORM_API int32_t ExApi_LoadString(const void* instance, uint32_t id, char* buffer, int32_t size,
                                           uint32_t* error);

// Win32 sends the first messages to the window procedure before this returns, so the procedure
// must cope with a window whose handle the caller does not have yet.
PRINTPLATFORM_API void* ExApi_CreateWindowEx(uint32_t ex_style, const char* class_name, const char* title,
                                             uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                             void* parent, void* menu, const void* instance, void* parameter,
                                             uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreateWindow(const char* class_name, const char* title, uint32_t style, int32_t x,
                                           int32_t y, int32_t width, int32_t height, void* parent, void* menu,
                                           const void* instance, void* parameter, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_DestroyWindow(void* window, uint32_t* error);
// 0 is an answer, not a failure.
PRINTPLATFORM_API int32_t ExApi_IsWindow(void* window, uint32_t* error);
// The Win32 result says whether the window was visible before, not whether the call worked.
PRINTPLATFORM_API int32_t ExApi_ShowWindow(void* window, int32_t command, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetWindowRect(void* window, platform::ui::Rect* rect, uint32_t* error);
// Does not wait: 0 means no message was there. With first and last both 0 Win32 applies no message
// filter.
PRINTPLATFORM_API int32_t ExApi_PeekMessage(platform::ui::Message* message, void* window, uint32_t first,
                                            uint32_t last, uint32_t remove, uint32_t* error);
// Runs the window procedure on the calling thread, and that procedure may call members in turn. A
// message is translated first, so that its key presses also yield character messages.
PRINTPLATFORM_API intptr_t ExApi_DispatchMessage(const platform::ui::Message* message, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_TranslateMessage(const platform::ui::Message* message, uint32_t* error);

// Drawing.
PRINTPLATFORM_API void* ExApi_CreateDC(const char* driver, const char* device, const char* output,
                                       const void* devmode, uint32_t* error);
// Win32 ignores this between the start and the end of a page, so new settings go in before a page
// starts.
PRINTPLATFORM_API void* ExApi_ResetDC(void* dc, const void* devmode, uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreateCompatibleDC(void* dc, uint32_t* error);
// Pass the device's own context: a fresh memory context holds a monochrome bitmap, and a bitmap
// compatible with it is monochrome too.
PRINTPLATFORM_API void* ExApi_CreateCompatibleBitmap(void* dc, int32_t width, int32_t height, uint32_t* error);
// For contexts that were created; one taken from a window goes back through ExApi_ReleaseDC.
PRINTPLATFORM_API int32_t ExApi_DeleteDC(void* dc, uint32_t* error);
PRINTPLATFORM_API void* ExApi_GetStockObject(int32_t object, uint32_t* error);
// Returns the object selected before. Keep it and select it again before deleting the new one, as
// Win32 will not delete a pen or brush that is still selected.
PRINTPLATFORM_API void* ExApi_SelectObject(void* dc, void* object, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_DeleteObject(void* object, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_BitBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height, void* source,
                                       int32_t source_x, int32_t source_y, uint32_t raster_op, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetDeviceCaps(void* dc, int32_t index, uint32_t* error);
// Returns the previous colour. 0 is black and valid; the Win32 failure value is 0xFFFFFFFF.
PRINTPLATFORM_API uint32_t ExApi_SetTextColor(void* dc, uint32_t color, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetBkMode(void* dc, int32_t mode, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_SetBkColor(void* dc, uint32_t color, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetMapMode(void* dc, int32_t mode, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_SetTextAlign(void* dc, uint32_t flags, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetTextAlign(void* dc, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SaveDC(void* dc, uint32_t* error);
// A negative number counts back from the latest save, so -1 is the last one; a positive number is
// a result of ExApi_SaveDC. Saves made after the restored one are dropped with it.
PRINTPLATFORM_API int32_t ExApi_RestoreDC(void* dc, int32_t which, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_MoveToEx(void* dc, int32_t x, int32_t y, platform::gdi::Point* previous,
                                         uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_LineTo(void* dc, int32_t x, int32_t y, uint32_t* error);
// Win32 leaves out the right and bottom edges: 0, 0, 10, 10 covers 0 to 9 each way in device
// units.
PRINTPLATFORM_API int32_t ExApi_Rectangle(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                          uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetViewportOrgEx(void* dc, int32_t x, int32_t y, platform::gdi::Point* previous,
                                                 uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetWindowOrgEx(void* dc, int32_t x, int32_t y, platform::gdi::Point* previous,
                                               uint32_t* error);
// Both extents take effect in the isotropic and anisotropic mapping modes alone, so the map mode
// is set first; the other modes fix the scale.
PRINTPLATFORM_API int32_t ExApi_SetViewportExtEx(void* dc, int32_t cx, int32_t cy, platform::gdi::Extent* previous,
                                                 uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetWindowExtEx(void* dc, int32_t cx, int32_t cy, platform::gdi::Extent* previous,
                                               uint32_t* error);
// Overwrites the points in place; copy them first if the logical values are still needed.
PRINTPLATFORM_API int32_t ExApi_LPtoDP(void* dc, platform::gdi::Point* points, int32_t count, uint32_t* error);
// A width of 0 gives a line one pixel wide under any mapping. Win32 draws dashed and dotted styles
// solid once the pen is wider than one pixel.
PRINTPLATFORM_API void* ExApi_CreatePen(int32_t style, int32_t width, uint32_t color, uint32_t* error);
// Win32 colours hold red in the low byte: 0x000000FF is pure red and 0x00FF0000 pure blue.
PRINTPLATFORM_API void* ExApi_CreateSolidBrush(uint32_t color, uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            uint32_t* error);
// Win32 clips by a copy, so the caller still owns the region and deletes it. A null region removes
// the clipping.
PRINTPLATFORM_API int32_t ExApi_SelectClipRgn(void* dc, void* region, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_StartPage(void* dc, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_EndPage(void* dc, uint32_t* error);

// Fonts and text.
PRINTPLATFORM_API void* ExApi_CreateFontIndirect(const LogFontA* font, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetTextFace(void* dc, int32_t count, char* name, uint32_t* error);
// The procedure returns nonzero to go on and 0 to stop, and its last result is what Win32 returns.
// A 0 may therefore be the caller's own stop.
PRINTPLATFORM_API int32_t ExApi_EnumFontFamilies(void* dc, const char* family,
                                                 int32_t (*procedure)(const LogFontA*, const TextMetricA*, uint32_t,
                                                                      intptr_t),
                                                 intptr_t parameter, uint32_t* error);
// With a null buffer Win32 returns the bytes the object's record needs.
PRINTPLATFORM_API int32_t ExApi_GetObject(void* object, int32_t size, void* buffer, uint32_t* error);
// count is in bytes, so a double-byte character takes two, and the text needs no terminator.
PRINTPLATFORM_API int32_t ExApi_ExtTextOut(void* dc, int32_t x, int32_t y, uint32_t options,
                                           const platform::gdi::Rect* rect, const char* text, uint32_t count,
                                           const int32_t* dx, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetTextMetrics(void* dc, TextMetricA* metric, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetCharWidth(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                             uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetCharWidth32(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                               uint32_t* error);
// The Win32 result packs two sizes, width in the low half and height in the high: 0x00100040 is 64
// wide and 16 high. 0 is a failure.
PRINTPLATFORM_API uint32_t ExApi_GetCharacterPlacement(void* dc, const char* text, int32_t count, int32_t most,
                                                       printplatform::GcpResultsA* results, uint32_t flags,
                                                       uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetCharacterPlacementW(void* dc, const char16_t* text, int32_t count, int32_t most,
                                                        printplatform::GcpResultsW* results, uint32_t flags,
                                                        uint32_t* error);
PRINTPLATFORM_API void* ExApi_GetDC(void* window, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_ReleaseDC(void* window, void* dc, uint32_t* error);

// Bitmaps, palettes and patterns.
PRINTPLATFORM_API void* ExApi_CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bits_per_pixel,
                                           const void* bits, uint32_t* error);
// header gives the size of the new bitmap, while info describes the layout of bits; Win32 reads
// the bits when init asks for it.
PRINTPLATFORM_API void* ExApi_CreateDIBitmap(void* dc, const printplatform::BitmapInfoHeader* header, uint32_t init,
                                             const void* bits, const printplatform::BitmapInfoHeader* info,
                                             uint32_t usage, uint32_t* error);
// Returns a number of scan lines, not a yes or no.
PRINTPLATFORM_API int32_t ExApi_StretchDIBits(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                              int32_t source_x, int32_t source_y, int32_t source_width,
                                              int32_t source_height, const void* bits,
                                              const printplatform::BitmapInfoHeader* info, uint32_t usage,
                                              uint32_t raster_op, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_PatBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                       uint32_t raster_op, uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreatePatternBrush(void* bitmap, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetStretchBltMode(void* dc, int32_t mode, uint32_t* error);
// entry has the same eleven parameters as this member without the error word, in the same order; a
// change to one list has to be made in both.
PRINTPLATFORM_API int32_t ExApi_TransparentBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                               void* source, int32_t source_x, int32_t source_y,
                                               int32_t source_width, int32_t source_height, uint32_t transparent,
                                               int32_t (*entry)(void*, int32_t, int32_t, int32_t, int32_t, void*,
                                                                int32_t, int32_t, int32_t, int32_t, uint32_t),
                                               uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreatePalette(const printplatform::LogPaletteHeader* palette, uint32_t* error);
// Selecting maps no colours yet; ExApi_RealizePalette has to follow. Its result is a count of
// entries, so 0 there is not the failure value.
PRINTPLATFORM_API void* ExApi_SelectPalette(void* dc, void* palette, int32_t background, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_RealizePalette(void* dc, uint32_t* error);

// Metafiles.
PRINTPLATFORM_API void* ExApi_CreateEnhMetaFile(void* reference, const char* file, const platform::gdi::Rect* frame,
                                                const char* description, uint32_t* error);
PRINTPLATFORM_API void* ExApi_CreateMetaFile(const char* file, uint32_t* error);
// Ends the recording and the context with it. The returned handle is the metafile, which the
// caller deletes with the member for its own kind; the two kinds do not mix.
PRINTPLATFORM_API void* ExApi_CloseEnhMetaFile(void* dc, uint32_t* error);
PRINTPLATFORM_API void* ExApi_CloseMetaFile(void* dc, uint32_t* error);
PRINTPLATFORM_API void* ExApi_GetEnhMetaFile(const char* file, uint32_t* error);
PRINTPLATFORM_API void* ExApi_SetMetaFileBitsEx(uint32_t size, const uint8_t* bytes, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetEnhMetaFileHeader(void* metafile, uint32_t size, void* buffer, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_PlayEnhMetaFile(void* dc, void* metafile, const platform::gdi::Rect* place,
                                                uint32_t* error);
// Takes no rectangle, unlike the enhanced form: place and size come from the mapping set in dc.
PRINTPLATFORM_API int32_t ExApi_PlayMetaFile(void* dc, void* metafile, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_DeleteEnhMetaFile(void* metafile, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_DeleteMetaFile(void* metafile, uint32_t* error);

// Documents.
PRINTPLATFORM_API int32_t ExApi_StartDoc(void* dc, const printplatform::DocInfoA* info, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_EndDoc(void* dc, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_AbortDoc(void* dc, uint32_t* error);
// Win32 wants this set before the document starts. The procedure returns nonzero to go on printing
// and 0 to cancel.
PRINTPLATFORM_API int32_t ExApi_SetAbortProc(void* dc, int32_t (*procedure)(void* dc, int32_t error),
                                             uint32_t* error);
// A Win32 result above 0 is success, 0 means the escape is not supported, and below 0 is an error.
PRINTPLATFORM_API int32_t ExApi_Escape(void* dc, int32_t escape, int32_t size, const void* in, void* out,
                                       uint32_t* error);

// Files, mappings, processes, profiles and version resources.
PRINTPLATFORM_API void* ExApi_CreateFileMapping(void* file, void* security, uint32_t protect, uint32_t size_high,
                                                uint32_t size_low, const char* name, uint32_t* error);
// The two offset halves form one 64-bit position, which Win32 wants on a multiple of the
// allocation granularity. 0 bytes maps up to the end. Unmapping takes the address returned here,
// not one inside the view.
PRINTPLATFORM_API void* ExApi_MapViewOfFile(void* mapping, uint32_t access, uint32_t offset_high, uint32_t offset_low,
                                            size_t bytes, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_UnmapViewOfFile(const void* address, uint32_t* error);
// command_line is not const because the service may write into it, so a literal must not be
// passed. On success Win32 leaves a process and a thread handle in information, and the caller
// closes both.
PRINTPLATFORM_API int32_t ExApi_CreateProcess(const char* application, char* command_line, void* process_security,
                                              void* thread_security, int32_t inherit, uint32_t flags,
                                              void* environment, const char* folder, void* startup,
                                              void* information, uint32_t* error);
// 259 is what Win32 gives for a process still running, so a program that ends with 259 looks
// alive.
PRINTPLATFORM_API int32_t ExApi_GetExitCodeProcess(void* process, uint32_t* code, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_WaitForInputIdle(void* process, uint32_t milliseconds, uint32_t* error);
PRINTPLATFORM_API void* ExApi_FindFirstFile(const char* pattern, void* found, uint32_t* error);
// 0 also marks the normal end of the list; the error word tells that from a failure. The search is
// closed with ExApi_FindClose, not ExApi_CloseHandle.
PRINTPLATFORM_API int32_t ExApi_FindNextFile(void* search, void* found, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_FindClose(void* search, uint32_t* error);
// With unique at 0 Win32 picks a free number and creates the file, which the caller then has to
// remove. Any other value just builds the name.
PRINTPLATFORM_API uint32_t ExApi_GetTempFileName(const char* folder, const char* prefix, uint32_t unique, char* name,
                                                 uint32_t* error);
// The Win32 result leaves out the terminator, so a value that was cut gives size - 1. With a null
// section or key, out receives a list of names, each with its own terminator and one more at the
// end.
PRINTPLATFORM_API uint32_t ExApi_GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                                                         char* out, uint32_t size, const char* file,
                                                         uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetProfileString(const char* section, const char* key, const char* fallback,
                                                  char* out, uint32_t size, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_GetFileVersionInfoSize(const char* file, uint32_t* handle, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetFileVersionInfo(const char* file, uint32_t handle, uint32_t size, void* data,
                                                   uint32_t* error);
// The last of three steps: ask for the size, fill a block, then query it. value is set to point
// into block, so the block must outlive its use.
PRINTPLATFORM_API int32_t ExApi_VerQueryValue(const void* block, const char* path, void** value, uint32_t* length,
                                              uint32_t* error);

// Windows and dialogs.
PRINTPLATFORM_API void* ExApi_GetDesktopWindow(uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetWindowPos(void* window, void* after, int32_t x, int32_t y, int32_t width,
                                             int32_t height, uint32_t flags, uint32_t* error);
PRINTPLATFORM_API void* ExApi_SetActiveWindow(void* window, uint32_t* error);
// The Win32 result says whether the window was disabled before, not whether the change worked.
PRINTPLATFORM_API int32_t ExApi_EnableWindow(void* window, int32_t enable, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_IsWindowEnabled(void* window, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetWindowText(void* window, const char* text, uint32_t* error);
// Nonzero means the message has been handled; translating or dispatching it as well would process
// it twice.
PRINTPLATFORM_API int32_t ExApi_IsDialogMessage(void* dialog, const platform::ui::Message* message, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_SetDlgItemText(void* dialog, int32_t id, const char* text, uint32_t* error);
PRINTPLATFORM_API void* ExApi_GetDlgItem(void* dialog, int32_t id, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_MessageBox(void* owner, const char* text, const char* caption, uint32_t type,
                                           uint32_t* error);
// The dialog is modeless: this returns at once, the caller's message loop serves it, and
// ExApi_DestroyWindow ends it.
PRINTPLATFORM_API void* ExApi_CreateDialogParam(void* instance, const char* name, void* parent,
                                                platform::ui::WindowProcedure procedure, intptr_t parameter,
                                                uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_PrintDlg(void* record, uint32_t* error);

// Text shaping through the callers' entries, which take the parameters of
// the shaping library's functions of the same names in their order.
using ScriptItemizeEntry = int32_t (*)(const char16_t* text, int32_t length, int32_t most_items, const void* control,
                                       const void* state, void* items, uint32_t* script_tags, int32_t* item_count);
using ScriptShapeEntry = int32_t (*)(void* dc, void* cache, void* analysis, uint32_t script, uint32_t language,
                                     int32_t* range_chars, void** range_properties, int32_t ranges,
                                     const char16_t* text, int32_t length, int32_t most_glyphs, uint16_t* clusters,
                                     void* char_properties, uint16_t* glyphs, void* glyph_properties,
                                     int32_t* glyph_count);
using ScriptPlaceEntry = int32_t (*)(void* dc, void* cache, void* analysis, uint32_t script, uint32_t language,
                                     int32_t* range_chars, void** range_properties, int32_t ranges,
                                     const char16_t* text, uint16_t* clusters, void* char_properties, int32_t length,
                                     const uint16_t* glyphs, const void* glyph_properties, int32_t glyph_count,
                                     int32_t* advances, void* offsets, void* abc);
using ScriptLanguageTagsEntry = int32_t (*)(void* dc, void* cache, void* analysis, uint32_t script, int32_t most_tags,
                                            uint32_t* tags, int32_t* tag_count);

// script_tags runs parallel to items. The shaping library writes a closing item behind the counted
// ones, so items needs room for most_items + 1.
PRINTPLATFORM_API int32_t ExApi_ScriptItemizeOpenType(const char16_t* text, int32_t length, int32_t most_items,
                                                      const void* control, const void* state, void* items,
                                                      uint32_t* script_tags, int32_t* item_count,
                                                      ScriptItemizeEntry entry, uint32_t* error);
// clusters and char_properties have one entry for each of the length characters, glyphs and
// glyph_properties room for most_glyphs. One character may give several glyphs, so length alone is
// no sufficient bound.
PRINTPLATFORM_API int32_t ExApi_ScriptShapeOpenType(void* dc, void* cache, void* analysis, uint32_t script,
                                                    uint32_t language, int32_t* range_chars, void** range_properties,
                                                    int32_t ranges, const char16_t* text, int32_t length,
                                                    int32_t most_glyphs, uint16_t* clusters, void* char_properties,
                                                    uint16_t* glyphs, void* glyph_properties, int32_t* glyph_count,
                                                    ScriptShapeEntry entry, uint32_t* error);
// Takes the clusters, glyphs and properties that shaping filled, for the same text and analysis.
// length stands behind char_properties here but right behind text in the shaping member.
PRINTPLATFORM_API int32_t ExApi_ScriptPlaceOpenType(void* dc, void* cache, void* analysis, uint32_t script,
                                                    uint32_t language, int32_t* range_chars, void** range_properties,
                                                    int32_t ranges, const char16_t* text, uint16_t* clusters,
                                                    void* char_properties, int32_t length, const uint16_t* glyphs,
                                                    const void* glyph_properties, int32_t glyph_count,
                                                    int32_t* advances, void* offsets, void* abc,
                                                    ScriptPlaceEntry entry, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_ScriptGetFontLanguageTags(void* dc, void* cache, void* analysis, uint32_t script,
                                                          int32_t most_tags, uint32_t* tags, int32_t* tag_count,
                                                          ScriptLanguageTagsEntry entry, uint32_t* error);
// entry is an untyped pointer here, unlike in the four members above, so the compiler cannot catch
// a function with other parameters.
PRINTPLATFORM_API int32_t ExApi_ScriptTextOut(void* dc, void* cache, int32_t x, int32_t y, uint32_t options,
                                              const platform::gdi::Rect* clip, const void* analysis,
                                              const char16_t* reserved, int32_t reserved_count,
                                              const uint16_t* glyphs, int32_t glyph_count, const int32_t* advances,
                                              const int32_t* justify, const void* offsets, void* entry,
                                              uint32_t* error);

// Spooler.
PRINTPLATFORM_API int32_t ExApi_OpenPrinter(const char* name, void** printer, const void* defaults, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_ClosePrinter(void* printer, uint32_t* error);
// Win32 records end in texts stored in the same buffer, and their pointers lead into it, so a
// filled buffer must not be moved bytewise. A first call with size 0 fails but sets needed.
PRINTPLATFORM_API int32_t ExApi_GetPrinter(void* printer, uint32_t level, uint8_t* buffer, uint32_t size,
                                           uint32_t* needed, uint32_t* error);
// In Win32 -1 is the failure and 0 a possible count. A null output asks for the number of items
// alone; the size of one item depends on the capability.
PRINTPLATFORM_API int32_t ExApi_DeviceCapabilities(const char* device, const char* port, uint16_t capability,
                                                   char* output, const printplatform::DevMode* mode, uint32_t* error);
// needed is in bytes, returned in records.
PRINTPLATFORM_API int32_t ExApi_EnumPrinters(uint32_t flags, const char* name, uint32_t level, uint8_t* buffer,
                                             uint32_t size, uint32_t* needed, uint32_t* returned, uint32_t* error);
// With mode 0 Win32 returns the bytes output must have. That can exceed the plain record, since a
// driver may keep private data behind it.
PRINTPLATFORM_API int32_t ExApi_DocumentProperties(void* window, void* printer, const char* device,
                                                   printplatform::DevMode* output, const printplatform::DevMode* input,
                                                   uint32_t mode, uint32_t* error);

PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesW(const char16_t* device, const char16_t* port, uint16_t capability,
                                                    char16_t* output, const void* mode, uint32_t* error);
// As the two members above for a device without port or settings, with room
// for at most `most` items in `output`: the count of all the printer's items
// comes back, only the first `most` are written.
PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesBounded(const char* device, uint16_t capability, char* output,
                                                          uint32_t most, uint32_t* error);
// The result can exceed what was written: with 12 items and most at 5, 12 comes back and 5 are
// filled, so a reader stops at the smaller of the two.
PRINTPLATFORM_API int32_t ExApi_DeviceCapabilitiesBoundedW(const char16_t* device, uint16_t capability,
                                                           char16_t* output, uint32_t most, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_EnumPrintProcessorDatatypes(const char* server, const char* processor, uint32_t level,
                                                            uint8_t* buffer, uint32_t size, uint32_t* needed,
                                                            uint32_t* returned, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetPrinterDriver(void* printer, const char* environment, uint32_t level,
                                                 uint8_t* buffer, uint32_t size, uint32_t* needed, uint32_t* error);

// Settings store.
PRINTPLATFORM_API int32_t ExApi_RegOpenKey(void* key, const char* subkey, void** result, uint32_t* error);
// The Win32 settings calls return the error code itself, so 0 is success here, the reverse of most
// members above.
PRINTPLATFORM_API int32_t ExApi_RegOpenKeyEx(void* key, const char* subkey, uint32_t options, uint32_t access,
                                             void** result, uint32_t* error);
// size goes both ways and is in bytes. Stored text may lack its terminator, so a reader adds one
// before treating data as a string.
PRINTPLATFORM_API int32_t ExApi_RegQueryValueEx(void* key, const char* name, uint32_t* reserved, uint32_t* type,
                                                uint8_t* data, uint32_t* size, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_RegCloseKey(void* key, uint32_t* error);

// Tests: the address of an internal member by name (null for another name).
PRINTPLATFORM_API void* ExZqProbeInternalMember(const char* name);
