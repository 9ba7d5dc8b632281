/*
 * Finds, checks for and opens the help document in the installed state's host folder.
 */
#include "UHelpFile.h"

#include "UGlobal.h"
#include "UdsSysUtils.h"

#include <QFileInfo>

QString THelpFile::FileName()
{
    return Global().PathInfo->GetHostDir() + Name;
}

bool THelpFile::Exists()
{
    return QFileInfo(FileName()).isFile();
}

void THelpFile::Open()
{
    TdsSysUtils::OpenDocument(FileName(), true);
}
