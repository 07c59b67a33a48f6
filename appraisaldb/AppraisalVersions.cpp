/*
 * Keeps one in-memory snapshot of the appraisal last loaded or saved, and works out what became of
 * it once other programs have saved over it. Snapshots are copied out of and back into the global
 * current records, and the remembered one sits in a single slot shared by the functions here. Each
 * save that replaces a version adds a row to the successors table; lookups follow those rows
 * forward from an old id, while a delete follows them backward to remove them. The table has to
 * exist before RecordSuccessor runs, whereas the lookup and the delete cope without it.
 */
#include "appraisaldb/AppraisalVersions.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

namespace {

const QString kJewelry = QStringLiteral("2Jewelry");

QString SuccessorsTable()
{
    return QString::fromLatin1(kSuccessorsTable);
}

// Copies element 0 and entries 1..count. With count 3, an array of 10 gives 4 elements, and an
// array of 2 gives just its 2. A negative count is taken as 0, and an empty array still yields one
// default element, so size() - 1 is a valid count for every result.
template <class Record> std::vector<Record> Cut(const std::vector<Record>& array, int16_t count)
{
    const std::size_t n = std::min(array.size(), static_cast<std::size_t>(std::max<int16_t>(count, 0)) + 1);
    std::vector<Record> entries(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(n));
    if (entries.empty()) {
        entries.emplace_back();
    }
    return entries;
}

// The reverse of Cut: the count comes from the list's size, so 4 elements give count 3. An empty
// list is stored as the lone spare element with count 0.
template <class Record> void Put(std::vector<Record>& array, int16_t& count, const std::vector<Record>& entries)
{
    array = entries.empty() ? std::vector<Record>(1) : entries;
    count = static_cast<int16_t>(array.size() - 1);
}

// The one slot for the whole program, handed out by reference so that callers assign or reset it
// in place.
std::optional<LoadedVersion>& Loaded()
{
    static std::optional<LoadedVersion> loaded;
    return loaded;
}

// Parses the text RecordSuccessor writes, one "old/new" pair per line. The slash can separate them
// because a file name cannot contain one. A line with no slash, or with nothing before it, is
// skipped; if an old name occurs twice, the last line wins.
QHash<QString, QString> PictureNames(const QString& text)
{
    QHash<QString, QString> names;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        if (slash > 0) {
            names.insert(line.left(slash), line.mid(slash + 1));
        }
    }
    return names;
}

bool JewelryRowExists(int32_t clientId, int32_t jewelryId)
{
    return !OpenList(kJewelry, KeyCondition({{"numClient_ID", clientId}, {"numJewelry_ID", jewelryId}}), QString())
                .IsEOF();
}

} // namespace

AppraisalState AppraisalState::Current()
{
    AppraisalState state;
    state.jewelry = curJewelry;
    state.photos = Cut(arrJewelryPhotos, numPhotoCount);
    state.diamonds = Cut(arrDiamonds, numDiamondCount);
    state.gemstones = Cut(arrGemstones, numGemstoneCount);
    state.metals = Cut(arrMetals, numMetalCount);
    state.pearls = Cut(arrPearls, numPearlCount);
    state.miscs = Cut(arrMiscs, numMiscCount);
    state.watches = Cut(arrWatches, numWatchCount);
    return state;
}

void AppraisalState::MakeCurrent() const
{
    curJewelry = jewelry;
    Put(arrJewelryPhotos, numPhotoCount, photos);
    Put(arrDiamonds, numDiamondCount, diamonds);
    Put(arrGemstones, numGemstoneCount, gemstones);
    Put(arrMetals, numMetalCount, metals);
    Put(arrPearls, numPearlCount, pearls);
    Put(arrMiscs, numMiscCount, miscs);
    Put(arrWatches, numWatchCount, watches);
}

// For the import slot this returns early and leaves whatever was remembered before in place.
void RememberLoadedVersion(int32_t clientId, int32_t jewelryId, AppraisalState state)
{
    if (numActiveDb == 1) {
        return;
    }
    Loaded() = LoadedVersion{ActiveDatabase().Path(), clientId, jewelryId, std::move(state)};
}

// The path is compared as well as the ids, since another database file can hold the same numbers.
// The pointer leads into the shared slot: changes made through it stay, and it must not be used
// after ForgetLoadedVersion.
LoadedVersion* LoadedVersionOf(int32_t clientId, int32_t jewelryId)
{
    std::optional<LoadedVersion>& loaded = Loaded();
    if (!loaded || numActiveDb == 1 || loaded->clientId != clientId || loaded->jewelryId != jewelryId ||
        loaded->database != ActiveDatabase().Path()) {
        return nullptr;
    }
    return &*loaded;
}

