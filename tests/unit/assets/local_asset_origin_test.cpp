/*
 * Checks which URIs the local origin answers: the scheme and the whole host must match, and the
 * path is then looked up in the asset table. The embedded table has the page for these paths, so
 * an empty answer means that the origin refused the URI.
 */
#include "core/assets/local_asset_origin.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

TEST(AnswerLocalAssetRequest, AnswersEveryPathOnTheLocalHostAndNothingElse) {
  struct Case {
    std::string_view uri;
    bool answered;
    std::string_view why;
  };
  const Case cases[] = {
      {"vexmor://app.localhost/", true, "the root"},
      {"vexmor://app.localhost", true, "no path at all"},
      {"vexmor://app.localhost/some/path", true, "a path without extension"},
      {"vexmor://app.localhost/x.html?q=1#top", true,
       "query and fragment are not part of the path"},
      {"vexmor://app.localhost/%FF%2F..", true, "encoded bytes that are not UTF-8"},
      {"VEXMOR://app.localhost/", true, "the scheme is case-insensitive"},
      {"vexmor://localhost/", false, "another host"},
      {"vexmor://app.localhost.evil/", false, "a host that only begins like it"},
      {"vexmor://user@other/", false, "another host with credentials"},
      {"vexmor:app.localhost/index.html", false, "no host at all"},
      {"https://app.localhost/", false, "another scheme on the same host"},
      {"not a url", false, "not a URL"},
  };
  for (const Case& c : cases) {
    std::optional<Asset> asset = AnswerLocalAssetRequest(EmbeddedAssetTable(), c.uri);
    EXPECT_EQ(asset.has_value(), c.answered) << c.uri << " (" << c.why << ")";
    // Refused URIs have no asset to look into; the check above has already judged them.
    if (asset) {
      EXPECT_EQ(asset->media_type, "text/html") << c.uri;
      EXPECT_TRUE(asset->body.starts_with("<!doctype html>\r\n")) << c.uri;
    }
  }
}

// The shell's own pages stand on the origin as the address that it answers.
TEST(LocalAssetUrl, IsAnAddressTheOriginAnswers) {
  EXPECT_EQ(LocalAssetUrl("/load-error"), "vexmor://app.localhost/load-error");
  EXPECT_TRUE(AnswerLocalAssetRequest(EmbeddedAssetTable(), LocalAssetUrl("/load-error")));
}

}  // namespace
}  // namespace vexmor
