#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The main of benchmarks without windows: the application object gives them the
// program's folder, where the programs they start are found.
int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
