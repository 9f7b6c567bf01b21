// The program's language chosen from the user's languages, as QLocale::uiLanguages() lists them.
#include "core/uilanguage.h"

#include <QtTest>

// Checks the choice between French and English, choose() running once for each list of languages
// that choose_data() gives. The first entry decides: French for any form of "fr", as well as for
// an empty list, "C" or "POSIX", and English for the rest.
class TestUiLanguage : public QObject {
  Q_OBJECT

private slots:
  void choose_data() {
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<bool>("french");
    // What Qt 6 gives for LANG (and LANGUAGE) as a desktop sets them.
    QTest::newRow("no language (empty)") << QStringList() << true;
    QTest::newRow("LANG=C, POSIX, C.UTF-8") << QStringList{"C"} << true;
    QTest::newRow("POSIX written out") << QStringList{"POSIX"} << true;
    QTest::newRow("LANG=fr_FR.UTF-8") << QStringList{"fr-FR", "fr-Latn-FR", "fr"} << true;
    QTest::newRow("LANG=fr_CA.UTF-8") << QStringList{"fr-CA", "fr-Latn-CA"} << true;
    // An underscore and a character set after the language must not hide that it is French.
    QTest::newRow("French from the environment's spelling") << QStringList{"fr_BE.UTF-8"} << true;
    QTest::newRow("LANG=en_US, LANGUAGE=fr:en") << QStringList{"fr", "fr-Latn-FR", "fr-FR", "en", "en-US"} << true;
    QTest::newRow("LANG=en_US.UTF-8") << QStringList{"en-US", "en-Latn-US", "en"} << false;
    QTest::newRow("LANG=en_GB.UTF-8") << QStringList{"en-GB", "en-Latn-GB", "en"} << false;
    // A language that is neither of the two gets English, not French.
    QTest::newRow("LANG=de_DE.UTF-8") << QStringList{"de-DE", "de-Latn-DE", "de"} << false;
    // French further down the list does not count: "en-GB" comes first.
    QTest::newRow("LANG=fr_FR, LANGUAGE=en_GB:fr") << QStringList{"en-GB", "en-Latn-GB", "fr", "fr-FR"} << false;
    QTest::newRow("LANG=C, LANGUAGE=en") << QStringList{"en", "en-Latn-US", "en-US"} << false;
    QTest::newRow("Frisian is not French") << QStringList{"fy-NL", "fy"} << false;
    QTest::newRow("French second only") << QStringList{"es-ES", "fr-FR"} << false;
  }
  void choose() {
    QFETCH(QStringList, uiLanguages);
    QFETCH(bool, french);
    QCOMPARE(ChooseUiLanguage(uiLanguages), french ? UiLanguage::French : UiLanguage::English);
  }
};

// The choice works on plain strings, so no graphical application is needed.
QTEST_GUILESS_MAIN(TestUiLanguage)
#include "test_uilanguage.moc"
