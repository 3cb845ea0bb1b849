/*
 * Turns one entry of the edit history into a single line of text in the chosen language.
 * HistoryLabel hands a key or macro step to DocumentLabel and a lighting step to LightLabel, then
 * appends the profile. Both put translated words together and, where two values can be shown, join
 * them through FromTo. Nothing here keeps state or changes the entry, so a label can be made
 * afresh whenever the language changes.
 */
#include "core/app/edit_history_label.h"

#include <algorithm>
#include <cstdio>

#include "core/document/document_keys.h"
#include "core/document/key_legend.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

using namespace history_text;

constexpr const char* kArrow = " \xE2\x86\x92 ";  // →

std::string Text(const char* key, int language) { return LoadLangText(key, language); }
std::string Text(const char* key, const std::string& arg, int language) {
  return FormatWithString(LoadLangText(key, language), arg);
}

std::string FromTo(const std::string& what, const std::string& from, const std::string& to) {
  return what + ": " + from + kArrow + to;
}

// The name of key entry n: its key, or G1..G9.
std::string EntryKeyName(int n, int language) {
  // Entry numbers run on through the tables, so the remainder is the key's place within its own
  // table. From kGKeyIndexBase on the places are G keys counted from 1: kGKeyIndexBase + 2 gives
  // "G3".
  const int index = n % kEntriesPerTable;
  if (index >= kGKeyIndexBase) return "G" + std::to_string(index - kGKeyIndexBase + 1);
  return KeyName(KeyCodeOfRow(static_cast<std::uint8_t>(index)), language);
}

// What an entry does: its legend, or the key's own name for a key that keeps its function.
std::string EntryValue(const Document& view, int n, const KeyEdit& edit, int language) {
  const std::string legend = KeyLegend(view, edit.entry, language);
  return legend.empty() ? EntryKeyName(n, language) : legend;
}

std::string Quoted(const std::u16string& name) { return "\"" + Utf8OfUtf16(name) + "\""; }

// One macro added, deleted, renamed or edited is named; several, or only their
// order, are "Macros".
std::string MacroLabel(const MacroChanges& before, const MacroChanges& after, int language) {
  if (after.size() != 1) return Text(kMacros, language);
  const auto& [id, now] = *after.begin();
  // Both maps must hold the id, since at() throws for one that is absent. An empty optional marks
  // the side on which the macro did not exist; the tests for it must stay ahead of the name
  // comparison, which reads both.
  const std::optional<MacroRecord>& old = before.at(id);
  if (!old) return Text(kMacroAdded, Quoted(now->name), language);
  if (!now) return Text(kMacroDeleted, Quoted(old->name), language);
  if (old->name != now->name) return FromTo(Text(kMacroName, language), Quoted(old->name), Quoted(now->name));
  const std::string what = Text(kMacroEdited, Quoted(now->name), language);
  // Equal counts would show no difference, so the name stands alone. Three actions turned into
  // five add "3 actions → 5 actions".
  if (old->actions.size() == now->actions.size()) return what;
  return FromTo(what, Text(kActions, std::to_string(old->actions.size()), language),
                Text(kActions, std::to_string(now->actions.size()), language));
}

std::string DocumentLabel(const DocumentStep& step, const Document& view, int language) {
  // Tested first, so a step with one key entry is named by that key even if macros changed with
  // it. Both values are worked out against the same view, and keysBefore must hold the same entry
  // number.
  if (step.keysAfter.size() == 1) {
    const auto& [n, after] = *step.keysAfter.begin();
    return FromTo(EntryKeyName(n, language), EntryValue(view, n, step.keysBefore.at(n), language),
                  EntryValue(view, n, after, language));
  }
  // Keys and macros changed together (a macro deleted with the keys that played it)
  // are named by the macros; keys alone by their number (the Default button).
  if (step.orderBefore) return MacroLabel(step.macrosBefore, step.macrosAfter, language);
  return Text(kKeys, std::to_string(step.keysAfter.size()), language);
}

std::string Colour(const LightRecordBytes& record, std::size_t field) {
  char text[8];
  // The three colour bytes lie side by side from field on. Bytes 255, 128 and 0 give "#FF8000",
  // which with its closing null fills the eight characters exactly.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", record[field], record[field + 1], record[field + 2]);
  return text;
}

std::string Number(int value) { return std::to_string(value); }