void ForgetLoadedVersion()
{
    Loaded().reset();
}

// Suppose 5 was replaced by 8 (a.jpg became b.jpg) and 8 by 11 (b.jpg became c.jpg). If only 11
// still has a row, the result for 5 is id 11 with a.jpg mapped to c.jpg.
std::optional<VersionNow> StoredSuccessor(int32_t clientId, int32_t jewelryId, const QString& certNo)
{
    platform::jet::Database& db = ActiveDatabase();
    if (db.TableExists(SuccessorsTable())) {
        int32_t id = jewelryId;
        QHash<QString, QString> carried;
        QSet<int32_t> seen;
        // The ids already visited end the walk should the entries ever form a loop.
        while (!seen.contains(id)) {
            seen.insert(id);
            Recordset entry = OpenList(SuccessorsTable(), KeyCondition({{"numJewelry_ID", id}}), QString());
            if (entry.IsEOF() || ReadLong(entry, QStringLiteral("numClient_ID")) != clientId) {
                break;
            }
            const QHash<QString, QString> names = PictureNames(ReadText(entry, QStringLiteral("txtPictures")));
            // The first entry supplies the names as loaded, which remain the keys; later entries
            // only move the values on.
            if (id == jewelryId) {
                carried = names;
            } else {
                // A picture carries on only through every save of the chain.
                for (auto it = carried.begin(); it != carried.end();) {
                    const auto next = names.constFind(it.value());
                    if (next == names.constEnd()) {
                        it = carried.erase(it);
                    } else {
                        it.value() = next.value();
                        ++it;
                    }
                }
            }
            id = ReadLong(entry, QStringLiteral("numSuccessor_ID"));
            // The walk stops at the first successor that still has a row. One without a row was
            // itself replaced or deleted, so its own entry is looked up next.
            if (JewelryRowExists(clientId, id)) {
                return VersionNow{VersionNow::Changed, id, carried};
            }
        }
    }
    // Reached when the chain led to no stored row. Nothing is known about picture names on this
    // route, so the map stays empty.
    if (!certNo.isEmpty()) {
        // One certificate number is one appraisal of the client.
        Recordset same = OpenList(kJewelry,
                                  KeyCondition({{"numClient_ID", clientId}}) + QStringLiteral(" AND txtCertNo = ") +
                                      platform::jet::QuoteText(certNo),
                                  QStringLiteral("numJewelry_ID Desc"));
        if (!same.IsEOF()) {
            return VersionNow{VersionNow::Changed, ReadLong(same, QStringLiteral("numJewelry_ID")), {}};
        }
    }
    return std::nullopt;
}

QStringList PicturePathsOf(const std::vector<PhotoRecord>& photos, int16_t photoCount,
                           const std::vector<GemRecord>& diamonds, int16_t diamondCount,
                           const std::vector<GemRecord>& gemstones, int16_t gemstoneCount)
{
    QStringList paths;
    for (int16_t i = 1; i <= photoCount && i < static_cast<int16_t>(photos.size()); ++i) {
        paths << photos[static_cast<std::size_t>(i)].txtPicture;
    }
    // Pairs of pointers, so the stone lists are not copied.
    for (auto [stones, count] : {std::pair{&diamonds, diamondCount}, std::pair{&gemstones, gemstoneCount}}) {
        for (int16_t i = 1; i <= count && i < static_cast<int16_t>(stones->size()); ++i) {
            // Every photo place is added, even an empty one, so a path's position in the result
            // still tells which place it came from.
            for (const PhotoRecord& photo : (*stones)[static_cast<std::size_t>(i)].arrGemPhotos) {
                paths << photo.txtPicture;
            }
        }
    }
    return paths;
}

