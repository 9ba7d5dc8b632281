#pragma once

#include <QString>

enum TdsHyperlinkType { dltUrl, dltMail };

class TdsHyperlinkCore
{
public:
    TdsHyperlinkCore() = delete;

    // The link as opened and shown as hint: "mailto:" before a mail address that lacks it;
    // "http://" before a web address that carries neither "http://" nor "https://" (case ignored).
    static QString BuildLink(TdsHyperlinkType LinkType, const QString &LinkText);
};
