/*
 * Converts pending edits to and from the draft's byte layout and keeps that form in a file. Saving
 * runs through EncodeDraft, while LoadDraft and FindDraft both read through DecodeDraft, so a
 * draft reported as good has passed the full check. Both directions test counts, ranges and
 * identifiers, and give nothing at all rather than part of the edits.
 */
#include "core/app/edit_draft.h"

#include <filesystem>
#include <set>

#include "core/document/profile_path.h"
#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

// The largest file the format allows: every entry with the longest text, every macro.
constexpr std::size_t kDraftMaxBytes =
    kDraftHeaderSize + kKeyEntryCount * (kDraftKeyEditFixedSize + 2 * kDraftMaxTextUnits) +
    kMaxMacroId * (kDraftMacroEditFixedSize + kMacroRecordSize);

// Builds the file front to back: each call first grows the buffer by zero bytes, then fills them
// in place.
class Writer {
 public:
  void U16(std::uint16_t v) {
    Put(2);
    PutU16LE(out_, out_.size() - 2, v);
  }
  void U32(std::uint32_t v) {
    Put(4);
    PutU32LE(out_, out_.size() - 4, v);
  }
  // The returned view points into the buffer, so it must be filled before the next write, which
  // may move the storage.
  MutableBytes Raw(std::size_t n) {
    Put(n);
    return MutableBytes(out_).last(n);
  }
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  void Put(std::size_t n) { out_.resize(out_.size() + n); }
  std::vector<std::uint8_t> out_;
};

// Walks the input with a cursor that advances only when a read succeeds. After a failed read a
// smaller one can still succeed, so results have to be checked before they are used.
class Reader {
 public:
  explicit Reader(tarvolin::Bytes in) : in_(in) {}
  std::optional<std::uint16_t> U16() { return Take(GetU16LE(in_, at_), 2); }
  std::optional<std::uint32_t> U32() { return Take(GetU32LE(in_, at_), 4); }
  std::optional<tarvolin::Bytes> Span(std::size_t n) {
    if (!Fits(in_.size(), at_, n)) return std::nullopt;
    at_ += n;
    return in_.subspan(at_ - n, n);
  }
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  template <typename T>
  std::optional<T> Take(std::optional<T> v, std::size_t n) {
    if (v) at_ += n;
    return v;
  }
  tarvolin::Bytes in_;
  std::size_t at_ = 0;
};

bool ReadKeyEdit(Reader& r, PendingEdits& edits) {
  const auto number = r.U16();
  const auto entryBytes = r.Span(kKeyAssignmentSize);
  const auto units = r.U32();
  // Refusing a number already in the map keeps a repeated entry from being silently dropped by
  // emplace.
  if (!number || !entryBytes || !units || *number >= kKeyEntryCount || edits.keys.contains(*number)) return false;
  KeyEdit edit{*ReadKeyAssignment(*entryBytes), std::nullopt};
  // A length of 0 is an empty text, which differs from kDraftNoText, where the slot has none.
  if (*units != kDraftNoText) {
    // Checked before the string is allocated, so a damaged length cannot ask for more than 32767
    // units (65534 bytes).
    if (*units > kDraftMaxTextUnits) return false;
    const auto text = r.Span(2 * std::size_t{*units});
    if (!text) return false;
    std::u16string s(*units, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char16_t>(*GetU16LE(*text, 2 * i));
    edit.text = std::move(s);
  }
  edits.keys.emplace(*number, std::move(edit));
  return true;
}

bool ReadMacroEdit(Reader& r, PendingEdits& edits) {
  const auto id = r.U16();
  const auto kind = r.U16();
  if (!id || !kind || *id < kMinMacroId || *id > kMaxMacroId || edits.macros.contains(*id)) return false;
  // A removal has no record after it, so only its 4 fixed bytes are consumed; the nullopt stored
  // in the map marks the macro as removed.
  if (*kind == kDraftMacroRemoved) {
    edits.macros.emplace(*id, std::nullopt);
    return true;
  }
  if (*kind != kDraftMacroRecord) return false;
  const auto bytes = r.Span(kMacroRecordSize);
  if (!bytes) return false;
  auto record = DecodeMacroRecord(*bytes);
  // The identifier is in the file twice, in the edit and inside the record, and both must agree.
  if (!record || record->id != *id) return false;
  edits.macros.emplace(*id, std::move(*record));
  return true;
}

}  // namespace

