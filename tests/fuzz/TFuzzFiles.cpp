/*
 * Gives each process one temporary folder. mkdtemp makes it on the first call to Folder, and a
 * failed mkdtemp aborts. The folder and its contents are removed when the function-local static is
 * destroyed at exit. Write creates or truncates the named file there and returns its path, but
 * does not create any subfolders named in Name.
 */
#include "TFuzzFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct TFolder
{
    TFolder()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "morv-fuzz-XXXXXX").string();
        if (!mkdtemp(Template.data()))
            std::abort();
        Path = Template;
    }
    ~TFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    std::string Path;
};

} // namespace

const std::string &TFuzzFiles::Folder()
{
    static const TFolder Made;
    return Made.Path;
}

std::string TFuzzFiles::Write(const std::uint8_t *Data, std::size_t Size, const std::string &Name)
{
    const std::string Path = Folder() + '/' + Name;
    std::ofstream(Path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(Data), std::streamsize(Size));
    return Path;
}
