/*
 * Creates and checks stored password texts with OpenSSL's PBKDF2-HMAC-SHA256, and still accepts
 * the older base64 form. Make draws a random salt, derives the digest, and joins scheme, iteration
 * count, salt and digest with '$'. Verify parses that text back, always runs one derivation, and
 * compares with CRYPTO_memcmp. Upgrade decodes an older text back to the password and makes a
 * digest of it. A per-thread counter records the iterations Derive has run.
 */
#include "UPasswordDigest.h"

#include "UdsEncoding.h"
#include "UdsIOUtils.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

using namespace Qt::StringLiterals;

namespace {

const QString Scheme = u"pbkdf2-sha256"_s;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;

// Each thread counts only its own derivations, so runs on other threads do not mix in.
thread_local qint64 DerivedIterations = 0;

QByteArray Derive(const QString &Typed, const QByteArray &Salt, int Iterations)
{
    // Counted before deriving, so a failed derivation still adds its iterations.
    DerivedIterations += Iterations;
    const QByteArray Bytes = Typed.toUtf8();
    QByteArray Digest(DigestBytes, '\0');
    // OpenSSL returns 1 on success; on any other value the result is empty, which Make treats as
    // fatal and SameBytes never matches.
    if (PKCS5_PBKDF2_HMAC(Bytes.constData(), int(Bytes.size()),
                          reinterpret_cast<const unsigned char *>(Salt.constData()), int(Salt.size()), Iterations,
                          EVP_sha256(), DigestBytes, reinterpret_cast<unsigned char *>(Digest.data()))
        != 1)
        return QByteArray();
    return Digest;
}

// The older form: base64 of the typed text's code-page-936 bytes.
QString OlderText(const QString &Typed)
{
    return TdsIOUtils::EncodeBase64(TdsEncoding::ToGBK(Typed));
}

} // namespace

bool TPasswordDigest::SameBytes(const QByteArray &Left, const QByteArray &Right)
{
    // Sizes are compared first because CRYPTO_memcmp needs equal lengths; its time does not depend
    // on where the bytes differ. An empty Left is refused, so a failed derivation never matches an
    // empty expected value.
    return !Left.isEmpty() && Left.size() == Right.size()
        && CRYPTO_memcmp(Left.constData(), Right.constData(), size_t(Left.size())) == 0;
}

qint64 TPasswordDigest::IterationsRun()
{
    return DerivedIterations;
}

QString TPasswordDigest::Make(const QString &Typed, int Iterations)
{
    // The empty password is stored as the empty text, never as a digest.
    if (Typed.isEmpty())
        return QString();
    QByteArray Salt(SaltBytes, '\0');
    // Without random bytes or a digest the process stops rather than store an unsalted or empty
    // value.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(Salt.data()), SaltBytes) != 1)
        qFatal("No random bytes for a password salt.");
    const QByteArray Digest = Derive(Typed, Salt, Iterations);
    if (Digest.isEmpty())
        qFatal("The password digest could not be computed.");
    // With the default cost the text starts "pbkdf2-sha256$600000$", followed by the base64 salt
    // and digest.
    return u"%1$%2$%3$%4"_s.arg(Scheme, QString::number(Iterations), TdsIOUtils::EncodeBase64(Salt),
                                TdsIOUtils::EncodeBase64(Digest));
}

bool TPasswordDigest::IsDigest(const QString &Stored)
{
    return Stored.startsWith(Scheme + u'$');
}

bool TPasswordDigest::Verify(const QString &Typed, const QString &Stored)
{
    // One digest of the default cost whatever is stored, so that the time of a
    // check tells neither whether a user exists nor the form of his password.
    QByteArray Salt(SaltBytes, '\x5a');
    int Iterations = DefaultIterations;
    QByteArray Expected;
    if (IsDigest(Stored)) {
        const QStringList Parts = Stored.split(u'$');
        bool IterationsOk = false;
        bool SaltOk = false;
        bool DigestOk = false;
        const int Given = Parts.value(1).toInt(&IterationsOk);
        const QByteArray GivenSalt = TdsIOUtils::DecodeBase64(Parts.value(2), &SaltOk);
        const QByteArray GivenDigest = TdsIOUtils::DecodeBase64(Parts.value(3), &DigestOk);
        // All four parts must be present and valid and the cost positive; a malformed digest keeps
        // the defaults and so fails.
        if (Parts.size() == 4 && IterationsOk && Given > 0 && SaltOk && DigestOk) {
            Salt = GivenSalt;
            Iterations = Given;
            Expected = GivenDigest;
        }
    }
    const bool DigestMatches = SameBytes(Derive(Typed, Salt, Iterations), Expected);
    // The older comparison runs only for texts that are not digests and compares the two base64
    // texts byte for byte.
    const bool OlderMatches = !IsDigest(Stored) && SameBytes(OlderText(Typed).toLatin1(), Stored.toLatin1());
    // The empty password matches only an empty stored text; it needs its own case because
    // SameBytes refuses empty input.
    return DigestMatches || OlderMatches || (Stored.isEmpty() && Typed.isEmpty());
}

QString TPasswordDigest::Upgrade(const QString &Stored)
{
    if (Stored.isEmpty() || IsDigest(Stored))
        return Stored;
    bool Ok = false;
    const QByteArray Bytes = TdsIOUtils::DecodeBase64(Stored, &Ok);
    // Decoding gives the code-page-936 bytes, which become the password again and are hashed with
    // a fresh salt; text that is not valid base64 is kept unchanged.
    return Ok ? Make(TdsEncoding::FromGBK(Bytes)) : Stored;
}
