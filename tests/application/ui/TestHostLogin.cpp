/*
 * Tests host-side login over a fresh host folder that holds one extra user, "gone", with status 4.
 * The tests cover which taxpayer folders are offered and how CheckLogin answers each user and
 * password. They check that every check runs the same digest work, how started paths and the main
 * program's start are formed, and that only an accepted login yields the proof. TScriptedDialogs
 * records the message boxes the form shows.
 */
#include "THostFolder.h"
#include "TRecordedStarts.h"
#include "TStartFiles.h"
#include "UHostLogin.h"
#include "ULoginForm.h"
#include "UPasswordDigest.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class HostLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(MakeHostFolder(HostDir(), THostFolder::NSRSBH));
        // "gone" has status 4, which the password cases expect to be refused as deregistered once
        // its password is right.
        ExecOnSystemDB(HostDir(),
                       u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus) VALUES (?, ?, ?, ?, ?)"_s,
                       {u"gone"_s, u"离职"_s, TPasswordDigest::Make(u"pw"_s, 1000), u"user"_s, 4});
    }

    QString HostDir() const { return Dir.path() + u'/'; }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    // Dir is declared before Login, so its path exists when Login is built.
    THostLogin Login{Dir.path() + u"/morv-host"_s};
};

} // namespace

TEST_F(HostLoginTest, OffersTheTaxpayerFoldersThatHoldADatabase)
{
    // Neither "120" (no database) nor "a b" (an empty MORV.db) is expected in the list. Only the
    // folder MakeHostFolder filled is offered.
    for (const QString &Folder : {u"dat/120"_s, u"dat/a b"_s})
        ASSERT_TRUE(QDir().mkpath(HostDir() + Folder));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(HostDir() + u"dat/a b/MORV.db"_s).open(QIODevice::WriteOnly);
    EXPECT_EQ(Login.Taxpayers(), QStringList{THostFolder::NSRSBH});
}

TEST_F(HostLoginTest, ChecksThePasswordAgainstTheSystemDatabase)
{
    const QString Refused = u"用户代码或密码不正确，请重新输入！"_s;
    const struct
    {
        const char *User;
        QString Password;
        QString Expected;
    } Cases[] = {
        {"sa", THostFolder::AdminPassword, {}},
        {"SA", THostFolder::AdminPassword, {}}, // codes compare without regard to case
        {"sa", u"wrong"_s, Refused},
        {"sa", QString(), Refused},
        {"nobody", THostFolder::AdminPassword, Refused},
        {"gone", u"wrong"_s, Refused},
        {"gone", u"pw"_s, u"用户“gone”已注销，请以其他用户登录！"_s},
    };
    // A wrong password for "gone" gets the ordinary refusal. Only the right one reveals that the
    // user is deregistered.
    for (const auto &C : Cases)
        EXPECT_EQ(Login.CheckLogin(QString::fromLatin1(C.User), C.Password), C.Expected) << C.User;

    TdsAdoDBKit Holder;
    QString ErrorText;
    // While Holder keeps its own connection open, opened with true as the last argument, the next
    // login is expected to fail to open the system database.
    ASSERT_TRUE(Holder.ConnectAccess(HostDir() + u"dat/Master.db"_s, THostFolder::Password, ErrorText, true));
    EXPECT_TRUE(Login.CheckLogin(u"sa"_s, THostFolder::AdminPassword).startsWith(u"打开系统数据库失败！"_s));
}

TEST_F(HostLoginTest, EveryLoginCostsOneDigestWhateverIsStored)
{
    const QString Insert =
        u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus) VALUES (?, ?, ?, 'user', 0)"_s;
    // "older" stores base64 of the GBK password instead of a digest, "blank" stores nothing, and
    // "full" stores a digest made with the default iterations.
    ExecOnSystemDB(HostDir(), Insert, {u"older"_s, u"旧"_s, TdsIOUtils::EncodeBase64(TdsEncoding::ToGBK(u"旧"_s))});
    ExecOnSystemDB(HostDir(), Insert, {u"blank"_s, u"空"_s, QString()});
    ExecOnSystemDB(HostDir(), Insert,
                   {u"full"_s, u"满"_s, TPasswordDigest::Make(u"pw"_s, TPasswordDigest::DefaultIterations)});
    const struct
    {
        const char *User;
        QString Password;
        bool Accepted;
    } Cases[] = {
        {"nobody", u"wrong"_s, false}, {"nobody", QString(), false}, {"full", u"wrong"_s, false},
        {"full", u"pw"_s, true},       {"older", u"wrong"_s, false}, {"older", u"旧"_s, true},
        {"blank", u"wrong"_s, false},  {"blank", QString(), true},
    };
    for (const auto &C : Cases) {
        const qint64 Before = TPasswordDigest::IterationsRun();
        EXPECT_EQ(Login.CheckLogin(QString::fromLatin1(C.User), C.Password).isEmpty(), C.Accepted) << C.User;
        // Every case must run exactly DefaultIterations, including unknown users and the older or
        // blank stored forms. A check therefore costs the same whatever is stored.
        EXPECT_EQ(TPasswordDigest::IterationsRun() - Before, TPasswordDigest::DefaultIterations) << C.User;
    }
}

