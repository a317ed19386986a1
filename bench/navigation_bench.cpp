// The navigation decision with its parse, over a mix of service, GitHub,
// foreign and odd URLs; prints ns per decision and, when node is on PATH, the
// same inputs through Node's URL in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/navigation/navigation_policy.h"
#include "core/navigation/service_origin.h"

namespace {

// Blank lines are dropped, and a file that cannot be opened gives an empty list, which main turns
// into an error exit.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Each round times many passes over the whole list and yields one mean; the median of those means
// keeps a disturbed round from moving the result. `urls` must not be empty, since its size is a
// divisor.
double MedianNsPerDecision(const std::vector<std::string>& urls, const vexmor::url::Url& origin) {
  constexpr int Rounds = 31;
  constexpr int Passes = 2000;
  std::vector<double> samples;
  unsigned sink = 0;
  for (int round = 0; round < Rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < Passes; ++pass) {
      for (const std::string& text : urls) {
        // A text that does not parse skips the policy but still counts as a decision in the
        // divisor.
        if (auto url = vexmor::url::Url::Parse(text)) {
          sink += static_cast<unsigned>(vexmor::NavigationPolicy(*url, origin));
        }
      }
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    // With 50 URLs, one round's time is divided by 2000 * 50 = 100,000 decisions.
    samples.push_back(elapsed.count() / (Passes * urls.size()));
  }
  std::sort(samples.begin(), samples.end());
  if (sink == 42) std::puts("");  // keeps the work observable
  return samples[samples.size() / 2];
}

// Returns the number the script prints first, or -1 when there is none. popen starts a shell, so
// it succeeds even without node; that case shows up below as output with no number in it.
double NodeNsPerDecision(const std::string& script, const std::string& urls_path) {
  const std::string command = "node " + script + " " + urls_path + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double ns = -1;
  if (std::fscanf(pipe, "%lf", &ns) != 1) ns = -1;
  pclose(pipe);
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::string(VEXMOR_BENCH_DIR);
  const std::string urls_path = dir + "/navigation_urls.txt";
  const std::vector<std::string> urls = ReadLines(urls_path);
  if (urls.empty()) {
    std::fprintf(stderr, "navigation_bench: no URLs in %s\n", urls_path.c_str());
    return 1;
  }
  const vexmor::url::Url origin = vexmor::ResolveServiceOrigin(std::nullopt);
  const double ours = MedianNsPerDecision(urls, origin);
  std::printf("navigation decision with parse, %zu URLs: %.1f ns median per decision\n",
              urls.size(), ours);
  const double node = NodeNsPerDecision(dir + "/navigation_bench.mjs", urls_path);
  // Requiring more than zero rules out the -1 and also a zero divisor in the ratio.
  if (node > 0) {
    std::printf("same inputs through Node's URL:            %.1f ns median per decision\n", node);
    // Below 1 means this code was faster: 150 ns against 300 ns prints 0.50x.
    std::printf("ratio (ours / Node):                       %.2fx\n", ours / node);
  } else {
    std::printf("node not found: no comparison\n");
  }
  return 0;
}
