// Opening a store: every store operation opens its file, so the damage check before use must
// cost no read of a file this process left as it is. Beside it, the open of a store changed
// elsewhere, which runs the quick check over the whole file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/Sqlite.h"
#include "tests/support/TempHome.h"

namespace {

const char* const kSchema = "create table if not exists kv (key text PRIMARY KEY NOT NULL, value)";

// A store of a few hundred pages, about the size of a session's reply cache.
std::string filledStore()
{
    const std::string path = pf::Home::documentPath("bench.db");
    auto db = pf::Sqlite::openStore(path, kSchema);
    auto transaction = db->transaction();
    for (int i = 0; i < 5000; ++i)
        db->run("insert into kv values (?, ?)", {"key" + std::to_string(i), std::string(200, 'v')});
    transaction.commit();
    return path;
}

void BM_OpenStoreLeftAsItWas(benchmark::State& state)
{
    pf::test::TempHome home;
    const std::string path = filledStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(pf::Sqlite::openStore(path, kSchema));
}
BENCHMARK(BM_OpenStoreLeftAsItWas)->Unit(benchmark::kMicrosecond);

void BM_OpenStoreChangedElsewhere(benchmark::State& state)
{
    pf::test::TempHome home;
    const std::string path = filledStore();
    for (auto _ : state) {
        state.PauseTiming();
        // Its times set to now, as another writer would leave it.
        ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(pf::Sqlite::openStore(path, kSchema));
    }
}
BENCHMARK(BM_OpenStoreChangedElsewhere)->Unit(benchmark::kMicrosecond);

}  // namespace
