#include "UStartup.h"

#include "URegionConfig.h"
#include "UTaxpayer.h"
#include "UUserManageBiz.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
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
    return Arguments.size() == 3 && TPathInfo::IsValidTaxpayerNumber(Arguments[0])
           && QFileInfo(Arguments[2]).isFile();
}

std::unique_ptr<TGlobal> TStartup::CheckStart(const QStringList &Arguments, TGlobal::TWait Wait)
{
    if (!CheckArguments(Arguments)) {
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
    if (Wait)
        State->Wait = std::move(Wait);
    State->Taxpayer->NSRSBH = Arguments[0];
    State->UserInfo->Code = Arguments[1];

    // Each open derives its key, the start's largest cost: the system database
    // opens on a thread of its own meanwhile. Its failure is told only when
    // the taxpayer database opened, as when the two were opened in turn.
    QString SystemError;
    std::future<bool> SystemOpened = std::async(std::launch::async, [&State, &SystemError] {
        return State->ConnectSystemDB(SystemError);
    });
    const bool TaxpayerOpened = State->OpenTaxpayerDB(State->PathInfo->GetTaxpayerDBFile());
    if (!SystemOpened.get() && TaxpayerOpened) {
        TGlobal::ShowSystemDBFailure(SystemError);
        return nullptr;
    }
    if (!TaxpayerOpened || !LoadCurrentUser(*State) || !LoadRegion(*State))
        return nullptr;
    return State;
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
