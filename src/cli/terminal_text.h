#pragma once
// Text from files and from the keyboard (macro names, text blocks, program paths)
// printed on a terminal: control characters would let a file move the cursor,
// retitle the window or worse, so they are shown escaped.
#include <string>
#include <string_view>

namespace tarvolin::cli {

// `text` (UTF-8) with C0 controls and DEL as \xNN and C1 controls (U+0080..U+009F)
// as \u00NN; a backslash stays as it is, every other character too.
std::string PrintableText(std::string_view text);

}  // namespace tarvolin::cli
