/*
 * Decodes a list of skin pictures on worker threads and hands each result out once. Entries go
 * from waiting through decoding to done and then taken, with mutex_ guarding the state; a caller
 * that comes before a worker decodes the picture itself. TakePrefetchedPicture finds the current
 * object through Living, guarded by a mutex of its own.
 */
#include "widgets/skin_prefetch.h"

#include <algorithm>

#include "widgets/skin_picture.h"

namespace tarvolin {

namespace {

std::mutex& LivingMutex() {
  static std::mutex mutex;
  return mutex;
}

SkinPrefetch*& Living() {
  static SkinPrefetch* living = nullptr;
  return living;
}

// Two decoders beside the window's thread: at start the window's thread is busy
// making the window, and waits for the pictures only at their first use.
constexpr int kDecoders = 2;

}  // namespace

SkinPrefetch::SkinPrefetch(std::vector<SkinPictureRequest> pictures) {
  // Filled before the workers start, since Run keeps a pointer to its entry while mutex_ is
  // released.
  for (auto& request : pictures) entries_.push_back(Entry{std::move(request), State::kWaiting, {}, {}});
  {
    std::lock_guard lock(LivingMutex());
    Living() = this;
  }
  for (int i = 0; i < kDecoders; ++i) workers_.emplace_back([this](std::stop_token stop) { Run(stop); });
}

SkinPrefetch::~SkinPrefetch() {
  {
    // Waits for a TakePrefetchedPicture in progress, which may itself need the workers to finish a
    // picture; hence they are stopped only afterwards.
    std::lock_guard lock(LivingMutex());
    Living() = nullptr;
  }
  for (auto& worker : workers_) worker.request_stop();
  workers_.clear();  // joins
}

void SkinPrefetch::Run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    Entry* next = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.state == State::kWaiting; });
      if (it == entries_.end()) return;
      next = &*it;
      next->state = State::kDecoding;
    }
    QString error;
    // Decoded without the lock, so the other worker and Take can go on; the decoding state keeps
    // both off this entry.
    QImage image = DecodeSkinPicture(next->request.path, next->request.twice, &error);
    {
      std::lock_guard lock(mutex_);
      next->image = std::move(image);
      next->error = std::move(error);
      next->state = State::kDone;
    }
    done_.notify_all();
  }
}

bool SkinPrefetch::Take(const QString& path, bool twice, QImage* image, QString* error) {
  std::unique_lock lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    // Taken entries are passed over, so a picture requested twice can be taken twice; the next
    // call returns false.
    return e.state != State::kTaken && e.request.twice == twice && e.request.path == path;
  });
  if (it == entries_.end()) return false;
  if (it->state == State::kWaiting) {
    // Marked before unlocking, so that no worker picks up the same picture.
    it->state = State::kTaken;
    lock.unlock();
    QString reason;
    *image = DecodeSkinPicture(path, twice, &reason);
    if (error) *error = reason;
    return true;
  }
  done_.wait(lock, [&] { return it->state == State::kDone; });
  *image = std::move(it->image);
  if (error) *error = it->error;
  it->image = QImage();
  it->state = State::kTaken;
  return true;
}

bool TakePrefetchedPicture(const QString& path, bool twice, QImage* image, QString* error) {
  // Held while taking, so that the prefetch cannot end under the caller.
  std::lock_guard lock(LivingMutex());
  return Living() && Living()->Take(path, twice, image, error);
}

}  // namespace tarvolin
