#include "platform/webview/extension/frame_actions.h"

#include <chrono>
#include <string>

#include "core/log_url.h"
#include "core/settings.h"

namespace vexmor::extension {
namespace {

WebKitWebExtension* the_extension = nullptr;

// On each page: its main frame's function that lets the next download link go.
constexpr char DownloadStartedKey[] = "vexmor-download-started";

// Runs in the shell's own script world, which the page's scripts cannot
// reach, as the last listener of a click (on the window, bubbling). It
// reports a plain click on an HTML link whose navigation is not the main
// frame's: a link in a frame aimed at that frame or another frame, or a link
// in the main frame aimed at a frame by name. Modified and middle clicks are
// new-window requests and are left out.
//
// It also judges a link's "download" attribute in a frame of another origin
// than the main frame's, as the first listener of the click (on the window,
// capturing): without the user's click or a user action still in force, the
// download is cancelled and reported.
//
// In the main frame, download links clicked while the last one is still on
// its way to becoming a download (the engine would cancel it) wait their
// turn: each goes once the window says a download started, or after
// `settleMs`. A blob: link goes at once, as its page may revoke it at once.
constexpr char ClickListenerScript[] = R"JS((function (report, refuseDownload, settleMs) {
  function linkOf(event) {
    for (var node = event.target; node; node = node.parentNode) {
      if ((node.localName === 'a' || node.localName === 'area') &&
          node.namespaceURI === 'http://www.w3.org/1999/xhtml' && node.hasAttribute('href'))
        return node;
    }
    return null;
  }
  function hasFrameNamed(w, name, depth) {
    for (var i = 0; i < w.length; ++i) {
      try {
        if (w[i].name === name) return true;
      } catch (e) {
        // A cross-origin frame's name cannot be read: ask its parent by name.
        try { if (w[name] === w[i]) return true; } catch (e2) {}
      }
      if (depth > 0 && hasFrameNamed(w[i], name, depth - 1)) return true;
    }
    return false;
  }
  function navigatesAFrame(link) {
    var target = link.getAttribute('target');
    if (target === null) {
      var base = document.querySelector('base[target]');
      target = base ? base.getAttribute('target') : '';
    }
    var keyword = target.toLowerCase();
    if (keyword === '' || keyword === '_self') return window !== window.top;
    if (keyword === '_top' || keyword === '_blank') return false;
    if (keyword === '_parent') return window.parent !== window.top;
    return hasFrameNamed(window.top, target, 4);
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.ctrlKey || event.shiftKey ||
        event.metaKey || event.altKey)
      return;
    var link = linkOf(event);
    if (link && navigatesAFrame(link)) report(link.href);
  });
  function isForeignFrame() {
    if (window === window.top) return false;
    var ancestors = location.ancestorOrigins;
    var top = ancestors && ancestors.length ? ancestors[ancestors.length - 1] : null;
    return self.origin === 'null' || self.origin !== top;
  }
  window.addEventListener('click', function (event) {
    var link = linkOf(event);
    if (!link || !link.hasAttribute('download') || !isForeignFrame()) return;
    if (event.isTrusted || (navigator.userActivation && navigator.userActivation.isActive))
      return;
    event.preventDefault();
    refuseDownload(link.href);
  }, true);
  if (window !== window.top) return;
  var waiting = [], underWay = false, timer = 0;
  function go(link) {
    underWay = true;
    clearTimeout(timer);
    timer = setTimeout(downloadStarted, settleMs);
    if (link) link.click();
  }
  function downloadStarted() {
    underWay = false;
    clearTimeout(timer);
    if (waiting.length) go(waiting.shift());
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.ctrlKey || event.shiftKey ||
        event.metaKey || event.altKey)
      return;
    var link = linkOf(event);
    if (!link || !link.hasAttribute('download') || link.protocol === 'blob:') return;
    if (!underWay) return go(null);
    event.preventDefault();
    // A copy outside the document: the page's listeners already had this click.
    var copy = document.createElement('a');
    copy.href = link.href;
    copy.setAttribute('download', link.getAttribute('download'));
    waiting.push(copy);
  });
  return downloadStarted;
}))JS";

