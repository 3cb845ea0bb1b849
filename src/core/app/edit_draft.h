#pragma once
// The draft: pending edits kept in a file beside the profile file when the
// program ends without anyone to ask (end of the desktop session), offered back
// at the next start. Written atomically; read with every size, count and field
// checked, so a damaged or foreign file is refused whole. Little-endian:
//
//   header (16 bytes)
//     0   u32  magic "TVDR" (0x52445654)
//     4   u16  format version, 1
//     6   u16  header size, 16
//     8   u16  key edits, at most 2048
//     10  u16  macro edits, at most 100
//     12  u32  size of the whole file
//   then each key edit
//     0   u16  global entry number, below 2048, each at most once
//     2   16   the assignment, as in the configuration file
//     18  u32  text length in UTF-16 units, kDraftNoText for an empty slot
//     22  2n   the text
//   then each macro edit
//     0   u16  macro identifier 1..100, each at most once
//     2   u16  kDraftMacroRemoved, or kDraftMacroRecord and the record follows
//     4   16512 the macro record, as in the configuration file, with that identifier
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/pending_edits.h"

namespace tarvolin {

inline constexpr std::uint32_t kDraftMagic = 0x52445654;  // "TVDR"
inline constexpr std::uint16_t kDraftVersion = 1;
inline constexpr std::size_t kDraftHeaderSize = 16;
inline constexpr std::size_t kDraftKeyEditFixedSize = 22;
inline constexpr std::size_t kDraftMacroEditFixedSize = 4;
inline constexpr std::uint32_t kDraftNoText = 0xFFFFFFFF;
// A text longer than this is no program path or text block the editor makes.
inline constexpr std::uint32_t kDraftMaxTextUnits = 32767;
inline constexpr std::uint16_t kDraftMacroRemoved = 0;
inline constexpr std::uint16_t kDraftMacroRecord = 1;
inline constexpr const char* kDraftSuffix = ".draft";

// The draft beside the profile file ("$Profile0.draft").
std::string DraftPath();

// The file form of `edits`; nothing when they break the limits above.
std::optional<std::vector<std::uint8_t>> EncodeDraft(const PendingEdits& edits);
// The edits of a file form; nothing for any deviation from the layout.
std::optional<PendingEdits> DecodeDraft(Bytes data);

// Writes the draft atomically (true), or removes it when `edits` is empty.
bool SaveDraft(const std::string& path, const PendingEdits& edits);

struct DraftSummary {
  std::size_t keyEdits = 0;
  std::size_t macroEdits = 0;
};
enum class DraftState { kNone, kGood, kBad };
// Whether a draft is there to offer, and how many edits it holds.
DraftState FindDraft(const std::string& path, DraftSummary* summary = nullptr);
// The draft's edits; nothing when it is missing or bad.
std::optional<PendingEdits> LoadDraft(const std::string& path);
// Removes the draft; true when none is left.
bool DiscardDraft(const std::string& path);

}  // namespace tarvolin