QString CarriedPicturePath(const QString& path)
{
    const std::optional<LoadedVersion>& loaded = Loaded();
    if (!loaded || path.isEmpty() || numActiveDb == 1 || !dbAppraise.IsOpen() ||
        loaded->database != dbAppraise.Path()) {
        return {};
    }
    const AppraisalState& state = loaded->state;
    // Element 0 is not an entry; the lists hold at least that element, so this does not go below
    // 0.
    const auto count = [](const auto& entries) { return static_cast<int16_t>(entries.size() - 1); };
    const QFileInfo named(path);
    QString loadedName;
    for (const QString& picture :
         PicturePathsOf(state.photos, count(state.photos), state.diamonds, count(state.diamonds), state.gemstones,
                        count(state.gemstones))) {
        const QFileInfo info(picture);
        if (!picture.isEmpty() && info.absolutePath() == named.absolutePath() &&
            info.fileName().compare(named.fileName(), Qt::CaseInsensitive) == 0) {
            // Takes the spelling of the loaded state rather than the caller's, because the match
            // above ignores case while the lookup in carriedPictures does not.
            loadedName = info.fileName();
            break;
        }
    }
    if (loadedName.isEmpty()) {
        return {};
    }
    // The successors read in one state of the file.
    platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
    // Inside a caller's transaction none is begun here, and so none is committed or rolled back
    // either.
    const bool own = workspace.TransactionLevel() == 0;
    QString carried;
    try {
        if (own) {
            workspace.BeginReadTrans();
        }
        // The empty certificate number skips the search by certificate, which could give no
        // picture names anyway.
        if (const std::optional<VersionNow> now = StoredSuccessor(loaded->clientId, loaded->jewelryId, QString())) {
            carried = now->carriedPictures.value(loadedName);
        }
        if (own) {
            workspace.CommitTrans();
        }
    } catch (const platform::jet::JetError&) {
        // Not readable now: the picture is taken as missing, as it was.
        carried.clear();
        if (own) {
            // The rollback can fail too, for instance when the transaction never began; the result
            // is already empty by then, so that error is dropped.
            try {
                workspace.Rollback();
            } catch (const platform::jet::JetError&) {
            }
        }
    }
    return carried.isEmpty() ? QString() : named.absolutePath() + QLatin1Char('/') + carried;
}

void EnsureSuccessorsTable()
{
    platform::jet::Database& db = ActiveDatabase();
    if (db.TableExists(SuccessorsTable())) {
        return;
    }
    try {
        db.AppendTableDef(SuccessorsTableDef());
    } catch (const platform::jet::JetError&) {
        // Another program may have made it meanwhile.
        if (!db.TableExists(SuccessorsTable())) {
            throw;
        }
    }
}

// The pairs become lines such as "a.jpg/b.jpg", the form PictureNames reads back. The row is found
// later by replacedId, and its client id must match for StoredSuccessor to follow it.
void RecordSuccessor(int32_t clientId, int32_t replacedId, int32_t successorId,
                     const std::vector<std::pair<QString, QString>>& pictures)
{
    QString names;
    for (const auto& [from, to] : pictures) {
        names += from + QLatin1Char('/') + to + QLatin1Char('\n');
    }
    Recordset entry = OpenTable(SuccessorsTable());
    entry.AddNew();
    entry.SetField(QStringLiteral("numJewelry_ID"), Value(replacedId));
    entry.SetField(QStringLiteral("numClient_ID"), Value(clientId));
    entry.SetField(QStringLiteral("numSuccessor_ID"), Value(successorId));
    entry.SetField(QStringLiteral("txtPictures"), Value(names));
    entry.Update();
}

// Walks the chain backward. With 5 replaced by 8 and 8 by 11, deleting 11 removes the entry of 8,
// then that of 5.
void ForgetSuccessors(int32_t deletedId)
{
    if (!ActiveDatabase().TableExists(SuccessorsTable())) {
        return;
    }
    std::vector<int32_t> pending{deletedId};
    QSet<int32_t> seen;
    while (!pending.empty()) {
        const int32_t id = pending.back();
        pending.pop_back();
        // An id reached twice is handled once, which also ends a loop.
        if (seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        // The ids are gathered first, so the list is no longer being read when its rows are
        // deleted.
        std::vector<int32_t> replaced;
        for (Recordset list = OpenList(SuccessorsTable(), KeyCondition({{"numSuccessor_ID", id}}), QString());
             !list.IsEOF(); list.MoveNext()) {
            replaced.push_back(ReadLong(list, QStringLiteral("numJewelry_ID")));
        }
        for (const int32_t older : replaced) {
            Recordset entry = OpenList(SuccessorsTable(), KeyCondition({{"numJewelry_ID", older}}), QString());
            if (!entry.IsEOF()) {
                entry.Delete();
            }
            pending.push_back(older);
        }
    }
}

} // namespace appraisaldb
