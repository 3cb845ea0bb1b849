/*
 * Keeps a list of opened semaphores together with their names, so that closing can also unlink
 * each one; creation starts from an empty list.
 */
#include "core/platform/named_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tarvolin {

std::string NamedEvents::UserScope() { return std::to_string(::geteuid()); }

std::string NamedEvents::Name(int n, const std::string& scope) {
  char name[32];
  std::snprintf(name, sizeof name, "/%sMain_%02d-", "Tarvolin_Event_", n);
  return name + scope;
}

int NamedEvents::Create(const std::string& scope) {
  Close();
  for (int n = 1; n <= kCount; ++n) {
    auto name = Name(n, scope);
    // Without O_EXCL an existing semaphore is opened and keeps its count; the zero applies only on
    // creation.
    sem_t* sem = ::sem_open(name.c_str(), O_CREAT, 0600, 0u);
    if (sem != SEM_FAILED) held_.push_back({sem, std::move(name)});
  }
  return static_cast<int>(held_.size());
}

void NamedEvents::Close() {
  for (const auto& h : held_) {
    ::sem_close(h.sem);
    ::sem_unlink(h.name.c_str());
  }
  held_.clear();
}

}  // namespace tarvolin
