#pragma once

// An appraisal database as the first version of the system wrote it: the eleven tables it had, without
// the fields that later versions added, with the pictures kept inside the client and appraisal rows and
// the fields that later versions made again with another type or width in their first form.

#include "platform/jet/Database.h"

#include <QByteArray>
#include <QString>

namespace oldappraisal {

// The definition of one of the eleven tables at version 1 (err::TableNotFound for another name).
platform::jet::TableDef Version1TableDef(const QString& table);
// Writes an empty version-1 database at path (which must not exist), with the row "Version" " 1".
void CreateVersion1Database(const QString& path);

// The bytes of a small picture file ("BM" and the given size), different for each seed.
QByteArray SamplePicture(int seed, int size = 600);

// A version-1 database full of appraisals for the benchmark: clients (one in four with a compressed
// picture), appraisals spread over them, stones (diamonds and coloured stones in turn), and the given
// number of compressed appraisal pictures (on the first appraisals).
struct Version1Contents {
    int clients = 2500;
    int appraisals = 10000;
    int stones = 20000;
    int pictures = 5000; // appraisal and client pictures together
};
void FillVersion1Database(platform::jet::Database& database, const Version1Contents& contents);

} // namespace oldappraisal
