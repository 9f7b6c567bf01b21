// libFuzzer entry point: arbitrary text in the link tag language. Rendering, the shown text and
// the link hit-test must agree on the text's length and never reach outside it. Any crash,
// leak or sanitizer report is a fault.
#include "widgets/linkmarkup.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString markup = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString shown = LinkShownText(markup);
  TLinkCharFormat current;
  const TLinkRendering rendering = RenderLinkMarkup(markup, TLinkControlStyle{}, current);
  Check(rendering.text == shown);
  for (const TLinkRun &run : rendering.runs)
    Check(run.start >= 0 && run.length >= 0 && run.start + run.length <= shown.size());
  for (const TLinkParagraph &paragraph : rendering.paragraphs)
    Check(paragraph.start >= 0 && paragraph.length >= 0 && paragraph.start + paragraph.length <= shown.size());
  for (qsizetype position : {qsizetype(-1), qsizetype(0), shown.size() / 2, shown.size() - 1, shown.size()})
    LinkAt(markup, position);
  return 0;
}
