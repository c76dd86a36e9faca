// What the Google Benchmark programs share: a console report that keeps each
// benchmark's median for the ratios printed after it, and a folder for the
// files they write.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace zorvik::bench {

// The console report, keeping of each benchmark the median of its
// repetitions, or its one run without repetitions, for a benchmark's own
// Finalize to print ratios from.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // What Median gives: bytes per second, or the real time of an iteration.
  enum class Figure { BytesPerSecond, RealTime };

  explicit MedianReporter(Figure figure)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), figure_(figure) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      double value = 0;
      if (figure_ == Figure::RealTime) {
        value = run.GetAdjustedRealTime();
      } else {
        const auto rate = run.counters.find("bytes_per_second");
        if (rate == run.counters.end()) continue;
        value = rate->second.value;
      }
      if (run.run_type == Run::RT_Iteration) single_[run.run_name.function_name] = value;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median_[run.run_name.function_name] = value;
    }
  }

  // The figure of the named benchmark; 0 if it did not run.
  double Median(const std::string& name) const {
    if (const auto found = median_.find(name); found != median_.end()) return found->second;
    const auto found = single_.find(name);
    return found != single_.end() ? found->second : 0.0;
  }

 private:
  Figure figure_;
  std::map<std::string, double> single_, median_;
};

// A folder of its own under the system's temporary folder, named after the
// benchmark and the process, removed with this object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zorvik::bench
