#include "dsHyperlinkCore.h"

using namespace Qt::StringLiterals;

QString TdsHyperlinkCore::BuildLink(TdsHyperlinkType LinkType, const QString &LinkText)
{
    if (LinkType == dltMail)
        return LinkText.startsWith(u"mailto:"_s, Qt::CaseInsensitive) ? LinkText : u"mailto:"_s + LinkText;
    if (LinkText.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || LinkText.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return LinkText;
    return u"http://"_s + LinkText;
}
