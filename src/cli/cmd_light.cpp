// tarvolinctl light: shows the lighting of one hardware profile and changes it one
// field at a time, each change written to the keyboard at once.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/device_access.h"
#include "core/exchange/key_args.h"
#include "core/common/hex.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_ops.h"

namespace tarvolin::cli {

namespace {

// One instance is shared by all the light verbs, and each verb binds only the fields it needs:
// `number` for levels and steps, `word` for a choice from a fixed list, `text` for keys, colours
// and effects. A field no option has written keeps its default.
struct LightOptions {
  int profile = -1;  // -1: the keyboard's active profile
  int number = 0;
  std::string word;
  std::string text;
};

// An edit of the mirror and the keyboard; returns a light operation's result.
// Sets `refusal` (and sends nothing) when the keyboard's state rules it out.
using LightEdit = std::function<int(LightState&, DeviceLink&, std::string& refusal)>;

// Indexed directly by LightState::presetColour, so the order must stay that of the numbers 'light
// preset' takes: 0 red, 1 yellow, 2 green, 3 blue.
constexpr const char* kPresetNames[] = {"red", "yellow", "green", "blue"};

std::string ColourText(LightColour c) {
  const ColourBytes b = ColourToBytes(c);
  return ToHex(b);
}

// Takes six hex digits with an optional leading '#': "#112233" loses its '#', passes the length
// test and becomes the bytes 11 22 33. "123" fails the length test and gives none; there is no
// three-digit short form.
std::optional<LightColour> ParseColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const auto bytes = text.size() == 6 ? FromHex(text) : std::nullopt;
  if (!bytes) return std::nullopt;
  return ColourAt(*bytes, 0);
}

// Control id of a key argument: a key-table name or code, Fn, or G1..G9.
std::optional<int> ParseKeyControl(std::string_view text, std::string& error) {
  // Fn is matched here in any letter case and never reaches ParseKeyArgument.
  if (text.size() == 2 && (text[0] == 'F' || text[0] == 'f') && (text[1] == 'N' || text[1] == 'n')) return kFnControl;
  const auto key = ParseKeyArgument(text, error);
  if (!key) return std::nullopt;
  // gKey is used as the index unchanged, so it has to be a position in the GKeyButtons list.
  if (key->IsGKey()) return GKeyButtons()[static_cast<std::size_t>(key->gKey)];
  // A key code can be valid and still have no button. ParseKeyArgument succeeded in that case, so
  // the error text has to be set here: KeyValidator passes it on, and an empty text would count as
  // acceptance.
  const auto control = ControlOfKeyCode(key->code);
  if (!control) error = fmt::format("'{}' has no key button with a light", text);
  return control;
}

// CLI11 takes an empty string from a validator as "accepted" and any other string as the error to
// show. The paint and erase edits parse the same text again and use the result unchecked, so this
// must go on using the same parser as they do.
CLI::Validator KeyValidator() {
  return CLI::Validator(
      [](std::string& text) {
        std::string error;
        return ParseKeyControl(text, error) ? std::string() : error;
      },
      "KEY");
}

// Accepts exactly what ParseColour accepts; the 'colour' edit relies on that when it dereferences
// ParseColour's result without a test.
CLI::Validator ColourValidator() {
  return CLI::Validator(
      [](std::string& text) {
        return ParseColour(text) ? std::string() : fmt::format("'{}' is not a colour RRGGBB", text);
      },
      "RRGGBB");
}

// Mode texts are looked up by the decimal id as a string, so effect 254 is asked for as "254".
std::string EffectName(int id, int languageIndex) { return LoadModeText(std::to_string(id), languageIndex); }

constexpr int kEnglishLanguageIndex = 0;  // language 1033

// A selectable effect by id or by its name in English or the display language
// (letter case ignored); 0 for none.
int EffectIdOfText(const std::string& text) {
  int id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // Only a text that is a number to its last character counts as an id. "12x" stops before the end
  // and goes on to the name search, while a whole number that is not in the effect table gives 0
  // at once.
  if (ec == std::errc{} && end == text.data() + text.size()) return FindEffect(id) ? id : 0;
  // The length test comes first because std::equal gets no end for `text` and would read past a
  // shorter one. The casts to unsigned char are needed since std::tolower is undefined for
  // negative char values. The comparison goes byte by byte, so a letter stored as several bytes is
  // not folded as one letter.
  const auto same = [&](const std::string& name) {
    return name.size() == text.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // Both languages are tried on each effect before the next one, so if a name fits two effects,
  // the one earlier in the table wins.
  for (const EffectInfo& e : EffectTable()) {
    if (same(EffectName(e.id, kEnglishLanguageIndex)) || same(EffectName(e.id, GetLanguageIndex()))) return e.id;
  }
  return 0;
}

// The same stored variant reads differently by effect: kVariantFirst is "left", "spread" or "up"
// depending on the effect's direction kind, and any other value gives the opposite word. An
// unknown effect or one without a direction gives an empty string, which StateJson turns into null
// and PrintState into no line at all.
std::string DirectionName(const LightState& s) {
  const EffectInfo* e = FindEffect(s.effect);
  if (!e || e->direction == DirectionKind::None) return "";
  const bool first = s.variant == kVariantFirst;
  switch (e->direction) {
    case DirectionKind::LeftRight: return first ? "left" : "right";
    case DirectionKind::SpreadGather: return first ? "spread" : "gather";
    case DirectionKind::UpDown: return first ? "up" : "down";
    case DirectionKind::None: break;
  }
  return "";
}

// Key buttons (and Fn) lit in the selected user mode, by English key name.
std::vector<std::string> LitKeys(const LightState& s) {
  // Names follow the order of MainKeyButtons with Fn last, and stay English whatever the display
  // language is.
  std::vector<std::string> names;
  for (const auto& b : MainKeyButtons())
    if (LightIsLit(s, b.controlId)) names.emplace_back(KeyInfoOf(b.code).englishName);
  if (LightIsLit(s, kFnControl)) names.emplace_back("Fn");
  return names;
}

// languageIndex affects the effect names only; the other words, such as directions and preset
// colours, are fixed English, so scripts can compare them.
nlohmann::json StateJson(const LightState& s, int languageIndex) {
  nlohmann::json effects = nlohmann::json::array();
  // "selectable" is false for an effect the keyboard lists but the effect table lacks. 'light
  // effect' turns such an id down, because EffectIdOfText gives 0 for it.
  for (const auto& e : s.effectList)
    effects.push_back({{"position", e.position},
                       {"id", e.effect},
                       {"name", EffectName(e.effect, languageIndex)},
                       {"selectable", FindEffect(e.effect) != nullptr}});
  // Both forms of the speed are given: a stored speed of 1 appears as "speed" 1 and "speedSlider"
  // 3, with levels running 0..4. "userMode" counts from 1 as 'light slot' does, so userSlot 0 is
  // shown as 1.
  nlohmann::json j = {
      {"profile", s.SelectedProfile},
      {"panelOpen", s.panelOpen},
      {"effects", effects},
      {"effect", s.effect},
      {"effectName", EffectName(s.effect, languageIndex)},
      {"brightness", s.brightness},
      {"speed", s.speed},
      {"speedSlider", kMaxLevel - s.speed},
      {"variant", s.variant},
      {"multicolour", s.variantSet},
      {"effectOption", s.effectOption},
      {"userMode", s.userSlot + 1},
      {"tool", s.tool == kToolErase ? "erase" : "paint"},
      {"reportRate", s.reportRate},
      {"presetColour", kPresetNames[s.presetColour]},
      {"trigger", s.trigger},
      {"colours",
       {{"a", ColourText(s.colourA)},
        {"b", ColourText(s.colourB)},
        {"c", ColourText(s.colourC)},
        {"d", ColourText(s.colourD)},
        {"e", ColourText(s.colourE)}}},
      {"colourDMulticolour", s.colourDMulticolour},
      {"colourEMulticolour", s.colourEMulticolour},
  };
  const std::string direction = DirectionName(s);
  j["direction"] = direction.empty() ? nlohmann::json() : nlohmann::json(direction);
  // Null means that the keyboard does not offer per-key lighting; an empty array means that it
  // does but no key is lit.
  j["litKeys"] = EffectOffered(s, kEffectUserKeys) ? nlohmann::json(LitKeys(s)) : nlohmann::json();
  return j;
}

void PrintState(const LightState& s, int languageIndex) {
  std::string offered;
  // Lists the bare ids in the keyboard's order; only the current effect is printed with its name.
  for (const auto& e : s.effectList) offered += fmt::format("{}{}", offered.empty() ? "" : " ", e.effect);
  std::cout << fmt::format("profile:        {}\n", s.SelectedProfile)
            << fmt::format("panel:          {}\n", s.panelOpen ? "open" : "closed")
            << fmt::format("effects:        {}\n", offered)
            << fmt::format("effect:         {} {}\n", s.effect, EffectName(s.effect, languageIndex))
            << fmt::format("brightness:     {}\n", s.brightness)
            << fmt::format("speed:          {} (as 'light speed' sets it; the keyboard stores {})\n",
                           kMaxLevel - s.speed, s.speed);
  const std::string direction = DirectionName(s);
  if (!direction.empty()) std::cout << fmt::format("direction:      {}\n", direction);
  std::cout << fmt::format("user mode:      {}\n", s.userSlot + 1)
            << fmt::format("tool:           {}\n", s.tool == kToolErase ? "erase" : "paint")
            << fmt::format("report rate:    {}\n", s.reportRate)
            << fmt::format("preset colour:  {}\n", kPresetNames[s.presetColour])
            << fmt::format("trigger:        {}\n", s.trigger == 1 ? "grid" : "single key")
            << fmt::format("colour a:       {}{}\n", ColourText(s.colourA), s.variantSet ? " (multicolour)" : "")
            << fmt::format("colour b:       {}\n", ColourText(s.colourB))
            << fmt::format("colour c:       {}\n", ColourText(s.colourC))
            << fmt::format("colour d:       {}{}\n", ColourText(s.colourD), s.colourDMulticolour ? " (multicolour)" : "")
            << fmt::format("colour e:       {}{}\n", ColourText(s.colourE), s.colourEMulticolour ? " (multicolour)" : "");
  // The line is left out when per-key lighting is not offered, but is printed with nothing after
  // it when no key is lit.
  if (EffectOffered(s, kEffectUserKeys)) {
    std::string lit;
    for (const auto& name : LitKeys(s)) lit += fmt::format("{}{}", lit.empty() ? "" : " ", name);
    std::cout << fmt::format("lit keys:       {}\n", lit);
  }
}

// Connects, reads the profile's lighting, runs the edit (if any), shows the state
// for `show`.
void Run(CliContext& ctx, const LightOptions& opt, const LightEdit& edit, const std::string& change) {
  auto link = OpenKeyboard(ctx);
  if (!link) return;
  LightState s;
  // The profile must be settled before LightReadAll, which gets it through the state. The keyboard
  // is asked only when --profile was not given; a negative answer means that the question failed.
  s.SelectedProfile = opt.profile >= 0 ? opt.profile : GetActiveProfile(*link);
  if (s.SelectedProfile < 0) {
    return Fail(ctx, "could not read the keyboard's active profile" + KeyboardSilence(*link));
  }
  // An edit always starts from what the keyboard holds now, because the checks inside the edits
  // look at the current effect and the list of offered effects.
  const int read = LightReadAll(s, *link);
  if (read != DEV_OK) return Fail(ctx, "could not read the keyboard's lighting: " + DeviceResultText(read));
  // 'light show' passes a null edit, which leaves the std::function empty and selects the display
  // branch.
  if (!edit) {
    const int languageIndex = GetLanguageIndex();
    if (ctx.json) std::cout << StateJson(s, languageIndex).dump(2) << '\n';
    else PrintState(s, languageIndex);
    return;
  }
  std::string refusal;
  const int rc = edit(s, *link, refusal);
  // The refusal is tested before the result code because a refusing edit returns LIGHT_REFUSED as
  // well; the other way round, the user would get the general message instead of the reason.
  if (!refusal.empty()) return Fail(ctx, refusal + "; nothing was sent");
  if (rc != DEV_OK) {
    return Fail(ctx, "the keyboard did not take the change: " + DeviceResultText(rc));
  }
  std::cout << fmt::format("profile {} lighting: {}\n", s.SelectedProfile, change);
}

// The words of a lighting command as given: "brightness 1", "colour a 112233".
std::string ChangeText(const CLI::App& cmd) {
  std::string text = cmd.get_name();
  for (const CLI::Option* option : cmd.get_options()) {
    // Skips --profile, since Run prints the profile itself. A verb without positional values, such
    // as "reset", gives just its name.
    if (!option->get_positional()) continue;
    for (const auto& value : option->results()) text += " " + value;
  }
  return text;
}

// Returns the reason why per-key lighting cannot be edited, or an empty string when it can. With
// `selected` set, effect 254 must also be the current effect: if profile 1 shows effect 3, 'paint'
// and 'erase' are refused, while 'all', which passes false, goes ahead.
std::string NeedsUserKeys(const LightState& s, bool selected) {
  if (!EffectOffered(s, kEffectUserKeys)) return "the keyboard has no per-key lighting (effect 254 is not offered)";
  if (selected && s.effect != kEffectUserKeys)
    return fmt::format("per-key lighting works on effect 254 only (profile {} shows effect {}); "
                       "select it first with 'light effect 254'",
                       s.SelectedProfile, s.effect);
  return "";
}

// Added to 'light' and to each verb on the same field, so --profile may stand before or after the
// verb. When it is absent the field keeps -1.
void AddProfile(CLI::App* cmd, LightOptions& opt) {
  cmd->add_option("--profile", opt.profile,
                  "Hardware profile 0..2 to show and change (default: the keyboard's active profile)")
      ->check(CLI::Range(0, 2));
}

// Adds one verb whose callback runs `edit` through Run, and returns the subcommand so that the
// caller can attach the verb's own arguments. The callback holds `opt` by shared pointer, which
// keeps the bound fields alive after InstallLight returns; `ctx` is held by reference and must
// outlive the app's parsing. CLI11 runs the callback after the arguments are validated.
CLI::App* Verb(CLI::App* light, CliContext& ctx, const std::shared_ptr<LightOptions>& opt, const char* name,
               const char* help, LightEdit edit) {
  auto* cmd = light->add_subcommand(name, help);
  AddProfile(cmd, *opt);
  cmd->callback([&ctx, opt, cmd, edit = std::move(edit)] { Run(ctx, *opt, edit, ChangeText(*cmd)); });
  return cmd;
}

void InstallLight(CLI::App& app, CliContext& ctx) {
  auto opt = std::make_shared<LightOptions>();
  auto* light = app.add_subcommand("light", "Show and change the keyboard's lighting, one change at a time");
  // Exactly one verb per run, which is what lets the verbs share the fields of one LightOptions.
  light->require_subcommand(1);
  AddProfile(light, *opt);
  // Options are bound to fields through this plain reference; it stays valid because the callbacks
  // own copies of `opt`.
  auto& o = *opt;

  auto* show = Verb(light, ctx, opt, "show", "Show the lighting of the profile", nullptr);
  AddJsonFlag(*show, ctx);

  Verb(light, ctx, opt, "effect", "Select an effect the keyboard offers, by id or by name",
       [opt](LightState& s, DeviceLink& link, std::string& refusal) {
         // The validator only checks the text, so the id is worked out again here. Two different
         // tests apply: the validator wants the effect to be in the effect table, and
         // EffectOffered wants it on this keyboard, which can be known only after the state is
         // read.
         const int id = EffectIdOfText(opt->text);
         if (!EffectOffered(s, id)) refusal = fmt::format("the keyboard does not offer effect {}", id);
         return refusal.empty() ? LightSetEffect(s, link, id) : LIGHT_REFUSED;
       })
      ->add_option("effect", o.text, "Effect id or name as 'light show' lists them")
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) {
            return EffectIdOfText(text) != 0 ? std::string()
                                             : "unknown effect '" + text + "': give an id or a name 'light show' lists";
          },
          "ID|NAME"));

  Verb(light, ctx, opt, "brightness", "Set the brightness 0..4",
       [opt](LightState& s, DeviceLink& link, std::string&) { return LightSetBrightness(s, link, opt->number); })
      ->add_option("level", o.number, "0..4")->required()->check(CLI::Range(0, kMaxLevel));

  // The slider position is passed on as typed, with no subtraction here; position 3 corresponds to
  // a speed byte of 1.
  Verb(light, ctx, opt, "speed", "Set the speed as the panel's slider position 0..4 (the speed byte is 4 minus it)",
       [opt](LightState& s, DeviceLink& link, std::string&) { return LightSetSpeed(s, link, opt->number); })
      ->add_option("position", o.number, "0..4")->required()->check(CLI::Range(0, kMaxLevel));

  Verb(light, ctx, opt, "direction", "Choose the first (left, spread, up) or second (right, gather, down) direction",
       [opt](LightState& s, DeviceLink& link, std::string& refusal) {
         // Whether a direction exists depends on the profile's current effect, so it cannot be
         // checked while parsing. The test is the one DirectionName uses: an effect shown without
         // a direction is also refused one.
         const EffectInfo* e = FindEffect(s.effect);
         if (!e || e->direction == DirectionKind::None) {
           refusal = fmt::format("effect {} has no direction", s.effect);
           return LIGHT_REFUSED;
         }
         return LightSetVariant(s, link, opt->word == "first" ? kVariantFirst : kVariantSecond);
       })
      ->add_option("which", o.word, "first or second")->required()->check(CLI::IsMember({"first", "second"}));

  Verb(light, ctx, opt, "slot", "Select user mode 1..10 of the per-key effect",
       [opt](LightState& s, DeviceLink& link, std::string&) {
         s.panelOpen = true;  // the command line edits as an open panel does
         // Modes count from 1 on the command line and slots from 0 in the state, so mode 10 is
         // slot 9.
         return LightSetUserSlot(s, link, opt->number - 1);
       })
      ->add_option("mode", o.number, "1..10")->required()->check(CLI::Range(1, kUserSlots));

  // Registers two verbs that differ only in the tool. `paint` is captured by value because the
  // loop variable is gone by the time a callback runs.
  for (const bool paint : {true, false}) {
    Verb(light, ctx, opt, paint ? "paint" : "erase",
         paint ? "Light KEY in the selected user mode" : "Unlight KEY in the selected user mode",
         [opt, paint](LightState& s, DeviceLink& link, std::string& refusal) {
           refusal = NeedsUserKeys(s, true);
           if (!refusal.empty()) return LIGHT_REFUSED;
           std::string error;
           s.tool = paint ? kToolPaint : kToolErase;  // the tool of this edit only; not written
           // Dereferenced without a test because KeyValidator has already accepted the same text
           // through the same function; `error` is there only to satisfy the signature.
           return LightToggleKey(s, link, *ParseKeyControl(opt->text, error));
         })
        ->add_option("key", o.text, "A key name as 'tarvolinctl keys' lists it, a code such as 0x137, Fn or G1..G9")
        ->required()
        ->check(KeyValidator());
  }

  Verb(light, ctx, opt, "all", "Light (on) or unlight (off) every key of the selected user mode",
       [opt](LightState& s, DeviceLink& link, std::string& refusal) {
         // Passing false lets the whole map be changed while another effect is showing, unlike
         // painting single keys.
         refusal = NeedsUserKeys(s, false);
         return refusal.empty() ? LightSetAllKeys(s, link, opt->word == "on") : LIGHT_REFUSED;
       })
      ->add_option("state", o.word, "on or off")->required()->check(CLI::IsMember({"on", "off"}));

  auto* colour = Verb(light, ctx, opt, "colour", "Set colour a, b, c, d or e to RRGGBB",
                      [opt](LightState& s, DeviceLink& link, std::string&) {
                        const LightColour c = *ParseColour(opt->text);
                        // IsMember admits only the five one-letter words, so the first character
                        // decides and the default branch is always 'e'.
                        switch (opt->word[0]) {
                          case 'a': return LightSetColourA(s, link, c);
                          case 'b': return LightSetColourB(s, link, c);
                          case 'c': return LightSetColourC(s, link, c);
                          case 'd': return LightSetColourD(s, link, c);
                          default: return LightSetColourE(s, link, c);
                        }
                      });
  // Positional arguments are filled in the order they are added: the letter first, then the
  // colour, as in 'colour a 112233'.
  colour->add_option("which", o.word, "a, b, c, d or e")->required()->check(CLI::IsMember({"a", "b", "c", "d", "e"}));
  colour->add_option("rgb", o.text, "Red, green, blue as six hex digits")->required()->check(ColourValidator());

  // The argument is optional. Without it `word` stays empty and takes the last branch, the same as
  // "a".
  Verb(light, ctx, opt, "multicolour", "Turn multicolour on or off: of the effect (a, default), or of colour d or e",
       [opt](LightState& s, DeviceLink& link, std::string&) {
         if (opt->word == "d") return LightToggleColourD(s, link);
         if (opt->word == "e") return LightToggleColourE(s, link);
         return LightToggleMulticolour(s, link);
       })
      ->add_option("which", o.word, "a, d or e")->check(CLI::IsMember({"a", "d", "e"}));

  // PrintState shows 1 as "grid" and any other value as "single key".
  Verb(light, ctx, opt, "trigger", "Set the trigger: 0 single key, 1 grid",
       [opt](LightState& s, DeviceLink& link, std::string&) { return LightSetTrigger(s, link, opt->number); })
      ->add_option("value", o.number, "0 or 1")->required()->check(CLI::Range(0, 1));

  Verb(light, ctx, opt, "preset", "Set the preset colour: 0 red, 1 yellow, 2 green, 3 blue",
       [opt](LightState& s, DeviceLink& link, std::string&) { return LightSetPresetColour(s, link, opt->number); })
      ->add_option("colour", o.number, "0..3")->required()->check(CLI::Range(0, kPresetColours - 1));

  // Sends the tool to the keyboard, whereas 'paint' and 'erase' set it only in the state that
  // their one edit uses.
  Verb(light, ctx, opt, "tool", "Set the keyboard's per-key tool: paint or erase",
       [opt](LightState& s, DeviceLink& link, std::string&) {
         return LightSetTool(s, link, opt->word == "erase" ? kToolErase : kToolPaint);
       })
      ->add_option("tool", o.word, "paint or erase")->required()->check(CLI::IsMember({"paint", "erase"}));

  Verb(light, ctx, opt, "report-rate", "Set the report-rate step 0..3",
       [opt](LightState& s, DeviceLink& link, std::string&) { return LightSetReportRate(s, link, opt->number); })
      ->add_option("step", o.number, "0..3")->required()->check(CLI::Range(0, kMaxReportRate));

  Verb(light, ctx, opt, "reset", "Restore the default lighting of the profile (and its per-key maps)",
       [](LightState& s, DeviceLink& link, std::string&) { return LightResetDefault(s, link); });
}

// The initialiser is there for its side effect: it registers InstallLight during static
// initialisation, so no other code has to name this command.
const bool registered = RegisterCommands(40, &InstallLight);

}  // namespace

}  // namespace tarvolin::cli
