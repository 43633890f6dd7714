#pragma once

class QWidget;

namespace tarvolo {

// The trade screens' view elements with sample values, in the dark and the
// light theme side by side: filter option rows, detail cards, the strike
// ladder and the earnings line.
QWidget *makeTradeGalleryPage(QWidget *parent);

}  // namespace tarvolo
