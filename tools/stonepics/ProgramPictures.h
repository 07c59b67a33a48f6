#pragma once

#include <QDir>

// The programs' window icons (BMPS/<program>.png) and the workflow's button pictures, drawn smooth in full
// colour. False when a file could not be written.
bool DrawProgramPictures(const QDir& folder);
