// Form overlays: the records that cross the overlay libraries' boundaries
// and the exports of backdropcore (the overlay file reader, the draw state,
// the attribute readers and the drawing primitives). The plug-in loader's exports are in
// backdroploader.h.
//
// An overlay file is big-endian throughout; the reader loads it into one
// caller buffer (header at 0, a P overlay's body at 384, a G overlay's
// member list behind 256) and every later routine works on that buffer.
#pragma once

#include <cstdint>

#define BACKDROP_API extern "C" __attribute__((visibility("default")))

// The drawing primitives (lines, boxes, ellipses, fills, the pen and brush
// cache).
#include "forms/overlay/overlay_drawing.h"
// The figure decoders and the position, colour and hatch conversions.
#include "forms/overlay/overlay_decoders.h"
// The text decoder.
#include "forms/overlay/overlay_text.h"
// The bitmap and dot image decoders.
#include "forms/overlay/overlay_images.h"

// Results of the overlay routines.
inline constexpr int32_t kOverlayOk = 0;
inline constexpr int32_t kOverlayPastData = -1;       // element past the data, member or code out of range
inline constexpr int32_t kOverlayBroken = -2;         // not an overlay, wrong kind, broken body
inline constexpr int32_t kOverlayUnsupported = -3;    // a valid overlay of a form not supported
inline constexpr int32_t kOverlayTooSmall = -4;       // buffer or work areas too small
inline constexpr int32_t kOverlayIoFailure = -5;      // read, seek, size or close failure
inline constexpr int32_t kOverlayBadArgument = -6;
inline constexpr int32_t kOverlayEntryMissing = -8;   // the plug-in lacks the entry
inline constexpr int32_t kOverlaySegmentMarker = -100;

// Buffer layout of a read overlay.
inline constexpr uint32_t kOverlayHeaderSize = 256;
inline constexpr uint32_t kOverlayBodyOffset = 384;    // P kind
inline constexpr uint32_t kOverlayGroupTypeOffset = 260;
inline constexpr uint32_t kOverlayMemberCountOffset = 263;

// Element class-and-id values (header word & 0xFFE0).
inline constexpr uint16_t kElementEndPicture = 0x00A0;
inline constexpr uint16_t kElementMetafileVersion = 0x1020;
inline constexpr uint16_t kElementFontList = 0x11A0;
inline constexpr uint16_t kElementPolyline = 0x4020;
inline constexpr uint16_t kElementDisjointPolyline = 0x4040;
inline constexpr uint16_t kElementText = 0x4080;
inline constexpr uint16_t kElementDrawingPrimitive = 0x4140;  // generalized drawing primitive
inline constexpr uint16_t kElementRectangle = 0x4160;
inline constexpr uint16_t kElementCircle = 0x4180;
inline constexpr uint16_t kElementArcThreePoint = 0x41A0;
inline constexpr uint16_t kElementArcCentre = 0x41E0;
inline constexpr uint16_t kElementArcCentreClose = 0x4200;
inline constexpr uint16_t kElementEllipse = 0x4220;
inline constexpr uint16_t kElementBoxText = 0x4280;
inline constexpr uint16_t kElementLineType = 0x5040;
inline constexpr uint16_t kElementLineWidth = 0x5060;
inline constexpr uint16_t kElementLineColour = 0x5080;
inline constexpr uint16_t kElementInteriorStyle = 0x52C0;
inline constexpr uint16_t kElementFillColour = 0x52E0;
inline constexpr uint16_t kElementHatchIndex = 0x5300;
inline constexpr uint16_t kElementEdgeType = 0x5360;
inline constexpr uint16_t kElementEdgeWidth = 0x5380;
inline constexpr uint16_t kElementEdgeColour = 0x53A0;
inline constexpr uint16_t kElementEdgeVisibility = 0x53C0;
inline constexpr uint16_t kElementColourTable = 0x5440;
inline constexpr uint16_t kElementExtLineType = 0x54C0;   // class 5, id 38
inline constexpr uint16_t kElementExtEdgeType = 0x54E0;   // class 5, id 39
inline constexpr uint16_t kElementEscape = 0x6020;
inline constexpr uint16_t kSegmentMarkerWord = 0xF004;

