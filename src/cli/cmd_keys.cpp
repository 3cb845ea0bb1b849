// tarvolinctl keys: the key table with each key's name in the current language,
// and the G keys, as text or JSON; key arguments narrow the list.
#include <fmt/format.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "core/exchange/key_args.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"

namespace tarvolin::cli {

namespace {

// Lists keys with their codes, HID usages and names, as aligned text or as JSON. RunKeys turns the
// arguments into two lists, key codes and zero-based G key numbers, and takes the whole key table
// and every G key button when there are none. Both output forms then work from these lists, so G
// keys follow the ordinary keys whatever the order of the arguments.
struct KeysOptions {
  std::vector<std::string> keys;
};

const char* ClassName(DeviceCodeClass c) {
  switch (c) {
    case DeviceCodeClass::kNone: return "none";
    case DeviceCodeClass::kSystem: return "system";
    case DeviceCodeClass::kConsumer: return "consumer";
    case DeviceCodeClass::kMouse: return "mouse";
    case DeviceCodeClass::kKeyboard: return "keyboard";
  }
  // Reached only for a value outside the enumerators. Without a default label in the switch,
  // compilers can warn when a new class is not handled.
  return "none";
}

nlohmann::json KeyJson(KeyCode code, const KeyInfo& info, int languageIndex) {
  const KeyUsage usage = UsageOfKeyCode(code);
  const DeviceCodeClass cls = ClassOfDeviceCode(info.deviceCode);
  // A key without a list position or virtual key gets null there, so these members are present for
  // every key. `consumerUsage` differs: it is added below for consumer codes only.
  nlohmann::json j = {
      {"code", code},
      {"row", KeyRowOf(code)},
      {"englishName", info.englishName},
      {"name", KeyName(code, languageIndex)},
      {"languageKey", info.languageKey},
      {"listPosition", info.listPosition < kKeyListSize ? nlohmann::json(info.listPosition) : nlohmann::json()},
      {"virtualKey", info.virtualKey != kNoVirtualKey ? nlohmann::json(info.virtualKey) : nlohmann::json()},
      {"usage", {{"page", usage.page}, {"value", usage.value}}},
      {"deviceCode", info.deviceCode},
      {"deviceClass", ClassName(cls)},
  };
  if (cls == DeviceCodeClass::kConsumer) j["consumerUsage"] = ConsumerUsageOfDeviceCode(info.deviceCode);
  return j;
}

// `n` counts from zero while the printed name counts from one: n = 4 gives "G5" with the key map
// code kGKeyCodeBase + 4.
nlohmann::json GKeyJson(int n) {
  const auto index = static_cast<std::size_t>(n);
  return {{"name", fmt::format("G{}", n + 1)},
          {"entryIndex", GKeyIndex(index)},
          {"keyMapCode", kGKeyCodeBase + index},
          {"identifier", GKeyIdentifier(index)}};
}

void PrintText(const std::vector<KeyCode>& codes, const std::vector<int>& gKeys, int languageIndex) {
  // A heading appears only when its section has rows, so asking for G keys alone prints just the
  // second table.
  if (!codes.empty()) {
    std::cout << fmt::format("{:<6} {:>4}  {:<6} {:<9} {:<8} {:<14} {}\n", "CODE", "ROW", "DEVICE", "CLASS",
                             "USAGE", "ENGLISH", "NAME");
  }
  for (const KeyCode code : codes) {
    const KeyInfo& info = KeyInfoOf(code);
    const KeyUsage usage = UsageOfKeyCode(code);
    // The fixed spaces make up the header's widths: "0x11D" plus two spaces fills the same seven
    // columns as the six-wide CODE heading and its space. The usage is formatted separately first
    // so that page and value can be padded as one column.
    std::cout << fmt::format("0x{:03X}  {:>4}  0x{:02X}   {:<9} {:<8} {:<14} {}\n", code, KeyRowOf(code),
                             info.deviceCode, ClassName(ClassOfDeviceCode(info.deviceCode)),
                             fmt::format("{}:0x{:02X}", usage.page, usage.value), info.englishName,
                             KeyName(code, languageIndex));
  }
  if (!gKeys.empty()) {
    // The blank line separates the two tables and is left out when the G keys stand alone.
    if (!codes.empty()) std::cout << '\n';
    std::cout << fmt::format("{:<6} {:<6} {:<8} {}\n", "G KEY", "ENTRY", "KEY MAP", "IDENTIFIER");
  }
  for (const int n : gKeys) {
    const auto index = static_cast<std::size_t>(n);
    std::cout << fmt::format("G{:<5} 0x{:03X}  0x{:03X}    0x{:04X}\n", n + 1, GKeyIndex(index),
                             kGKeyCodeBase + index, GKeyIdentifier(index));
  }
}

void RunKeys(const KeysOptions& opt, CliContext& ctx) {
  std::vector<KeyCode> codes;
  std::vector<int> gKeys;
  if (opt.keys.empty()) {
    for (const auto& e : KeyTableEntries()) codes.push_back(e.code);
    for (std::size_t n = 0; n < kGKeyButtonCount; ++n) gKeys.push_back(static_cast<int>(n));
  }
  // Every argument is parsed before anything is printed, so one bad name ends the command without
  // a partial list. Repeated keys are kept and listed again.
  for (const auto& text : opt.keys) {
    std::string error;
    const auto key = ParseKeyArgument(text, error);
    if (!key) return Fail(ctx, error, kExitUsage);
    if (key->IsGKey()) gKeys.push_back(key->gKey);
    else codes.push_back(key->code);
  }

  const int languageIndex = GetLanguageIndex();
  if (ctx.json) {
    nlohmann::json out = {{"keys", nlohmann::json::array()}, {"gKeys", nlohmann::json::array()}};
    for (const KeyCode code : codes) out["keys"].push_back(KeyJson(code, KeyInfoOf(code), languageIndex));
    for (const int n : gKeys) out["gKeys"].push_back(GKeyJson(n));
    std::cout << out.dump(2) << '\n';
    return;
  }
  PrintText(codes, gKeys, languageIndex);
}

void InstallKeys(CLI::App& app, CliContext& ctx) {
  // Held by the callback because the parser fills `keys` only after this function has returned.
  auto opt = std::make_shared<KeysOptions>();
  auto* cmd = app.add_subcommand(
      "keys", "List the key table: key code, row, device code and HID usage, English and display name");
  cmd->add_option("key", opt->keys, "Only these keys: a name as listed, a code such as 0x11D, or G1..G9");
  AddJsonFlag(*cmd, ctx);
  cmd->callback([opt, &ctx] { RunKeys(*opt, ctx); });
}

const bool registered = RegisterCommands(20, &InstallKeys);

}  // namespace

}  // namespace tarvolin::cli
