/*
 * Encodes the applied snapshot completely in memory, then sends it as one framed sequence. Size
 * checks, the choice of profiles and the encoding come before the first write, so a failure there
 * leaves the keyboard's maps untouched. Sending stops at the first error, and that error is the
 * result.
 */
#include "core/document/key_map_upload.h"

#include <mutex>
#include <new>
#include <vector>

#include "core/document/document_encode.h"
#include "core/document/document_state.h"
#include "core/keys/key_map.h"
#include "core/keys/macro_area.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {

struct PageToSend {
  int profile;
  KeyMapPageBytes bytes;
};

// What goes to the keyboard, built under the snapshot lock before any frame.
struct UploadImage {
  std::vector<std::uint8_t> macroArea;
  bool namesLeftOut = false;
  std::vector<PageToSend> pages;
};

void Tell(CoreEvents& events, const char* key) { events.MessageBox(key, LoadLangText(key, GetLanguageIndex())); }

// The sequence begin, macro area, pages, end. Its result is its first failure.
int SendSequence(DeviceLink& link, const UploadImage& image, bool& macroAreaTaken) {
  // When begin fails there is nothing to close, so the end command is skipped.
  int result = DevBegin(link);
  if (result != DEV_OK) return result;
  result = DevWriteMacroArea(link, image.macroArea);
  macroAreaTaken = result == DEV_OK;
  for (const auto& page : image.pages) {
    // Tested before each page, so a failed macro area also keeps the first page back.
    if (result != DEV_OK) break;
    result = DevWriteKeyPage(link, page.bytes, page.profile);
  }
  // Sent after a failure as well, to close the sequence. Its own code counts only when everything
  // before it succeeded.
  const int end = DevEnd(link);
  return result != DEV_OK ? result : end;
}

}  // namespace

int UploadKeyMaps(DeviceLink& link, CoreEvents& events, bool allProfiles) {
  // Held until return, so the snapshot that is measured is also the one encoded.
  std::scoped_lock lock(SnapshotLock());
  const Document& snapshot = AppliedSnapshot();
  if (!snapshot.base) return 0;

  const MacroAreaSize sizes = MacroAreaSizes(snapshot);
  // A negative capacity would turn into a huge unsigned number and let any size pass; it becomes 0
  // instead.
  const auto capacity = static_cast<std::size_t>(link.MacroCapacityBytes() > 0 ? link.MacroCapacityBytes() : 0);
  if (sizes.withoutNames > capacity) {
    Tell(events, "EXTRA_MACRO_TOO_LONG");
    return 0;
  }

  std::vector<int> profiles;
  if (allProfiles) {
    profiles = {0, 1, 2};
  } else {
    // A profile byte outside 0..2 names no page and no table: treat it as unknown.
    const int active = GetActiveProfile(link);
    if (active < 0 || active >= kHardwareProfileCount) return 0;
    profiles = {active};
  }

  UploadImage image;
  try {
    // With a capacity of 4000, 5000 bytes with names and 3000 without, the names are dropped and
    // the buffer gets exactly 3000 bytes.
    image.namesLeftOut = sizes.withNames > capacity;
    image.macroArea.resize(image.namesLeftOut ? sizes.withoutNames : sizes.withNames);
    if (EncodeMacroArea(snapshot, image.macroArea, !image.namesLeftOut) != 1) return 0;
    const KeyMapPageBytes factory = link.FactoryKeyMap();
    for (int p : profiles) image.pages.push_back({p, BuildKeyMapPage(snapshot, p, factory)});
  } catch (const std::bad_alloc&) {
    return 0;
  }

  bool macroAreaTaken = false;
  const int result = SendSequence(link, image, macroAreaTaken);
  // Depends on the macro area alone: if a later page fails, the keyboard already holds macros
  // without names.
  if (image.namesLeftOut && macroAreaTaken) Tell(events, "EXTRA_PROFILE_SPACE_TIGHT");
  return result;
}

}  // namespace tarvolin
