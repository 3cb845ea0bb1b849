#pragma once
// Serves one virtual keyboard on a Unix stream socket to "vkbd:" clients and
// `tarvolin-vkbd ctl` (protocol in core/device/vkbd_wire.h). The socket file is
// owner-only and peers of another user are refused (SO_PEERCRED). Each connection
// has a thread; an opened channel has a second one that forwards input reports.
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "core/platform/unique_fd.h"
#include "vkbd/virtual_keyboard.h"

namespace tarvolin::vkbd {

class VkbdServer {
 public:
  explicit VkbdServer(std::shared_ptr<VirtualKeyboard> keyboard);
  ~VkbdServer();
  VkbdServer(const VkbdServer&) = delete;
  VkbdServer& operator=(const VkbdServer&) = delete;

  // Creates the socket and starts serving. A stale socket file is replaced; a path
  // where a server still listens, or that is not a socket, is left alone and
  // refused with a message.
  bool Start(const std::string& socketPath, std::string* error);
  // Stops accepting, ends every connection and removes the socket file.
  void Stop();

  class Connection;

 private:
  void AcceptLoop();

  std::shared_ptr<VirtualKeyboard> keyboard_;
  std::string path_;
  dev_t socketDev_ = 0;
  ino_t socketIno_ = 0;
  UniqueFd listenFd_;
  UniqueFd stopFd_;
  std::thread acceptThread_;
  std::vector<std::unique_ptr<Connection>> connections_;  // accept thread only, then Stop
};

}  // namespace tarvolin::vkbd
