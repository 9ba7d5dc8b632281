// The host launcher's password check on a host folder made by the setup tool
// (digests at the default cost), always with a wrong password: a code that
// does not exist, a user with a digest, one whose row holds the older base64
// form and one with an empty password. All four must take the same time, or
// timing tells which codes exist and how their passwords are kept.
#include <benchmark/benchmark.h>

#include "TDemoHost.h"
#include "UGlobal.h"
#include "UHostLogin.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"

namespace {

// The demo host with two more users, "older" and "blank", whose rows hold the
// older form and the empty password.
struct TLoginHost
{
    TDemoHost Demo;
    bool Ready = Demo.Ready && AddUsers();

    bool AddUsers()
    {
        const TPathInfo Paths(Demo.HostFileName(), [] { return QString(); });
        TdsAdoDBKit Kit;
        QString ErrorText;
        if (!Kit.ConnectAccess(Paths.GetSystemDBFile(), Paths.GetDBPassword(), ErrorText, false))
            return false;
        const QString Insert = QStringLiteral("INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, "
                                              "FReserve) VALUES (?, ?, ?, 'user', 0, 0)");
        const QString Older = TdsIOUtils::EncodeBase64(TdsEncoding::ToGBK(QStringLiteral("旧密码")));
        return Kit.ExecSQL(Insert, TdsParams{QStringLiteral("older"), QStringLiteral("旧"), Older}, ErrorText) == 1
            && Kit.ExecSQL(Insert, TdsParams{QStringLiteral("blank"), QStringLiteral("空"), QString()}, ErrorText) == 1;
    }
};

TLoginHost &Host()
{
    static TLoginHost Instance;
    return Instance;
}

void MeasureLogin(benchmark::State &State, const QString &UserCode)
{
    if (!Host().Ready) {
        State.SkipWithError("morv-setup could not make the host folder");
        return;
    }
    const THostLogin Login(Host().Demo.HostFileName());
    for (auto _ : State)
        benchmark::DoNotOptimize(Login.CheckLogin(UserCode, QStringLiteral("wrong password")));
}

void BM_UnknownUser(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("nobody"));
}

void BM_KnownUserWrongPassword(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("sa"));
}

void BM_OlderFormPassword(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("older"));
}

void BM_EmptyPassword(benchmark::State &State)
{
    MeasureLogin(State, QStringLiteral("blank"));
}

BENCHMARK(BM_UnknownUser)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KnownUserWrongPassword)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OlderFormPassword)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EmptyPassword)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
