/*
 * Builds a fixed column of two labels, a title over a wrapped paragraph. Everything happens in the
 * constructor, which applies the text styles once; nothing here applies them again.
 */
#include "widgets/text/legal_text.h"

#include "style/metrics.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvolo {

const char *const LegalText::kText =
    "None of this is meant to be construed as investment advice, and is for entertainment purposes only and does not "
    "constitute financial, accounting, or legal advice. We are not a certified financial planner/advisor nor a "
    "certified financial analyst nor an economist nor a CPA nor an accountant nor a lawyer. We are not a finance "
    "professional through formal education. We will not and cannot be held liable for any actions you take as a "
    "result of anything you read here. Conduct your own due diligence, or consult a licensed financial advisor or "
    "broker before making any and all investment decisions.";

LegalText::LegalText(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("legal-text"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(style::metrics::space6));
  auto *title = new QLabel(QString::fromLatin1(kTitle), this);
  applyTextStyle(title, theme.text(style::TextRole::titleSmall), theme);
  column->addWidget(title);
  // Read as Latin-1, so the literal has to stay within that character set; a UTF-8 dash or curly
  // quote would come out as several wrong characters.
  auto *text = new QLabel(QString::fromLatin1(kText), this);
  text->setWordWrap(true);
  applyTextStyle(text, theme.text(style::TextRole::bodySmall), theme);
  // The effect fades the label as a whole and leaves its style's colour alone, and the title keeps
  // full strength. The label takes ownership of the effect and can hold only one.
  auto *dim = new QGraphicsOpacityEffect(text);
  dim->setOpacity(0.5);
  text->setGraphicsEffect(dim);
  column->addWidget(text);
}

}  // namespace tarvolo
