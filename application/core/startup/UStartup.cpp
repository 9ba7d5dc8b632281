#include "UStartup.h"

#include "UPasswordDigest.h"
#include "URegionConfig.h"
#include "UTaxpayer.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "UdsResultTable.h"
#include "UdsSysUtils.h"

#include <QDir>
#include <QFileInfo>

#include <future>

using namespace Qt::StringLiterals;

QString TStartup::InstanceLockFile(const QString &Folder)
{
    return QDir(Folder).filePath(InstanceLockName + u".lock"_s);
}

bool TStartup::TakeInstanceLock(QLockFile &Lock)
{
    // Age alone must never make a running instance's lock stale; only a dead owner does.
    Lock.setStaleLockTime(0);
    return Lock.tryLock(0) || Lock.error() != QLockFile::LockFailedError;
}

bool TStartup::CheckArguments(const QStringList &Arguments)
{
    return Arguments.size() == 3 && TPathInfo::IsValidTaxpayerNumber(Arguments[0]) && QFileInfo(Arguments[2]).isFile();
}

TStartOpening::TStartOpening(const QStringList &Arguments, const QByteArray &Proof, TGlobal::TWait Wait)
    : FArguments(Arguments), FProof(Proof), FWait(Wait ? std::move(Wait) : &TGlobal::Sleep)
{
    if (!TStartup::CheckArguments(Arguments))
        return;
    FPaths = std::make_unique<TPathInfo>(Arguments[2], [NSRSBH = Arguments[0]] { return NSRSBH; });
    // They hold the key and the data: made by an older setup or copied in, they may be open to all.
    for (const QString &File : {FPaths->GetSystemDBFile(), FPaths->GetTaxpayerDBFile(), FPaths->GetIniFileName()})
        TdsIOUtils::MakeOwnerOnly(File);
    FDBKit = std::make_unique<TdsAdoDBKit>();
    FSysDBKit = std::make_unique<TdsAdoDBKit>();
    FTaxpayerOpened = std::async(std::launch::async, [this] {
        return TGlobal::ConnectTaxpayerDB(*FDBKit, *FPaths, FTaxpayerError, FTaxpayerUpgradeSkipped);
    });
    FSystemOpened = std::async(std::launch::async,
                               [this] { return TGlobal::ConnectSystemDB(*FSysDBKit, *FPaths, FWait, FSystemError); });
}

TStartOpening::~TStartOpening()
{
    // The opens write into this object: they end first.
    WaitForOpens();
}

void TStartOpening::WaitForOpens()
{
    for (std::future<bool> *Opened : {&FTaxpayerOpened, &FSystemOpened})
        if (Opened->valid())
            Opened->wait();
}

std::unique_ptr<TGlobal> TStartup::CheckStart(const QStringList &Arguments, const QByteArray &Proof,
                                              TGlobal::TWait Wait)
{
    TStartOpening Opening(Arguments, Proof, std::move(Wait));
    return CheckStart(Opening, Arguments);
}

std::unique_ptr<TGlobal> TStartup::CheckStart(TStartOpening &Opening, const QStringList &Arguments)
{
    if (Arguments != Opening.Arguments()) {
        // The system database is opened exclusively: the new start needs it free.
        Opening.WaitForOpens();
        Opening.FDBKit.reset();
        Opening.FSysDBKit.reset();
        return CheckStart(Arguments, Opening.FProof, Opening.FWait);
    }
    if (!Opening.FPaths) {
        TdsDialogs::ShowMessage(u"无效的启动参数！"_s, mkError);
        return nullptr;
    }

    std::unique_ptr<TGlobal> State;
    try {
        State = std::make_unique<TGlobal>(Arguments[2]);
    } catch (const EdsError &Error) {
        TdsDialogs::ShowMessage(Error.Message(), mkError);
        return nullptr;
    }
    SetGlobal(State.get());
    State->Wait = Opening.FWait;
    State->Taxpayer->NSRSBH = Arguments[0];
    State->UserInfo->Code = Arguments[1];

    // Told as when the two were opened in turn: the taxpayer database's
    // failure first, the system database's only when the other opened.
    const bool TaxpayerOpened = Opening.FTaxpayerOpened.get();
    const bool SystemOpened = Opening.FSystemOpened.get();
    State->DBKit = std::move(Opening.FDBKit);
    State->SysDBKit = std::move(Opening.FSysDBKit);
    if (!TaxpayerOpened) {
        TdsDialogs::ShowMessage(Opening.FTaxpayerError, mkError);
        return nullptr;
    }
    State->Log(Opening.FTaxpayerUpgradeSkipped);
    if (!SystemOpened) {
        TGlobal::ShowSystemDBFailure(Opening.FSystemError);
        return nullptr;
    }
    if (!CheckProof(*State, Opening.FProof) || !LoadCurrentUser(*State) || !LoadRegion(*State))
        return nullptr;
    return State;
}

bool TStartup::CheckProof(TGlobal &State, const QByteArray &Proof)
{
    ResultTable User;
    if (State.SysDBKit->OpenQuery(User, u"SELECT FPassword FROM S_User WHERE FCode = ?"_s,
                                  TdsParams{State.UserInfo->Code})
        == 1) {
        const QByteArray Stored = User.Text(0, 0).toUtf8();
        // An empty password is no secret: the login window lets anyone in with it too.
        if (Stored.isEmpty() ? Proof.isEmpty() : TPasswordDigest::SameBytes(Proof, Stored))
            return true;
    }
    TdsDialogs::ShowMessage(u"请从登录窗口登录本系统！"_s, mkError);
    StartHost(State.PathInfo->GetHostFileName());
    return false;
}

bool TStartup::LoadCurrentUser(TGlobal &State)
{
    const QString Code = State.UserInfo->Code;
    TUserManageBiz Users;
    if (Users.LoadUser(Code, *State.UserInfo))
        return true;
    // Starting with no known user would give the rights of the highest role level.
    const QString Text = Users.IsUserDeregistered(Code) ? u"用户“%1”已注销，请以其他用户重新登录！"_s
                                                        : u"用户“%1”不存在或其角色已删除，请以其他用户重新登录！"_s;
    TdsDialogs::ShowMessage(Text.arg(Code), mkError);
    return false;
}

bool TStartup::LoadRegion(TGlobal &State)
{
    const QDomElement Region = TRegionConfig::FindRegion(State.PathInfo->GetHostDir(), State.Taxpayer->NSRSBH);
    if (Region.isNull())
        return false;
    State.RegionCode = Region.attribute(u"Code"_s);
    State.RegionOptions = Region.firstChildElement(u"Options"_s).cloneNode(true).toElement();
    return true;
}

bool TStartup::StartHost(const QString &HostFileName)
{
    return TdsSysUtils::StartProgram(HostFileName, {}, QFileInfo(HostFileName).absolutePath());
}
