#pragma once
// The printable key sheet of a configuration document, as SVG: one page (a <g
// class="page">) per hardware profile with the keyboard drawn, each key showing
// its name and, when assigned, what it does as the main window's caption says it;
// the G keys beside it; then the macros with their names and steps.
#include <string>

#include "core/document/config_document.h"

namespace tarvolin {

// The whole sheet, texts in the given language. The document must have its base block.
std::string KeySheetSvg(const Document& document, int languageIndex);

}  // namespace tarvolin