// One overlay read: filled by the caller, completed by the reader.
struct OverlayReadRequest {
  const char* fileName;        // overlay file path
  uint8_t* dataBuffer;         // receives header and body
  int32_t bufferSize;          // capacity of dataBuffer
  int32_t bytesRead;           // out: bytes of dataBuffer filled
  uint8_t overlayKind;         // out: 1 P kind (one overlay), 2 G kind (a group)
  int16_t recordForm;          // out, P kind: 1, 2 or 3
  int16_t codeType;            // out, P kind: 1 EBCDIC, 2 and 3 ASCII
  void* accessContext;         // handed unchanged to fcsopenfile (may be null)
};

// A work area of a plug-in, on a list node. Kind-1 areas (65,504 bytes of
// printer commands) have a 2-byte length word in front of the node's area.
struct OverlayWorkArea {
  uint8_t* area;
  OverlayWorkArea* next;       // null at the end
  uint16_t usedLength;         // written by the plug-in
};
inline constexpr uint32_t kWorkAreaSize = 0xFFE0;       // kind 1 and kind 2
inline constexpr uint32_t kStateAreaSize = 4096;        // the first holds the OverlayDrawState

// One loaded plug-in and the options of its passes; the caller allocates and
// fills it, the loader sets `module`.
struct OverlayPluginHandle {
  void* module;                  // the loaded plug-in, set by foprintload, cleared by foprintdelete
  OverlayWorkArea* areaList2;    // kind-2 scratch areas
  OverlayWorkArea* stateAreaList;  // 4,096-byte areas
  void* dc;                      // device context of the GDI pass; the printer's in command mode
  uint16_t overlayNumber;        // 1 to 255, for the overlay commands
  void* sessionWords;            // the forms engine's; no plug-in reads it
  int16_t originX, originY;      // device offset of the overlay origin
  uint8_t product;
  uint8_t iconvflg;
  uint8_t prtinfResult;          // written back by the GDI pass
  uint8_t flags;                 // bit 0 printer context at hand, 1 metafile target, 3 resolution from `resolution`
  uint16_t scaleX, scaleY;       // percent; 0 means 100
  uint8_t colourMode;            // 1 colour, 2 monochrome, other: from the device
  uint8_t lineQuality;           // print files: 1 line quality HIGH; the forms engine: 1 when y grows downward
  uint16_t resolution;           // 160, 240 or 400 with flags bit 3
  void* urlParameters;           // no plug-in of this system reads it
  const uint8_t* fontSubstitutions;  // handed to the font-definition reader
  uint8_t shapeOption;           // print files: 2 transparent hatching
  uint8_t substituteSingle;
  uint8_t substituteDouble[2];
  uint8_t ymkconvflg;
  uint8_t charInfoMode;
  uint8_t outcharcode;
  uint8_t metafileWithoutDc;
  uint8_t mapping[2];
  uint8_t ntPenOption;
  uint8_t glyphVariant;
};

// One dash pattern, lengths in 1/240 inch.
struct OverlayLineDefinition {
  int16_t dash1, gap1, dash2, gap2;
  uint8_t elementCount;        // 2 uses dash1 and gap1, 4 all four, 1 the solid entry
};

inline constexpr int kLineDefinitionSlots = 22;
inline constexpr int kFontListCapacity = 3855;

struct OverlayFontList {
  uint16_t size;               // name bytes stored + 8
  uint16_t count;              // names stored
  uint16_t entryLength;        // bytes of each name
  char names[kFontListCapacity];
};

