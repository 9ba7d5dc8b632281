/*
 * Tests TPasswordDigest: the text Make writes, what Verify accepts for digests, the older base64
 * form and an empty stored text, what Upgrade turns into a digest, and the counter showing that
 * every check runs one full digest. OlderText builds the older stored form from a typed password.
 */
#include "UPasswordDigest.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The older stored form: the password's GBK bytes, base64-encoded. Verify and Upgrade are both
// tested against it.
QString OlderText(const QString &Typed)
{
    return TdsIOUtils::EncodeBase64(TdsEncoding::ToGBK(Typed));
}

} // namespace

TEST(PasswordDigest, TextNamesSchemeIterationsSaltAndDigest)
{
    // Base64 of a 16-byte salt is 24 characters ending in "==", and of a 32-byte SHA-256 digest 44
    // characters ending in "=", which is what the two length groups encode.
    const QRegularExpression Form(u"^pbkdf2-sha256\\$1000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$"_s);
    const QString First = TPasswordDigest::Make(u"secret"_s, 1000);
    EXPECT_TRUE(Form.match(First).hasMatch()) << First.toStdString();
    // A fresh salt on each call makes two texts of the same password differ.
    EXPECT_NE(TPasswordDigest::Make(u"secret"_s, 1000), First);
    EXPECT_TRUE(TPasswordDigest::Make(u"secret"_s).startsWith(u"pbkdf2-sha256$600000$"_s));
    // An empty password gives an empty text, not a digest.
    EXPECT_EQ(TPasswordDigest::Make(QString()), QString());
}

TEST(PasswordDigest, VerifyAcceptsOnlyThePasswordThatMadeTheText)
{
    // The leading blank and mixed case show that Verify neither trims nor folds case.
    const QString Digest = TPasswordDigest::Make(u" 密码Ab1"_s, 1000);
    // Parts holds scheme, iterations, salt and digest, so the cases below can rebuild the text
    // with a single part changed.
    const QStringList Parts = Digest.split(u'$');
    const struct
    {
        const char *Name;
        QString Typed;
        QString Stored;
        bool Accepted;
    } Cases[] = {
        {"digest, same text", u" 密码Ab1"_s, Digest, true},
        {"digest, without the leading blank", u"密码Ab1"_s, Digest, false},
        {"digest, other case", u" 密码AB1"_s, Digest, false},
        {"digest, empty typed", QString(), Digest, false},
        {"empty stored, empty typed", QString(), QString(), true},
        {"empty stored, typed", u"x"_s, QString(), false},
        {"older base64, same text", u"旧密码1"_s, OlderText(u"旧密码1"_s), true},
        {"older base64, other text", u"旧密码2"_s, OlderText(u"旧密码1"_s), false},
        {"older base64, empty typed", QString(), OlderText(u"a"_s), false},
        {"iterations not a number", u" 密码Ab1"_s, u"pbkdf2-sha256$x$%1$%2"_s.arg(Parts[2], Parts[3]), false},
        {"iterations zero", u" 密码Ab1"_s, u"pbkdf2-sha256$0$%1$%2"_s.arg(Parts[2], Parts[3]), false},
        {"other iterations", u" 密码Ab1"_s, u"pbkdf2-sha256$1001$%1$%2"_s.arg(Parts[2], Parts[3]), false},
        {"salt not base64", u" 密码Ab1"_s, u"pbkdf2-sha256$1000$#$%1"_s.arg(Parts[3]), false},
        {"digest missing", u" 密码Ab1"_s, u"pbkdf2-sha256$1000$%1$"_s.arg(Parts[2]), false},
        {"part too many", u" 密码Ab1"_s, Digest + u"$"_s, false},
    };
    // Example: "other iterations" keeps salt and digest but reads 1001, so the recomputed digest
    // differs from one made at 1000 and is refused.
    for (const auto &C : Cases)
        EXPECT_EQ(TPasswordDigest::Verify(C.Typed, C.Stored), C.Accepted) << C.Name;
}

TEST(PasswordDigest, UpgradeTurnsOnlyOlderTextsIntoDigests)
{
    // Upgrade keeps the password: the digest it makes still accepts the original text.
    const QString Upgraded = TPasswordDigest::Upgrade(OlderText(u"旧密码1"_s));
    EXPECT_TRUE(TPasswordDigest::IsDigest(Upgraded));
    EXPECT_TRUE(TPasswordDigest::Verify(u"旧密码1"_s, Upgraded));
    const QString Digest = TPasswordDigest::Make(u"a"_s, 1000);
    // A text that is already a digest comes back unchanged, and an empty text stays empty.
    EXPECT_EQ(TPasswordDigest::Upgrade(Digest), Digest);
    EXPECT_EQ(TPasswordDigest::Upgrade(QString()), QString());
}

TEST(PasswordDigest, EveryCheckCostsOneWholeDigest)
{
    // Forms that hold no digest of their own cost one at the default cost, so
    // that the time of a login tells neither the form nor whether the user exists.
    const QString Digest = TPasswordDigest::Make(u"pw"_s, 1000);
    const struct
    {
        const char *Name;
        QString Typed;
        QString Stored;
        qint64 Iterations;
    } Cases[] = {
        {"empty stored, empty typed", QString(), QString(), TPasswordDigest::DefaultIterations},
        {"empty stored, typed", u"pw"_s, QString(), TPasswordDigest::DefaultIterations},
        {"older base64, right password", u"pw"_s, OlderText(u"pw"_s), TPasswordDigest::DefaultIterations},
        {"older base64, wrong password", u"x"_s, OlderText(u"pw"_s), TPasswordDigest::DefaultIterations},
        {"digest not readable", u"pw"_s, u"pbkdf2-sha256$x$$"_s, TPasswordDigest::DefaultIterations},
        {"digest, its own cost", u"x"_s, Digest, 1000},
    };
    for (const auto &C : Cases) {
        // IterationsRun is a running total, so the difference across one Verify is what that check
        // ran.
        const qint64 Before = TPasswordDigest::IterationsRun();
        TPasswordDigest::Verify(C.Typed, C.Stored);
        EXPECT_EQ(TPasswordDigest::IterationsRun() - Before, C.Iterations) << C.Name;
    }
}
