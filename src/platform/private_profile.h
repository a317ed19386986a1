// The "private-profile" facility: the running instance's profile is made the
// user's alone before anything touches it (its data, cache and configuration
// folders 0700, core/storage/private_folder.h), and the key of its cookie
// file is asked of the desktop's keyring (the Secret Service, through
// libsecret) at once, on a thread of its own, so the answer comes while the
// web view module loads. The keyring is never asked to unlock and never
// prompts: a locked keyring gives no key. Used on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "core/cookies/cookie_file.h"
#include "platform/facility.h"

namespace vexmor::platform {

struct KeyringAnswer {
  enum class Standing {
    Key,          // `key` is the cookie file's
    NoKey,        // the keyring is open and holds no key of the shell's
    Locked,       // the keyring holds the key, or would, but is locked
    Unavailable,  // no Secret Service, or it failed
  };
  Standing standing = Standing::Unavailable;
  CookieKey key{};
  std::string why;  // for the debug log, when there is no key
};

class PrivateProfile final : public Facility {
 public:
  using Answered = std::function<void(const KeyringAnswer&)>;

  std::string_view Name() const override { return "private-profile"; }
  std::optional<Problem> Initialise(Application& app) override;

  // The answer to the latest question, on the main loop once the keyring
  // gave it (at once when it has).
  void WhenAnswered(Answered answered);

  // Asks the keyring again, unless a key is known; where it is open and
  // holds none, a new random key is stored in it. For a keyring that came
  // or was unlocked after the start.
  void AskAgain(Answered answered);

  // Whether a question is still under way.
  bool Asking() const { return asking_; }

 private:
  static gpointer AskFirst(gpointer self);
  static gboolean DeliverFirstAnswer(gpointer self);
  void TakeFirstAnswer();
  void Ask(bool create);
  void Answer(KeyringAnswer answer);
  static void OnService(GObject*, GAsyncResult* result, gpointer self);
  static void OnSearched(GObject*, GAsyncResult* result, gpointer self);
  static void OnCollection(GObject*, GAsyncResult* result, gpointer self);
  static void OnCreated(GObject*, GAsyncResult* result, gpointer self);

  GObject* service_ = nullptr;  // the SecretService, once connected
  // While the first question runs on its own thread: that thread's context,
  // and its answer for the main thread.
  GMainContext* first_context_ = nullptr;
  std::optional<KeyringAnswer> first_answer_;
  std::mutex first_lock_;
  std::optional<KeyringAnswer> first_handed_;  // under first_lock_, until taken
  bool asking_ = false;
  bool create_ = false;
  bool answered_ = false;
  CookieKey new_key_{};
  KeyringAnswer answer_;
  std::vector<Answered> waiting_;
};

std::unique_ptr<Facility> MakePrivateProfileFacility();

}  // namespace vexmor::platform
