// Two writers appending to one shared table at once, each record on its
// own (its locks taken and let go per append, as the record windows do),
// for BENCH_WRITER_SECONDS (3 unless set): how many records each one got
// in, and how evenly they shared the table (fairness = fewer / more).
//
//   pair 0: two of our processes, the table with MEB_MAST's three tags;
//   pair 1: two of our processes, the table without an index;
//   pair 2: one of ours against a writer that waits for the append lock in
//           the kernel (F_OFD_SETLKW on the header byte), then writes its
//           record and the count, as another program on the share might.
// Ours wait for a lock either until granted (limited 0) or, as the programs
// set their engines, for a limited number of tries (limited 1: three tries
// a second apart, DBSCOPE's setting).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/FileLock.h"

namespace {

double writerSeconds() {
  const char* s = std::getenv("BENCH_WRITER_SECONDS");
  return s ? std::atof(s) : 3.0;
}

using Clock = std::chrono::steady_clock;

// Our writer: appends record by record until the time is up.
long ourAppends(const std::string& dbf, bool indexed, bool limited, Clock::time_point end) {
  xb::Engine engine;
  if (limited) {
    engine.settings.lockAttempts = 3;
    engine.settings.lockDelay = 100;
  }
  xb::Table* t = xb::Table::open(engine, dbf);
  if (!t) return -1;
  long done = 0;
  {
    xb::TableIndexes indexes(*t);
    if (indexed && (indexes.openProduction() != 0 || !indexes.production())) return -1;
    bench::MemberRow row;
    while (Clock::now() < end) {
      row.fill(done);
      t->appendStart();
      for (int f = 0; f < 11; ++f) t->field(f).assign(row.values[f]);
      const int rc = t->append();
      if (rc == xb::r4locked) continue;  // refused after the tries: the user tries again
      if (rc != 0) return -1;
      ++done;
    }
  }
  t->close();
  return done;
}

// The other program: waits in the kernel for the header byte, counts the
// records from the file's length, writes its record, the end mark and the
// count, lets go.
long blockingAppends(const std::string& dbf, int headerLength, int width, Clock::time_point end) {
  const int fd = ::open(dbf.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string record(static_cast<std::size_t>(width), 'B');
  record[0] = ' ';
  record += '\x1A';
  long done = 0;
  struct flock fl {};
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(xb::lockoffset::kHeader);
  fl.l_len = 1;
  while (Clock::now() < end) {
    fl.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const auto count = static_cast<std::uint32_t>((size - headerLength) / width);
    char bytes[4];
    xb::bytes::putU32LE(bytes, count + 1);
    if (::pwrite(fd, record.data(), record.size(), headerLength + off_t(count) * width) < 0 ||
        ::pwrite(fd, bytes, 4, 4) != 4)
      return -1;
    fl.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &fl);
    ++done;
  }
  ::close(fd);
  return done;
}

void BM_TwoWriters(benchmark::State& state) {
  const int pair = static_cast<int>(state.range(0));
  const bool limited = state.range(1) != 0;
  long first = 0, second = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = bench::scratchDir("writers");
    std::string dbf;
    int headerLength = 0, width = 0;
    {
      xb::Engine engine;
      xb::Table* t = bench::createMembers(engine, dir);
      if (pair == 0) {
        xb::TableIndexes indexes(*t);
        if (!indexes.create("", bench::kMembersTags)) state.SkipWithError("index failed");
      }
      dbf = t->path();
      headerLength = t->headerLength();
      width = t->recordWidth();
      t->close();
    }
    int start[2], results[2];
    if (::pipe(start) != 0 || ::pipe(results) != 0) state.SkipWithError("pipe");
    state.ResumeTiming();
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
      children[who] = ::fork();
      if (children[who] != 0) continue;
      char go;
      ::close(start[1]);
      if (::read(start[0], &go, 1) != 1) ::_exit(2);
      const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(writerSeconds()));
      const long n = who == 1 && pair == 2 ? blockingAppends(dbf, headerLength, width, end)
                                           : ourAppends(dbf, pair == 0, limited, end);
      const long message[2] = {who, n};
      if (::write(results[1], message, sizeof message) != sizeof message) ::_exit(3);
      ::_exit(n < 0 ? 1 : 0);
    }
    ::close(start[0]);
    if (::write(start[1], "gg", 2) != 2) state.SkipWithError("pipe");  // both start now
    ::close(start[1]);
    for (int k = 0; k < 2; ++k) {
      long message[2] = {0, -1};
      if (::read(results[0], message, sizeof message) != sizeof message)
        state.SkipWithError("a writer failed");
      (message[0] == 0 ? first : second) = message[1];
    }
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("a writer failed");
    }
    ::close(results[0]);
    ::close(results[1]);
    state.PauseTiming();
    {
      // Every record either writer counted is in the table.
      xb::Engine engine;
      xb::Table* t = xb::Table::open(engine, dbf);
      if (!t || t->recordCount() != static_cast<std::uint32_t>(first + second))
        state.SkipWithError("records lost");
      if (t) t->close();
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["first"] = static_cast<double>(first);
  state.counters["second"] = static_cast<double>(second);
  state.counters["per_second"] = static_cast<double>(first + second) / writerSeconds();
  state.counters["fairness"] = static_cast<double>(std::min(first, second)) /
                               static_cast<double>(std::max(1L, std::max(first, second)));
}

}  // namespace

BENCHMARK(BM_TwoWriters)
    ->ArgNames({"pair", "limited"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
