#pragma once

// The frame of a data screen: the theme's background picture, the app bar
// with its back button and actions, and a stack of pages: a loading page, a
// failure page with its retry, the content page (a centred column of at most
// the look's maximum width, scrolling unless told otherwise) and any pages
// the screen adds (an empty text with its buttons). Switching pages keeps
// the content page's widgets and its scroll position.
//
//   auto *frame = new PageFrame(this, {.scrollName = "my-screen-scroll"});
//   frame->setAppBar("My Screen", {PageFrame::glyphAction(kFilterGlyph, "my-filter", "Filter")}, canGoBack);
//   frame->column()->addWidget(firstSection);
//   frame->finish();
//   ...
//   if (loading) frame->showLoading(); else frame->showContent();

#include "widgets/icons/font_awesome_icon.h"
#include "widgets/sections/section_style.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace tarvolo {

class CustomSliverAppBarWidget;
class ErrorStateWidget;

class PageFrame : public QWidget {
  Q_OBJECT
 public:
  // Where the app bar sits.
  enum class Bar {
    scrolling,         // first in the content page, inside the column's padding; floats back on scrolling up
    scrollingFullWidth,// first in the content page, above the centred column, the page's whole width
    fixed,             // above the pages; the loading and failure pages keep it
  };
  struct Options {
    QString scrollName{};  // the content scroll area's object name
    Bar bar = Bar::scrolling;
    bool scrolls = true;            // false: the content page is the column itself (a list scrolls on its own)
    bool background = true;         // paint the theme's background picture
    style::PageFrame look = style::kPageFrame;
  };

  // Fills `screen` (its only child); the screen's layout is the frame's.
  PageFrame(QWidget *screen, Options options);

  // The app bar; `onBack` none: the navigation's pop.
  CustomSliverAppBarWidget *setAppBar(const QString &title, QList<QWidget *> actions, bool canGoBack,
                                      std::function<void()> onBack = {});
  CustomSliverAppBarWidget *appBar() const { return bar_; }

  // Rows between a fixed bar and the pages (tabs of the whole screen).
  QVBoxLayout *header() const { return header_; }
  // The content page's column; call finish() once it is filled.
  QVBoxLayout *column() const { return column_; }
  QWidget *columnWidget() const { return body_; }
  QScrollArea *scrollArea() const { return scroll_; }
  // Ends the column (with a closing stretch unless told otherwise) and hands
  // the content to its scroll area.
  void finish(bool closingStretch = true);

  // A page of its own beside the content (added to the stack, not shown).
  void addPage(QWidget *page);
  void showLoading();
  void showContent();
  void showPage(QWidget *page);
  // The shared failure view: "Error", the text and "Retry" calling `retry`.
  void showFailure(const QString &text, std::function<void()> retry);

  QWidget *currentPage() const;
  QWidget *loadingPage() const { return loading_; }
  QWidget *contentPage() const { return content_; }
  // The failure page (made, hidden, on first use: a screen may name its
  // parts before any failure).
  ErrorStateWidget *failureView();

  // App-bar actions: a flat tool button showing a Font Awesome glyph, or an
  // icon and a text; the tooltip is the accessible name.
  static QToolButton *glyphAction(const FontAwesomeGlyph &glyph, const QString &objectName, const QString &tooltip,
                                  const style::PageFrame &look = style::kPageFrame);
  static QToolButton *action(const QString &objectName, const QString &tooltip, const QIcon &icon,
                             const QString &text = {});

 private:
  Options options_;
  QWidget *surface_ = nullptr;     // the background or a plain widget
  QVBoxLayout *root_ = nullptr;    // bar, header, pages
  QVBoxLayout *header_ = nullptr;
  QStackedLayout *pages_ = nullptr;
  QWidget *loading_ = nullptr;
  QWidget *content_ = nullptr;     // the scroll area or the column's page
  QScrollArea *scroll_ = nullptr;
  QWidget *page_ = nullptr;        // inside the scroll area: bar (full width) and the centred body
  QVBoxLayout *pageColumn_ = nullptr;
  QWidget *body_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  ErrorStateWidget *failure_ = nullptr;
  CustomSliverAppBarWidget *bar_ = nullptr;
  bool finished_ = false;
};

}  // namespace tarvolo
