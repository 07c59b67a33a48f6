#pragma once

// The pictures that databases up to version 4 keep compressed inside their rows, unpacked by the outside
// converter (appshell/ConverterExchange) into files of the PHOTOS folder beside the database.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace maintenance {

// The converter could not be started, stopped answering, or a converted picture could not be put into
// PHOTOS: the upgrade step stops, so that the database keeps its pictures and can be upgraded again.
class ConverterFailure : public std::runtime_error {
public:
    explicit ConverterFailure(const QString& why);
};

// The PHOTOS folder the converted pictures go to. Its names are listed once, so that a pass over
// thousands of pictures does not list the folder for each; a file there under the same name in another
// letter case is the one replaced.
class PhotoTargets {
public:
    explicit PhotoTargets(const QString& folder);
    const QString& folder() const { return folder_; }
    // Moves the converted file to name and checks that it arrived whole; throws ConverterFailure when
    // it did not.
    void Place(const QString& converted, const QString& name);
    // The placed files through to the disk, before the rows naming them are committed (the converter
    // leaves its work files unflushed); throws ConverterFailure when that fails.
    void FlushToDisk() const;

private:
    QString folder_;
    QHash<QString, QString> names_; // lower case -> as on disk
    QStringList placed_;
};

// Throws ConverterFailure when the converter program is not there to be started.
void RequireConverterProgram();

// The current row of rsClients (in the loop of the step 4 to 5; rowNumber its place in the pass, from 1):
// when numPicture is set, its compressed picture goes through the converter and the file to
// the PHOTOS folder as client id + the stored name's extension; txtPicture then names that file and the
// compressed data are removed. False when the picture was given up (flag, name and data cleared).
bool ConvertClientPhoto(int32_t rowNumber, PhotoTargets& photos);
// The same for both pictures of the current row of rsJewelry (client_appraisal_1 and _2); false when
// either was given up, the other keeping its new name.
bool ConvertJewelryPhotos(int32_t rowNumber, PhotoTargets& photos);

} // namespace maintenance
