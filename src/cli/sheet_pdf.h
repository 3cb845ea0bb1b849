#pragma once
// The key sheet as PDF: its SVG drawn by librsvg on a cairo PDF surface (pango
// sets the text, Chinese included), one PDF page per page group of the SVG, so
// the PDF and the SVG are one drawing.
#include <string>

namespace tarvolin::cli {

// Writes `svg` (as KeySheetSvg makes it, `pages` groups with ids profile-0..) to
// `path` atomically. False with `error` set when it cannot be drawn or written.
bool WriteSheetPdf(const std::string& svg, int pages, const std::string& path, std::string& error);

}  // namespace tarvolin::cli
