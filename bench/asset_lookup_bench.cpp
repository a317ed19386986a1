// Figures of the local asset origin: the stored page is decompressed anew for
// every request, so its cost per request is what a navigation to
// vexmor://app.localhost/ pays. Prints the time per request (median and 99th
// percentile over 20,000 requests, for a few request URIs) and the stored and
// served sizes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/assets/asset_table.h"
#include "core/assets/local_asset_origin.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
  using namespace vexmor;
  const AssetTable& table = EmbeddedAssetTable();
  const std::size_t stored = table.Stored("/index.html")->size();
  const std::size_t served = table.Lookup("/")->body.size();
  std::printf("local page: %zu bytes stored as Brotli, %zu bytes served\n", stored, served);

  constexpr int Requests = 20000;
  for (std::string_view uri : {"vexmor://app.localhost/", "vexmor://app.localhost/some/path",
                               "vexmor://app.localhost/%D0%BF%D1%83%D1%82%D1%8C/x.html"}) {
    std::vector<double> micros;
    micros.reserve(Requests);
    std::size_t bytes = 0;
    for (int i = 0; i < Requests; ++i) {
      const Clock::time_point start = Clock::now();
      std::optional<Asset> asset = AnswerLocalAssetRequest(table, uri);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      bytes += asset ? asset->body.size() : 0;
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%-58.*s median %6.2f us  p99 %6.2f us  (%zu bytes served)\n",
                static_cast<int>(uri.size()), uri.data(), micros[Requests / 2],
                micros[Requests * 99 / 100], bytes);
  }
  return 0;
}
