// Stand-in of the PDF document start library (module id 34): its two
// entries start a document of the drawing library's stand-in, which keeps
// every document and its faces.
#include <cstdint>

extern "C" int32_t meta2pdf_start(void* context, int32_t mode, const char* start, int32_t extended);

extern "C" __attribute__((visibility("default"))) int32_t META2PDF_initF(void* context, const char* start) {
  return meta2pdf_start(context, 0, start, 0);
}

extern "C" __attribute__((visibility("default"))) int32_t META2PDF_initFL(void* context, int32_t mode,
                                                                          const char* start) {
  return meta2pdf_start(context, mode, start, 1);
}
