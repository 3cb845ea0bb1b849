/*
 * Draws the page groups of one SVG with librsvg, either into a PDF built in memory and then
 * written to disk, or into one image per page. Both ways take the same path: ReadSheet parses the
 * SVG, MeasurePage finds where a page's group starts and how tall it is, and DrawPage moves that
 * group to the top of the target and renders it. Pages count from 0 in the SVG's ids but from 1 in
 * error texts. Owning pointers hold the cairo and librsvg objects, so early returns release them.
 */
#include "core/exchange/sheet_render.h"

#include <cairo-pdf.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

// Space above and below each page's group, in SVG units.
constexpr double kPageMargin = 10;

struct GObjectFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Cairo = std::unique_ptr<cairo_t, CairoFree>;

// closure is the string given when the PDF surface was made. cairo may call this many times, even
// while the surface is being destroyed, so that string must outlive the surface; WriteSheetPdf
// declares it first for this reason.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Frees the error, so each GError may be passed only once.
std::string TakeError(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

std::string PageId(int page) { return "#profile-" + std::to_string(page); }

// The sheet read, with its whole size.
struct Sheet {
  Handle handle;
  RsvgRectangle whole{};
};

// The pixel size found here becomes the viewport of every later measuring and drawing call, which
// keeps their coordinates in agreement. An SVG sized in percentages has no such size and is
// refused.
bool ReadSheet(const std::string& svg, Sheet& sheet, std::string& error) {
  GError* gerror = nullptr;
  sheet.handle.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
  if (!sheet.handle) {
    error = "cannot read the sheet's SVG: " + TakeError(gerror);
    return false;
  }
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(sheet.handle.get(), &width, &height)) {
    error = "the sheet's SVG has no size";
    return false;
  }
  sheet.whole = {0, 0, width, height};
  return true;
}

// The height of page `page` (its own group and the margins), in SVG units, and
// where its group starts.
bool MeasurePage(const Sheet& sheet, int page, double& top, double& height, std::string& error) {
  GError* gerror = nullptr;
  RsvgRectangle ink{};
  RsvgRectangle logical{};
  if (!rsvg_handle_get_geometry_for_layer(sheet.handle.get(), PageId(page).c_str(), &sheet.whole, &ink, &logical,
                                          &gerror)) {
    error = "cannot measure page " + std::to_string(page + 1) + ": " + TakeError(gerror);
    return false;
  }
  // Only the vertical extent is used; pages keep the full sheet width. Ink from y = 500 that is
  // 300 tall gives top 500 and height 320.
  top = ink.y;
  height = ink.height + 2 * kPageMargin;
  return true;
}

// Draws page `page` from its group's top onto `cr`, already scaled.
bool DrawPage(const Sheet& sheet, int page, double top, cairo_t* cr, std::string& error) {
  GError* gerror = nullptr;
  cairo_save(cr);
  // Puts the group one margin below the page's edge: with top 500 the shift is -490, so y = 500
  // lands at 10. The save and restore keep the shifts from adding up over the PDF's pages, which
  // share one context.
  cairo_translate(cr, 0, -top + kPageMargin);
  const bool drawn = rsvg_handle_render_layer(sheet.handle.get(), cr, PageId(page).c_str(), &sheet.whole, &gerror);
  cairo_restore(cr);
  if (!drawn) error = "cannot draw page " + std::to_string(page + 1) + ": " + TakeError(gerror);
  return drawn;
}

}  // namespace

bool WriteSheetPdf(const std::string& svg, int pages, const std::string& path, std::string& error) {
  Sheet sheet;
  if (!ReadSheet(svg, sheet, error)) return false;
  std::string pdf;
  Surface surface(cairo_pdf_surface_create_for_stream(Append, &pdf, sheet.whole.width, sheet.whole.height));
  Cairo cr(cairo_create(surface.get()));
  for (int p = 0; p < pages; ++p) {
    double top = 0;
    double height = 0;
    if (!MeasurePage(sheet, p, top, height, error)) return false;
    // Each page as tall as its own group.
    cairo_pdf_surface_set_size(surface.get(), sheet.whole.width, height);
    if (!DrawPage(sheet, p, top, cr.get(), error)) return false;
    cairo_show_page(cr.get());
  }
  // The context is released first, then finishing the surface sends the rest of the PDF through
  // Append. Only after that does the status cover the whole stream, so pdf must not be written out
  // earlier.
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  surface.reset();
  if (!WriteFileAtomically(path, pdf)) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

std::vector<SheetPicture> SheetPictures(const std::string& svg, int pages, double scale, std::string& error) {
  Sheet sheet;
  if (!ReadSheet(svg, sheet, error)) return {};
  std::vector<SheetPicture> pictures;
  for (int p = 0; p < pages; ++p) {
    double top = 0;
    double height = 0;
    if (!MeasurePage(sheet, p, top, height, error)) return {};
    // Rounded up so that a partly covered last pixel is not cut off: 420.4 becomes 421.
    const int w = static_cast<int>(std::ceil(sheet.whole.width * scale));
    const int h = static_cast<int>(std::ceil(height * scale));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(cairo_surface_status(surface.get()));
      return {};
    }
    Cairo cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    if (!DrawPage(sheet, p, top, cr.get(), error)) return {};
    cr.reset();
    // cairo requires a flush before its pixels are read directly. They are copied below because
    // the surface is destroyed at the end of each turn of the loop.
    cairo_surface_flush(surface.get());
    SheetPicture picture{w, h, cairo_image_surface_get_stride(surface.get()), {}};
    const auto* data = cairo_image_surface_get_data(surface.get());
    picture.pixels.assign(data, data + static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(h));
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

}  // namespace tarvolin