TEST_F(HostLoginTest, StartedPathKeepsTheLinkItWasStartedBy)
{
    const QString Link = HostDir() + u"morv-host"_s;
    // A symbolic link to /bin/true. StartedPath must return the link itself, not its target.
    ASSERT_TRUE(QFile::link(u"/bin/true"_s, Link));
    EXPECT_EQ(THostLogin::StartedPath(Link), Link);
    // A relative path is made absolute against the current directory, and "sub/.." is removed.
    EXPECT_EQ(THostLogin::StartedPath(u"sub/../morv-host"_s), QDir::current().absoluteFilePath(u"morv-host"_s));
}

TEST_F(HostLoginTest, LoginWindowAcceptsOnlyAValidPassword)
{
    TLoginForm Form(Login);
    EXPECT_EQ(Form.cmbTaxpayer->currentText(), THostFolder::NSRSBH);
    // With no user code, the form only asks for one.
    Form.btnOkClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请输入用户代码！"_s});

    Form.edtUserCode->setText(u"sa"_s);
    Form.edtPassword->setText(u"wrong"_s);
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts().last(), u"用户代码或密码不正确，请重新输入！"_s);
    // A refused password is cleared from its field.
    EXPECT_TRUE(Form.edtPassword->text().isEmpty());
    EXPECT_NE(Form.result(), QDialog::Accepted);

    Form.edtPassword->setText(THostFolder::AdminPassword);
    Form.btnOk->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    // Exactly two boxes were shown, for the missing code and the wrong password. The accepted
    // login shows none.
    EXPECT_EQ(Dialogs.Shown.size(), 2);
}

TEST_F(HostLoginTest, StartsMORVBesideItselfWithTheThreeParametersInTheHostFolderAndTheProofOnItsInput)
{
    // Recorded captures starts instead of launching programs. Setting Result to false makes the
    // next start fail.
    TRecordedStarts Recorded;
    ASSERT_TRUE(Login.StartMain(THostFolder::NSRSBH, u"sa"_s, "proof"));
    ASSERT_EQ(Recorded.Starts.size(), 1);
    EXPECT_EQ(Recorded.Starts[0].Program, THostLogin::MainProgram());
    // The arguments are the taxpayer, the user code and the host file's path. The host folder is
    // the working directory, and the proof goes to standard input.
    EXPECT_EQ(Recorded.Starts[0].Arguments, (QStringList{THostFolder::NSRSBH, u"sa"_s, Dir.path() + u"/morv-host"_s}));
    EXPECT_EQ(Recorded.Starts[0].WorkingDir, Dir.path());
    EXPECT_EQ(Recorded.Starts[0].Input, "proof");

    Recorded.Result = false;
    EXPECT_FALSE(Login.StartMain(THostFolder::NSRSBH, u"sa"_s, "proof"));
}

TEST_F(HostLoginTest, OnlyAnAcceptedLoginYieldsTheProof)
{
    const struct
    {
        const char *User;
        QString Password;
        bool Proven;
    } Cases[] = {
        {"sa", THostFolder::AdminPassword, true},
        {"sa", u"wrong"_s, false},
        {"nobody", THostFolder::AdminPassword, false},
        {"gone", u"pw"_s, false},
    };
    for (const auto &C : Cases) {
        QByteArray Proof;
        // Proof is filled only on acceptance, and then equals the stored password text. Refused or
        // deregistered users leave it empty.
        Login.CheckLogin(QString::fromLatin1(C.User), C.Password, &Proof);
        EXPECT_EQ(Proof, C.Proven ? LoginProof(HostDir(), u"sa"_s) : QByteArray()) << C.User;
    }
    TLoginForm Form(Login);
    Form.edtUserCode->setText(u"sa"_s);
    Form.edtPassword->setText(THostFolder::AdminPassword);
    Form.btnOkClick();
    // The form keeps the proof of its accepted login for the caller.
    EXPECT_EQ(Form.Proof(), LoginProof(HostDir(), u"sa"_s));
}
