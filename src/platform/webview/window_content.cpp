/*
 * Stacks the window's areas around the web view and records each one on the view itself, so that
 * code holding only the view can reach them. MakeWindowContent has to run first: until then the
 * lookups find null.
 */
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

// Keys of the object data on the view; setter and getter must use the same one.
constexpr char PromptKey[] = "vexmor-prompt-bars";
constexpr char TopKey[] = "vexmor-top-bars";
constexpr char BottomKey[] = "vexmor-bottom-bars";
constexpr char OverlayKey[] = "vexmor-page-overlay";

}  // namespace

GtkWidget* MakeWindowContent(WebKitWebView* web_view) {
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* prompts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* top = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* overlay = gtk_overlay_new();
  GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(web_view));
  gtk_box_pack_start(GTK_BOX(content), prompts, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), top, FALSE, FALSE, 0);
  // Only the overlay expands, so the page gets all the height the bars leave.
  gtk_box_pack_start(GTK_BOX(content), overlay, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(content), bottom, FALSE, FALSE, 0);
  // Plain pointers without a reference: the widget tree owns the areas.
  g_object_set_data(G_OBJECT(web_view), PromptKey, prompts);
  g_object_set_data(G_OBJECT(web_view), TopKey, top);
  g_object_set_data(G_OBJECT(web_view), BottomKey, bottom);
  g_object_set_data(G_OBJECT(web_view), OverlayKey, overlay);
  return content;
}

GtkBox* PromptBars(WebKitWebView* web_view) {
  return GTK_BOX(g_object_get_data(G_OBJECT(web_view), PromptKey));
}

GtkBox* TopBars(WebKitWebView* web_view) {
  return GTK_BOX(g_object_get_data(G_OBJECT(web_view), TopKey));
}

GtkBox* BottomBars(WebKitWebView* web_view) {
  return GTK_BOX(g_object_get_data(G_OBJECT(web_view), BottomKey));
}

GtkOverlay* PageOverlay(WebKitWebView* web_view) {
  return GTK_OVERLAY(g_object_get_data(G_OBJECT(web_view), OverlayKey));
}

}  // namespace vexmor::platform
