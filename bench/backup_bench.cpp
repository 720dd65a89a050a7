// The backup of the demo data at 99,999 households, the most its five-digit
// household counter numbers (BENCH_HOUSEHOLDS changes the number), into one
// ZIP archive with the read-back check of every entry, against Info-ZIP's
// `zip -r` packing the same files in the same run (no check of its own).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "hublib/Host.h"
#include "launcher/shell/Backup.h"
#include "launcher/tables/FileFinder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

long households() {
  const char* n = std::getenv("BENCH_HOUSEHOLDS");
  return n ? std::atol(n) : 99999;
}

// Runs a program with its arguments in a folder; its exit code.
int runIn(const fs::path& folder, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo data directory, made once by the demo data maker.
struct DemoData {
  fs::path dir = bench::scratchDir("backup");
  std::vector<std::string> files;  // every .dbf, then every .fpt
  std::int64_t bytes = 0;

  DemoData() {
    if (runIn(dir, {MAKE_DEMO_DATA, dir.string(), std::to_string(households())}) != 0)
      throw std::runtime_error("make_demo_data");
    fs::create_directories(dir / "BAK");  // the folder its parameter record names
    for (const char* pattern : {"*.dbf", "*.fpt"})
      for (const auto& name : launcher::findFiles(dir, pattern)) {
        files.push_back(name);
        bytes += static_cast<std::int64_t>(fs::file_size(dir / name));
      }
  }
  ~DemoData() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const DemoData& demo() {
  static const DemoData d;
  return d;
}

// Agrees to the backup, stays silent otherwise.
struct YesHost : hub::Host {
  int messageBox(const std::string&, hub::BoxIcon, hub::BoxButtons buttons, int) override {
    return buttons == hub::BoxButtons::Ok ? hub::kIdOk : hub::kIdYes;
  }
  void endProgram(const std::string&) override { std::abort(); }
  void bell() override {}
};

void BM_Backup_Libzip(benchmark::State& state) {
  const DemoData& d = demo();
  YesHost host;
  hub::setHost(&host);
  launcher::TableRegistry registry;
  launcher::registerSystemTables(registry, d.dir);
  const fs::path archive = d.dir / "BAK" / "DBF.ZIP";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(archive);
    state.ResumeTiming();
    const auto result = launcher::OnBackup(
        registry, d.dir, [](int) { return std::make_unique<launcher::SilentProgress>(); });
    if (result != launcher::BackupResult::Done) state.SkipWithError("backup failed");
  }
  hub::setHost(nullptr);
  state.SetBytesProcessed(state.iterations() * d.bytes);
  std::error_code ec;
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive, ec)) / 1e6;
}

void BM_Backup_ZipR(benchmark::State& state) {
  const DemoData& d = demo();
  const fs::path archive = d.dir / "BAK" / "ZIPR.ZIP";
  std::vector<std::string> args{"zip", "-q", "-r", archive.string()};
  args.insert(args.end(), d.files.begin(), d.files.end());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(archive);
    state.ResumeTiming();
    if (runIn(d.dir, args) != 0) state.SkipWithError("zip failed");
  }
  state.SetBytesProcessed(state.iterations() * d.bytes);
  std::error_code ec;
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive, ec)) / 1e6;
}

BENCHMARK(BM_Backup_Libzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backup_ZipR)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
