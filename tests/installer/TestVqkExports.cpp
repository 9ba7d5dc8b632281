#include "VqkInstall.h"

#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<std::string> ExportNames = {
    "RestoreSqlDatabase", "GetSQLDatabases", "StrToBase64File", "KillProcess",   "IsProcessExist",  "ClearDirectoryEx",
    "ClearDirectory",     "DeleteDirectory", "UnzipFile",       "UnRegSvr32",    "RegSvr32",        "SetMessageSink",
};

// The names the library file defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string &FileName)
{
    std::ifstream Stream(FileName, std::ios::binary);
    const std::string Image(std::istreambuf_iterator<char>(Stream), {});
    const auto *Header = reinterpret_cast<const Elf64_Ehdr *>(Image.data());
    const auto *Sections = reinterpret_cast<const Elf64_Shdr *>(Image.data() + Header->e_shoff);
    std::set<std::string> Names;
    for (int I = 0; I < Header->e_shnum; ++I) {
        if (Sections[I].sh_type != SHT_DYNSYM)
            continue;
        const char *Strings = Image.data() + Sections[Sections[I].sh_link].sh_offset;
        const auto *Symbols = reinterpret_cast<const Elf64_Sym *>(Image.data() + Sections[I].sh_offset);
        for (size_t K = 0; K < Sections[I].sh_size / sizeof(Elf64_Sym); ++K) {
            const int Binding = ELF64_ST_BIND(Symbols[K].st_info);
            if (Symbols[K].st_shndx != SHN_UNDEF && (Binding == STB_GLOBAL || Binding == STB_WEAK))
                Names.insert(Strings + Symbols[K].st_name);
        }
    }
    return Names;
}

void *Library()
{
    // Kept loaded for the whole run.
    static void *Handle = dlopen(VQKINSTALL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return Handle;
}

template <typename TFunction>
TFunction *Export(const char *Name)
{
    return reinterpret_cast<TFunction *>(dlsym(Library(), Name));
}

void IgnoreMessage(const char *, const char *, int32_t) {}

} // namespace

TEST(VqkExports, ExactlyTheInstallerEntryPointsAreExported)
{
    ASSERT_NE(Library(), nullptr) << dlerror();
    for (const std::string &Name : ExportNames)
        EXPECT_NE(dlsym(Library(), Name.c_str()), nullptr) << Name;
    EXPECT_EQ(DefinedDynamicSymbols(VQKINSTALL_LIBRARY), ExportNames);
}

TEST(VqkExports, EveryExportSurvivesNullArguments)
{
    ASSERT_NE(Library(), nullptr) << dlerror();
    Export<decltype(SetMessageSink)>("SetMessageSink")(IgnoreMessage);
    EXPECT_EQ(Export<decltype(RestoreSqlDatabase)>("RestoreSqlDatabase")(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Export<decltype(GetSQLDatabases)>("GetSQLDatabases")(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Export<decltype(StrToBase64File)>("StrToBase64File")(nullptr, nullptr), -1);
    EXPECT_EQ(Export<decltype(KillProcess)>("KillProcess")(nullptr), -1); // nothing matched
    EXPECT_EQ(Export<decltype(IsProcessExist)>("IsProcessExist")(nullptr), 0);
    EXPECT_EQ(Export<decltype(ClearDirectoryEx)>("ClearDirectoryEx")(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Export<decltype(ClearDirectory)>("ClearDirectory")(nullptr), 0);
    EXPECT_EQ(Export<decltype(DeleteDirectory)>("DeleteDirectory")(nullptr), -1); // nothing to delete
    EXPECT_EQ(Export<decltype(UnzipFile)>("UnzipFile")(nullptr, nullptr, nullptr), -1);
    Export<decltype(UnRegSvr32)>("UnRegSvr32")(nullptr);
    Export<decltype(RegSvr32)>("RegSvr32")(nullptr);
    Export<decltype(SetMessageSink)>("SetMessageSink")(nullptr);
}
