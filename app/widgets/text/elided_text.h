#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvolo {

// The lines `text` wraps into at `width` in `font`, at most `maxLines`; when
// the text needs more, the last line is cut with an ellipsis.
// `cut`, when given, tells whether the text needed more lines.
QStringList elideToLines(const QString &text, const QFont &font, double width, int maxLines, bool *cut = nullptr);

}  // namespace tarvolo
