/*
 * Exercises the installer's file helpers, both directly and through the exported entry points:
 * removal of trailing text, a suffix placed before the extension, GUID text, Base64 written over
 * an existing file, and deleting or clearing folder trees. The tree tests share TTreeWithLinkOut,
 * whose links lead to an Outside folder that each of them checks is still intact, so a removal
 * that followed a link would show up. Paths with Chinese names are handed to the exports through
 * Ansi.
 */
#include "TVqkLibrary.h"

#include "installer/UdsDirTree.h"
#include "installer/UdsIOUtils.h"
#include "installer/UdsStrUtils.h"

#include <gtest/gtest.h>
#include <regex>

using namespace Vqk;

namespace fs = std::filesystem;

TEST(VqkFileNames, RemoveTrailingDropsEveryRepetition)
{
    const struct
    {
        const char *Text, *Sub, *Expected;
    } Cases[] = {
        {"a.bak.bak", ".bak", "a"}, {"abab", "ab", ""}, {"abxab", "ab", "abx"},
        {"ab", "abc", "ab"},        {"AB", "ab", "AB"}, // case counts
        {"abc", "", "abc"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsStrUtils::RemoveTrailing(C.Text, C.Sub), C.Expected) << C.Text << ' ' << C.Sub;
}

TEST(VqkFileNames, SuffixGoesBeforeTheExtension)
{
    const struct
    {
        const char *Name, *Expected;
    } Cases[] = {
        {"/data/x.mdf", "/data/x_S.mdf"},
        {"/data/x.mdf.mdf", "/data/x_S.mdf"}, // every repetition of the extension goes
        {"/data/readme", "/data/readme_S"},
        {"D:\\Data\\x.mdf", "D:\\Data\\x_S.mdf"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsIOUtils::AddFileNameSuffix(C.Name, "_S"), C.Expected) << C.Name;
}

TEST(VqkFileNames, GuidTextsHaveTheRegistryForm)
{
    // With true, 32 upper-case hex digits come in braces with hyphens after the 8th, 12th, 16th
    // and 20th digit. With false, the digits come bare.
    EXPECT_TRUE(std::regex_match(TdsStrUtils::NewGUIDString(true),
                                 std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")));
    EXPECT_TRUE(std::regex_match(TdsStrUtils::NewGUIDString(false), std::regex("[0-9A-F]{32}")));
}

TEST(VqkBase64File, WritesTheBase64OfTheTextsOwnBytes)
{
    TTempFolder Folder;
    const fs::path Target = Folder / "中文.txt";
    WriteFile(Target, "old content");
    // Only read permission is left, so the write must replace the file instead of opening it for
    // writing.
    fs::permissions(Target, fs::perms::owner_read);
    EXPECT_EQ(VQK(StrToBase64File)("\xD6\xD0\xCE\xC4", Ansi(Target.string()).c_str()), 0);
    EXPECT_EQ(ReadFile(Target), "1tDOxA=="); // replaced although read-only, no line break
    EXPECT_EQ(VQK(StrToBase64File)("ab", Ansi(Target.string()).c_str()), 0);
    EXPECT_EQ(ReadFile(Target), "YWI=");
    // An empty text gives an empty file, not a failure.
    EXPECT_EQ(VQK(StrToBase64File)("", Ansi(Target.string()).c_str()), 0);
    EXPECT_EQ(ReadFile(Target), "");
    // A missing parent folder makes the call fail, and the folder is not created.
    EXPECT_EQ(VQK(StrToBase64File)("x", (Folder / "missing/x.txt").c_str()), -1);
    // Only the target remains in Folder, so whatever the replacement wrote on the way is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), {}), 1); // no temporary file left
}

namespace {

// A tree with a link that leads out of it, to a folder that must survive.
struct TTreeWithLinkOut
{
    // Declared first because Tree and Outside are built from it, and members are initialised in
    // declaration order.
    TTempFolder Folder;
    fs::path Tree = Folder / "tree";
    fs::path Outside = Folder / "outside";

    TTreeWithLinkOut()
    {
        WriteFile(Outside / "keep.txt", "x");
        WriteFile(Tree / "a.txt", "x");
        WriteFile(Tree / "sub/b.dat", "x");
        WriteFile(Tree / ".hidden", "x");
        // The folder link leads from inside the tree to Outside and the file link leads to
        // keep.txt. Both links must go without their targets.
        fs::create_directory_symlink(Outside, Tree / "sub/link");
        fs::create_symlink(Outside / "keep.txt", Tree / "filelink");
    }
};

} // namespace

TEST(VqkDirectories, DeleteDirectoryRemovesTheTreeButNotWhatLinksLeadTo)
{
    TTreeWithLinkOut Fixture;
    // -1 means deleted. The trailing slash must not stop the tree, its hidden file or its links
    // from being removed.
    EXPECT_EQ(VQK(DeleteDirectory)((Fixture.Tree.string() + "/").c_str()), -1);
    EXPECT_FALSE(fs::exists(Fixture.Tree));
    EXPECT_TRUE(fs::exists(Fixture.Outside / "keep.txt"));
    EXPECT_EQ(VQK(DeleteDirectory)(Fixture.Tree.c_str()), -1); // missing counts as deleted
}

TEST(VqkDirectories, DeleteDirectoryOfALinkRemovesOnlyTheLink)
{
    TTreeWithLinkOut Fixture;
    const fs::path Link = Fixture.Folder / "link";
    fs::create_directory_symlink(Fixture.Outside, Link);
    // A trailing slash makes POSIX path resolution follow a link, yet only the link itself may go,
    // as symlink_status shows.
    EXPECT_EQ(VQK(DeleteDirectory)((Link.string() + "/").c_str()), -1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Link)));
    EXPECT_TRUE(fs::exists(Fixture.Outside / "keep.txt"));
}

TEST(VqkDirectories, ClearDirectoryEmptiesTheTrimmedFolder)
{
    TTreeWithLinkOut Fixture;
    // Leading and trailing spaces are trimmed before the folder is looked up. The folder itself
    // stays, emptied of its hidden file and links as well.
    EXPECT_EQ(VQK(ClearDirectory)(("  " + Fixture.Tree.string() + " ").c_str()), -1);
    EXPECT_TRUE(fs::is_directory(Fixture.Tree));
    EXPECT_TRUE(fs::is_empty(Fixture.Tree));
    EXPECT_TRUE(fs::exists(Fixture.Outside / "keep.txt"));
}

TEST(VqkDirectories, ClearDirectoryOfAMissingFolderSaysWhich)
{
    TTempFolder Folder;
    TRecordedMessages Messages;
    const std::string Missing = (Folder / "没有").string();
    // The expected message names the folder in UTF-8 and without the leading space, so the name is
    // trimmed and converted back before the text is built.
    EXPECT_EQ(VQK(ClearDirectory)(Ansi(" " + Missing).c_str()), 0);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"要清空的目录“" + Missing + "”不存在！"});
}

