#pragma once

// The photos of an appraisal on the certificate: the first one or two beside the text, and the photo
// appendix, laid out and printed row by row with each photo's description under it; and the signature
// moved to the bottom of the page body. Pictures are painted through the page engine, which records the
// last one so that the following text runs beside or below it.

#include "printing/PageEngine.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace printing {

// ---- Loading photos for a job ----

// Loads a picture file into pic2BPrinted with the questions of a missing or unreadable file. A file the
// user gave up on is not asked about again in the same job: it counts as not loaded at once.
bool LoadJobPicture(const QString& path);
// A new job asks again about every file and reads every picture afresh (the print job calls it when it
// starts rendering a job).
void ClearGivenUpPictures();
// The job's kept pictures: the last few files read in this job (photos, stone charts, plots), each kept
// with the file's time and size, so a picture printed again is not read again while its file stays
// as it was. KeptJobPicture is a null image when the file is not kept as it is now.
QImage KeptJobPicture(const QString& path);
void KeepJobPicture(const QString& path, const QImage& picture);

// ---- In-line photos and the appendix ----

// The first one or two photos of the appraisal, photoLines lines of the Label font high, from the right
// margin (from the left on a summary line).
void PrintInlinePhotos(int16_t photoLines);
// The paper size and cell width of every photo after the first `first` ones.
void PrintPhotosAppendix(int16_t first);
// The next row of appendix photos after the first `first` ones, with their descriptions (continued
// across pages); returns how many photos the row took.
int16_t PrintPhotosAppendixRow(int16_t first);

// ---- Signature at the bottom ----

// Moves the cursor so that the signature picture and block printed next end one twip above the footer,
// on the next page when they no longer fit on this one.
void PlaceSignatureAtBottom();
// The signature picture and block printed next stay together: the page breaks first when they would not
// fit on what is left of it.
void KeepSignatureTogether();
// The one of the two the settings ask for (the signature at the page's bottom, or kept together).
void PlaceSignature();

// Records the picture as PaintPictureAligned would place it, without painting it or breaking the page; the
// running x of a row stays.
void MeasurePictureAligned(const PictureHolder& holder, int16_t mode, int16_t topY, int16_t size,
                           const settings::PrintItem& fontElement);

} // namespace printing
