/*
 * Tests UnzipFile on archives built by MakeZip or by a python3 script. The return value is the
 * number of files written, or -1 on failure, and in the refused cases the destination is not even
 * created. Cases cover nested and empty folders, read-only files, passwords taken as raw bytes,
 * entries that escape the target or are links or special files, a link already inside the target,
 * names in code page 936 or UTF-8, and the report of a missing archive.
 */
#include "TVqkLibrary.h"
#include "TZipMaker.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <optional>

namespace fs = std::filesystem;

extern char **environ;

namespace {

int Unzip(const fs::path &Archive, const char *Password, const fs::path &Dest)
{
    // Paths are converted with Ansi, but the password is passed as given, which the password test
    // relies on.
    return VQK(UnzipFile)(Ansi(Archive.string()).c_str(), Password, Ansi(Dest.string()).c_str());
}

// The exit status of python3 running Script with Args; nothing when there is no python3.
std::optional<int> RunPython(const std::string &Script, const std::vector<std::string> &Args)
{
    // Script goes in as the -c argument and Args follow it, so the script sees them from
    // sys.argv[1] on.
    std::vector<char *> Argv{const_cast<char *>("python3"), const_cast<char *>("-c"),
                             const_cast<char *>(Script.c_str())};
    for (const std::string &Arg : Args)
        Argv.push_back(const_cast<char *>(Arg.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    // posix_spawnp searches PATH. A failed start is taken as no python3 and gives nullopt, so the
    // caller can skip.
    if (posix_spawnp(&Pid, "python3", nullptr, nullptr, Argv.data(), environ) != 0)
        return std::nullopt;
    int Status = 0;
    // A failed wait or a death by signal gives -1, which no exit status can be.
    if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}

} // namespace

TEST(VqkUnzip, ExtractsEveryFileIntoNestedFoldersItCreates)
{
    TTempFolder Folder;
    MakeZip(Folder / "a.zip",
            {{"top.txt", "top"}, {"empty/", ""}, {"a/b/c.txt", "deep"}, {"./a/d.bin", std::string(300000, '\1')}});
    const fs::path Dest = Folder / "new/dest";
    // Three files are written; the folder entry empty/ is not counted.
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Dest), 3);
    EXPECT_EQ(ReadFile(Dest / "top.txt"), "top");
    EXPECT_EQ(ReadFile(Dest / "a/b/c.txt"), "deep");
    EXPECT_EQ(ReadFile(Dest / "a/d.bin"), std::string(300000, '\1'));
    EXPECT_TRUE(fs::is_directory(Dest / "empty"));
    // Six entries: top.txt, empty, a, a/b, a/b/c.txt and a/d.bin. The new parent folder is created
    // on the way.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Dest), {}), 6); // no temporary files left
}

TEST(VqkUnzip, ReplacesReadOnlyFiles)
{
    TTempFolder Folder;
    MakeZip(Folder / "a.zip", {{"sub/x.txt", "new"}});
    WriteFile(Folder / "dest/sub/x.txt", "old");
    fs::permissions(Folder / "dest/sub/x.txt", fs::perms::owner_read);
    // The count is 1 although the old file was read-only.
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Folder / "dest"), 1);
    EXPECT_EQ(ReadFile(Folder / "dest/sub/x.txt"), "new");
}

TEST(VqkUnzip, NeedsTheRightPassword)
{
    TTempFolder Folder;
    const std::string Password = Ansi("口令pw"); // archivers on the installer's side use these bytes
    MakeZip(Folder / "secret.zip", {{"x.txt", "secret"}}, Password.c_str());
    // A wrong password fails the whole call, and no file is extracted.
    EXPECT_EQ(Unzip(Folder / "secret.zip", "wrong", Folder / "bad"), -1);
    EXPECT_FALSE(fs::exists(Folder / "bad/x.txt"));
    EXPECT_EQ(Unzip(Folder / "secret.zip", nullptr, Folder / "none"), -1);
    EXPECT_EQ(Unzip(Folder / "secret.zip", "口令pw", Folder / "utf8"), -1); // no conversion of the password
    EXPECT_EQ(Unzip(Folder / "secret.zip", Password.c_str(), Folder / "good"), 1);
    EXPECT_EQ(ReadFile(Folder / "good/x.txt"), "secret");
}

TEST(VqkUnzip, RefusesAnArchiveWithAnEntryOutsideTheTargetAndWritesNothing)
{
    const struct
    {
        const char *What;
        TZipEntry Entry;
    } Cases[] = {
        {"parent", {"../evil.txt", "x"}},
        {"nested parent", {"a/../../evil.txt", "x"}},
        {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive", {"C:evil.txt", "x"}},
        {"backslash", {"..\\evil.txt", "x"}},
        {"link", {"link", "/etc/passwd", true, true}},
        {"name not in code page 936", {"bad\x81.txt", "x", false}},
    };
    for (const auto &C : Cases) {
        TTempFolder Folder;
        // Each archive pairs a harmless entry with the bad one. The destination must still be
        // missing afterwards, so every entry is checked before anything is written.
        MakeZip(Folder / "a.zip", {{"fine.txt", "x"}, C.Entry});
        EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Folder / "dest"), -1) << C.What;
        EXPECT_FALSE(fs::exists(Folder / "dest")) << C.What;
        EXPECT_FALSE(fs::exists(Folder / "evil.txt")) << C.What;
    }
}

