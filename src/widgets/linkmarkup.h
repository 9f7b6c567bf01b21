#pragma once
// The small tag language of the link text editor, without any widget: the shown text, the
// character formats and paragraph alignments a rendering applies, and the link hit-test.
//
// A tag runs from "<" to the next ">"; a "<" inside a tag is a literal character of the shown
// text at that point. A tag's name is the part before its first space, its parameter the part
// after it, both trimmed; names, colour names and alignment words ignore case. A tag still open
// at the end of the text is dropped. Unknown tags and colours do nothing.

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

enum class TLinkKind { None, Url, Mail, Custom };
enum class TLinkAlignment { Left, Right, Center };

// The current character format of a rendering; it carries over from one rendering to the next.
struct TLinkCharFormat {
  QColor color = QColor(0, 0, 0);
  int size = 0; // points
  QString face;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const TLinkCharFormat &) const = default;
};

// What a rendering takes from its control.
struct TLinkControlStyle {
  QColor fontColor = QColor(0, 0, 0);
  int fontSize = 10;
  QString fontFace;
  TLinkAlignment alignment = TLinkAlignment::Left;
  QColor urlColor = QColor(0, 0, 128);
  QColor mailColor = QColor(0, 0, 128);
  QColor linkColor = QColor(0, 0, 128);
  QColor buttonFace = QColor(240, 240, 240);
  QColor appWorkspace = QColor(171, 171, 171);
};

// A range of shown characters and the format it gets.
struct TLinkRun {
  qsizetype start = 0;
  qsizetype length = 0;
  TLinkCharFormat format;
};

// A range of shown characters whose paragraphs get an alignment (the range ends with the line
// break of the "BR" tag that set it).
struct TLinkParagraph {
  qsizetype start = 0;
  qsizetype length = 0;
  TLinkAlignment alignment = TLinkAlignment::Left;
};

struct TLinkRendering {
  QString text; // a line break is one "\n"
  QList<TLinkRun> runs;
  QList<TLinkParagraph> paragraphs;
};

struct TLinkHit {
  QString target;
  TLinkKind kind = TLinkKind::None;
};

// The colour named in the colour table, ignoring case; none for a name not in it.
std::optional<QColor> LinkColorByName(const QString &name, const QColor &buttonFace, const QColor &appWorkspace);

// The text a markup shows: text characters, literal "<" of tags, and a line break per "BR".
QString LinkShownText(const QString &markup);

// Renders `markup`, starting from `current` and leaving in it the format in effect at the end.
TLinkRendering RenderLinkMarkup(const QString &markup, const TLinkControlStyle &style, TLinkCharFormat &current);

// The link covering the shown character at `position`: the characters between an opening link
// tag and the next closing tag of the same kind. Links do not nest; an unclosed one is never hit.
TLinkHit LinkAt(const QString &markup, qsizetype position);
