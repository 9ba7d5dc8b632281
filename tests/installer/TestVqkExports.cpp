/*
 * Checks the library's exported surface from two sides: each name in ExportNames must resolve
 * through dlsym, and the defined global or weak symbols read straight from the ELF dynamic symbol
 * table must equal that set exactly, so an extra export fails as surely as a missing one. Further
 * tests call every export with null pointers and pin the value each returns, feed names ending in
 * a lone code page 936 lead byte, and check the UTF-8 conversions of TdsCodePage.
 */
#include "TVqkLibrary.h"

#include "installer/UdsCodePage.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <set>

using namespace Vqk;

namespace {

const std::set<std::string> ExportNames = {
    "RestoreSqlDatabase", "GetSQLDatabases", "StrToBase64File", "KillProcess", "IsProcessExist", "ClearDirectoryEx",
    "ClearDirectory",     "DeleteDirectory", "UnzipFile",       "UnRegSvr32",  "RegSvr32",       "SetMessageSink",
};

// The names the library file defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string &FileName)
{
    const std::string Image = ReadFile(FileName);
    // The image is read as a 64-bit ELF file, and its section header table starts e_shoff bytes
    // into it.
    const auto *Header = reinterpret_cast<const Elf64_Ehdr *>(Image.data());
    const auto *Sections = reinterpret_cast<const Elf64_Shdr *>(Image.data() + Header->e_shoff);
    std::set<std::string> Names;
    for (int I = 0; I < Header->e_shnum; ++I) {
        if (Sections[I].sh_type != SHT_DYNSYM)
            continue;
        // sh_link of a dynamic symbol section indexes the string table that holds its names, and
        // st_name is an offset into that table.
        const char *Strings = Image.data() + Sections[Sections[I].sh_link].sh_offset;
        const auto *Symbols = reinterpret_cast<const Elf64_Sym *>(Image.data() + Sections[I].sh_offset);
        for (size_t K = 0; K < Sections[I].sh_size / sizeof(Elf64_Sym); ++K) {
            const int Binding = ELF64_ST_BIND(Symbols[K].st_info);
            // Undefined entries are imports from other libraries and local bindings are not
            // visible outside, so only defined global or weak symbols count as exports.
            if (Symbols[K].st_shndx != SHN_UNDEF && (Binding == STB_GLOBAL || Binding == STB_WEAK))
                Names.insert(Strings + Symbols[K].st_name);
        }
    }
    return Names;
}

} // namespace

TEST(VqkExports, ExactlyTheInstallerEntryPointsAreExported)
{
    for (const std::string &Name : ExportNames)
        EXPECT_NE(dlsym(VqkLibrary(), Name.c_str()), nullptr) << Name;
    // Set equality means a thirteenth export fails here, even though every dlsym lookup above
    // passed.
    EXPECT_EQ(DefinedDynamicSymbols(VQKINSTALL_LIBRARY), ExportNames);
}

TEST(VqkExports, EveryExportSurvivesNullArguments)
{
    TRecordedMessages Messages;
    EXPECT_EQ(VQK(RestoreSqlDatabase)(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(VQK(GetSQLDatabases)(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(VQK(StrToBase64File)(nullptr, nullptr), -1);
    EXPECT_EQ(VQK(KillProcess)(nullptr), -1); // nothing matched, nothing failed
    // IsProcessExist gives -1 for found, as IsRunning in the process tests shows, so 0 means a
    // null name matches nothing.
    EXPECT_EQ(VQK(IsProcessExist)(nullptr), 0);
    EXPECT_EQ(VQK(ClearDirectoryEx)(nullptr, nullptr, nullptr), -1);
    // ClearDirectory gives 0 for a folder it cannot find, unlike DeleteDirectory, which counts a
    // missing folder as deleted.
    EXPECT_EQ(VQK(ClearDirectory)(nullptr), 0);
    EXPECT_EQ(VQK(DeleteDirectory)(nullptr), -1); // nothing there to delete
    EXPECT_EQ(VQK(UnzipFile)(nullptr, nullptr, nullptr), -1);
    // Both return no checked value, so the test only requires that each call comes back.
    VQK(UnRegSvr32)(nullptr);
    VQK(RegSvr32)(nullptr);
}

TEST(VqkExports, InputThatIsNotCodePage936FailsInsteadOfGuessing)
{
    TTempFolder Folder;
    const std::string Broken = (Folder / "a").string() + "\x81"; // a lead byte without its trail
    EXPECT_EQ(VQK(StrToBase64File)("x", Broken.c_str()), -1);
    // DeleteDirectory gives 0, its failure value, when the name cannot be converted, rather than
    // -1 for deleted.
    EXPECT_EQ(VQK(DeleteDirectory)(Broken.c_str()), 0);
}

TEST(VqkExports, OutputTextsAreCodePage936)
{
    EXPECT_EQ(TdsCodePage::FromUtf8("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(TdsCodePage::ToUtf8("\xD6\xD0\xCE\xC4"), "中文");
    // A character outside the code page becomes a single question mark, and its neighbours are
    // kept.
    EXPECT_EQ(TdsCodePage::FromUtf8("a😀b"), "a?b"); // not in code page 936
}
