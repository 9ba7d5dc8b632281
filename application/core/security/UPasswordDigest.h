#pragma once

#include <QString>

// Stored password texts: "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt
// and digest in base64), or "" for the empty password. Rows of older
// installations hold the base64 text of the password's code-page-936 bytes;
// they are still accepted and become digests when the user is saved again.
class TPasswordDigest
{
public:
    TPasswordDigest() = delete;

    static constexpr int DefaultIterations = 600000;

    // A fresh salt on every call; "" for the empty password.
    static QString Make(const QString &Typed, int Iterations = DefaultIterations);
    // Costs one digest of the stored cost, or of the default cost when the
    // stored text is no digest (older form, empty, unknown user), and compares
    // in constant time.
    static bool Verify(const QString &Typed, const QString &Stored);
    static bool IsDigest(const QString &Stored);
    // Constant-time comparison of two texts of bytes; false when either is empty.
    static bool SameBytes(const QByteArray &Left, const QByteArray &Right);
    // The stored text to write: an older base64 text becomes a digest; a
    // digest or "" stays as it is.
    static QString Upgrade(const QString &Stored);
    // The PBKDF2 iterations this thread has run so far: the work of the checks.
    static qint64 IterationsRun();
};
