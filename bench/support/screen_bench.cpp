#include "screen_bench.h"

#include "bench_cases.h"

ScreenBench::ScreenBench(const QStringList& arguments)
    : dir(benchFolder(arguments, tmp))
    , ctx(dir, &ui)
{
    benchAdministrator(ctx);
    ok = openBenchDb(ctx.db(), opt);
}
