/*
 * Checks how a request path finds a stored page and comes back decompressed with its media type.
 * The first tests use the table built into the program, where the tried paths end at the local
 * page. The later ones build small tables from streams compressed here, so that the body of an
 * answer shows which key was found.
 */
#include "core/assets/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"

namespace vexmor {
namespace {

// The local page as it lies in the tree, byte for byte.
const std::string LocalPage =
    testing::FileText(std::filesystem::path(VEXMOR_SOURCE_DIR) / "www/index.html");

TEST(EmbeddedAssetTable, HasNoContentSecurityPolicyHashes) {
  EXPECT_TRUE(EmbeddedAssetTable().global_csp_hashes().empty());
  EXPECT_TRUE(EmbeddedAssetTable().html_csp_hashes().empty());
}

// Some of these paths reach the page by its key, such as /index with .html added. Others, such as
// /a/b, match nothing and fall back to the root page.
TEST(EmbeddedAssetTable, EveryPathAnswersTheLocalPage) {
  struct Case {
    std::string_view path;
    std::string_view why;
  };
  const Case cases[] = {
      {"/", "the root"},
      {"", "an empty path"},
      {"/index.html", "the page's own key"},
      {"/index", "the key without its extension"},
      {"/a/b", "a nested path without extension"},
      {"/x.html", "another document name"},
      {"/some/path/", "a trailing slash"},
      {"/%69ndex.html", "percent-encoded letters of the page's key"},
      {"/%D0%BF%D1%83%D1%82%D1%8C", "a percent-encoded UTF-8 path"},
      {"/%FF%FE", "percent-encoded bytes that are not UTF-8"},
      {"/%", "a lone percent sign"},
      {"//", "two slashes"},
      {"/a?b#c", "query and fragment characters kept as path text"},
  };
  // Without this check an unread page would show up below as a row of puzzling body mismatches.
  ASSERT_FALSE(LocalPage.empty()) << "www/index.html not found under " << VEXMOR_SOURCE_DIR;
  for (const Case& c : cases) {
    std::optional<Asset> asset = EmbeddedAssetTable().Lookup(c.path);
    ASSERT_TRUE(asset.has_value()) << c.path << " (" << c.why << ")";
    EXPECT_EQ(asset->body, LocalPage) << c.path << " (" << c.why << ")";
    EXPECT_EQ(asset->media_type, "text/html") << c.path << " (" << c.why << ")";
  }
}

// Sizes the buffer for the worst case. The encoder then replaces size with the length it really
// used, and the rest is cut off, since stray bytes after the stream would make it invalid.
std::vector<std::uint8_t> Compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

// A table whose every key holds its own name, to show which key a path finds.
class LookupOrder : public ::testing::Test {
 protected:
  // The two vectors run parallel to Keys: stream i decodes to key i. Both are members, so the
  // bytes stay alive while a test uses the table made from them.
  LookupOrder() {
    for (std::string_view key : Keys) streams_.push_back(Compress(key));
    for (std::size_t i = 0; i < Keys.size(); ++i) assets_.push_back({Keys[i], streams_[i]});
  }

  AssetTable Table() const { return AssetTable(assets_, {}, {}); }

  // The keys leave out one more form each time: /a exists bare, with .html and as a folder, /b
  // lacks the bare form, and /c has only its index.html. The last key is U+FFFD in UTF-8.
  static constexpr std::array<std::string_view, 9> Keys = {
      "/a",          "/a.html",      "/a/index.html", "/b.html", "/b/index.html", "/c/index.html",
      "/index.html", "/caf\xC3\xA9", "/\xEF\xBF\xBD"};
  std::vector<std::vector<std::uint8_t>> streams_;
  std::vector<StoredAsset> assets_;
};

TEST_F(LookupOrder, TriesThePathThenHtmlThenIndexThenTheRootPage) {
  struct Case {
    std::string_view path;
    std::string_view key;
    std::string_view media_type;
    std::string_view why;
  };
  // A path without a leading slash still finds its key, so what is looked up is the rest after one
  // slash is cut, with a slash in front. For //a that is //a again, which is no key, and the root
  // page answers. /%2Fa decodes to //a and goes the same way.
  const Case cases[] = {
      {"/a", "/a", "application/octet-stream", "the path itself comes first"},
      {"/a/", "/a", "application/octet-stream", "one trailing slash is removed"},
      {"a", "/a", "application/octet-stream", "no leading slash is needed"},
      {"/b", "/b.html", "text/html", "then the path with .html"},
      {"/c", "/c/index.html", "text/html", "then the path's index.html"},
      {"/c/", "/c/index.html", "text/html", "a directory with its trailing slash"},
      {"/d", "/index.html", "text/html", "last the root page"},
      {"/", "/index.html", "text/html", "the root"},
      {"", "/index.html", "text/html", "an empty path"},
      {"//a", "/index.html", "text/html", "only one leading slash is removed"},
      {"/a//", "/index.html", "text/html", "only one trailing slash is removed"},
      {"/%61", "/a", "application/octet-stream", "percent-decoded before the lookup"},
      {"/caf%C3%A9", "/caf\xC3\xA9", "application/octet-stream", "decoded UTF-8"},
      {"/%FF", "/\xEF\xBF\xBD", "application/octet-stream", "a non-UTF-8 byte becomes U+FFFD"},
      {"/%2Fa", "/index.html", "text/html",
       "an encoded slash is decoded first, so only one of the two is cut"},
  };
  const AssetTable table = Table();
  for (const Case& c : cases) {
    std::optional<Asset> asset = table.Lookup(c.path);
    ASSERT_TRUE(asset.has_value()) << c.path << " (" << c.why << ")";
    EXPECT_EQ(asset->body, c.key) << c.path << " (" << c.why << ")";
    // The type follows the key that was found, not the path asked for: /b has no extension but is
    // text/html through /b.html, while the key /a gives application/octet-stream.
    EXPECT_EQ(asset->media_type, c.media_type) << c.path << " (" << c.why << ")";
  }
}

// This table has no /index.html, so /b runs out of candidates. The second lookup shows that the
// table itself works, and that the first came back empty for want of a key.
TEST(AssetTableLookup, WithoutTheRootPageAnUnknownPathFindsNothing) {
  const std::vector<std::uint8_t> stream = Compress("A");
  const StoredAsset assets[] = {{"/a.html", stream}};
  const AssetTable table(assets, {}, {});
  EXPECT_FALSE(table.Lookup("/b").has_value());
  EXPECT_TRUE(table.Lookup("/a").has_value());
}

// The table is built outside EXPECT_DEATH, so damage goes unnoticed until a lookup decodes the
// stream. The lookup runs in a child process, whose error output must match the message with the
// key in it.
TEST(AssetTableLookupDeathTest, ADamagedStoredStreamEndsTheProcess) {
  const std::uint8_t damaged[] = {0xff, 0xff, 0xff, 0xff};
  const StoredAsset assets[] = {{"/index.html", damaged}};
  const AssetTable table(assets, {}, {});
  EXPECT_DEATH(table.Lookup("/"), "The stored asset /index.html is not a valid Brotli stream");
}

}  // namespace
}  // namespace vexmor