void Tell(WebKitWebPage* page, std::string_view name, const char* value) {
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(std::string(name).c_str(), g_variant_new_string(value)),
      nullptr, nullptr, nullptr);
}

// `data` is the page's id: the page may be gone when a late click comes.
void ReportFrameLink(const char* uri, gpointer data) {
  WebKitWebPage* page = webkit_web_extension_get_page(the_extension, GPOINTER_TO_SIZE(data));
  if (!page || !uri) return;
  g_debug("frame link clicked: %s", LoggedUrl(uri).c_str());
  Tell(page, FrameLinkClickedMessage, uri);
}

void ReportRefusedDownload(const char* uri, gpointer data) {
  WebKitWebPage* page = webkit_web_extension_get_page(the_extension, GPOINTER_TO_SIZE(data));
  if (!page || !uri) return;
  g_debug("download from a frame of another site refused: %s", LoggedUrl(uri).c_str());
  Tell(page, FrameDownloadRefusedMessage, uri);
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                           gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* install = jsc_context_evaluate(context, ClickListenerScript, -1);
  const gpointer page_id = GSIZE_TO_POINTER(static_cast<gsize>(webkit_web_page_get_id(page)));
  JSCValue* report = jsc_value_new_function(context, nullptr, G_CALLBACK(ReportFrameLink), page_id,
                                            nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
  JSCValue* refuse = jsc_value_new_function(context, nullptr, G_CALLBACK(ReportRefusedDownload),
                                            page_id, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
  const auto settle_ms = std::chrono::milliseconds(DownloadLinkSettleTimeout).count();
  // The main frame's install gives what the window's word calls.
  JSCValue* started =
      jsc_value_function_call(install, JSC_TYPE_VALUE, report, JSC_TYPE_VALUE, refuse,
                              G_TYPE_DOUBLE, static_cast<double>(settle_ms), G_TYPE_NONE);
  if (webkit_frame_is_main_frame(frame))
    g_object_set_data_full(G_OBJECT(page), DownloadStartedKey, started, g_object_unref);
  else
    g_object_unref(started);
  g_object_unref(refuse);
  g_object_unref(report);
  g_object_unref(install);
  g_object_unref(context);
}

// Emitted before the DOM submit event of a submission the user started (a
// script's form.submit() has none), so before the engine asks the window
// about it; "will-submit-form" comes only once the window has allowed it.
void OnWillSendSubmitEvent(WebKitWebFormManager*, JSCValue* form, WebKitFrame*, WebKitFrame* target,
                           gpointer page) {
  if (!target || webkit_frame_is_main_frame(target)) return;
  JSCValue* action = jsc_value_object_get_property(form, "action");
  gchar* text = jsc_value_to_string(action);
  g_debug("form submitted to a frame: %s", LoggedUrl(text ? text : "").c_str());
  Tell(static_cast<WebKitWebPage*>(page), FrameFormSubmittedMessage, text);
  g_free(text);
  g_object_unref(action);
}

WebKitScriptWorld* FrameActionsWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("vexmor");
  return world;
}

// The window says a download of the page started: the next waiting link goes.
gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (webkit_user_message_get_name(message) != DownloadStartedMessage) return FALSE;
  auto* started = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(page), DownloadStartedKey));
  if (started && jsc_value_is_function(started))
    g_object_unref(jsc_value_function_call(started, G_TYPE_NONE));
  return TRUE;
}

}  // namespace

void WatchFrameActionsIn(WebKitWebExtension* extension) {
  the_extension = extension;
  g_signal_connect(FrameActionsWorld(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}

void WatchFrameActions(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
  g_signal_connect(webkit_web_page_get_form_manager(page, nullptr), "will-send-submit-event",
                   G_CALLBACK(OnWillSendSubmitEvent), page);
}

}  // namespace vexmor::extension
