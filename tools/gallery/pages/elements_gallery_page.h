#pragma once

class QWidget;

namespace tarvolo {

// The common view elements (buttons, cards, badges, gradient text, section
// headers, the pager, skeletons, the loading toast and the update prompt in
// each of its looks), in the dark and the light theme side by side.
QWidget *makeElementsGalleryPage(QWidget *parent);

}  // namespace tarvolo
