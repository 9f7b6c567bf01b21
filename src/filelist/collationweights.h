#pragma once
// Weights per character that compare texts exactly as the user's collator does (ignoring letter
// case), for the characters most names are made of: printable ASCII and the Latin-1 letters.
//
// The collator orders texts first by their letters' base (a, b, … with digits and punctuation
// in their places), then by their accents, from the first character on. Each character here
// has one base weight and one accent weight (the lowest for no accent), so two texts made of
// them compare as their base weights in turn, then as their accent weights in turn. The
// weights are read from the collator itself, once per locale, and checked against it on every
// text of two such characters; a locale whose order does not read this way (letters that join,
// accents read from the end) has no weights, and its keys stay the collator's.

#include <QCollator>
#include <QStringView>

#include <array>

class TCollationWeights {
public:
  // The weights for the collator's locale; null in the C locale and where they cannot be read.
  // Made once per locale, on any thread.
  static const TCollationWeights *For(const QCollator &collator);

  // Whether every character of `text` has weights.
  static bool Covers(QStringView text) {
    for (const QChar c : text)
      if (!Listed(c.unicode()))
        return false;
    return true;
  }
  // Weights of a character that Covers: the base (1 and up) and the accent (1 and up).
  unsigned Base(char16_t c) const { return m_base[c]; }
  unsigned Accent(char16_t c) const { return m_accent[c]; }

  // The characters that may have weights: printable ASCII and the Latin-1 letters, less those
  // that stand for two letters (Æ, æ, ß).
  static bool Listed(char16_t c) {
    if (c < 0x80)
      return c >= 0x20 && c < 0x7F;
    return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 && c != 0xC6 && c != 0xE6 && c != 0xDF;
  }

private:
  TCollationWeights() = default;
  bool Read(const QCollator &collator);
  std::array<quint8, 256> m_base{};
  std::array<quint8, 256> m_accent{};
};

// A text that the weights cover, in up to two pieces read one after the other (the list reads
// a key from its path that way: the name, then the whole path).
struct TWeighedText {
  QStringView Pieces[2];
  int Count = 0;
  TWeighedText() = default;
  explicit TWeighedText(QStringView text) : Pieces{text, {}}, Count(1) {}
  TWeighedText(QStringView first, QStringView second) : Pieces{first, second}, Count(2) {}
};

// Compares two such texts as the collator would: negative, zero or positive.
int CompareByWeights(const TCollationWeights &weights, const TWeighedText &a, const TWeighedText &b);
// The base weights of the text's first eight characters, one byte each from the highest, zeros
// after its end: two texts whose numbers differ compare as the numbers do.
quint64 BasePrefix(const TCollationWeights &weights, const TWeighedText &text);
