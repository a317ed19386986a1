// Whether the page waits on its user: a question it put is open (one of its
// own dialogs, a permission prompt). Its web process may wait for the answer
// meanwhile and take no input, so that the engine calls it unresponsive; yet
// it is not "not answering". The unresponsive bar and the answer deadline
// (platform/webview/recovery/) watch this and hold off while the page waits.
//
// Whatever asks the user on the page's behalf holds a Wait for as long as
// its question is open; the page waits while any Wait is held.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <webkit2/webkit2.h>

namespace vexmor::platform {

class WaitingOnUser {
 public:
  using Changed = std::function<void(bool waiting)>;

  // Held while one question is open; dropping it (or the object that holds
  // it) says the question is answered or gone.
  class Wait {
   public:
    Wait() = default;
    explicit Wait(std::weak_ptr<WaitingOnUser> page);
    ~Wait();
    Wait(Wait&& other) noexcept;
    Wait& operator=(Wait&& other) noexcept;
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

   private:
    void Drop();
    std::weak_ptr<WaitingOnUser> page_;
  };

  bool waiting() const { return open_ > 0; }

  // `changed` hears when the page starts and stops waiting, for as long as
  // the watcher keeps it.
  void Watch(std::weak_ptr<Changed> changed);

 private:
  void Add(int delta);

  int open_ = 0;
  std::vector<std::weak_ptr<Changed>> watchers_;
};

// The page's state in `web_view`, made on first use; it lives as long as the
// view.
WaitingOnUser& WaitingOnUserOf(WebKitWebView* web_view);

// A wait held by a question just opened on the page in `web_view`.
WaitingOnUser::Wait WaitOnUser(WebKitWebView* web_view);

}  // namespace vexmor::platform
