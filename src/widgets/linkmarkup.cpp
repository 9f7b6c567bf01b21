/*
 * Turns tag markup into plain text with format and alignment ranges, and finds the link at a text
 * position. WalkMarkup is the one scanner: it builds the shown text and reports each closed tag
 * together with the shown length so far. Rendering, plain text and link search all run on it, so
 * their positions agree. Rendering closes a run at each tag before the tag changes the format,
 * while the link search remembers the latest opening link and tests the position when a matching
 * closing tag arrives.
 */
#include "widgets/linkmarkup.h"

#include "core/text.h"

#include <functional>

namespace {

struct Tag {
  QString name;  // in capitals
  QString param; // case kept
};

// Splits at the first space, so "font Courier New" gives the name "FONT" and the parameter
// "Courier New". A tag that begins with a space gets an empty name and so matches nothing.
Tag SplitTag(const QString &text) {
  const qsizetype space = text.indexOf(QLatin1Char(' '));
  if (space < 0) {
    return {trimmedBlanks(text).toUpper(), QString()};
  }
  return {trimmedBlanks(text.left(space)).toUpper(), trimmedBlanks(text.mid(space + 1))};
}

// Tests the raw, untrimmed text: "br" and "BR right" are breaks, " BR" and "BRX" are not.
bool IsBreak(const QString &tagText) {
  const QString upper = tagText.toUpper();
  return upper == QLatin1String("BR") || upper.startsWith(QLatin1String("BR "));
}

// Walks the markup, building the shown text, and calls `onTag` at the end of every closed tag
// with the tag's text and the shown length so far (its literal "<" and line break included).
// `onTag` answers false to stop the walk.
QString WalkMarkup(const QString &markup, const std::function<bool(const QString &, qsizetype)> &onTag) {
  QString shown;
  QString tag;
  bool inTag = false;
  for (const QChar c : markup) {
    if (!inTag) {
      if (c == QLatin1Char('<')) {
        inTag = true;
        tag.clear();
      } else {
        shown.append(c);
      }
    } else if (c == QLatin1Char('<')) {
      // A second "<" is shown at once and does not start a new tag: "a<b<c>d" shows "a<d" and
      // reports the single tag "bc".
      shown.append(c);
    } else if (c == QLatin1Char('>')) {
      inTag = false;
      if (IsBreak(tag)) {
        // Added before the callback runs, so the reported length already counts the line break.
        shown.append(QLatin1Char('\n'));
      }
      // The callback may be empty, as when only the text is wanted. After an early stop the
      // returned text ends at this tag.
      if (onTag && !onTag(tag, shown.size())) {
        break;
      }
    } else {
      tag.append(c);
    }
  }
  return shown;
}

// Expects a name already in capitals, as SplitTag delivers it; the comparison itself does not
// ignore case.
TLinkKind OpeningLink(const QString &name) {
  if (name == QLatin1String("URL"))
    return TLinkKind::Url;
  if (name == QLatin1String("MAIL"))
    return TLinkKind::Mail;
  if (name == QLatin1String("LINK"))
    return TLinkKind::Custom;
  return TLinkKind::None;
}

TLinkKind ClosingLink(const QString &name) {
  if (name == QLatin1String("/URL"))
    return TLinkKind::Url;
  if (name == QLatin1String("/MAIL"))
    return TLinkKind::Mail;
  if (name == QLatin1String("/LINK"))
    return TLinkKind::Custom;
  return TLinkKind::None;
}

} // namespace

std::optional<QColor> LinkColorByName(const QString &name, const QColor &buttonFace, const QColor &appWorkspace) {
  struct Entry {
    const char *name;
    int r, g, b;
  };
  static constexpr Entry kTable[] = {
      {"RED", 255, 0, 0},         {"GREEN", 0, 128, 0},      {"YELLOW", 255, 255, 0},  {"BLUE", 0, 0, 255},
      {"BLACK", 0, 0, 0},         {"WHITE", 255, 255, 255},  {"AQUA", 0, 255, 255},    {"DKGRAY", 128, 128, 128},
      {"OLIVE", 128, 128, 0},     {"PURPLE", 128, 0, 128},   {"FUCHSIA", 255, 0, 255}, {"GRAY", 128, 128, 128},
      {"LIME", 0, 255, 0},        {"MAROON", 128, 0, 0},     {"NAVY", 0, 0, 128},      {"LTGRAY", 192, 192, 192},
      {"MEDGRAY", 160, 160, 164}, {"SILVER", 192, 192, 192}, {"TEAL", 0, 128, 128},    {"MONEYGREEN", 192, 220, 192},
      {"CREAM", 255, 251, 240},   {"SKYBLUE", 166, 202, 240}};
  const QString upper = name.toUpper();
  for (const Entry &entry : kTable) {
    if (upper == QLatin1String(entry.name)) {
      return QColor(entry.r, entry.g, entry.b);
    }
  }
  // These two names follow the caller's colours and so cannot stand in the constant table.
  if (upper == QLatin1String("BTNFACE"))
    return buttonFace;
  if (upper == QLatin1String("APPWORKSPACE"))
    return appWorkspace;
  return std::nullopt;
}

QString LinkShownText(const QString &markup) { return WalkMarkup(markup, {}); }

