#pragma once

#include <QImage>

// The side views of the stones (BMPS/<shape>2.bmp): the cut step shows the round brilliant's under its
// measurements, and a certificate prints each charted shape's with the stone's proportions written over
// it. Both set their labels at fixed places of a 4905 x 3600 twips view (stones/CutRatings.h), so every
// shape is drawn around them: the girdle's left end right of the girdle names, the angles beside its right
// end, the table under the table and star labels, the culet over its label. Drawn at twice the view's
// screen size (one pixel for 7.5 twips), so that it stays clean when printed large.
QImage DrawSideView(int shape);

// The shapes cut in steps (baguettes, emerald, square, Asscher).
bool IsStepCut(int shape);
