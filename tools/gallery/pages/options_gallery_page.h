#pragma once

class QWidget;

namespace tarvolo {

// The options screens' view elements with made-up trades: the strikes ladder
// in its three layouts, the trade cells in their three layouts and strategy
// cells, inside a scroll area.
QWidget *makeOptionsGalleryPage(QWidget *parent);

}  // namespace tarvolo