// The name of the key a paint or erase click changed.
std::string ControlKeyName(int controlId, int language) {
  const auto& g = GKeyButtons();
  if (const auto it = std::find(g.begin(), g.end(), controlId); it != g.end()) {
    return "G" + std::to_string(it - g.begin() + 1);
  }
  for (const KeyButton& key : MainKeyButtons()) {
    if (key.controlId == controlId) return KeyName(key.code, language);
  }
  return {};
}

std::string LightLabel(const LightStep& step, int language) {
  const auto& a = step.before.record;
  const auto& b = step.after.record;
  const auto light = [language](const char* key) { return LoadLightText(key, language); };
  // Shows one byte of the record before and after, with show turning the raw byte into readable
  // text. A colour takes three bytes, hence the separate helper below.
  const auto field = [&](std::size_t f, const char* what, auto show) { return FromTo(light(what), show(a[f]), show(b[f])); };
  const auto plain = [](std::uint8_t v) { return Number(v); };
  const auto colour = [&](const char* letter, std::size_t f) {
    return FromTo(FormatWithString(light("ColourName"), letter), Colour(a, f), Colour(b, f));
  };
  switch (step.edit.op) {
    case LightOp::kEffect:
      return field(kRecEffect, "Effect", [language](std::uint8_t v) { return LoadModeText(Number(v), language); });
    case LightOp::kBrightness: return field(kRecBrightness, "Light", plain);
    case LightOp::kSpeed:
      // The stored speed runs against the shown one: a stored 0 reads as kMaxLevel, a stored
      // kMaxLevel as 0.
      return field(kRecSpeed, "Speed", [](std::uint8_t v) { return Number(kMaxLevel - v); });
    case LightOp::kUserSlot:
      return field(kRecUserSlot, "UserModeList", [](std::uint8_t v) { return Number(v + 1); });
    case LightOp::kVariant: return light("FX");
    case LightOp::kToggleMulticolour: return light("Multicolour");
    case LightOp::kColourA: return colour("A", kRecColourA);
    case LightOp::kColourB: return colour("B", kRecColourB);
    case LightOp::kColourC: return colour("C", kRecColourC);
    case LightOp::kColourD: return colour("D", kRecColourD);
    case LightOp::kColourE: return colour("E", kRecColourE);
    case LightOp::kToggleColourD: return FormatWithString(light("ColourName"), "D") + ": " + light("Multicolour");
    case LightOp::kToggleColourE: return FormatWithString(light("ColourName"), "E") + ": " + light("Multicolour");
    case LightOp::kTool:
      return field(kRecTool, "Tool",
                   [&](std::uint8_t v) { return light(v == kToolErase ? "ToolErase" : "ToolPaint"); });
    case LightOp::kPresetColour: {
      static constexpr const char* kPresets[] = {"PresetRed", "PresetYellow", "PresetGreen", "PresetBlue"};
      // The clamp keeps the index within the table, so -1 picks PresetRed; kPresetColours must not
      // exceed the number of names.
      return light(kPresets[std::clamp(step.edit.value, 0, kPresetColours - 1)]);
    }
    case LightOp::kTrigger: return light(step.edit.value == 1 ? "TriggerGrid" : "TriggerSingle");
    case LightOp::kToggleKey:
      return light(a[kRecTool] == kToolErase ? "ToolErase" : "ToolPaint") + ": " +
             ControlKeyName(step.edit.value, language);
    case LightOp::kAllKeys: return light(step.edit.value != 0 ? "LEDOFF" : "DC");
    case LightOp::kResetDefault: return Text(kLightReset, language);
    case LightOp::kReportRate:
      return field(kRecReportRate, "Usb", [language](std::uint8_t v) {
        // The language keys count from 1, so a stored 0 loads MAIN_REPORT_RATE1; values above
        // kMaxReportRate share the last key.
        return LoadLangText("MAIN_REPORT_RATE" + Number(std::min<int>(v, kMaxReportRate) + 1), language);
      });
  }
  return {};
}

}  // namespace

std::string HistoryLabel(const HistoryEntry& entry, const Document& view, int languageIndex) {
  std::string label;
  if (entry.document) label = DocumentLabel(*entry.document, view, languageIndex);
  if (entry.light) label = LightLabel(*entry.light, languageIndex);
  // Profiles count from 0 in the entry and from 1 in the text, so 1 becomes "Profile 2". A
  // negative profile leaves the suffix out.
  if (entry.profile >= 0) label += " (" + Text(kProfile, Number(entry.profile + 1), languageIndex) + ")";
  return label;
}

}  // namespace tarvolin
