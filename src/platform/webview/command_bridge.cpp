#include "platform/webview/command_bridge.h"

#include <jsc/jsc.h>

#include <optional>

#include "url/url.h"

namespace vexmor::platform {
namespace {

// Owned by the web view; the content manager's handler goes with it.
struct Bridge {
  std::string label;
  const PermissionModel* permissions;
};

constexpr char BridgeKey[] = "vexmor-command-bridge";

// The command a call names: the string property "cmd" of the posted object.
std::optional<std::string> CommandOf(JSCValue* value) {
  if (!jsc_value_is_object(value)) return std::nullopt;
  g_autoptr(JSCValue) cmd = jsc_value_object_get_property(value, "cmd");
  if (!jsc_value_is_string(cmd)) return std::nullopt;
  g_autofree gchar* text = jsc_value_to_string(cmd);
  return std::string(text);
}

// The origin of the page that made the call: the web view's current page.
url::Origin CallerOrigin(WebKitWebView* web_view) {
  const gchar* uri = webkit_web_view_get_uri(web_view);
  if (!uri) return {};
  auto parsed = url::Url::Parse(uri);
  return parsed ? parsed->GetOrigin() : url::Origin{};
}

gboolean OnCall(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                gpointer web_view) {
  const auto* bridge = static_cast<const Bridge*>(g_object_get_data(G_OBJECT(web_view), BridgeKey));
  std::optional<std::string> command = CommandOf(value);
  if (!command) {
    webkit_script_message_reply_return_error_message(
        reply, "Invalid command call: expected an object with a string \"cmd\"");
    return TRUE;
  }
  CommandCall call{*command, bridge->label, bridge->label, CallerOrigin(WEBKIT_WEB_VIEW(web_view))};
  if (auto refusal = bridge->permissions->Refusal(call)) {
    webkit_script_message_reply_return_error_message(reply, refusal->c_str());
    return TRUE;
  }
  // The shell registers no commands: a call the grant table let through would
  // still find nothing to run.
  webkit_script_message_reply_return_error_message(reply,
                                                   ("Command " + *command + " not found").c_str());
  return TRUE;
}

void DeleteBridge(gpointer data) { delete static_cast<Bridge*>(data); }

}  // namespace

void AttachCommandBridge(WebKitUserContentManager* content, WebKitWebView* web_view,
                         std::string label, const PermissionModel& permissions) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, CommandBridgeName,
                                                                         nullptr);
  g_object_set_data_full(G_OBJECT(web_view), BridgeKey, new Bridge{std::move(label), &permissions},
                         DeleteBridge);
  g_signal_connect_object(
      content, (std::string("script-message-with-reply-received::") + CommandBridgeName).c_str(),
      G_CALLBACK(OnCall), web_view, GConnectFlags{});
}

}  // namespace vexmor::platform
