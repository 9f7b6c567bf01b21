#pragma once
// The addresses a URL label opens: the full address shown in its hint, built by plain joining,
// and the same address as an encoded URL for the desktop to open.

#include <QString>
#include <QUrl>

enum class TUrlType { utCustom, utFile, utFtp, utGopher, utHttp, utHttps, utMail, utNews, utTelnet, utWais };

struct TUrlAddress {
  TUrlType URLType = TUrlType::utHttp;
  QString CustomURLType; // the prefix used with utCustom
  QString URL;           // the address without its prefix
  QString MailSubject;
  QString MailBody;

  // The prefix and the address joined as they are; a mail address carries its subject and body.
  QString FullUrl() const;
  // The address to open: its parts percent-encoded, so a space or an "&" in a mail's subject
  // stays part of that subject.
  QUrl EncodedUrl() const;
};
