#pragma once

#include "features/shell/tools_list/models/tool_item.h"
#include "features/shell/tools_list/screens/tools_list_style.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class ToolsListCubit;

// One tool on a card: the emoji, the title over the description, and at the
// end the use count (when above 0) and a chevron. A tap runs `onTap`.
class ToolCard : public QAbstractButton {
  Q_OBJECT
 public:
  ToolCard(ToolItem tool, int usageCount, QWidget *parent = nullptr);

  const ToolItem &tool() const { return tool_; }
  int usageCount() const { return usageCount_; }
  // The use-count pill; null when the count is 0.
  QLabel *usagePill() const { return usagePill_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::ToolsList st_ = style::kToolsList;
  ToolItem tool_;
  int usageCount_;
  QLabel *usagePill_ = nullptr;
};

// A selectable category pill of the tools list.
class ToolCategoryChip : public QAbstractButton {
  Q_OBJECT
 public:
  ToolCategoryChip(const QString &name, bool selected, QWidget *parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QFont labelFont() const;
  style::ToolsList st_ = style::kToolsList;
};

// The page of "/tools-list": the floating bar "Tarvolo Tools" with a search
// button, the recently and most used tools, the category chips and the
// (filtered) tools. A tap counts the use and opens the tool's route.
class ToolsListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ToolsListScreen(bool showBackButton, QWidget *parent = nullptr);
  ~ToolsListScreen() override;

  ToolsListCubit *cubit() const { return cubit_; }
  const std::optional<QString> &selectedCategory() const { return selectedCategory_; }
  const QString &searchText() const { return searchText_; }

  // The cards of a section ("Recently Used", "Most Used") or of the list (empty title).
  QList<ToolCard *> cards(const QString &section = {}) const;
  QAbstractButton *chip(const QString &category) const;
  QAbstractButton *searchButton() const { return searchButton_; }
  QAbstractButton *clearCategoryButton() const;
  QWidget *body() const { return body_; }

  // The view's intents.
  void chooseCategory(const std::optional<QString> &category);
  void openTool(const ToolItem &tool);
  // Opens the search dialog (non-blocking; it deletes itself when closed).
  QWidget *openSearch();

  static constexpr const char kTitle[] = "Tarvolo Tools";
  static constexpr const char kRecentlyUsed[] = "Recently Used";
  static constexpr const char kMostUsed[] = "Most Used";

 private:
  void render();
  QWidget *buildSection(const QString &title, const std::vector<ToolItem> &tools, QWidget *parent);
  ToolCard *buildCard(const ToolItem &tool, QWidget *parent);

  style::ToolsList st_ = style::kToolsList;
  ToolsListCubit *cubit_ = nullptr;
  bool showBackButton_;
  QScrollArea *scroll_ = nullptr;
  QVBoxLayout *contentLayout_ = nullptr;
  QWidget *body_ = nullptr;
  QAbstractButton *searchButton_ = nullptr;
  std::optional<QString> selectedCategory_;
  QString searchText_;
};

}  // namespace tarvolo
