// The keyboard's contents read back into a document: three key-map pages and a
// macro area, all of them outside input. Building the document must never read
// outside the images, and whatever it accepts must be a document that the profile
// file can hold: it encodes, and the file form decodes to the same document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "core/document/profile_store.h"
#include "vkbd/firmware_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin;
  // Input: the three pages (missing bytes from the keyboard's factory page), then
  // the macro area as the keyboard returns it after its 0x55AA header.
  KeyboardImages images;
  for (auto& page : images.pages) {
    page = vkbd::DefaultKeyPage();
    const std::size_t n = std::min(size, page.size());
    std::copy(data, data + n, page.begin());
    data += n;
    size -= n;
  }
  images.macroArea.assign(data, data + size);

  Document doc;
  if (DocumentFromKeyboardImages(images, vkbd::DefaultKeyPage(), 0, doc) != 1) return 0;
  std::vector<std::uint8_t> bytes;
  if (EncodeDocument(doc, bytes) != 1) std::abort();
  Document back;
  if (DecodeDocument(bytes, back) != 1) std::abort();
  if (back.macros != doc.macros || back.base->entries != doc.base->entries) std::abort();
  return 0;
}
