// hitbo-bench: generates boards of given sizes and measures hitbo on them as a nightly event runs
// it, against the raw read of the header files that any scan has to read.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_board.h"
#include "callers/user_record.h"
#include "bench/measure.h"
#include "platform/posix_host.h"

namespace {

struct bench_options {
  std::vector<bench_size> sizes{{10, 1000}, {100, 1000}, {1000, 1000}};
  std::vector<bool> lower_case{false, true};
  std::vector<int> processors{0, 2};  // 0: every processor this benchmark may use
  int runs = 5;
  std::filesystem::path boards = HITBO_BENCH_BOARDS;
  std::string hitbo = HITBO_BENCH_HITBO;
  std::vector<std::string> switches = {"LOG"};
  bool regenerate = false;
  bool rising = true;  // also the runs with RISING=, which a build from before it cannot make
  std::uint32_t callers = 100000;  // the user file's callers for the runs with CALLERS=; 0: none
  bool areas = true;   // also the runs with AREAS
};

// Every callers' list, and a HIDE= to look up for each record that could enter one.
const std::vector<std::string> callers_switches = {"CALLERS=DL",  "CALLERS=DLK",   "CALLERS=UL",
                                                   "CALLERS=ULK", "CALLERS=CALLS", "CALLERS=MSGS",
                                                   "HIDE=Mark Hollister 7,Dana Ng 12"};

// RISING=7 keeps a week of snapshots and the one compared with: the history a nightly event has
// after its first week.
constexpr int rising_days = 7;

struct size_result {
  bench_size size;
  int processors = 0;
  std::uint64_t header_bytes = 0;
  double hitbo_seconds = 0, hitbo_cpu_seconds = 0, raw_seconds = 0;
  long peak_resident_kb = 0;
  // The same run with RISING=7 on a board with a week of history.
  double rising_seconds = 0, rising_cpu_seconds = 0;
  long rising_peak_resident_kb = 0;
  std::uint64_t history_bytes = 0;
  int history_snapshots = 0;
  // The same run with every callers' list from a user file of options.callers callers.
  double callers_seconds = 0, callers_cpu_seconds = 0;
  long callers_peak_resident_kb = 0;
  // The same run with AREAS: a list for each of the board's areas.
  double areas_seconds = 0, areas_cpu_seconds = 0;
  long areas_peak_resident_kb = 0;
};

void show_usage(std::FILE* to) {
  std::fprintf(to,
               "usage: hitbo-bench [--sizes=AREASxFILES,...] [--names=upper,lower] [--cpus=all,N,...] [--runs=N]\n"
               "                   [--dir=DIRECTORY] [--hitbo=PROGRAM] [--switches=SWITCH,...] [--regenerate]\n"
               "  --sizes       boards to measure (default 10x1000,100x1000,1000x1000)\n"
               "  --names       the boards' names on disk in capitals, in lower case, or both (the default)\n"
               "  --cpus        hitbo on every processor and on N of them (default all,2)\n"
               "  --runs        measured runs per size, after one warm-up run (default 5)\n"
               "  --dir         where the boards are generated and kept (default %s)\n"
               "  --hitbo       the program to measure (default %s)\n"
               "  --switches    more switches for hitbo besides LOG, e.g. AREAS,UPLOADERS\n"
               "  --regenerate  write the boards again even when they are complete\n"
               "  --no-rising   leave out the runs with RISING= (to measure a build from before it)\n"
               "  --callers=N   callers in the user file for the runs with every CALLERS= list (default\n"
               "                100000; 0 leaves those runs out)\n"
               "  --no-areas    leave out the runs with AREAS\n",
               HITBO_BENCH_BOARDS, HITBO_BENCH_HITBO);
}

std::optional<bench_options> parse_options(int argc, char** argv) {
  bench_options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value_of = [&](std::string_view option) -> std::optional<std::string_view> {
      if (arg.substr(0, option.size()) != option) return std::nullopt;
      return arg.substr(option.size());
    };
    if (const auto list = value_of("--sizes=")) {
      options.sizes.clear();
      std::string_view rest = *list;
      while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        const std::optional<bench_size> size = parse_bench_size(rest.substr(0, comma));
        if (!size) {
          std::fprintf(stderr, "hitbo-bench: no size: %.*s\n", static_cast<int>(comma), rest.data());
          return std::nullopt;
        }
        options.sizes.push_back(*size);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
      }
      if (options.sizes.empty()) return std::nullopt;
    } else if (const auto names = value_of("--names=")) {
      options.lower_case.clear();
      if (names->find("upper") != std::string_view::npos) options.lower_case.push_back(false);
      if (names->find("lower") != std::string_view::npos) options.lower_case.push_back(true);
      if (options.lower_case.empty()) return std::nullopt;
    } else if (const auto cpus = value_of("--cpus=")) {
      options.processors.clear();
      std::string_view rest = *cpus;
      while (!rest.empty()) {
        const std::string_view item = rest.substr(0, std::min(rest.find(','), rest.size()));
        rest.remove_prefix(std::min(item.size() + 1, rest.size()));
        const int count = item == "all" ? 0 : std::atoi(std::string(item).c_str());
        if (count < 0 || (count == 0 && item != "all")) return std::nullopt;
        options.processors.push_back(count);
      }
      if (options.processors.empty()) return std::nullopt;
    } else if (const auto runs = value_of("--runs=")) {
      options.runs = std::atoi(std::string(*runs).c_str());
      if (options.runs < 1) return std::nullopt;
    } else if (const auto dir = value_of("--dir=")) {
      // hitbo gets the board's drive as HITBO_DRIVE_C, which must not depend on its directory.
      options.boards = std::filesystem::absolute(std::string(*dir));
    } else if (const auto program = value_of("--hitbo=")) {
      options.hitbo = std::string(*program);
    } else if (const auto more = value_of("--switches=")) {
      std::string_view rest = *more;
      while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        if (comma > 0) options.switches.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
      }
    } else if (arg == "--regenerate") {
      options.regenerate = true;
    } else if (arg == "--no-rising") {
      options.rising = false;
    } else if (const auto callers = value_of("--callers=")) {
      const long long count = std::atoll(std::string(*callers).c_str());
      if (count < 0 || count > 4'000'000 || (count == 0 && *callers != "0")) return std::nullopt;
      options.callers = static_cast<std::uint32_t>(count);
    } else if (arg == "--no-areas") {
      options.areas = false;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Writes the board of a size unless a complete one is there; false when that failed.
bool prepare_board(const bench_options& options, const bench_size& size) {
  if (!options.regenerate && board_is_current(options.boards, size)) return true;
  std::printf("generating board %s (%llu records) ...\n", size.label().c_str(),
              static_cast<unsigned long long>(size.records()));
  std::fflush(stdout);
  // In a child, so that the generator's memory never counts in the peak of hitbo's runs.
  return run_in_child([&] { generate_board(options.boards, size); });
}

// One size: a warm-up run that brings the board's files into the cache, then the
// measured runs, the raw read and hitbo in turn so that both see the same state of the machine.
std::optional<size_result> measure_size(const bench_options& options, const bench_size& size, int processors) {
  const std::filesystem::path board = board_directory(options.boards, size);
  const std::vector<std::filesystem::path> headers = board_header_files(options.boards, size);
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"RA", "C:\\RA"}, {"HITBO_DRIVE_C", board_drive_c(options.boards, size).string()}};
  const std::filesystem::path output = board / "hitbo.out";
  const std::filesystem::path log = board_log(options.boards, size);
  // Every size starts from an empty log, so each run appends the same block.
  std::filesystem::remove(log);

  // A week of nightly runs with RISING= before today's, dated by the clock hitbo reads.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  if (options.rising && !run_in_child([&] {
        generate_history(options.boards, size, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, rising_days);
      })) {
    std::fprintf(stderr, "hitbo-bench: cannot write the history of board %s\n", size.label().c_str());
    return std::nullopt;
  }

  size_result result{size, processors};
  std::vector<double> hitbo_times, hitbo_cpu_times, raw_times;
  const auto run_hitbo = [&](const std::vector<std::string>& args) -> std::optional<process_run> {
    const process_run hitbo = run_process(options.hitbo, args, environment, output, processors);
    if (hitbo.exit_status == 0) return hitbo;
    std::fprintf(stderr, "hitbo-bench: %s ended with status %d on board %s; its output is in %s\n",
                 options.hitbo.c_str(), hitbo.exit_status, size.label().c_str(), output.c_str());
    return std::nullopt;
  };
  std::vector<std::string> with_rising_switches = options.switches;
  with_rising_switches.push_back("RISING=" + std::to_string(rising_days));
  // The runs without RISING= first, then those with it: each of these writes the history and
  // waits for the disk to take it, and the next run's own waits for the disk would grow with it.
  for (int run = 0; run <= options.runs; ++run) {
    const raw_read raw = read_files_raw(headers);
    const std::optional<process_run> hitbo = run_hitbo(options.switches);
    if (!hitbo) return std::nullopt;
    if (run == 0) continue;  // the warm-up
    raw_times.push_back(raw.seconds);
    hitbo_times.push_back(hitbo->seconds);
    hitbo_cpu_times.push_back(hitbo->cpu_seconds);
    result.header_bytes = raw.bytes;
    result.peak_resident_kb = std::max(result.peak_resident_kb, hitbo->peak_resident_kb);
  }
  // A warm-up run, then the measured runs of one set of switches: their medians and peak.
  struct measured_runs {
    double seconds = 0, cpu_seconds = 0;
    long peak_resident_kb = 0;
  };
  const auto measure_runs = [&](const std::vector<std::string>& args) -> std::optional<measured_runs> {
    measured_runs measured;
    std::vector<double> times, cpu_times;
    for (int run = 0; run <= options.runs; ++run) {
      const std::optional<process_run> one = run_hitbo(args);
      if (!one) return std::nullopt;
      if (run == 0) continue;
      times.push_back(one->seconds);
      cpu_times.push_back(one->cpu_seconds);
      measured.peak_resident_kb = std::max(measured.peak_resident_kb, one->peak_resident_kb);
    }
    measured.seconds = median(times);
    measured.cpu_seconds = median(cpu_times);
    return measured;
  };
  if (options.rising) {
    // The first run with RISING= adds today's snapshot; each later one replaces it.
    const std::optional<measured_runs> rising = measure_runs(with_rising_switches);
    if (!rising) return std::nullopt;
    result.rising_seconds = rising->seconds;
    result.rising_cpu_seconds = rising->cpu_seconds;
    result.rising_peak_resident_kb = rising->peak_resident_kb;
  }
  if (options.callers > 0) {
    if (!user_file_is_current(options.boards, size, options.callers) &&
        !run_in_child([&] { generate_user_file(options.boards, size, options.callers); })) {
      std::fprintf(stderr, "hitbo-bench: cannot write the user file of board %s\n", size.label().c_str());
      return std::nullopt;
    }
    std::vector<std::string> with_callers = options.switches;
    with_callers.insert(with_callers.end(), callers_switches.begin(), callers_switches.end());
    const std::optional<measured_runs> callers = measure_runs(with_callers);
    if (!callers) return std::nullopt;
    result.callers_seconds = callers->seconds;
    result.callers_cpu_seconds = callers->cpu_seconds;
    result.callers_peak_resident_kb = callers->peak_resident_kb;
  }
  // With AREAS, unless the switches have it already.
  if (options.areas && std::find(options.switches.begin(), options.switches.end(), "AREAS") == options.switches.end()) {
    std::vector<std::string> with_areas = options.switches;
    with_areas.push_back("AREAS");
    const std::optional<measured_runs> areas = measure_runs(with_areas);
    if (!areas) return std::nullopt;
    result.areas_seconds = areas->seconds;
    result.areas_cpu_seconds = areas->cpu_seconds;
    result.areas_peak_resident_kb = areas->peak_resident_kb;
  }
  result.hitbo_seconds = median(hitbo_times);
  result.hitbo_cpu_seconds = median(hitbo_cpu_times);
  result.raw_seconds = median(raw_times);
  if (!options.rising) return result;
  const std::filesystem::path history = board_history_file(options.boards, size);
  result.history_bytes = std::filesystem::file_size(history);
  // The snapshot count stands after the signature and the version byte.
  std::ifstream in(history, std::ios::binary);
  char header[11] = {};
  in.read(header, sizeof header);
  result.history_snapshots = static_cast<unsigned char>(header[9]) | static_cast<unsigned char>(header[10]) << 8;
  return result;
}