// The state of one drawing or conversion pass, kept in the first 4,096-byte
// work area of the plug-in handle.
struct OverlayDrawState {
  OverlayLineDefinition lineDefinitions[kLineDefinitionSlots];  // by line type, see line_definition_slot
  int16_t originPoint[2];      // x, y device units added to every converted position
  uint8_t colflg;              // non-zero: overlay colour 8 becomes printer colour 1
  uint8_t product;             // copied from the plug-in handle
  uint8_t iconvflg;            // character conversion mode of the text routines
  uint8_t prtinf;              // print-information flags gathered during the pass
  uint8_t mededition;          // record form minus 1
  uint8_t ymkconvflg;          // non-zero: text is converted from YMK
  uint8_t outcharcode;         // 1: wide output
  OverlayFontList fontList;
};
static_assert(sizeof(OverlayDrawState) <= 4096);

// The current attributes of one element walk; the walker zero-fills it.
struct OverlayPrimitiveAttributes {
  uint8_t primitiveCode;       // 1 horizontal, 2 vertical, 3 slanted line; 16 rectangle; 48 circle; 80 ellipse
  uint8_t openSides;           // walkers only
  uint8_t edgeKind;            // line kind of the edges
  uint8_t lineKind;            // line kind of lines
  uint8_t lineWidth;           // device units
  uint8_t outlineColour;       // printer colour code
  uint8_t hatchStyle;          // 1 hatched interior
  int16_t linePattern[4];      // dash1, gap1, dash2, gap2 in 1/240 inch
  uint8_t hatchNumber;
  uint8_t fillColour;
  uint8_t edgeVisible;
  uint8_t edgeWidth;
  int16_t cornerRadius[4];
  int16_t lineType;            // value of the last LINE TYPE
  int16_t linePatternCount;
  int16_t edgeType;            // value of the last EDGE TYPE
  int16_t edgePatternCount;
  int16_t edgePattern[4];
  int16_t lineEnd;             // escape 11
  int16_t lineEnd2;            // escape 20
  int16_t extLineValue;
  uint16_t extLinePatternCount;  // values stored in extLinePattern, at most 14
  int16_t extLinePattern[14];
  int16_t extEdgeValue;
  uint16_t extEdgePatternCount;
  int16_t extEdgePattern[14];
};

// Kinds foreadkindget answers.
enum OverlayElementKind : int32_t {
  kKindEndPicture = 0, kKindLine = 1, kKindCircle = 2, kKindRectangle = 3, kKindRuledFigure = 4,
  kKindRuledFigure4 = 5, kKindRoundedHatchedBox = 6, kKindText = 7, kKindEllipse = 8, kKindDotImage = 9,
  kKindDisjointPolyline = 10, kKindBitmapImage = 11, kKindBoxText = 12,
};

// --- The overlay file reader -------------------------------------------------

// Opens, checks and loads one overlay file. open_mode 32 reads shared; 18
// opens for reading and writing and, on success, leaves the file open with
// its handle stored in *file_handle. wanted_kind 1 P only, 2 G only, 3 either.
BACKDROP_API int32_t foreaddata(uint16_t open_mode, uint8_t wanted_kind, const char* file_name, uint8_t* buffer,
                                const int32_t* buffer_size, int32_t* bytes_read, uint8_t* kind,
                                int16_t* record_form, int16_t* code_type, int32_t* file_handle,
                                void* access_context);
// foreaddata with open mode 32 and no handle out.
BACKDROP_API int32_t pcom_foreadd33(uint8_t wanted_kind, const char* file_name, uint8_t* buffer,
                                    const int32_t* buffer_size, int32_t* bytes_read, uint8_t* kind,
                                    int16_t* record_form, int16_t* code_type, void* access_context);
