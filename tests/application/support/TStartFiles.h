#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

// A region file made by Python's zlib and base64, not by our own code: base64
// of Lead and the zlib stream of Xml, in lines of WrapAt characters joined by
// CR LF when WrapAt is not 0.
QByteArray MakeRegionFileWithPython(const QByteArray &Xml, const QByteArray &Lead = "VQK", int WrapAt = 0);
// A region document whose "Regions" element holds Children.
QByteArray RegionsXml(const QByteArray &Children);
bool HavePython();

// HostDir's region file with the given children of "Regions".
::testing::AssertionResult WriteRegionFile(const QString &HostDir, const QByteArray &Regions);
// A host folder that MORV starts on: the databases (MakeHostFolder), the host
// program's file "morv-host" and the region file.
::testing::AssertionResult MakeStartableHostFolder(const QString &HostDir, const QByteArray &Regions);
// Runs a statement that must succeed on HostDir's system database.
void ExecOnSystemDB(const QString &HostDir, const QString &SQL, const QList<QVariant> &Params = {});
// What the host launcher hands MORV after UserCode's login: the stored password text.
QByteArray LoginProof(const QString &HostDir, const QString &UserCode);
