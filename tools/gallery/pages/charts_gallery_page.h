#pragma once

class QWidget;

namespace tarvolo {

// Every chart of the chart kit with generated data, in the dark and the light
// theme side by side, inside a scroll area.
QWidget *makeChartsGalleryPage(QWidget *parent);

}  // namespace tarvolo
