#pragma once

// The versions of an appraisal that several programs on one data folder meet. A save writes a new version
// with a new id and deletes the one it replaces; whether what it replaces is still the version this program
// loaded is told, inside the save's transaction, by the stored row's own columns against those this program
// loaded (another program may have changed them in place: a workflow mark), and by the table of successors
// (Schema.h) where another save has replaced it since. The program keeps what it loaded or last saved (the
// loaded version) to tell it and to merge with (AppraisalMerge.h).

#include "appraisaldb/records/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace appraisaldb {

// One appraisal with all its components, as the current records hold it: each list entries 1..count,
// element 0 spare.
struct AppraisalState {
    JewelryRecord jewelry;
    std::vector<PhotoRecord> photos{1};
    std::vector<GemRecord> diamonds{1};
    std::vector<GemRecord> gemstones{1};
    std::vector<MetalRecord> metals{1};
    std::vector<PearlRecord> pearls{1};
    std::vector<MiscRecord> miscs{1};
    std::vector<WatchRecord> watches{1};

    // The current appraisal (curJewelry and the component arrays, each cut to its count).
    static AppraisalState Current();
    // Into curJewelry, the component arrays and their counts.
    void MakeCurrent() const;
};

// What this program last loaded from, or saved into, the appraisal database of the active slot.
struct LoadedVersion {
    QString database; // the file's path
    int32_t clientId = -1;
    int32_t jewelryId = -1;
    AppraisalState state;
};

// The current records are the version of (client, id) just loaded from or saved into the active slot's
// database. A load of the import slot is no version of the appraisal database and is not kept.
void RememberLoadedVersion(int32_t clientId, int32_t jewelryId, AppraisalState state);
// The loaded version when it is that of the client's appraisal id in the active slot's database.
LoadedVersion* LoadedVersionOf(int32_t clientId, int32_t jewelryId);
void ForgetLoadedVersion();

// Where the version a program loaded is now, as a save finds it inside its transaction.
struct VersionNow {
    enum Kind {
        AsLoaded, // the same row, with the same columns: the save goes on
        Changed,  // another program changed it in place or replaced it: jewelryId is the version stored now
        Deleted,  // gone, and nothing replaced it
    };
    Kind kind = AsLoaded;
    int32_t jewelryId = -1;
    // The names the loaded version's pictures took in the stored one (bare file names), where the saves
    // since carried them over unchanged.
    QHash<QString, QString> carriedPictures;
};

// The version of the client's appraisal that replaced jewelryId, following every save since (the
// table of successors; where it tells nothing, the client's stored appraisal with certificate number
// certNo, the highest id first, so that a version saved by a program that keeps no successors is found
// too). nullopt when there is none: the appraisal was deleted.
std::optional<VersionNow> StoredSuccessor(int32_t clientId, int32_t jewelryId, const QString& certNo);

// The paths of every picture of an appraisal, its photos and then its stones', in the order the savers walk
// them (entries 1..count of each list); empty where a stone has no picture in that place.
QStringList PicturePathsOf(const std::vector<PhotoRecord>& photos, int16_t photoCount,
                           const std::vector<GemRecord>& diamonds, int16_t diamondCount,
                           const std::vector<GemRecord>& gemstones, int16_t gemstoneCount);

// Where a picture of the loaded version (path as loaded) is now, when the saves of other programs since
// carried it over into the version stored now under a name of their own (the table of successors): that
// file's path in the same folder. Empty when the path is no picture of the loaded version of the appraisal
// database in use, or no save carried it (it was removed, or the appraisal deleted).
QString CarriedPicturePath(const QString& path);

// Makes the table of successors in the active slot's database when it has none (outside a transaction:
// the save that needs it calls this before its own begins).
void EnsureSuccessorsTable();
// Inside a save's transaction: replacedId of the client was replaced by successorId; pictures are the
// names (old, new) of the files the save carried over from the replaced version.
void RecordSuccessor(int32_t clientId, int32_t replacedId, int32_t successorId,
                     const std::vector<std::pair<QString, QString>>& pictures);
// Inside a delete's transaction: the deleted version and every version it replaced are forgotten.
void ForgetSuccessors(int32_t deletedId);

} // namespace appraisaldb
