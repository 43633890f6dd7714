#pragma once

class QWidget;

namespace tarvolo {

// Holds the layout of `container` until the events already posted ahead have
// run, then lays it out once. Showing a child in a visible widget lays out
// at once every visible ancestor up to the window; a view that fills many
// children in one turn (a tab's sections, as their data arrives) paid that
// whole-page layout once per child. While the hold lasts, a child shown
// lays out only itself and its own parent; the container follows once,
// before the next paint (paints wait behind the posted events). Nothing
// happens for a container that is hidden (it is laid out when it shows), has
// no layout, or whose layout its owner disabled.
void holdLayoutForThisTurn(QWidget *container);

// Whether `container`'s layout is held.
bool layoutHeld(const QWidget *container);

}  // namespace tarvolo
