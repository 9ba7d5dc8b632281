#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the host launcher does without its window: the taxpayers that can be
// chosen, the user's password check against the system database, and the
// start of the main program with its three parameters and the login's proof.
class THostLogin
{
public:
    // HostFileName: the launcher as it was started, whose folder is the host folder.
    explicit THostLogin(const QString &HostFileName);

    // The folders under dat/ that name a taxpayer and hold its database, sorted.
    QStringList Taxpayers() const;
    // Empty when the user may log in, otherwise the message to show. Proof
    // receives what the main program needs to believe the login: the stored
    // password text that the typed password matched. Every check costs one
    // digest, for an unknown code as for an older-form or empty stored
    // password, so timing tells neither codes nor password forms.
    QString CheckLogin(const QString &UserCode, const QString &Password, QByteArray *Proof = nullptr) const;
    // The main program beside the launcher's real executable (links resolved).
    static QString MainProgram();
    // Starts the main program detached in the host folder, Proof on its standard input.
    bool StartMain(const QString &TaxpayerID, const QString &UserCode, const QByteArray &Proof) const;

    // The launcher's path as it was started, made absolute without resolving links.
    static QString StartedPath(const QString &Argument0);

private:
    QString FHostFileName;
};
