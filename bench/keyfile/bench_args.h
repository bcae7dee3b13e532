// The command line of the keyed-file benchmarks: [work directory] [record counts...].
#pragma once
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kfbench {

struct BenchArgs {
  std::filesystem::path root;  // the work directory (default: keyfile-bench in the temporary directory)
  std::vector<int> counts;     // the record counts (default: the benchmark's own)
};

inline BenchArgs parse_bench_args(int argc, char** argv, std::vector<int> default_counts) {
  BenchArgs args;
  args.root = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "keyfile-bench";
  for (int i = 2; i < argc; ++i) args.counts.push_back(std::atoi(argv[i]));
  if (args.counts.empty()) args.counts = std::move(default_counts);
  return args;
}

}  // namespace kfbench
