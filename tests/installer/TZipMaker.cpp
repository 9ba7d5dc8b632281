/*
 * Writes a zip with libzip, truncating any existing file. A name ending in / becomes a folder
 * entry; any other name becomes a file from its Content. A file is encrypted with AES-256 when a
 * password is given, and marked as a Unix symbolic link when IsLink is set. Any libzip failure
 * throws std::runtime_error carrying libzip's text.
 */
#include "TZipMaker.h"

#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

namespace {

void Check(bool Ok, zip_t *Zip)
{
    if (!Ok)
        throw std::runtime_error(std::string("libzip: ") + zip_strerror(Zip));
}

} // namespace

void MakeZip(const std::string &FileName, const std::vector<TZipEntry> &Entries, const char *Password)
{
    int Error = 0;
    zip_t *Zip = zip_open(FileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Zip)
        throw std::runtime_error("libzip cannot create " + FileName);
    for (const TZipEntry &Entry : Entries) {
        const zip_flags_t Encoding = Entry.Utf8Name ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        if (Entry.Name.back() == '/') {
            Check(zip_dir_add(Zip, Entry.Name.c_str(), Encoding) >= 0, Zip);
            continue;
        }
        // The buffer is not copied (freep 0), and libzip reads it at zip_close, so Entries must
        // outlive that call.
        zip_source_t *Source = zip_source_buffer(Zip, Entry.Content.data(), Entry.Content.size(), 0);
        const zip_int64_t Index = zip_file_add(Zip, Entry.Name.c_str(), Source, Encoding);
        Check(Index >= 0, Zip);
        if (Password)
            Check(zip_file_set_encryption(Zip, zip_uint64_t(Index), ZIP_EM_AES_256, Password) == 0, Zip);
        if (Entry.IsLink)
            Check(zip_file_set_external_attributes(Zip, zip_uint64_t(Index), 0, ZIP_OPSYS_UNIX,
                                                   zip_uint32_t(S_IFLNK | 0777) << 16)
                      == 0,
                  Zip);
    }
    Check(zip_close(Zip) == 0, Zip);
}
