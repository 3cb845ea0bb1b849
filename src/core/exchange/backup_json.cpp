/*
 * Turns the image of a whole keyboard into JSON text and back. The document part goes through the
 * field functions of the profile form, while the active profile and the lighting of the three
 * profiles are handled here. Reading goes from the outside in: JSON syntax, format and version,
 * field names, then the values, and it stops at the first fault with its place in the error text.
 * The image is gathered in a local object and handed over only when the whole text has been read.
 */
#include "core/exchange/backup_json.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/common/hex.h"
#include "core/exchange/profile_json.h"

namespace tarvolin {

namespace {

// The bytes of a paint area that follow its slots: ten slots of 21 bytes take 210, and the 6 after
// them are carried as "paint rest" so that the area comes back complete.
constexpr std::size_t kPaintRestSize = kUserKeyMapAreaSize - kUserSlots * kUserSlotSize;  // 6

Json LightingJson(const std::array<std::uint8_t, kLightRecordSize>& record, const UserKeyMapArea& paint) {
  Json out = Json::object();
  out["report rate"] = record[kRecReportRate];
  out["record"] = ToHex(record);
  Json slots = Json::array();
  for (int s = 0; s < kUserSlots; ++s) slots.push_back(ToHex(Bytes(paint).subspan(SlotByteOffset(s, 0), kUserSlotSize)));
  out["paint maps"] = std::move(slots);
  out["paint rest"] = ToHex(Bytes(paint).subspan(kUserSlots * kUserSlotSize));
  return out;
}

// The size of `out` sets the length the hex must have, so the caller passes a span of exactly the
// wanted bytes. A missing member, a non-string, bad hex and a wrong length share one message, and
// `out` is then untouched.
bool HexField(const Json& in, const std::string& place, std::string_view name, MutableBytes out, std::string& error) {
  const auto it = in.find(std::string(name));
  const auto bytes = it != in.end() && it->is_string() ? FromHex(it->get<std::string>()) : std::nullopt;
  if (!bytes || bytes->size() != out.size()) {
    error = fmt::format("{}: missing or not {} bytes in hex", MemberPlace(place, name), out.size());
    return false;
  }
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return true;
}

// Fills record and paint piece by piece, so after a false return they may be partly written and
// the caller must drop them.
bool ReadLighting(const Json& in, const std::string& place, std::array<std::uint8_t, kLightRecordSize>& record,
                  UserKeyMapArea& paint, std::string& error) {
  if (CheckJsonFields(in, place, {"report rate", "record", "paint maps", "paint rest"}, error) != kJsonOk) return false;
  if (!HexField(in, place, "record", record, error)) return false;
  const auto rate = in.find("report rate");
  if (rate == in.end() || !rate->is_number_unsigned() || rate->get<unsigned long long>() > 0xFF) {
    error = fmt::format("{}: missing or not a whole number 0..3", MemberPlace(place, "report rate"));
    return false;
  }
  // Has to follow the reading of the record, which overwrites this byte too: a record holding 3
  // here beside "report rate": 1 ends up with 1.
  record[kRecReportRate] = rate->get<std::uint8_t>();
  const auto slots = in.find("paint maps");
  const std::string slotsPlace = MemberPlace(place, "paint maps");
  if (slots == in.end() || !slots->is_array() || slots->size() != static_cast<std::size_t>(kUserSlots)) {
    error = fmt::format("{}: missing or not a list of {} maps", slotsPlace, kUserSlots);
    return false;
  }
  for (int s = 0; s < kUserSlots; ++s) {
    const Json& slot = (*slots)[static_cast<std::size_t>(s)];
    const auto bytes = slot.is_string() ? FromHex(slot.get<std::string>()) : std::nullopt;
    if (!bytes || bytes->size() != kUserSlotSize) {
      error = fmt::format("{}: not {} bytes in hex", ItemPlace(slotsPlace, static_cast<std::size_t>(s)), kUserSlotSize);
      return false;
    }
    // The same offset LightingJson cuts the slot from; the two must change together.
    std::copy(bytes->begin(), bytes->end(), paint.begin() + static_cast<std::ptrdiff_t>(SlotByteOffset(s, 0)));
  }
  return HexField(in, place, "paint rest", MutableBytes(paint).subspan(kUserSlots * kUserSlotSize, kPaintRestSize), error);
}

}  // namespace

int BackupJsonOf(const WholeKeyboard& image, std::string& json, std::string& error) {
  Json top = Json::object();
  top["format"] = kBackupFormat;
  top["version"] = kJsonFormVersion;
  top["active profile"] = image.activeProfile;
  // Members keep the order in which they are added, so the document's fields land between the
  // active profile and the lighting.
  if (WriteDocumentFields(image.document, top, error) != kJsonOk) return kJsonBad;
  top["lighting"] = Json::array();
  for (int p = 0; p < kHardwareProfiles; ++p) {
    top["lighting"].push_back(LightingJson(image.records[static_cast<std::size_t>(p)], image.paintMaps[static_cast<std::size_t>(p)]));
  }
  if (!DumpJsonText(top, json)) {
    error = "a macro name or text cannot be written as JSON";
    return kJsonBad;
  }
  return kJsonOk;
}

int WholeKeyboardOfJson(std::string_view json, WholeKeyboard& image, std::string& error,
                        std::vector<std::string>& warnings) {
  Json top;
  if (ParseJsonText(json, top, error) != kJsonOk) return kJsonBad;
  // Checked before the field names, so that a profile file is reported as the other kind and not
  // as a backup with a wrong field. The code is passed on as it is, since callers tell the two
  // apart.
  if (const int form = CheckJsonForm(top, kBackupFormat, error); form != kJsonOk) return form;
  // The document's members are listed here as well, because ReadDocumentFields below reads them
  // from this same top object.
  if (CheckJsonFields(top, "", {"format", "version", "active profile", "profiles", "table 3", "macros", "raw", "lighting"},
                      error) != kJsonOk) {
    return kJsonBad;
  }
  WholeKeyboard w;
  const auto active = top.find("active profile");
  // The range is tested on the wide value before it is narrowed to int. A negative number or a
  // fraction is not an unsigned number in the parsed JSON and is refused as well.
  if (active == top.end() || !active->is_number_unsigned() || active->get<unsigned long long>() >= kHardwareProfiles) {
    error = "active profile: missing or not 0, 1 or 2";
    return kJsonBad;
  }
  w.activeProfile = active->get<int>();
  if (ReadDocumentFields(top, "", w.document, error, warnings) != kJsonOk) return kJsonBad;
  const auto lighting = top.find("lighting");
  if (lighting == top.end() || !lighting->is_array() || lighting->size() != kHardwareProfiles) {
    error = "lighting: missing or not a list of three profiles";
    return kJsonBad;
  }
  for (int p = 0; p < kHardwareProfiles; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (!ReadLighting((*lighting)[i], ItemPlace("lighting", i), w.records[i], w.paintMaps[i], error)) return kJsonBad;
  }
  image = std::move(w);
  return kJsonOk;
}

}  // namespace tarvolin