TEST(VqkDirectories, ClearDirectoryExSparesKeptFilesAndTheirFolders)
{
    TTreeWithLinkOut Fixture;
    WriteFile(Fixture.Tree / "data/x.MDB", "x");
    WriteFile(Fixture.Tree / "data/y.md", "x"); // ".md" occurs in ".mdb"
    WriteFile(Fixture.Tree / "data/z.ldf", "x");
    WriteFile(Fixture.Tree / "deep/er/Config.vqk", "x");
    WriteFile(Fixture.Tree / "deep/gone/w.txt", "x");
    WriteFile(Fixture.Tree / "noext", "x"); // no extension: spared by name only
    // Extensions and kept names match regardless of case (x.MDB and Config.vqk stay). Folders that
    // hold a kept file survive, while sub, deep/gone, both links and the other files go.
    EXPECT_EQ(VQK(ClearDirectoryEx)(Fixture.Tree.c_str(), ".mdb", "config.vqk;other"), -1);

    std::vector<std::string> Left;
    for (const auto &Entry : fs::recursive_directory_iterator(Fixture.Tree))
        Left.push_back(fs::relative(Entry.path(), Fixture.Tree).string());
    std::sort(Left.begin(), Left.end());
    EXPECT_EQ(Left,
              (std::vector<std::string>{"data", "data/x.MDB", "data/y.md", "deep", "deep/er", "deep/er/Config.vqk"}));
    EXPECT_TRUE(fs::exists(Fixture.Outside / "keep.txt"));
    // A missing folder counts as success here, unlike ClearDirectory, which gives 0 for one.
    EXPECT_EQ(VQK(ClearDirectoryEx)((Fixture.Folder / "missing").c_str(), "", ""), -1);
}

TEST(VqkDirectories, FileSystemRootIsRecognisedUnderAnyName)
{
    TTempFolder Folder;
    // A link to / is the root once resolved, so the check must go by the resolved folder, not by
    // the text.
    fs::create_directory_symlink("/", Folder / "root");
    for (const std::string &Name :
         std::vector<std::string>{"/", "//", "/tmp/..", (Folder / "root").string(), (Folder / "root/").string()})
        EXPECT_TRUE(TdsDirTree::IsFileSystemRoot(Name)) << Name;
    // An ordinary folder must not be mistaken for the root.
    EXPECT_FALSE(TdsDirTree::IsFileSystemRoot(Folder.Path()));
}
