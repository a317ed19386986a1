/*
 * Loads window icons from GLib resources and compares them with the PNG files of the source tree,
 * which gdk-pixbuf decodes separately. A size that has its own embedded image must come back pixel
 * for pixel, while a scaled one is held only to its dimensions and byte count. Missing and damaged
 * images must give no icon and leave stderr empty.
 */
#include "platform/window_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vexmor::platform {
namespace {

// The committed PNG of one size as RGBA rows, to compare a loaded icon with.
std::vector<uint8_t> CommittedImage(int size) {
  const std::string path = std::string(VEXMOR_SOURCE_DIR) + "/icons/" + std::to_string(size) + "x" +
                           std::to_string(size) + ".png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  // Not an ASSERT, since those return without a value and this function has to return one. The
  // empty vector returned next makes the caller's comparison fail as well.
  EXPECT_NE(pixbuf, nullptr) << path;
  if (pixbuf == nullptr) return {};
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  // Rows are copied one by one because a pixbuf may pad them: its rowstride can exceed size * 4,
  // while the result is packed. The copy takes four bytes a pixel, so the committed files must
  // have an alpha channel.
  for (int y = 0; y < size; ++y) {
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * size * 4,
                gdk_pixbuf_read_pixels(pixbuf) +
                    static_cast<std::size_t>(y) * gdk_pixbuf_get_rowstride(pixbuf),
                static_cast<std::size_t>(size) * 4);
  }
  g_object_unref(pixbuf);
  return rgba;
}

TEST(LoadWindowIcon, IsRgbaOfTheSizeAskedForFromTheNearestImage) {
  struct Case {
    int size;
    int source;  // the embedded image it must be, pixel for pixel; 0: a scaled one
    const char* why;
  };
  const Case cases[] = {
      {16, 16, "the smallest image"},
      {24, 24, "an exact size"},
      {32, 32, "the size with no system value"},
      {48, 48, "GTK's default dialog size"},
      {64, 64, "an exact size"},
      {256, 256, "the largest image"},
      {20, 0, "between 16 and 24: scaled"},
      {40, 0, "between 32 and 48: scaled"},
      {512, 0, "above the largest image: scaled up"},
      {1, 0, "a single pixel"},
  };
  for (const Case& c : cases) {
    std::optional<WindowIcon> icon =
        LoadWindowIcon(EmbeddedResources(), IconResourcePrefix, c.size);
    // Fatal, since the lines below dereference the icon.
    ASSERT_TRUE(icon.has_value()) << c.size << " (" << c.why << ")";
    EXPECT_EQ(icon->width, static_cast<uint32_t>(c.size)) << c.why;
    EXPECT_EQ(icon->height, static_cast<uint32_t>(c.size)) << c.why;
    // Four bytes a pixel without padding: size 20 must give 20 * 20 * 4 = 1600 bytes.
    ASSERT_EQ(icon->rgba.size(), static_cast<std::size_t>(c.size) * c.size * 4) << c.why;
    if (c.source != 0) {
      EXPECT_EQ(icon->rgba, CommittedImage(c.source)) << c.size << " (" << c.why << ")";
    }
  }
}

TEST(LoadWindowIcon, KeepsTheArtworksTransparencyAndColours) {
  std::optional<WindowIcon> icon = LoadWindowIcon(EmbeddedResources(), IconResourcePrefix, 48);
  ASSERT_TRUE(icon.has_value());
  // Offset of a pixel in the packed rows: (18, 24) starts at byte (24 * 48 + 18) * 4 = 4680, with
  // alpha at index 3.
  auto pixel = [&](int x, int y) {
    return &icon->rgba[(static_cast<std::size_t>(y) * 48 + x) * 4];
  };
  EXPECT_EQ(pixel(0, 0)[3], 0) << "the rounded corner is transparent";
  const uint8_t* pill = pixel(18, 24);  // inside the left pill
  EXPECT_EQ(pill[3], 255);
  EXPECT_GT(pill[0], 240);
  EXPECT_GT(pill[1], 240);
  EXPECT_GT(pill[2], 240);
  const uint8_t* glow = pixel(14, 24);  // just left of it: red
  // Red must be more than twice green and twice blue, which leaves room for small differences in
  // shade. The products are computed as int, so they do not wrap at 255.
  EXPECT_GT(glow[0], 2 * glow[1]);
  EXPECT_GT(glow[0], 2 * glow[2]);
}

TEST(LoadWindowIcon, WithoutReadableImagesThereIsNoIconAndNoMessage) {
  // This reference belongs to the test and is released at the end. The loop uses only EXPECT
  // checks, which do not return early and skip that release.
  GResource* damaged = g_resource_load(VEXMOR_DAMAGED_ICONS, nullptr);
  ASSERT_NE(damaged, nullptr);
  struct Case {
    GResource* resources;
    std::string_view prefix;
    const char* why;
  };
  const Case cases[] = {
      {EmbeddedResources(), "/com/vexmor/desktop/no-icons/", "the images are not there"},
      {EmbeddedResources(), "/com/vexmor/desktop/", "a folder without images"},
      {damaged, "/test/damaged-icons/", "the only image is not a PNG"},
  };
  for (const Case& c : cases) {
    // GoogleTest allows one stderr capture at a time, so each case ends its own before the next
    // begins, and no check stands between the two calls.
    testing::internal::CaptureStderr();
    std::optional<WindowIcon> icon = LoadWindowIcon(c.resources, c.prefix, 32);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(icon.has_value()) << c.why;
    EXPECT_EQ(messages, "") << c.why;
  }
  g_resource_unref(damaged);
}

TEST(MakeDefaultWindowIcon, HasTheSystemsLargeIconSize) {
  // The size depends on the system the test runs on, so the icon is compared with this value and
  // not with a fixed number.
  const int size = LargeIconSize();
  EXPECT_GE(size, 1);
  std::optional<WindowIcon> icon = MakeDefaultWindowIcon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, static_cast<uint32_t>(size));
  EXPECT_EQ(icon->height, static_cast<uint32_t>(size));
}

}  // namespace
}  // namespace vexmor::platform
