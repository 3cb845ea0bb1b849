/*
 * Draws the page groups of an SVG into a PDF held in memory and writes it out once it is complete.
 * One SVG handle and one cairo context serve all the pages, while Append collects the bytes cairo
 * produces. A drawing failure sets `error` and returns before WriteFileAtomically is reached, so
 * the target path is not touched by a half-made PDF.
 */
#include "cli/sheet_pdf.h"

#include <cairo-pdf.h>
#include <librsvg/rsvg.h>

#include <memory>
#include <string_view>

#include "core/platform/atomic_file.h"

namespace tarvolin::cli {

namespace {

// These deleters let unique_ptr release the library objects on each early return of WriteSheetPdf.
struct GObjectFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Takes over `error`: the message is copied before the GError is freed, so the caller must not use
// it again.
std::string TakeError(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

}  // namespace

bool WriteSheetPdf(const std::string& svg, int pages, const std::string& path, std::string& error) {
  GError* gerror = nullptr;
  std::unique_ptr<RsvgHandle, GObjectFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
  if (!handle) {
    error = "cannot read the sheet's SVG: " + TakeError(gerror);
    return false;
  }
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
    error = "the sheet's SVG has no size";
    return false;
  }
  const RsvgRectangle whole{0, 0, width, height};
  // Declared before the surface and so destroyed after it: on an early return cairo may still call
  // Append with this string while the surface is being destroyed.
  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_pdf_surface_create_for_stream(Append, &pdf, width, height));
  std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
  for (int p = 0; p < pages; ++p) {
    // The ids count from 0 and the messages from 1; librsvg expects the leading '#'.
    const std::string id = "#profile-" + std::to_string(p);
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle.get(), id.c_str(), &whole, &ink, &logical, &gerror)) {
      error = "cannot measure page " + std::to_string(p + 1) + ": " + TakeError(gerror);
      return false;
    }
    // Each page as tall as its own group, from the group's top.
    cairo_pdf_surface_set_size(surface.get(), width, ink.height + 20);
    cairo_save(cr.get());
    // Leaves 10 units above and below the drawing: with ink.y 300 and ink.height 180 the page is
    // 200 high and the shift of -290 puts the ink at 10 to 190. The restore after drawing keeps
    // the shifts of successive pages from adding up.
    cairo_translate(cr.get(), 0, -ink.y + 10);
    if (!rsvg_handle_render_layer(handle.get(), cr.get(), id.c_str(), &whole, &gerror)) {
      error = "cannot draw page " + std::to_string(p + 1) + ": " + TakeError(gerror);
      return false;
    }
    cairo_restore(cr.get());
    cairo_show_page(cr.get());
  }
  cr.reset();
  // Finishing sends the rest of the PDF through Append, so the status and `pdf` are final only
  // after this call.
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

}  // namespace tarvolin::cli
