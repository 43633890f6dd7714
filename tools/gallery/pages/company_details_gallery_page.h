#pragma once

#include <QWidget>

namespace tarvolo {

// The company details screen's own elements with a sample company, for
// looking: the header (chips, description, toggle), the statement footer,
// score pills and label rows. Needs no backend.
QWidget *makeCompanyDetailsGalleryPage(QWidget *parent);

}  // namespace tarvolo
