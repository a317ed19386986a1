// A bare GTK window, shown until its standard input closes: what GTK itself
// prints on a display server, for the e2e tests to tell from the shell's own.
#include <gtk/gtk.h>

namespace {

gboolean OnInputClosed(GIOChannel*, GIOCondition, gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInputClosed,
                 nullptr);
  gtk_main();
  g_io_channel_unref(input);
  return 0;
}
