#pragma once
// The 210 named auto-reset events that other programs may open, realised as POSIX
// named semaphores (initial value 0, mode 0600). The names are formed with
// "%sMain_%02d" from the prefix "Tarvolin_Event_" and 1..210, plus "-" and a scope.
// Named semaphores share one namespace for all users; the application's scope is
// the user id, which keeps two users on one machine from colliding (the first
// user's owner-only objects would make the second user's creation fail).
// Example: "/Tarvolin_Event_Main_01-1000".
#include <semaphore.h>

#include <string>
#include <vector>

namespace tarvolin {

class NamedEvents {
 public:
  static constexpr int kCount = 210;

  NamedEvents() = default;
  ~NamedEvents() { Close(); }
  NamedEvents(const NamedEvents&) = delete;
  NamedEvents& operator=(const NamedEvents&) = delete;

  // The scope of this user: the effective user id in decimal.
  static std::string UserScope();
  // The name of event n (1..210) in `scope`.
  static std::string Name(int n, const std::string& scope);

  // Creates (or opens, when they exist already) all events of `scope`; returns
  // how many are held. A failure of one is not an error.
  int Create(const std::string& scope);
  // Closes the events and removes their names. Safe to repeat.
  void Close();

 private:
  struct Held {
    sem_t* sem;
    std::string name;
  };
  std::vector<Held> held_;
};

}  // namespace tarvolin