// The element header at the cursor: 0, -100 (segment marker, length 4) or -1.
BACKDROP_API int32_t foreadclassid(const uint8_t* cursor, int32_t available, uint16_t* class_id, int32_t* length);
// The descriptor block of a P overlay's body (the fourth block), decoded
// once for the reader, the GDI pass and the command conversion.
struct OverlayDescriptorBlock {
  uint32_t length;             // N4 + 4: the data record follows
  uint16_t formCode;           // the record-form code
  int16_t recordForm;          // 1, 2 or 3
};
// `block` holds `held` bytes from the block's start on. 0; -2 when the block
// is too short for its length word or for the code its layout points at.
BACKDROP_API int32_t fodescriptorblock(const uint8_t* block, uint32_t held, OverlayDescriptorBlock* decoded);
// The kind of the first drawable element at or after the cursor.
BACKDROP_API int32_t foreadkindget(const uint8_t* cursor, int32_t available);
// 1 a disjoint polyline comes first, 0 a line primitive, -1 the end of the
// line group. It takes no length: the walk ends at END PICTURE or at a
// class-and-id of 0 (the zeroes behind a read body), which also give -1.
BACKDROP_API int32_t fogetlineid(const uint8_t* cursor);
// The same walk, also ended (-1) by the end of the `available` bytes: the
// form the plug-ins use on a buffer they know the length of.
BACKDROP_API int32_t fogetlineid_within(const uint8_t* cursor, int32_t available);
// Member `member` (1 to the count) of a read G overlay, 8 bytes with blanks as NUL.
BACKDROP_API int32_t pcom_fogetid(const uint8_t* buffer, uint8_t member, char* name);
BACKDROP_API int32_t pcom_fogetgrptype(const uint8_t* buffer, uint8_t* group_type);
BACKDROP_API int16_t pcom_foprint_getdpi(const uint8_t* buffer, int16_t code_type);
// The buffer size a read of the file needs.
BACKDROP_API int32_t pcom_fogetreadsize(const char* file_name, int32_t* size, void* access_context);

// --- Draw state and attribute readers ------------------------------------------

BACKDROP_API void fosetlinedef(OverlayDrawState* state);
BACKDROP_API void fosetorgpoint(OverlayDrawState* state, int16_t x, int16_t y);
BACKDROP_API void fosetcolflg(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetcolflg(const OverlayDrawState* state);
BACKDROP_API void fosetproduct(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetproduct(const OverlayDrawState* state);
BACKDROP_API void foseticonvflg(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogeticonvflg(const OverlayDrawState* state);
BACKDROP_API void fosetprtinf(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetprtinf(const OverlayDrawState* state);
BACKDROP_API void fosetmededition(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetmededition(const OverlayDrawState* state);
BACKDROP_API void fosetymkconvflg(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetymkconvflg(const OverlayDrawState* state);
BACKDROP_API void fosetoutcharcode(OverlayDrawState* state, uint8_t value);
BACKDROP_API int32_t fogetoutcharcode(const OverlayDrawState* state);

BACKDROP_API void foreadlinekind(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                 OverlayDrawState* state);
BACKDROP_API void foreadlinekind2(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                  const OverlayDrawState* state);
BACKDROP_API void foreadlinekindEx(const uint8_t* element, OverlayPrimitiveAttributes* attributes);
BACKDROP_API void foreadlinekindEx2(const uint8_t* element, OverlayPrimitiveAttributes* attributes);
BACKDROP_API void foreadlinedef(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                OverlayDrawState* state);
// The substitution table: byte 0 the offset of its pairs from the table's
// start, byte 1 their number; a pair is two pointers to NUL-terminated names.
BACKDROP_API int32_t foreadfontdef(const uint8_t* element, int32_t element_length, OverlayDrawState* state,
                                   const uint8_t* substitutions);
BACKDROP_API int32_t fordlinekind(const OverlayPrimitiveAttributes* attributes, uint16_t resolution,
                                  int16_t* pattern);
BACKDROP_API int32_t fordlinekind2(const OverlayPrimitiveAttributes* attributes, uint16_t resolution,
                                   int16_t* pattern);
BACKDROP_API int32_t fordlineend(const uint8_t* element);
