// Seeks, walks and appends through the engine server on loopback, against
// the same calls on the local files and against SQLite. The server runs in
// this process on its own thread (the talk is real TCP on 127.0.0.1). The
// walks report their round trips ("trips" per walk of 1,000 rows), the
// round-trip case the time of one request that does no work.
#include <sqlite3.h>

#include <map>
#include <thread>

#include "BenchSupport.h"
#include "Server.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "remote/RemoteLink.h"

namespace {

constexpr const char* kPassword = "bench-pass";

// The tables and the server over their folder, made once per size.
struct Setup {
  std::unique_ptr<bench::IndexedMembers> members;
  std::unique_ptr<xbsrv::ServerContext> context;
  std::unique_ptr<xbsrv::Server> server;
  explicit Setup(long rows) {
    members = std::make_unique<bench::IndexedMembers>(rows, "server" + std::to_string(rows));
    members->indexes.reset();
    members->table->close();
    members->table = nullptr;
    context = std::make_unique<xbsrv::ServerContext>(
        xbsrv::ServerContext{xbsrv::DataDirectory(members->dir),
                             xb::remote::randomBytes(xb::remote::kSaltBytes),
                             {},
                             [](const std::string&) {}});
    xb::remote::deriveLoginKey(kPassword, context->salt, context->key);
    server = std::make_unique<xbsrv::Server>(*context);
    std::string why;
    if (!server->listen("127.0.0.1", "0", why)) throw std::runtime_error(why);
    std::thread([s = server.get()] { s->serve(); }).detach();
  }
  std::string id() const { return "127.0.0.1:" + std::to_string(server->port()); }
};

Setup& setup(long rows) {
  return bench::fixtureOfSize<Setup>(rows);
}

// MEB_MAST opened locally (0) or through the server (1).
struct Opened {
  CODE4* cb = code4initP();
  DATA4* d = nullptr;
  Opened(Setup& s, bool remote) {
    if (remote && code4connect(cb, s.id().c_str(), "89519", "PUBLIC", kPassword, nullptr) != 0)
      throw std::runtime_error("connect refused");
    d = d4open(cb, remote ? "MEB_MAST" : (s.members->dir / "MEB_MAST.DBF").c_str());
    if (!d) throw std::runtime_error("open failed");
    d4tagSelect(d, d4tag(d, "MEB_MAST"));
  }
  ~Opened() { code4initUndo(cb); }
  std::uint64_t trips() const { return cb->remote ? cb->remote->requests() : 0; }
};

std::string keyOf(long i) {
  bench::MemberRow row;
  row.fill(i);
  return std::string(row.values[0]) + row.values[1];
}

void BM_Seek_Xbase(benchmark::State& state) {
  const long rows = state.range(0);
  Opened t(setup(rows), state.range(1) != 0);
  const auto order = bench::randomRows(4096, rows);
  FIELD4* name = d4field(t.d, "MEB_NA");
  std::size_t i = 0;
  for (auto _ : state) {
    d4seek(t.d, keyOf(order[i++ % order.size()]).c_str());
    benchmark::DoNotOptimize(f4str(name));
  }
}

void BM_Walk1000_Xbase(benchmark::State& state) {
  const long rows = state.range(0);
  Opened t(setup(rows), state.range(1) != 0);
  const auto order = bench::randomRows(256, rows - 1000);
  FIELD4* name = d4field(t.d, "MEB_NA");
  std::size_t i = 0;
  const auto before = t.trips();
  for (auto _ : state) {
    int rc = d4seek(t.d, keyOf(order[i++ % order.size()]).c_str());
    // 1,000 rows read, from the top again when the order ends first.
    for (int n = 0; n < 1000; ++n) {
      if (rc != 0) rc = d4top(t.d);
      benchmark::DoNotOptimize(f4str(name));
      rc = d4skip(t.d, 1);
    }
  }
  state.counters["trips"] = benchmark::Counter(static_cast<double>(t.trips() - before) /
                                               static_cast<double>(state.iterations()));
}

void BM_Append_Xbase(benchmark::State& state) {
  Opened t(setup(state.range(0)), state.range(1) != 0);
  bench::MemberRow row;
  long i = 10000000;
  for (auto _ : state) {
    row.fill(i++);
    d4appendStart(t.d, 0);
    for (int f = 0; f < 11; ++f) f4assign(d4fieldJ(t.d, f + 1), row.values[f]);
    if (d4append(t.d) != 0) state.SkipWithError("append failed");
  }
}

// One request that does no work: the cost of a round trip on loopback.
void BM_RoundTrip(benchmark::State& state) {
  Opened t(setup(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(d4recCount(t.d));
}

// Runs `sql` keyed by the flo_no/seq_no of rows drawn at random below `below`, reading every row
// it answers.
void SqliteByKey(benchmark::State& state, const char* sql, std::size_t draws, long below) {
  auto& db = *setup(state.range(0)).members->db;
  sqlite3_stmt* st = db.prepare(sql);
  const auto order = bench::randomRows(draws, below);
  std::size_t i = 0;
  for (auto _ : state) {
    bench::MemberRow row;
    row.fill(order[i++ % order.size()]);
    sqlite3_bind_text(st, 1, row.values[0], -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, row.values[1], -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BM_Seek_Sqlite(benchmark::State& state) {
  SqliteByKey(state, "SELECT meb_na FROM meb_mast WHERE flo_no = ? AND seq_no = ?", 4096,
              state.range(0));
}

void BM_Walk1000_Sqlite(benchmark::State& state) {
  SqliteByKey(state,
              "SELECT meb_na FROM meb_mast WHERE (flo_no, seq_no) >= (?, ?) ORDER BY flo_no, "
              "seq_no LIMIT 1000",
              256, state.range(0) - 1000);
}

// Each insert its own transaction, without sync, as the engine's appends.
void BM_Append_Sqlite(benchmark::State& state) {
  auto& db = *setup(state.range(0)).members->db;
  db.exec("PRAGMA synchronous = OFF");
  sqlite3_stmt* st = db.prepare(bench::kMembersInsert);
  bench::MemberRow row;
  long i = 10000000;
  for (auto _ : state) {
    row.fill(i++);
    for (int f = 0; f < 11; ++f) sqlite3_bind_text(st, f + 1, row.values[f], -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// Sizes: 10,000 rows (a large office table) and ten times that; second
// argument 0 local files, 1 through the server.
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "remote"});
  for (long rows : {10000L, 100000L})
    for (int remote : {0, 1}) b->Args({rows, remote});
}

void PeerSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("rows")->Arg(10000)->Arg(100000);
}

}  // namespace

BENCHMARK(BM_Seek_Xbase)->Apply(Sizes);
BENCHMARK(BM_Seek_Sqlite)->Apply(PeerSizes);
BENCHMARK(BM_Walk1000_Xbase)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walk1000_Sqlite)->Apply(PeerSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append_Xbase)->Apply(Sizes);
BENCHMARK(BM_Append_Sqlite)->Apply(PeerSizes);
BENCHMARK(BM_RoundTrip)->Arg(10000);
BENCHMARK_MAIN();
