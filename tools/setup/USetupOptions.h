#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What morv-setup was asked to do, checked before anything is written.
struct TSetupOptions
{
    QString HostDir; // ends with "/"
    std::optional<QString> DBPassword;
    std::optional<QString> AdminPassword;
    QByteArray RegionXml; // empty: keep the existing region file
    QStringList TaxpayerIDs;
};

// Reads the command line; a refusal is a message that says what to do.
bool ParseSetupOptions(const QStringList &Arguments, TSetupOptions &Options, QString &Message, bool &HelpShown);
