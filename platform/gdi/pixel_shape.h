// Sloping and curved shapes on vector pages (PDF documents, printer pages)
// drawn as the device pixels an image of the same resolution gets.
//
// Cairo fills an unantialiased image pixel when the shape holds its
// centre; a PDF rasteriser without antialiasing (poppler's) fills every
// pixel the outline passes through, and cairo keeps a PDF page's paths in
// 256ths of a point, not of a pixel. A sloping edge or a curve therefore
// came out a pixel fatter here and there on a rasterised page. A
// `PixelShape` builds the path in device pixels as on an image; on a vector
// page it rasterises the path as cairo does on images and writes those
// pixels as rectangles drawn an eighth of a pixel inside the pixels' edges
// (rows bridged where they overlap, so that no seam shows), so any
// rasteriser at the device's resolution, whichever rule it samples by,
// fills exactly those pixels.
#pragma once

typedef struct _cairo cairo_t;

namespace platform::gdi {

class PixelShape {
 public:
  // `page` is the drawing context (device pixels, clipped); `vector` says
  // whether its surface is a vector page.
  PixelShape(cairo_t* page, bool vector);
  ~PixelShape();
  PixelShape(const PixelShape&) = delete;
  PixelShape& operator=(const PixelShape&) = delete;

  // Where the path, the source and the line and fill settings go.
  cairo_t* cr() const { return shape_; }
  // cairo_fill, cairo_fill_preserve and cairo_stroke of cr().
  void fill();
  void fill_preserve();
  void stroke();

 private:
  void paint(bool stroke, bool preserve);
  // The shape handed to the page as it is, when its pixels cannot be had.
  void paint_as_path(bool stroke);

  cairo_t* page_;
  cairo_t* shape_;
};

}  // namespace platform::gdi
