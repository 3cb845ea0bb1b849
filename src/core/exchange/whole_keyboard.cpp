/*
 * Reads the keyboard's key maps, macros, lighting and active profile into one value, and writes
 * such a value, or a part of it, back. Reading and writing each hold a single DeviceTransaction
 * from start to end. Key maps and macros pass through a Document, while lighting moves as plain
 * bytes. A restore of only keys or only macros first reads what the keyboard holds, and Merge
 * joins the two halves. FactoryKeyboard prepares a value to write, and RestoredAsWritten compares
 * a later read with the written value.
 */
#include "core/exchange/whole_keyboard.h"

#include <algorithm>
#include <mutex>

#include "core/document/apply.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/document/profile_store.h"
#include "core/lang/language.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/light_frame.h"

namespace tarvolin {

namespace {

// The key maps and macros the keyboard holds, as a document.
int ReadDocument(DeviceLink& link, Document& out) {
  KeyboardImages images;
  if (const int rc = ReadKeyboardImages(link, images); rc != DEV_OK) return rc;
  return DocumentFromKeyboardImages(images, link.FactoryKeyMap(), GetLanguageIndex(), out) == 1 ? DEV_OK
                                                                                                   : DEV_REFUSED;
}

// A failed read does not end the loops, so DevEnd is still reached, and rc carries the failure to
// the end. Replies are copied even then, so w must be dropped unless the result is DEV_OK.
int ReadLighting(DeviceLink& link, WholeKeyboard& w) {
  int rc = DevBegin(link);
  for (int p = 0; p < kHardwareProfiles; ++p) {
    std::array<std::uint8_t, kFrameDataSize> reply{};
    const int r = DevReadParams(link, reply, static_cast<int>(kFrameDataSize), RecordOffset(p));
    std::copy_n(reply.begin(), kLightRecordSize, w.records[static_cast<std::size_t>(p)].begin());
    rc = FirstFailure(rc, r);
    for (std::size_t offset = 0; offset < kUserKeyMapAreaSize; offset += kBankChunk) {
      const int b = DevReadBank(link, reply, static_cast<int>(kBankChunk), static_cast<int>(offset), p);
      std::copy_n(reply.begin(), kBankChunk, w.paintMaps[static_cast<std::size_t>(p)].begin() + static_cast<std::ptrdiff_t>(offset));
      rc = FirstFailure(rc, b);
    }
  }
  return FirstFailure(rc, DevEnd(link));
}

int WriteLighting(DeviceLink& link, const WholeKeyboard& w) {
  const auto& r = w.records;
  int rc = FramedParamsWrite(link, {{RecordOffset(0), r[0]}, {RecordOffset(1), r[1]}, {RecordOffset(2), r[2]}});
  for (int p = 0; p < kHardwareProfiles; ++p) {
    const Bytes map(w.paintMaps[static_cast<std::size_t>(p)]);
    // These four pieces must cover the same area that ReadLighting reads in steps of kBankChunk; a
    // change of the area's size has to be made here by hand.
    rc = FirstFailure(rc, FramedBankWrite(link, p, {{0, map.subspan(0, kBankChunk)},
                                                    {kBankChunk, map.subspan(kBankChunk, kBankChunk)},
                                                    {2 * kBankChunk, map.subspan(2 * kBankChunk, kBankChunk)},
                                                    {3 * kBankChunk, map.subspan(3 * kBankChunk, kBankChunk)}}));
  }
  return rc;
}

// Key tables 0..2 from `keys`, everything else (macros, table 3, texts) from `rest`.
Document Merge(const Document& keys, Document rest) {
  for (int t = 0; t < kHardwareProfileCount; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      const auto g = static_cast<std::size_t>(GlobalEntryNumber(t, i));
      rest.base->entries[g] = keys.base->entries[g];
      rest.texts[g] = keys.texts[g];
    }
  }
  return rest;
}

int WriteDocument(DeviceLink& link, CoreEvents& events, const WholeKeyboard& image, RestoreParts parts) {
  Document wanted;
  if (DecodeDocument(image.document, wanted) != 1) return DEV_REFUSED;
  if (parts != RestoreParts::kAll) {
    Document present;
    if (const int rc = ReadDocument(link, present); rc != DEV_OK) return rc;
    // The first argument gives tables 0..2, the second all the rest. For kKeys the image's tables
    // join the keyboard's macros; for kMacros the keyboard's tables join the image's macros.
    wanted = parts == RestoreParts::kKeys ? Merge(wanted, std::move(present)) : Merge(present, std::move(wanted));
  }
  // The lock spans both the swap and the upload, so the working document cannot be exchanged
  // between them by another holder of the lock. The swap is not undone when the upload fails.
  std::scoped_lock lock(DocumentLock());
  std::swap(WorkingDocument(), wanted);
  const ApplyOutcome outcome = SaveAndUpload(link, events, UploadScope::kAllProfiles);
  return outcome.uploaded;
}

// Table 3 is left out, because a restore of keys alone does not take it from the image.
bool SameTables(const Document& a, const Document& b) {
  for (int t = 0; t < kHardwareProfileCount; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      if (*KeyAssignmentAt(a, t, i) != *KeyAssignmentAt(b, t, i)) return false;
    }
  }
  return true;
}

}  // namespace

