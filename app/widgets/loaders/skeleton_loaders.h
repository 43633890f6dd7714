#pragma once

#include "widgets/loaders/skeleton_view.h"

#include <optional>

namespace tarvolo {

// Shimmering placeholders in the rough shape of the content to come. Each is
// built from its fields alone; the shapes follow skeleton_geometry.h.

// Five list rows, 60 high: an avatar, a title and a subtitle bar, a value bar.
class SkeletonList : public SkeletonView {
  Q_OBJECT
 public:
  explicit SkeletonList(QWidget *parent = nullptr);
  SkeletonList(const style::Skeleton &st, QWidget *parent);
};

// A header row and `rows` body rows of `columns` cells, the first cell twice
// as wide as the others, inside 16 of padding.
class SkeletonTable : public SkeletonView {
  Q_OBJECT
 public:
  SkeletonTable(int rows, int columns, QWidget *parent = nullptr);
  SkeletonTable(const style::Skeleton &st, int rows, int columns, QWidget *parent);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_;
  int columns_;
};

// `rows` rows of `columns` tiles in a box of `height`, each tile with two bars.
class SkeletonTreemap : public SkeletonView {
  Q_OBJECT
 public:
  SkeletonTreemap(double height, int rows = 3, int columns = 4, QWidget *parent = nullptr);
  SkeletonTreemap(const style::Skeleton &st, double height, int rows, int columns, QWidget *parent);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_;
  int columns_;
};

// Axes, a grid, `lineCount` wavy lines and label stubs; 400 high by default.
class SkeletonLineGraph : public SkeletonView {
  Q_OBJECT
 public:
  explicit SkeletonLineGraph(int lineCount, std::optional<double> height = std::nullopt,
                             std::optional<style::Insets> padding = std::nullopt, QWidget *parent = nullptr);
  SkeletonLineGraph(const style::Skeleton &st, int lineCount, std::optional<double> height,
                    std::optional<style::Insets> padding, QWidget *parent);
  int lineCount() const { return lineCount_; }

 private:
  int lineCount_;
};

// Axes, a grid, `barCount` bars of `barWidth` and label stubs; 230 high by default.
class SkeletonBarGraph : public SkeletonView {
  Q_OBJECT
 public:
  SkeletonBarGraph(int barCount, double barWidth, std::optional<double> height = std::nullopt,
                   QWidget *parent = nullptr);
  SkeletonBarGraph(const style::Skeleton &st, int barCount, double barWidth, std::optional<double> height,
                   QWidget *parent);
  int barCount() const { return barCount_; }

 private:
  int barCount_;
};

// A 250 by 250 ring of `sliceCount` slices with label stubs.
class SkeletonPieChart : public SkeletonView {
  Q_OBJECT
 public:
  explicit SkeletonPieChart(int sliceCount = 4, QWidget *parent = nullptr);
  SkeletonPieChart(const style::Skeleton &st, int sliceCount, QWidget *parent);
  int sliceCount() const { return sliceCount_; }

 private:
  int sliceCount_;
};

}  // namespace tarvolo
