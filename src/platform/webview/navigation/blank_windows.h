// New windows opened without an address (window.open(), window.open(''),
// window.open('about:blank')), which a page fills or sends somewhere
// afterwards: the page gets a real window object, whose view is never shown.
// Its first navigation elsewhere is the new-window request for that address,
// handed over as any other (the browser, or a desktop sign-in); the hidden
// window then closes, as it does on w.close(), when its web process ends,
// and when it has gone nowhere within BlankWindowLifetime. Opening one counts
// once against the rate limit of unprompted opens; beyond it the page gets
// null.
#pragma once

#include <vector>

#include <webkit2/webkit2.h>

#include "platform/webview/navigation/hand_over.h"

namespace vexmor::platform {

class BlankWindows {
 public:
  // `hand_over` must outlive the blank windows.
  BlankWindows(WebKitWebView* opener, HandOver& hand_over);
  ~BlankWindows();
  BlankWindows(const BlankWindows&) = delete;
  BlankWindows& operator=(const BlankWindows&) = delete;

  // The hidden window for a new-window request without an address, or
  // nullptr beyond the rate limit; the engine takes it as the new window.
  GtkWidget* Open();

 private:
  struct Hidden;

  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer hidden);
  static void OnClose(WebKitWebView*, gpointer hidden);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer hidden);
  static gboolean OnLifetimeOver(gpointer hidden);
  static gboolean OnDropDue(gpointer hidden);

  // Drops `hidden` from the main loop, never from within the view's own signals.
  void DropLater(Hidden& hidden);
  void Drop(Hidden* hidden);

  WebKitWebView* opener_;
  HandOver* hand_over_;
  std::vector<Hidden*> hidden_;
};

}  // namespace vexmor::platform
