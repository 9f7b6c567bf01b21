// The URL label's addresses: the full address of each kind, and the encoded URL opened.
#include "widgets/urladdress.h"

#include <QTest>

// Lets the enum travel through the test table as a column type; it stands outside the class and
// before the first addColumn that uses it.
Q_DECLARE_METATYPE(TUrlType)

class TestUrlAddress : public QObject {
  Q_OBJECT

private slots:
  void fullUrl_data();
  void fullUrl();
  void encodedUrl_data();
  void encodedUrl();
};

void TestUrlAddress::fullUrl_data() {
  QTest::addColumn<TUrlType>("type");
  QTest::addColumn<QString>("subject");
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("expected");
  // The rows for other kinds get a subject and a body too, which shows that only mail addresses
  // use them.
  const QString s = QStringLiteral("Bonjour à tous");
  const QString b = QStringLiteral("Corps & âme");
  // Only this kind takes its prefix from the address object; the others ignore the "proto:" that
  // fullUrl passes to every row.
  QTest::newRow("custom") << TUrlType::utCustom << s << b << QStringLiteral("proto:a b");
  QTest::newRow("file") << TUrlType::utFile << s << b << QStringLiteral("file://a b");
  QTest::newRow("ftp") << TUrlType::utFtp << s << b << QStringLiteral("ftp://a b");
  QTest::newRow("gopher") << TUrlType::utGopher << s << b << QStringLiteral("gopher://a b");
  QTest::newRow("http") << TUrlType::utHttp << s << b << QStringLiteral("http://a b");
  QTest::newRow("https") << TUrlType::utHttps << s << b << QStringLiteral("https://a b");
  // From here on the prefix ends in a colon without slashes.
  QTest::newRow("news") << TUrlType::utNews << s << b << QStringLiteral("news:a b");
  QTest::newRow("telnet") << TUrlType::utTelnet << s << b << QStringLiteral("telnet:a b");
  QTest::newRow("wais") << TUrlType::utWais << s << b << QStringLiteral("wais:a b");
  // With neither subject nor body there is no "?" either.
  QTest::newRow("mail") << TUrlType::utMail << QString() << QString() << QStringLiteral("mailto:a b");
  QTest::newRow("mail, subject") << TUrlType::utMail << s << QString()
                                 << QStringLiteral("mailto:a b?Subject=Bonjour à tous");
  // A body alone takes the "?" that otherwise goes before the subject; "&" appears only when both
  // are present.
  QTest::newRow("mail, body") << TUrlType::utMail << QString() << b << QStringLiteral("mailto:a b?Body=Corps & âme");
  QTest::newRow("mail, both") << TUrlType::utMail << s << b
                              << QStringLiteral("mailto:a b?Subject=Bonjour à tous&Body=Corps & âme");
}

void TestUrlAddress::fullUrl() {
  QFETCH(TUrlType, type);
  QFETCH(QString, subject);
  QFETCH(QString, body);
  QFETCH(QString, expected);
  // The order is type, custom prefix, address, subject, body. Four of the five are strings, so a
  // swapped pair would still compile.
  TUrlAddress a{type, QStringLiteral("proto:"), QStringLiteral("a b"), subject, body};
  QCOMPARE(a.FullUrl(), expected);
}

void TestUrlAddress::encodedUrl_data() {
  QTest::addColumn<TUrlType>("type");
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("subject");
  QTest::addColumn<QString>("body");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("web page with a space") << TUrlType::utHttps << QStringLiteral("orvanel.fr/mes photos") << QString()
                                         << QString() << QByteArray("https://orvanel.fr/mes%20photos");
  QTest::newRow("custom prefix holding the scheme") << TUrlType::utCustom << QStringLiteral("www.orvanel.fr/")
                                                    << QString() << QString() << QByteArray("https://www.orvanel.fr/");
  // A "&" or "=" in the subject stays in the subject; the body is not cut short.
  QTest::newRow("mail") << TUrlType::utMail << QStringLiteral("contact@orvanel.fr")
                        << QStringLiteral("A propos de Tolvane  avec Qt & co=1") << QStringLiteral("Ça va?")
                        << QByteArray(
                               "mailto:contact@orvanel.fr?Subject=A%20propos%20de%20Tolvane%20%20avec%20Qt%20%26%20"
                               "co%3D1&Body=%C3%87a%20va%3F");
}

void TestUrlAddress::encodedUrl() {
  QFETCH(TUrlType, type);
  QFETCH(QString, url);
  QFETCH(QString, subject);
  QFETCH(QString, body);
  QFETCH(QByteArray, expected);
  TUrlAddress a{type, QStringLiteral("https://"), url, subject, body};
  const QUrl encoded = a.EncodedUrl();
  QVERIFY(encoded.isValid());
  // The encoded bytes are compared because QUrl's readable form can undo escapes, which would hide
  // a missing one.
  QCOMPARE(encoded.toEncoded(), expected);
}

// These tests need no application object, as they only build strings and a QUrl.
QTEST_APPLESS_MAIN(TestUrlAddress)
#include "test_urladdress.moc"
