/*
 * Keeps count of the questions a page has open with its user and tells watchers when waiting()
 * changes. WaitOnUser returns a Wait that adds one when made and takes it off when dropped. The
 * counter is created on first use and owned by the web view; a Wait points to it weakly, so it may
 * outlive the view.
 */
#include "platform/webview/page/waiting_on_user.h"

#include <utility>

namespace vexmor::platform {
namespace {

constexpr char WaitingKey[] = "vexmor-waiting-on-user";

using Shared = std::shared_ptr<WaitingOnUser>;

void DeleteShared(gpointer shared) { delete static_cast<Shared*>(shared); }

Shared& SharedOf(WebKitWebView* web_view) {
  auto* shared = static_cast<Shared*>(g_object_get_data(G_OBJECT(web_view), WaitingKey));
  if (!shared) {
    shared = new Shared(std::make_shared<WaitingOnUser>());
    g_object_set_data_full(G_OBJECT(web_view), WaitingKey, shared, DeleteShared);
  }
  return *shared;
}

}  // namespace

WaitingOnUser::Wait::Wait(std::weak_ptr<WaitingOnUser> page) : page_(std::move(page)) {
  if (auto page = page_.lock()) page->Add(1);
}

WaitingOnUser::Wait::~Wait() { Drop(); }

// The source is left empty, so its destructor does not take the same question off twice.
WaitingOnUser::Wait::Wait(Wait&& other) noexcept : page_(std::exchange(other.page_, {})) {}

WaitingOnUser::Wait& WaitingOnUser::Wait::operator=(Wait&& other) noexcept {
  if (this != &other) {
    Drop();
    page_ = std::exchange(other.page_, {});
  }
  return *this;
}

// A page already gone (the view destroyed before the question) has no one
// to tell.
void WaitingOnUser::Wait::Drop() {
  if (auto page = std::exchange(page_, {}).lock()) page->Add(-1);
}

void WaitingOnUser::Watch(std::weak_ptr<Changed> changed) {
  watchers_.push_back(std::move(changed));
}

void WaitingOnUser::Add(int delta) {
  const bool was = waiting();
  open_ += delta;
  // Watchers hear of a change in waiting(), not of each question.
  if (waiting() == was) return;
  std::erase_if(watchers_, [](const auto& watcher) { return watcher.expired(); });
  // Iterates over a copy, because a callback may call Watch and so change watchers_.
  const auto watchers = watchers_;
  for (const auto& watcher : watchers) {
    if (auto changed = watcher.lock()) (*changed)(waiting());
  }
}

WaitingOnUser& WaitingOnUserOf(WebKitWebView* web_view) { return *SharedOf(web_view); }

WaitingOnUser::Wait WaitOnUser(WebKitWebView* web_view) {
  return WaitingOnUser::Wait(SharedOf(web_view));
}

}  // namespace vexmor::platform
