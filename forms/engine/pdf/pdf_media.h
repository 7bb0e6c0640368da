// Images on the PDF device: the media block made at open and freed at
// close, the image kind of a fetched file and the library's image type it
// is drawn as, and the write of an image into a rectangle of the page.
#pragma once

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// Image kinds of the engine.
inline constexpr int32_t kImageTiff = 6;
inline constexpr int32_t kImageBitmap = 10;
inline constexpr int32_t kImageJpeg = 12;
inline constexpr int32_t kImageEnhanced = 13;
inline constexpr int32_t kImageWindowsMetafile = 14;
inline constexpr int32_t kImagePng = 15;
inline constexpr int32_t kImageByExtension = 0x8000;

// Media flags of an image write.
inline constexpr uint32_t kImageKeepAspect = 0x01;
inline constexpr uint32_t kImageCentre = 0x02;
inline constexpr uint32_t kImageOwnSize = 0x04;
inline constexpr uint32_t kImageOwnResolution = 0x10;
inline constexpr uint32_t kImageOpaque = 0x20;
inline constexpr uint32_t kImageLibraryResolution = 0x40;

// The rectangle of an image write, 1/7200 inch from the media origin (the
// page origin of the session's device work area).
struct PdfImageArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The image kind of a file extension, compared without regard to case
// ("TIF" 6, "BMP" 10, "JPG" 12, "EMF" 13, "WMF" 14), else -1.
int32_t pdf_image_kind_of(const char* extension);

// Makes the device's media work area unless it has one; 0, or -1 with "21" when memory is short.
int32_t zqpdf_vdstr(ZqErrCtx* ctx, PdfDevtbl* device);
// Releases the media of the device's stream and frees its media work area.
void zqpdf_vdend(PdfDevtbl* device);
// The media block with the library's image type of `kind` (by the file's
// extension for kImageByExtension), or null when the library cannot draw
// it.
StreamMedia* zqpdf_ImageKind(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, int32_t kind);
// Draws the media block's file into the area.
int32_t zqpdf_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const StreamMedia* media,
                    const PdfImageArea& area, uint32_t flags);
// The area and flags of a media write request of the engine (a
// user-defined character's "A" or "a", a button's drawing kind 103, an image file's 86);
// false for a request without one.
bool pdf_image_request(const void* request, const char** file, PdfImageArea* area, uint32_t* flags);

}  // namespace formengine
