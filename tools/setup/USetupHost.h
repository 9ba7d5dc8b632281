#pragma once

#include "USetupOptions.h"

class QTextStream;

// Makes or extends the host folder; never replaces a database. The exit
// code: 0 done, 1 something could not be made, 2 the options do not fit the folder.
int RunSetup(const TSetupOptions &Options, QTextStream &Out, QTextStream &Err);

// The region file: base64 of three leading characters and a zlib stream of the XML.
QByteArray EncodeRegionFile(const QByteArray &Xml);
