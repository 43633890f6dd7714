/*
 * Makes the column and the labels of the statement tabs from one set of looks. A label's look is
 * resolved from its kind and its parent's theme, an optional colour then replaces the look's own,
 * and sections::styledText creates the label. Figures take the same path with tabular digits added
 * last, so numbers in a column line up.
 */
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_text.h"

#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_style.h"
#include "style/typography.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"

namespace tarvolo {

namespace {

style::TextStyle lookOf(StatementText kind, const AppTheme &theme) {
  switch (kind) {
    case StatementText::bold: return bodyTextStyle(theme).withWeight(700);
    case StatementText::small: return captionTextStyle(theme, 12).withColor(bodyTextColor(theme));
    case StatementText::caption: return captionTextStyle(theme);
    case StatementText::muted: return captionTextStyle(theme).withColor(mutedTextColor(theme, style::kStatementTab.mutedAlpha));
    case StatementText::title: return smallTitleTextStyle(theme);
    // Body shares the final return, which also answers a value outside the enum.
    case StatementText::body: break;
  }
  return bodyTextStyle(theme);
}

}  // namespace

SectionColumn *statementColumn(std::span<const char *const> titles, QWidget *parent) {
  QStringList names;
  // Titles are read as Latin-1, one character per byte, so a UTF-8 title with accented letters
  // would come out garbled.
  for (const char *title : titles) names << QString::fromLatin1(title);
  const style::StatementTab &st = style::kStatementTab;
  return new SectionColumn(names, int(st.pagePadding.left), int(st.pagePadding.bottom + st.bottomSpace), parent);
}

QLabel *statementText(const QString &content, StatementText kind, QWidget *parent, std::optional<style::Argb> color) {
  style::TextStyle look = lookOf(kind, themeOf(parent));
  if (color) look = look.withColor(*color);
  return sections::styledText(content, look, parent);
}

QLabel *statementFigure(const QString &content, StatementText kind, QWidget *parent, std::optional<style::Argb> color) {
  style::TextStyle look = lookOf(kind, themeOf(parent));
  if (color) look = look.withColor(*color);
  return sections::styledText(content, style::tabularFigures(look), parent);
}

}  // namespace tarvolo