// `current` is both input and output: the first run starts with the caller's format, and the
// format after the last tag stays in it.
TLinkRendering RenderLinkMarkup(const QString &markup, const TLinkControlStyle &style, TLinkCharFormat &current) {
  TLinkRendering rendering;
  // One saved colour and style set, shared by the three link kinds.
  TLinkCharFormat saved;
  qsizetype previous = 0;
  auto onTag = [&](const QString &text, qsizetype position) {
    // The text since the previous tag gets the format in force before this tag acts. In
    // "a<B>b</B>" the first tag gives the plain run {0, 1} and the second the bold run {1, 1}.
    // Neighbouring tags with nothing between them give no run.
    if (position > previous) {
      rendering.runs.append({previous, position - previous, current});
    }
    const Tag tag = SplitTag(text);
    const QString &name = tag.name;
    if (name == QLatin1String("B") || name == QLatin1String("/B")) {
      // The length tells opening from closing: "B" has one character, "/B" has two. Styles are
      // switches and are not counted, so a single "/B" ends any number of open "B" tags.
      current.bold = name.size() == 1;
    } else if (name == QLatin1String("I") || name == QLatin1String("/I")) {
      current.italic = name.size() == 1;
    } else if (name == QLatin1String("U") || name == QLatin1String("/U")) {
      current.underline = name.size() == 1;
    } else if (name == QLatin1String("S") || name == QLatin1String("/S")) {
      current.strikeOut = name.size() == 1;
    } else if (name == QLatin1String("COLOR")) {
      if (const auto color = LinkColorByName(tag.param, style.buttonFace, style.appWorkspace)) {
        current.color = *color;
      }
    } else if (name == QLatin1String("/COLOR")) {
      // Goes back to the control's colour, not to the one before the last "COLOR", so it also ends
      // the link colour inside a link.
      current.color = style.fontColor;
    } else if (const TLinkKind opening = OpeningLink(name); opening != TLinkKind::None) {
      // Size and face are not saved, so a change to them inside a link outlasts it, while colour
      // and style changes are undone by the closing tag.
      saved.color = current.color;
      saved.bold = current.bold;
      saved.italic = current.italic;
      saved.underline = current.underline;
      saved.strikeOut = current.strikeOut;
      current.color = opening == TLinkKind::Url    ? style.urlColor
                      : opening == TLinkKind::Mail ? style.mailColor
                                                   : style.linkColor;
      current.underline = true;
    } else if (ClosingLink(name) != TLinkKind::None) {
      current.color = saved.color;
      current.bold = saved.bold;
      current.italic = saved.italic;
      current.underline = saved.underline;
      current.strikeOut = saved.strikeOut;
    } else if (name == QLatin1String("SIZE")) {
      bool ok = false;
      const int size = tag.param.toInt(&ok, 10);
      // A parameter that is no whole number, such as "12pt", gives size 0.
      current.size = ok ? size : 0;
    } else if (name == QLatin1String("/SIZE")) {
      current.size = style.fontSize;
    } else if (name == QLatin1String("FONT")) {
      current.face = tag.param.toUpper();
    } else if (name == QLatin1String("/FONT")) {
      current.face = style.fontFace;
    } else if (name == QLatin1String("BR") && IsBreak(text)) {
      const QString word = tag.param.toUpper();
      // A missing or unknown word keeps the control's alignment.
      TLinkAlignment alignment = style.alignment;
      if (word == QLatin1String("LEFT")) {
        alignment = TLinkAlignment::Left;
      } else if (word == QLatin1String("RIGHT")) {
        alignment = TLinkAlignment::Right;
      } else if (word == QLatin1String("CENTER")) {
        alignment = TLinkAlignment::Center;
      }
      // The range starts at the previous tag, not at the previous break: in "ab<B>c</B>d<BR
      // RIGHT>" it is {3, 2}, the "d" and its line break.
      rendering.paragraphs.append({previous, position - previous, alignment});
    }
    // Moves on for unknown tags too, which merely cut a run into two with the same format.
    previous = position;
    return true;
  };
  rendering.text = WalkMarkup(markup, onTag);
  // Text after the last closed tag has no callback of its own, so its run is added here.
  if (rendering.text.size() > previous) {
    rendering.runs.append({previous, rendering.text.size() - previous, current});
  }
  return rendering;
}

TLinkHit LinkAt(const QString &markup, qsizetype position) {
  TLinkHit remembered;
  qsizetype start = 0;
  TLinkHit hit;
  WalkMarkup(markup, [&](const QString &text, qsizetype current) {
    const Tag tag = SplitTag(text);
    if (const TLinkKind opening = OpeningLink(tag.name); opening != TLinkKind::None) {
      // A new opening link replaces the one remembered before it, whatever its kind.
      start = current;
      remembered = {tag.param, opening};
    } else if (const TLinkKind closing = ClosingLink(tag.name);
               closing != TLinkKind::None && closing == remembered.kind && start <= position && position < current) {
      // The range is half open: in "<URL a>hi</URL>!" it runs from 0 to 2, so positions 0 and 1
      // hit and the "!" at 2 does not. A closing tag of another kind is passed over.
      hit = remembered;
      return false;
    }
    return true;
  });
  return hit;
}
