// The host launcher's password check on a host folder made by the setup tool
// (digests at the default cost): a known user code with a wrong password
// against a code that does not exist. The two must take the same time, or
// timing tells which codes exist.
#include <benchmark/benchmark.h>

#include "TDemoHost.h"
#include "UHostLogin.h"

namespace {

TDemoHost &Host()
{
    static TDemoHost Instance;
    return Instance;
}

void MeasureLogin(benchmark::State &State, const QString &UserCode)
{
    if (!Host().Ready) {
        State.SkipWithError("morv-setup could not make the host folder");
        return;
    }
    const THostLogin Login(Host().HostFileName());
    for (auto _ : State)
        benchmark::DoNotOptimize(Login.CheckLogin(UserCode, QStringLiteral("wrong password")));
}

void BM_KnownUserWrongPassword(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("sa"));
}

void BM_UnknownUser(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("nobody"));
}

BENCHMARK(BM_KnownUserWrongPassword)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UnknownUser)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
