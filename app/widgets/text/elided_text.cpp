/*
 * Wraps text by letting QTextLayout break it and going one line past the limit, which proves that
 * text is left over without laying out the rest.
 */
#include "widgets/text/elided_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace tarvolo {

QStringList elideToLines(const QString &text, const QFont &font, double width, int maxLines, bool *cut) {
  if (cut) *cut = false;
  QStringList out;
  if (text.isEmpty() || maxLines <= 0) return out;
  if (width <= 0) return {QString(QChar(0x2026))};
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lastStart = 0;
  bool more = false;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // With `maxLines` 2, a valid third line only sets `more`; it is not kept, and `lastStart`
    // still points at the second.
    if (out.size() == maxLines) {
      more = true;
      break;
    }
    lastStart = line.textStart();
    out.append(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  if (cut) *cut = more;
  if (more && !out.isEmpty()) {
    // The rest of the text from the last shown line on, cut to one line.
    const QString rest = text.mid(lastStart).simplified();
    // Line breaks in `rest` have become spaces by now, so what is elided is a single line.
    out.back() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
  }
  return out;
}

}  // namespace tarvolo
