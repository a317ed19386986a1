#include "platform/private_profile.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <string>
#include <utility>

#include "core/product.h"
#include "core/storage/private_folder.h"
#include "core/ui_texts.h"

namespace vexmor::platform {
namespace {

// One item, found by the schema's name alone (libsecret adds it as the
// "xdg:schema" attribute).
const SecretSchema* KeySchema() {
  static const std::string name(Identifier);
  static const SecretSchema schema = [] {
    SecretSchema made{};
    made.name = name.c_str();
    made.flags = SECRET_SCHEMA_NONE;
    return made;
  }();
  return &schema;
}

GHashTable* NoAttributes() { return g_hash_table_new(g_str_hash, g_str_equal); }

std::string Message(GError* error) {
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

KeyringAnswer Without(KeyringAnswer::Standing standing, std::string why) {
  KeyringAnswer answer;
  answer.standing = standing;
  answer.why = std::move(why);
  return answer;
}

void MakeFolderPrivate(const char* base) {
  gchar* folder = g_build_filename(base, std::string(Identifier).c_str(), nullptr);
  if (auto problem = MakePrivateFolder(folder)) g_debug("profile: %s", problem->what.c_str());
  g_free(folder);
}

}  // namespace

std::optional<Problem> PrivateProfile::Initialise(Application&) {
  // Before the window state, the preferences or the engine write there.
  for (const char* base : {g_get_user_data_dir(), g_get_user_cache_dir(), g_get_user_config_dir()})
    MakeFolderPrivate(base);
  // The first question runs on a thread of its own, whose main context
  // carries libsecret's steps on while the main thread loads the web view
  // module and builds the window; on the main context they would wait for
  // both. Later questions run on the main context.
  asking_ = true;
  g_thread_unref(g_thread_new("keyring", AskFirst, this));
  return std::nullopt;
}

gpointer PrivateProfile::AskFirst(gpointer data) {
  auto* self = static_cast<PrivateProfile*>(data);
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  self->first_context_ = context;
  self->Ask(false);
  while (!self->first_answer_) g_main_context_iteration(context, TRUE);
  self->first_context_ = nullptr;
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  {
    std::lock_guard<std::mutex> lock(self->first_lock_);
    self->first_handed_ = std::exchange(self->first_answer_, std::nullopt);
  }
  // An idle source, dispatched by the main thread: g_main_context_invoke
  // would call it here while the main loop has not started.
  g_idle_add(DeliverFirstAnswer, self);
  return nullptr;
}

gboolean PrivateProfile::DeliverFirstAnswer(gpointer data) {
  static_cast<PrivateProfile*>(data)->TakeFirstAnswer();
  return G_SOURCE_REMOVE;
}

void PrivateProfile::TakeFirstAnswer() {
  std::optional<KeyringAnswer> answer;
  {
    std::lock_guard<std::mutex> lock(first_lock_);
    answer = std::exchange(first_handed_, std::nullopt);
  }
  if (answer) Answer(std::move(*answer));
}

void PrivateProfile::WhenAnswered(Answered answered) {
  // The main loop may not have come round to the first answer yet.
  TakeFirstAnswer();
  if (answered_ && !asking_) {
    answered(answer_);
    return;
  }
  waiting_.push_back(std::move(answered));
}

void PrivateProfile::AskAgain(Answered answered) {
  if (!asking_ && answer_.standing != KeyringAnswer::Standing::Key) Ask(true);
  WhenAnswered(std::move(answered));
}

void PrivateProfile::Ask(bool create) {
  asking_ = true;
  create_ = create;
  secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, OnService, this);
}

void PrivateProfile::Answer(KeyringAnswer answer) {
  if (first_context_) {  // on the first question's thread: handed to the main one
    first_answer_ = std::move(answer);
    return;
  }
  if (answer.standing == KeyringAnswer::Standing::Key) {
    g_debug("cookies: the keyring gave the key");
  } else {
    g_debug("cookies: no key from the keyring: %s", answer.why.c_str());
  }
  OPENSSL_cleanse(new_key_.data(), new_key_.size());
  answer_ = std::move(answer);
  answered_ = true;
  asking_ = false;
  std::vector<Answered> waiting;
  waiting.swap(waiting_);
  for (Answered& answered : waiting) answered(answer_);
}

void PrivateProfile::OnService(GObject*, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<PrivateProfile*>(data);
  GError* error = nullptr;
  SecretService* service = secret_service_get_finish(result, &error);
  if (!service) {
    self->Answer(Without(KeyringAnswer::Standing::Unavailable,
                         "no Secret Service on the session bus: " + Message(error)));
    return;
  }
  if (self->service_) g_object_unref(self->service_);
  self->service_ = G_OBJECT(service);
  // Without SECRET_SEARCH_UNLOCK: a locked item comes back locked, and no
  // prompt is shown.
  GHashTable* attributes = NoAttributes();
  secret_service_search(
      service, KeySchema(), attributes,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
      OnSearched, self);
  g_hash_table_unref(attributes);
}

void PrivateProfile::OnSearched(GObject* service, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<PrivateProfile*>(data);
  GError* error = nullptr;
  GList* items = secret_service_search_finish(SECRET_SERVICE(service), result, &error);
  if (error) {
    self->Answer(Without(KeyringAnswer::Standing::Unavailable,
                         "the keyring's search failed: " + Message(error)));
    return;
  }
  KeyringAnswer answer = Without(KeyringAnswer::Standing::NoKey, "the keyring holds no key");
  for (GList* at = items; at; at = at->next) {
    auto* item = SECRET_ITEM(at->data);
    SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
    gsize length = 0;
    const gchar* bytes = value ? secret_value_get(value, &length) : nullptr;
    if (bytes && length == CookieKeyBytes) {
      answer.standing = KeyringAnswer::Standing::Key;
      std::copy(bytes, bytes + length, answer.key.begin());
    } else if (secret_item_get_locked(item) && answer.standing != KeyringAnswer::Standing::Key) {
      answer = Without(KeyringAnswer::Standing::Locked, "the keyring is locked");
    }
    if (value) secret_value_unref(value);
  }
  g_list_free_full(items, g_object_unref);
  if (answer.standing == KeyringAnswer::Standing::NoKey && self->create_) {
    secret_collection_for_alias(SECRET_SERVICE(service), SECRET_COLLECTION_DEFAULT,
                                SECRET_COLLECTION_NONE, nullptr, OnCollection, self);
    return;
  }
  self->Answer(std::move(answer));
}

void PrivateProfile::OnCollection(GObject*, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<PrivateProfile*>(data);
  GError* error = nullptr;
  SecretCollection* collection = secret_collection_for_alias_finish(result, &error);
  if (!collection) {
    self->Answer(Without(KeyringAnswer::Standing::Unavailable,
                         error ? "no default keyring: " + Message(error) : "no default keyring"));
    return;
  }
  if (secret_collection_get_locked(collection)) {
    g_object_unref(collection);
    self->Answer(Without(KeyringAnswer::Standing::Locked, "the default keyring is locked"));
    return;
  }
  self->new_key_ = MakeCookieKey();
  SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(self->new_key_.data()),
                                        CookieKeyBytes, "application/octet-stream");
  GHashTable* attributes = NoAttributes();
  secret_item_create(collection, KeySchema(), attributes,
                     std::string(texts::CookieKeyLabel).c_str(), value, SECRET_ITEM_CREATE_REPLACE,
                     nullptr, OnCreated, self);
  g_hash_table_unref(attributes);
  secret_value_unref(value);
  g_object_unref(collection);
}

void PrivateProfile::OnCreated(GObject*, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<PrivateProfile*>(data);
  GError* error = nullptr;
  SecretItem* item = secret_item_create_finish(result, &error);
  if (!item) {
    self->Answer(Without(KeyringAnswer::Standing::Unavailable,
                         "the key could not be stored: " + Message(error)));
    return;
  }
  g_object_unref(item);
  g_debug("cookies: a new key is stored in the keyring");
  KeyringAnswer answer;
  answer.standing = KeyringAnswer::Standing::Key;
  answer.key = self->new_key_;
  self->Answer(std::move(answer));
}

std::unique_ptr<Facility> MakePrivateProfileFacility() {
  return std::make_unique<PrivateProfile>();
}

}  // namespace vexmor::platform
