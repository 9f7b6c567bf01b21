/*
 * Builds an address in two forms, joined text for display and a QUrl for opening. Only the mail
 * type uses the subject and body, and it encodes each part on its own; the other types make their
 * QUrl from the joined text.
 */
#include "widgets/urladdress.h"

namespace {

QString Prefix(const TUrlAddress &a) {
  switch (a.URLType) {
    case TUrlType::utCustom: return a.CustomURLType;
    case TUrlType::utFile: return QStringLiteral("file://");
    case TUrlType::utFtp: return QStringLiteral("ftp://");
    case TUrlType::utGopher: return QStringLiteral("gopher://");
    case TUrlType::utHttp: return QStringLiteral("http://");
    case TUrlType::utHttps: return QStringLiteral("https://");
    case TUrlType::utMail: return QStringLiteral("mailto:");
    case TUrlType::utNews: return QStringLiteral("news:");
    case TUrlType::utTelnet: return QStringLiteral("telnet:");
    case TUrlType::utWais: return QStringLiteral("wais:");
  }
  return QString();
}

} // namespace

QString TUrlAddress::FullUrl() const {
  QString full = Prefix(*this) + URL;
  if (URLType != TUrlType::utMail)
    return full;
  if (!MailSubject.isEmpty())
    full += QStringLiteral("?Subject=") + MailSubject;
  // The first field follows "?", a later one "&": subject "Hi" and body "Yo" give
  // "?Subject=Hi&Body=Yo", a body alone "?Body=Yo".
  if (!MailBody.isEmpty())
    full += (MailSubject.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) + QStringLiteral("Body=") + MailBody;
  return full;
}

QUrl TUrlAddress::EncodedUrl() const {
  // Tolerant mode accepts an address as typed and encodes characters such as spaces.
  if (URLType != TUrlType::utMail)
    return QUrl(FullUrl(), QUrl::TolerantMode);
  // "@" and "+" are kept as they are, since both are ordinary parts of a mail address.
  QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(URL, "@+");
  if (!MailSubject.isEmpty())
    encoded += "?Subject=" + QUrl::toPercentEncoding(MailSubject);
  if (!MailBody.isEmpty())
    encoded += (MailSubject.isEmpty() ? "?" : "&") + QByteArray("Body=") + QUrl::toPercentEncoding(MailBody);
  // The parts are encoded already, so they are read as such; a subject "a&b" stays "a%26b" and its
  // percent sign is not encoded again.
  return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
