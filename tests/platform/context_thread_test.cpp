#include "platform/context_thread.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

namespace vexmor::platform {
namespace {

// A later start builds the context too and then only hands over: the thread
// decodes no icon and leaves GTK alone (no display opened, nothing set up).
TEST(BuildContextOnStartupThread, DecodesNoIconAndTouchesNoGtk) {
  ApplicationContext context = BuildContextOnStartupThread();
  EXPECT_FALSE(context.default_window_icon.has_value());
  EXPECT_EQ(gdk_display_get_default(), nullptr);
  EXPECT_EQ(&context.assets.get(), &EmbeddedAssetTable());
}

}  // namespace
}  // namespace vexmor::platform
