#pragma once

class QScrollArea;

namespace tarvolo {

// Keeps a resizable scroll area's page as tall as its content needs. The
// area hears of a page that grew only while the page is on show when it grows;
// a page filled while it was hidden (a branch not in front, rows that arrived
// during a switch) stayed squeezed to the old height. This asks the area to
// measure again whenever the page lays out or shows.
void followContentSize(QScrollArea *area);

}  // namespace tarvolo
