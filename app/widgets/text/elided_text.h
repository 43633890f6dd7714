#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvolo {

// The lines `text` wraps into at `width` in `font`, at most `maxLines`; when
// the text needs more, the last line is cut with an ellipsis.
QStringList elideToLines(const QString &text, const QFont &font, double width, int maxLines);

}  // namespace tarvolo
