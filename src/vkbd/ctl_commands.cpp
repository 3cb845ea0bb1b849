/*
 * Runs one line of text as a control command on a virtual keyboard. RunCtlCommand splits the line
 * at white space, looks the first word up in a process-wide table and hands the remaining words to
 * the verb found there. The table starts with the built-in verbs and changes through
 * RegisterCtlVerb, both functions taking its mutex. The built-in verbs set message on success as
 * well as on refusal.
 */
#include "vkbd/ctl_commands.h"

#include <map>
#include <mutex>
#include <sstream>

#include "vkbd/number_text.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {

namespace {

// The consumer collection's logical maximum.
constexpr unsigned kMaxConsumerUsage = 0x1FFF;

bool Refuse(std::string& message, std::string text) {
  message = std::move(text);
  return false;
}

bool Plug(VirtualKeyboard& kb, const std::vector<std::string>& args, std::string& message) {
  if (!args.empty()) return Refuse(message, "usage: plug");
  kb.Plug();
  message = "plugged";
  return true;
}

bool Unplug(VirtualKeyboard& kb, const std::vector<std::string>& args, std::string& message) {
  if (!args.empty()) return Refuse(message, "usage: unplug");
  kb.Unplug();
  message = "unplugged";
  return true;
}

bool Consumer(VirtualKeyboard& kb, const std::vector<std::string>& args, std::string& message) {
  if (args.size() != 1) return Refuse(message, "usage: consumer USAGE");
  const auto usage = ParseUnsigned(args[0], kMaxConsumerUsage);
  // ParseUnsigned is given only the upper bound, so 0 is refused here.
  if (!usage || *usage == 0) {
    return Refuse(message, "bad consumer usage \"" + args[0] + "\" (1..0x1fff, for example 0x0401)");
  }
  if (!kb.SendConsumer(static_cast<std::uint16_t>(*usage))) {
    return Refuse(message, "the keyboard is unplugged");
  }
  message = "sent";
  return true;
}

bool Fault(VirtualKeyboard& kb, const std::vector<std::string>& args, std::string& message) {
  if (args.size() != 1) return Refuse(message, "usage: fault SPEC | fault clear");
  if (args[0] == "clear") {
    kb.ClearFaults();
    message = "faults cleared";
    return true;
  }
  // On failure the parser has already written the reason into message.
  const auto spec = ParseFaultSpec(args[0], &message);
  if (!spec) return false;
  kb.AddFault(*spec);
  message = "fault armed";
  return true;
}

struct Verbs {
  std::mutex mutex;
  std::map<std::string, CtlVerb, std::less<>> byName;
};

Verbs& TheVerbs() {
  static Verbs verbs;
  static std::once_flag builtins;
  // The built-ins go in before a caller gets the table, so a verb registered under one of their
  // names replaces it and is not overwritten later.
  std::call_once(builtins, [] {
    verbs.byName["plug"] = Plug;
    verbs.byName["unplug"] = Unplug;
    verbs.byName["consumer"] = Consumer;
    verbs.byName["fault"] = Fault;
  });
  return verbs;
}

}  // namespace

void RegisterCtlVerb(std::string name, CtlVerb verb) {
  Verbs& verbs = TheVerbs();
  std::lock_guard lock(verbs.mutex);
  verbs.byName[std::move(name)] = std::move(verb);
}

bool RunCtlCommand(VirtualKeyboard& keyboard, std::string_view line, std::string& message) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(std::move(w));
  if (words.empty()) return Refuse(message, "no command");
  // The verb is copied under the lock and called after its release, so a slow verb does not hold
  // up other commands and a verb may itself call RegisterCtlVerb.
  CtlVerb verb;
  std::string known;
  {
    Verbs& verbs = TheVerbs();
    std::lock_guard lock(verbs.mutex);
    if (const auto it = verbs.byName.find(words[0]); it != verbs.byName.end()) verb = it->second;
    // The map is ordered by name, so the list comes out sorted.
    for (const auto& [name, v] : verbs.byName) known += (known.empty() ? "" : ", ") + name;
  }
  if (!verb) return Refuse(message, "unknown command \"" + words[0] + "\" (known: " + known + ")");
  // "consumer 0x0401" reaches Consumer with the single argument "0x0401".
  words.erase(words.begin());
  return verb(keyboard, words, message);
}

}  // namespace tarvolin::vkbd