// The 1, 5 and 15 minute load averages of the machine, which the figures move with.
std::string load_average() {
  double loads[3] = {0, 0, 0};
  if (::getloadavg(loads, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", loads[0], loads[1], loads[2]);
  return text;
}

// "upper   all": how the board's names are spelt on disk, and the processors hitbo ran on.
std::string board_and_processors(const size_result& r) {
  char text[32];
  const std::string cpus = r.processors > 0 ? std::to_string(r.processors) : "all";
  std::snprintf(text, sizeof text, "%6s %5s", r.size.lower_case ? "lower" : "upper", cpus.c_str());
  return text;
}

void show_rising_result(const size_result& r) {
  const double per_file = static_cast<double>(r.history_bytes) / static_cast<double>(r.size.records());
  std::printf("%10llu %s %9.2f %10.2f %9.2f %8.2f %12ld %12llu %9d %10.2f %10.2f\n",
              static_cast<unsigned long long>(r.size.records()), board_and_processors(r).c_str(), r.rising_seconds * 1e3, r.rising_cpu_seconds * 1e3,
              r.hitbo_seconds * 1e3, r.rising_seconds / r.hitbo_seconds, r.rising_peak_resident_kb,
              static_cast<unsigned long long>(r.history_bytes), r.history_snapshots, per_file,
              r.history_snapshots ? per_file / r.history_snapshots : 0.0);
  std::fflush(stdout);
}

void show_callers_result(const size_result& r) {
  std::printf("%10llu %s %9.2f %10.2f %9.2f %+9.2f %12ld\n", static_cast<unsigned long long>(r.size.records()),
              board_and_processors(r).c_str(), r.callers_seconds * 1e3, r.callers_cpu_seconds * 1e3,
              r.hitbo_seconds * 1e3, (r.callers_seconds - r.hitbo_seconds) * 1e3, r.callers_peak_resident_kb);
  std::fflush(stdout);
}

void show_areas_result(const size_result& r) {
  std::printf("%10llu %s %9.2f %10.2f %9.2f %8.2f %12ld\n", static_cast<unsigned long long>(r.size.records()),
              board_and_processors(r).c_str(), r.areas_seconds * 1e3, r.areas_cpu_seconds * 1e3, r.hitbo_seconds * 1e3,
              r.areas_seconds / r.hitbo_seconds, r.areas_peak_resident_kb);
  std::fflush(stdout);
}

// The targets at the largest board measured, each figure beside the ratio it is held to.
void show_targets(const std::vector<size_result>& results, const bench_options& options) {
  const size_result* largest = nullptr;
  for (const size_result& r : results)
    if (!largest || r.size.records() > largest->size.records()) largest = &r;
  if (!largest) return;
  const auto find = [&](bool lower_case, int processors) -> const size_result* {
    for (const size_result& r : results)
      if (r.size.records() == largest->size.records() && r.size.lower_case == lower_case && r.processors == processors) return &r;
    return nullptr;
  };
  const auto verdict = [](double value, double limit) { return value <= limit ? "met" : "NOT met"; };
  std::printf("\ntargets at %llu records (ratios of medians measured in this run):\n",
              static_cast<unsigned long long>(largest->size.records()));
  for (const int processors : options.processors) {
    const std::string cpus = processors > 0 ? std::to_string(processors) : "all (" + std::to_string(usable_processors()) + ")";
    const size_result* upper = find(false, processors);
    const size_result* lower = find(true, processors);
    if (upper) {
      const int count = processors > 0 ? processors : usable_processors();
      const double scan_limit = count >= 4 ? 0.6 : count >= 2 ? 0.9 : 1e9;
      if (count >= 2)
        std::printf("  scan, upper case, %-9s %8.2f ms / raw read %8.2f ms = %5.2f  (at most %.1f: %s)\n", cpus.c_str(),
                    upper->hitbo_seconds * 1e3, upper->raw_seconds * 1e3, upper->hitbo_seconds / upper->raw_seconds,
                    scan_limit, verdict(upper->hitbo_seconds / upper->raw_seconds, scan_limit));
      if (lower)
        std::printf("  scan, lower case, %-9s %8.2f ms / upper case %8.2f ms = %5.2f  (at most 1.1: %s)\n", cpus.c_str(),
                    lower->hitbo_seconds * 1e3, upper->hitbo_seconds * 1e3, lower->hitbo_seconds / upper->hitbo_seconds,
                    verdict(lower->hitbo_seconds / upper->hitbo_seconds, 1.1));
      if (options.rising)
        std::printf("  RISING=7, %-17s %8.2f ms / without %8.2f ms = %5.2f  (at most 2: %s); peak %ld KB (at most 8192: %s)\n",
                    cpus.c_str(), upper->rising_seconds * 1e3, upper->hitbo_seconds * 1e3,
                    upper->rising_seconds / upper->hitbo_seconds, verdict(upper->rising_seconds / upper->hitbo_seconds, 2),
                    upper->rising_peak_resident_kb, upper->rising_peak_resident_kb <= 8192 ? "met" : "NOT met");
      if (upper->areas_seconds > 0)
        std::printf("  AREAS, %-20s %8.2f ms / without %8.2f ms = %5.2f  (at most 4: %s)\n", cpus.c_str(),
                    upper->areas_seconds * 1e3, upper->hitbo_seconds * 1e3, upper->areas_seconds / upper->hitbo_seconds,
                    verdict(upper->areas_seconds / upper->hitbo_seconds, 4));
    }
  }
  for (const size_result& r : results)
    if (r.size.records() <= 10000 && !r.size.lower_case)
      std::printf("  %llu records, %s: %.2f ms (5 to 8 ms before)\n", static_cast<unsigned long long>(r.size.records()),
                  board_and_processors(r).c_str(), r.hitbo_seconds * 1e3);
}

void show_result(const size_result& r) {
  std::printf("%10llu %6d %10d %s %10.1f %9.2f %10.2f %12.2f %7.2f %12ld\n",
              static_cast<unsigned long long>(r.size.records()), r.size.areas, r.size.files_per_area,
              board_and_processors(r).c_str(),
              static_cast<double>(r.header_bytes) / 1e6, r.hitbo_seconds * 1e3, r.hitbo_cpu_seconds * 1e3,
              r.raw_seconds * 1e3, r.hitbo_seconds / r.raw_seconds, r.peak_resident_kb);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<bench_options> options = parse_options(argc, argv);
  if (!options) {
    show_usage(stderr);
    return 2;
  }
  try {
    std::filesystem::create_directories(options->boards);
    std::string switches;
    for (const std::string& s : options->switches) switches += " " + s;
    std::printf("hitbo-bench: %s%s, standard output to a file; median of %d warm runs; boards in %s\n",
                options->hitbo.c_str(), switches.c_str(), options->runs, options->boards.c_str());
    // A child's peak resident size includes what its parent had resident at the fork: this floor
    // says how much of the figure is the benchmark's own.
    const process_run floor = run_process("/bin/true", {}, {}, "/dev/null");
    std::printf("peak RSS floor of a child of this benchmark (/bin/true): %ld KB\n", floor.peak_resident_kb);
    std::printf("processors this benchmark may use: %d; load average %s\n", usable_processors(), load_average().c_str());
    std::vector<bench_size> ready;
    bool complete = true;
    for (const bench_size& listed : options->sizes) {
      for (const bool lower_case : options->lower_case) {
        bench_size size = listed;
        size.lower_case = lower_case;
        if (prepare_board(*options, size)) {
          ready.push_back(size);
        } else {
          complete = false;
        }
      }
    }
    // The ratio is of the wall times; hitbo's processor time shows how much of its wall time it
    // spent waiting (for the disk at its fsyncs, or for a busy machine).
    std::printf("\n%10s %6s %10s %6s %5s %10s %9s %10s %12s %7s %12s\n", "records", "areas", "files/area", "names",
                "cpus", "header MB", "hitbo ms", "(cpu ms)", "raw read ms", "ratio", "peak RSS KB");
    std::fflush(stdout);
    std::vector<size_result> results;
    for (const bench_size& size : ready) {
      for (const int processors : options->processors) {
        const std::optional<size_result> result = measure_size(*options, size, processors);
        if (!result) {
          complete = false;
          continue;
        }
        show_result(*result);
        results.push_back(*result);
      }
    }
    std::printf("load average at the end %s\n", load_average().c_str());
    if (!results.empty() && options->rising) {
      std::printf("\nhitbo%s RISING=%d on the same boards with a week of history (HITBO.HIS):\n", switches.c_str(),
                  rising_days);
      std::printf("%10s %6s %5s %9s %10s %9s %8s %12s %12s %9s %10s %10s\n", "records", "names", "cpus", "hitbo ms",
                  "(cpu ms)", "without",
                  "ratio", "peak RSS KB", "history B", "snapshots", "B/file", "B/file/snap");
      for (const size_result& result : results) show_rising_result(result);
    }
    if (!results.empty() && options->callers > 0) {
      std::printf("\nhitbo%s and every CALLERS= list on the same boards, USERS.BBS of %lu callers (%.1f MB):\n",
                  switches.c_str(), static_cast<unsigned long>(options->callers),
                  static_cast<double>(options->callers) * user_record_size / 1e6);
      std::printf("%10s %6s %5s %9s %10s %9s %9s %12s\n", "records", "names", "cpus", "hitbo ms", "(cpu ms)", "without",
                  "added ms", "peak RSS KB");
      for (const size_result& result : results) show_callers_result(result);
    }
    if (!results.empty() && results.front().areas_seconds > 0) {
      std::printf("\nhitbo%s AREAS on the same boards, beside the run without it:\n", switches.c_str());
      std::printf("%10s %6s %5s %9s %10s %9s %8s %12s\n", "records", "names", "cpus", "hitbo ms", "(cpu ms)", "without",
                  "ratio", "peak RSS KB");
      for (const size_result& result : results) show_areas_result(result);
    }
    show_targets(results, *options);
    // The growth from the smallest board to the largest, in capitals on the first processors listed.
    std::vector<size_result> plain;
    for (const size_result& r : results) {
      if (!r.size.lower_case && r.processors == options->processors.front()) plain.push_back(r);
    }
    if (plain.size() >= 2) {
      const size_result& first = plain.front();
      const size_result& last = plain.back();
      std::printf("\nfrom %llu to %llu records: ratio %.2f -> %.2f, peak RSS %+ld KB\n",
                  static_cast<unsigned long long>(first.size.records()),
                  static_cast<unsigned long long>(last.size.records()), first.hitbo_seconds / first.raw_seconds,
                  last.hitbo_seconds / last.raw_seconds, last.peak_resident_kb - first.peak_resident_kb);
    }
    return complete ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "hitbo-bench: %s\n", failure.what());
    return 1;
  }
}
