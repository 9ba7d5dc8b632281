// The main of a fuzz target outside a fuzzing build: runs each file named on the
// command line, or each file in a folder named there, through the target once, as
// libFuzzer does with file arguments; a name that does not exist is passed over (a
// target without regression cases has no folder). CTest runs it on seeds and regressions.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

int Replay(const std::filesystem::path &File)
{
    std::ifstream In(File, std::ios::binary);
    if (!In) {
        std::fprintf(stderr, "cannot read %s\n", File.c_str());
        return 1;
    }
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::printf("%s (%zu bytes)\n", File.c_str(), Bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(Bytes.data()), Bytes.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int Failures = 0;
    int Count = 0;
    for (int I = 1; I < argc; ++I) {
        const std::filesystem::path Path(argv[I]);
        if (std::filesystem::is_directory(Path)) {
            for (const auto &Entry : std::filesystem::directory_iterator(Path))
                if (Entry.is_regular_file()) {
                    Failures += Replay(Entry.path());
                    ++Count;
                }
        } else if (std::filesystem::exists(Path)) {
            Failures += Replay(Path);
            ++Count;
        }
    }
    std::printf("%d inputs replayed\n", Count);
    return Failures == 0 && Count > 0 ? 0 : 1;
}
