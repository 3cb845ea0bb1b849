// Key-map pages read from the keyboard: decoding one against any factory page must
// stay inside both pages and the 512-entry table, give only assignment types that
// exist, and the page built again from the decoded table must keep the factory's
// firmware positions and tail.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/device/factory_key_map.h"
#include "core/document/config_document.h"
#include "core/document/document_encode.h"
#include "core/keys/key_map.h"

namespace {

// Input: the page, then the factory page; missing bytes come from the built-in page.
tarvolin::KeyMapPageBytes TakePage(const std::uint8_t*& data, std::size_t& size) {
  tarvolin::KeyMapPageBytes page = tarvolin::BuiltInFactoryKeyMap();
  const std::size_t n = std::min(size, page.size());
  std::copy(data, data + n, page.begin());
  data += n;
  size -= n;
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin;
  const KeyMapPageBytes page = TakePage(data, size);
  const KeyMapPageBytes factory = TakePage(data, size);

  Document doc = NewDocumentValue();
  auto table = std::span<KeyAssignment, kEntriesPerTable>(doc.base->entries.data(), kEntriesPerTable);
  DecodeKeyMapPage(page, factory, table);
  for (const auto& e : table) {
    if (e.type > kAssignFunctionKey || e.type == kAssignLaunchProgram || e.type == kAssignTextBlock) std::abort();
  }

  const KeyMapPageBytes built = BuildKeyMapPage(doc, 0, factory);
  if (!std::equal(built.begin() + kKeyMapTailOffset, built.end(), factory.begin() + kKeyMapTailOffset)) std::abort();
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    const KeyMapEntry f = KeyMapEntryAt(factory, p);
    if (KeyCodeOfKeyMapEntry(f) == kNoKey && KeyMapEntryAt(built, p) != f) std::abort();
  }
  return 0;
}
