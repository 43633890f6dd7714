#pragma once

#include "style/color.h"

#include <QLabel>
#include <QString>

#include <optional>
#include <span>

class QWidget;

namespace tarvolo {

class SectionColumn;

// The column of a statement tab with its sections' titles, in the tabs' padding.
SectionColumn *statementColumn(std::span<const char *const> titles, QWidget *parent);

// The text looks of the Balance Sheet and Cash Flow tabs.
enum class StatementText { body, bold, small, caption, muted, title };

// A word-wrapped label in one of the looks; `color` overrides the look's colour.
QLabel *statementText(const QString &content, StatementText kind = StatementText::body, QWidget *parent = nullptr,
                      std::optional<style::Argb> color = std::nullopt);
// The same with digits of equal width: a figure of a table or a value row.
QLabel *statementFigure(const QString &content, StatementText kind = StatementText::body, QWidget *parent = nullptr,
                        std::optional<style::Argb> color = std::nullopt);

}  // namespace tarvolo
