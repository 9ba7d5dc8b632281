// UnzipFile of the installer library against Debian's unzip on the same archive:
// 2,000 files, 50 MiB in all, in 20 folders.
#include "TZipMaker.h"
#include "installer/UdsIOUtils.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

namespace fs = std::filesystem;

extern char **environ;

namespace {

constexpr int FileCount = 2000;
constexpr size_t FileSize = 50 * 1024 * 1024 / FileCount;

// Text that deflates about as well as a program's files do.
std::string SampleContent(unsigned Seed)
{
    static const char *Words[] = {"refund ", "tax ", "软件 ", "0.17 ", "\n", "product ", "增值税 ", "2026-12-12 "};
    std::string Text;
    while (Text.size() < FileSize) {
        Seed = Seed * 1103515245u + 12345u;
        Text += Words[(Seed >> 16) % 8];
        Text += char('a' + (Seed >> 8) % 26);
    }
    Text.resize(FileSize);
    return Text;
}

struct TBenchArchive
{
    fs::path Folder;
    fs::path Archive;

    TBenchArchive()
    {
        std::string Pattern = (fs::temp_directory_path() / "vqk-bench-XXXXXX").string();
        if (!mkdtemp(Pattern.data()))
            throw std::runtime_error("no temporary folder");
        Folder = Pattern;
        Archive = Folder / "bench.zip";
        std::vector<TZipEntry> Entries;
        Entries.reserve(size_t(FileCount));
        for (int I = 0; I < FileCount; ++I)
            Entries.push_back(
                {"dir" + std::to_string(I / 100) + "/file" + std::to_string(I) + ".txt", SampleContent(unsigned(I))});
        MakeZip(Archive.string(), Entries);
    }
    ~TBenchArchive() { fs::remove_all(Folder); }
};

const TBenchArchive &BenchArchive()
{
    static const TBenchArchive Archive;
    return Archive;
}

// Each round extracts into an empty folder.
template <typename TExtract>
void RunRounds(benchmark::State &State, TExtract Extract)
{
    const fs::path Dest = BenchArchive().Folder / "dest";
    for (auto _ : State) {
        State.PauseTiming();
        fs::remove_all(Dest);
        State.ResumeTiming();
        Extract(Dest);
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(FileCount * FileSize));
}

void BM_UnzipFile(benchmark::State &State)
{
    RunRounds(State, [](const fs::path &Dest) {
        if (Vqk::TdsIOUtils::UnzipFile(BenchArchive().Archive.string(), "", Dest.string()) != FileCount)
            throw std::runtime_error("UnzipFile failed");
    });
}

void BM_UnzipTool(benchmark::State &State)
{
    RunRounds(State, [](const fs::path &Dest) {
        const std::string Archive = BenchArchive().Archive.string(), Target = Dest.string();
        const char *Argv[] = {"unzip", "-q", "-o", Archive.c_str(), "-d", Target.c_str(), nullptr};
        pid_t Child = 0;
        int Status = 0;
        if (posix_spawnp(&Child, "unzip", nullptr, nullptr, const_cast<char **>(Argv), environ) != 0
            || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
            throw std::runtime_error("unzip failed");
    });
}

} // namespace

BENCHMARK(BM_UnzipFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

BENCHMARK_MAIN();
