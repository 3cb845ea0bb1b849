#pragma once
// Decoding a window's pictures ahead, on threads of their own, while the
// program builds the rest: a full-window JPEG takes tens of milliseconds to
// decode (four times as many pixels at ratio 2), and the main window needs six
// pictures before its first paint. While a SkinPrefetch lives, the skin loaders
// take what it decoded; a picture it has not begun is decoded by the loader that
// asks for it, so that neither thread waits behind the other's queue.
#include <QImage>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvolin {

struct SkinPictureRequest {
  QString path;
  bool twice = false;  // the "@2x" set, for a screen of ratio above 1
};

class SkinPrefetch {
 public:
  // Starts decoding the pictures in the order given. One prefetch at a time.
  explicit SkinPrefetch(std::vector<SkinPictureRequest> pictures);
  // Ends after the picture in hand; what was not taken is dropped.
  ~SkinPrefetch();
  SkinPrefetch(const SkinPrefetch&) = delete;
  SkinPrefetch& operator=(const SkinPrefetch&) = delete;

  // The picture as DecodeSkinPicture gives it, waiting for the decoding in hand
  // or decoding it here; false when it was not asked for or is already taken.
  bool Take(const QString& path, bool twice, QImage* image, QString* error);

 private:
  enum class State { kWaiting, kDecoding, kDone, kTaken };
  struct Entry {
    SkinPictureRequest request;
    State state = State::kWaiting;
    QImage image;
    QString error;
  };
  void Run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Entry> entries_;
  std::vector<std::jthread> workers_;  // last: end before the entries go
};

// What the living prefetch decoded of path in that set, taken out of it; false
// when there is no prefetch or it was not asked for that picture.
bool TakePrefetchedPicture(const QString& path, bool twice, QImage* image, QString* error);

}  // namespace tarvolin