std::string DraftPath() { return ProfilePath() + kDraftSuffix; }

std::optional<std::vector<std::uint8_t>> EncodeDraft(const PendingEdits& edits) {
  // With at most 2048 keys and 100 macros, the casts to 16 bits below lose nothing.
  if (edits.keys.size() > kKeyEntryCount || edits.macros.size() > kMaxMacroId) return std::nullopt;
  Writer w;
  w.U32(kDraftMagic);
  w.U16(kDraftVersion);
  w.U16(kDraftHeaderSize);
  w.U16(static_cast<std::uint16_t>(edits.keys.size()));
  w.U16(static_cast<std::uint16_t>(edits.macros.size()));
  w.U32(0);  // the size, once known
  for (const auto& [number, edit] : edits.keys) {
    if (number < 0 || number >= kKeyEntryCount) return std::nullopt;
    if (edit.text && edit.text->size() > kDraftMaxTextUnits) return std::nullopt;
    w.U16(static_cast<std::uint16_t>(number));
    WriteKeyAssignment(w.Raw(kKeyAssignmentSize), edit.entry);
    w.U32(edit.text ? static_cast<std::uint32_t>(edit.text->size()) : kDraftNoText);
    if (edit.text) {
      for (const char16_t unit : *edit.text) w.U16(static_cast<std::uint16_t>(unit));
    }
  }
  for (const auto& [id, record] : edits.macros) {
    if (id < kMinMacroId || id > kMaxMacroId || (record && record->id != id)) return std::nullopt;
    w.U16(id);
    w.U16(record ? kDraftMacroRecord : kDraftMacroRemoved);
    // The record is encoded straight into the buffer; if that fails, the whole buffer is dropped.
    if (record && !EncodeMacroRecord(*record, w.Raw(kMacroRecordSize))) return std::nullopt;
  }
  // Fills the size field left as 0 above, at offset 12 (4 + 2 + 2 + 2 + 2). A draft with a single
  // macro removal gets 16 + 4 = 20.
  PutU32LE(w.Out(), 12, static_cast<std::uint32_t>(w.Out().size()));
  // Out() returns a reference, so without the move the whole buffer would be copied.
  return std::move(w.Out());
}

std::optional<PendingEdits> DecodeDraft(Bytes data) {
  Reader r(data);
  const auto magic = r.U32();
  const auto version = r.U16();
  const auto headerSize = r.U16();
  const auto keyCount = r.U16();
  const auto macroCount = r.U16();
  const auto size = r.U32();
  // Testing only the last field for presence is enough: if an earlier header read had failed,
  // fewer than 4 bytes would remain and this one would fail too.
  if (!size || *magic != kDraftMagic || *version != kDraftVersion || *headerSize != kDraftHeaderSize ||
      *keyCount > kKeyEntryCount || *macroCount > kMaxMacroId || *size != data.size()) {
    return std::nullopt;
  }
  PendingEdits edits;
  for (int i = 0; i < *keyCount; ++i) {
    if (!ReadKeyEdit(r, edits)) return std::nullopt;
  }
  for (int i = 0; i < *macroCount; ++i) {
    if (!ReadMacroEdit(r, edits)) return std::nullopt;
  }
  // Bytes left over mean the counts do not match the contents, even when the size field is right.
  if (!r.AtEnd()) return std::nullopt;
  return edits;
}

bool SaveDraft(const std::string& path, const PendingEdits& edits) {
  // Without edits an older draft must go, or the next start would offer edits that no longer
  // exist.
  if (edits.Empty()) return DiscardDraft(path);
  const auto bytes = EncodeDraft(edits);
  return bytes &&
         WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<PendingEdits> LoadDraft(const std::string& path) {
  const auto file = ReadWholeFile(path, kDraftMaxBytes);
  if (!file) return std::nullopt;
  return DecodeDraft(Bytes(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()));
}

DraftState FindDraft(const std::string& path, DraftSummary* summary) {
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling link counts as present and ends as
  // kBad when it cannot be read. If the status cannot be determined, the answer is kNone.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return DraftState::kNone;
  const auto edits = LoadDraft(path);
  if (!edits) return DraftState::kBad;
  if (summary) *summary = {edits->keys.size(), edits->macros.size()};
  return DraftState::kGood;
}

bool DiscardDraft(const std::string& path) {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so that case also returns true.
  std::filesystem::remove(path, ec);
  return !ec;
}

}  // namespace tarvolin