TEST(VqkUnzip, DoesNotFollowALinkInsideTheTarget)
{
    TTempFolder Folder;
    fs::create_directories(Folder / "outside");
    fs::create_directories(Folder / "dest");
    // dest/sub is a link to outside, so writing sub/x.txt through it would land outside the
    // target.
    fs::create_directory_symlink(Folder / "outside", Folder / "dest/sub");
    MakeZip(Folder / "a.zip", {{"sub/x.txt", "x"}});
    // The whole call fails instead of writing through the link.
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Folder / "dest"), -1);
    EXPECT_TRUE(fs::is_empty(Folder / "outside"));
}

TEST(VqkUnzip, NamesWithoutTheUnicodeFlagAreCodePage936)
{
    TTempFolder Folder;
    // The first name is in code page 936 bytes and the second in UTF-8. Both land on disk under
    // their UTF-8 names.
    MakeZip(Folder / "a.zip", {{Ansi("数据/表格.txt"), "gbk", false}, {"中文/utf8.txt", "utf8"}});
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Folder / "dest"), 2);
    EXPECT_EQ(ReadFile(Folder / "dest/数据/表格.txt"), "gbk");
    EXPECT_EQ(ReadFile(Folder / "dest/中文/utf8.txt"), "utf8");
}

TEST(VqkUnzip, FailuresGiveMinusOne)
{
    TTempFolder Folder;
    TRecordedMessages Messages;
    WriteFile(Folder / "not.zip", "not an archive");
    MakeZip(Folder / "a.zip", {{"x.txt", "x"}});
    WriteFile(Folder / "file", "x");
    EXPECT_EQ(Unzip(Folder / "not.zip", nullptr, Folder / "dest"), -1);
    // An empty destination is a failure, and so is one below an existing file.
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, ""), -1);
    EXPECT_EQ(Unzip(Folder / "a.zip", nullptr, Folder / "file/dest"), -1);
    // These three failures send no message. Only the missing archive is reported, with its name in
    // UTF-8.
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(Unzip(Folder / "缺少.zip", nullptr, Folder / "dest"), -1);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"待解压文件“" + (Folder / "缺少.zip").string() + "”不存在！"});
}

TEST(VqkUnzip, AnEntryWhoseModeHasNoFileTypeIsAPlainFile)
{
    // zipfile.writestr stores a Unix mode of 0600 with no type bits. Each archive holds
    // such entries and, but for the first, one entry of the mode given, type bits included.
    const std::string Script = R"(import sys, zipfile
for Index, Mode in enumerate(sys.argv[2:]):
    with zipfile.ZipFile('%s/%d.zip' % (sys.argv[1], Index), 'w', zipfile.ZIP_DEFLATED) as Zip:
        Zip.writestr('plain.txt', 'plain')
        Zip.writestr('sub/', '')
        Zip.writestr('sub/nested.txt', 'nested')
        if Mode != '-':
            Entry = zipfile.ZipInfo('special')
            Entry.create_system = 3
            Entry.external_attr = int(Mode, 8) << 16
            Zip.writestr(Entry, 'x')
)";
    // plain.txt and sub/nested.txt make 2. The special entry adds a third when it is a regular
    // file or has no type bits, and any other type makes the whole archive fail.
    const struct
    {
        const char *What;
        const char *Mode;
        int Expected;
    } Cases[] = {
        {"modes without a type only", "-", 2},
        {"regular file", "100640", 3},
        {"no type, group-readable", "0640", 3},
        {"symbolic link", "120777", -1},
        {"character device", "020644", -1},
        {"block device", "060644", -1},
        {"FIFO", "010644", -1},
        {"socket", "140644", -1},
    };
    TTempFolder Folder;
    std::vector<std::string> Args{Folder.Path().string()};
    for (const auto &C : Cases)
        Args.push_back(C.Mode);
    // One python3 run writes every archive, numbered as the cases are, from 0.zip onwards.
    const std::optional<int> Made = RunPython(Script, Args);
    // Skipped, not failed, where python3 is missing.
    if (!Made)
        GTEST_SKIP() << "python3 missing";
    ASSERT_EQ(*Made, 0);
    for (size_t Index = 0; Index < std::size(Cases); ++Index) {
        const auto &C = Cases[Index];
        const fs::path Dest = Folder / ("dest" + std::to_string(Index));
        EXPECT_EQ(Unzip(Folder / (std::to_string(Index) + ".zip"), nullptr, Dest), C.Expected) << C.What;
        if (C.Expected < 0) {
            // A refused archive leaves no destination folder at all.
            EXPECT_FALSE(fs::exists(Dest)) << C.What;
            continue;
        }
        EXPECT_EQ(ReadFile(Dest / "plain.txt"), "plain") << C.What;
        EXPECT_EQ(ReadFile(Dest / "sub/nested.txt"), "nested") << C.What;
        // plain.txt was stored with mode 0600, so in every accepted case the owner gets read and
        // write and no execute.
        const fs::perms Owner = fs::status(Dest / "plain.txt").permissions() & fs::perms::owner_all;
        EXPECT_EQ(Owner, fs::perms::owner_read | fs::perms::owner_write) << C.What;
    }
}
