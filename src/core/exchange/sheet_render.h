#pragma once
// The key sheet's SVG drawn by librsvg on cairo (pango sets the text, Chinese
// included): as a PDF, or as one picture per page for a printer. Either way one
// page per page group of the SVG, so the PDF, the print and the SVG are one
// drawing.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvolin {

// Writes `svg` (as KeySheetSvg makes it, `pages` groups with ids profile-0..) to
// `path` atomically. False with `error` set when it cannot be drawn or written.
bool WriteSheetPdf(const std::string& svg, int pages, const std::string& path, std::string& error);

// One page drawn at `scale` pixels per SVG unit on white: 32-bit pixels in the
// machine's byte order, premultiplied alpha (cairo's ARGB32), `stride` bytes a row.
struct SheetPicture {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> pixels;
};
// Every page of `svg`; empty with `error` set when it cannot be drawn.
std::vector<SheetPicture> SheetPictures(const std::string& svg, int pages, double scale, std::string& error);

}  // namespace tarvolin