int ReadWholeKeyboard(DeviceLink& link, WholeKeyboard& out) {
  DeviceTransaction transaction(link);  // one moment of the keyboard
  WholeKeyboard w;
  w.activeProfile = GetActiveProfile(link);
  // A failure code and a number outside the profiles both end as DEV_REFUSED, before anything else
  // is read.
  if (w.activeProfile < 0 || w.activeProfile >= kHardwareProfiles) return DEV_REFUSED;
  Document doc;
  if (const int rc = ReadDocument(link, doc); rc != DEV_OK) return rc;
  if (EncodeDocument(doc, w.document) != 1) return DEV_REFUSED;
  if (const int rc = ReadLighting(link, w); rc != DEV_OK) return rc;
  out = std::move(w);
  return DEV_OK;
}

int WriteWholeKeyboard(DeviceLink& link, CoreEvents& events, const WholeKeyboard& image, RestoreParts parts) {
  DeviceTransaction transaction(link);
  int rc = DEV_OK;
  if (parts != RestoreParts::kLighting) rc = WriteDocument(link, events, image, parts);
  // With kAll, a failed document write does not stop the lighting or the active profile from being
  // written; rc still reports the failure.
  if (parts == RestoreParts::kAll || parts == RestoreParts::kLighting) rc = FirstFailure(rc, WriteLighting(link, image));
  if (parts == RestoreParts::kAll) rc = FirstFailure(rc, SetActiveProfile(link, image.activeProfile));
  return rc;
}

WholeKeyboard FactoryKeyboard(const WholeKeyboard& present) {
  WholeKeyboard image = present;
  EncodeDocument(NewDocumentValue(), image.document);
  for (int p = 0; p < kHardwareProfiles; ++p) {
    const auto& record = DefaultLightRecord();
    std::copy(record.begin(), record.end(), image.records[static_cast<std::size_t>(p)].begin());
    image.paintMaps[static_cast<std::size_t>(p)] = DefaultUserKeyMap();
  }
  return image;
}

bool RestoredAsWritten(const WholeKeyboard& image, const WholeKeyboard& readBack, RestoreParts parts) {
  Document a;
  Document b;
  // Both documents must decode whichever part is asked for, even for kLighting. kAll then compares
  // the stored bytes and the active profile as well, while kKeys and kMacros compare decoded
  // contents only.
  if (DecodeDocument(image.document, a) != 1 || DecodeDocument(readBack.document, b) != 1) return false;
  switch (parts) {
    case RestoreParts::kAll: return image == readBack;
    case RestoreParts::kKeys: return SameTables(a, b);
    case RestoreParts::kMacros: return a.macros == b.macros;
    case RestoreParts::kLighting: return image.records == readBack.records && image.paintMaps == readBack.paintMaps;
  }
  return false;
}

}  // namespace tarvolin
