#pragma once

// The operations of the database maintenance window: compact, delete all and delete duplicate clients,
// and the copies from a portal database (append all its clients, import its marked appraisals). Each
// opens what it needs, reports through the message service and closes what it opened.

#include <QString>

namespace maintenance {

// The portal database of Append and Import, chosen by the window before the operation runs.
extern QString txtImportDbFile;

// The temporary file of a compaction: the file's own name with ".compact" beside it (each file its own,
// which the file's next open removes when a compaction was cut off).
QString CompactTemporaryFile(const QString& path);
// Compacts the file into the temporary file and renames that over it (the file stays locked until then,
// so the original is never deleted first), its text indexes made anew; the appraisal database then gets
// the search indexes of the current schema it lacks (a file brought from elsewhere); "DB7" with the path.
// The engine first checks the whole file, with the progress bar: one that fails (a page put back from an
// older copy passes its checksum, not this) is copied nowhere. A compaction that fails ends the program
// with "DB9" and the file unchanged; a damaged file is offered the repair ("DB61"). Another program holding the file (open in one of these programs, or locked by any
// other) leaves it as it is: "DB60" and false. A file reached through a link is compacted beside the file
// the link names, the link left as it is. A compacted file whose folder the disk did not take after the
// rename is said with "DB69" instead of "DB7".
bool CompactDatabaseFile(const QString& path);

// Deletes every client of txtAppraiseDbFile, with their appraisals, after the question with the count
// (label "9"), in one transaction; their picture files after the commit; then "DB16".
void DeleteAllClients();
// Deletes the later of the clients equal in first name, last name, middle initial and entry date (the
// client list's order keeps the lowest id of each), with their appraisals, in one transaction; their
// picture files after the commit; "DB16" with clients walked : clients deleted, then "DB21" when any went.
void DeleteDuplicateClients();

// Copies every client of txtImportDbFile, with all its appraisals and pictures, into txtAppraiseDbFile
// under new ids; "DB14" with the clients added. A client that cannot be added (its picture cannot be
// copied: "Pic2") is left out with its appraisals. The current database as portal gives "DB13".
void AppendImportDatabase();
// Copies the appraisals of txtImportDbFile marked with numWorkflow 1, with their clients, into
// txtAppraiseDbFile, marked there 2 "Imported"; "DB14" with the clients and appraisals copied. A client
// that cannot be added is left out with its appraisals, and the copy goes on with the next client. A
// marked appraisal whose client is missing stops the copy with "DB0"; both databases are closed and the
// counts reported.
void ImportSelectedAppraisals();

// The extra text of "DB14" after an import: " 2 Client(s) \ 5 Appraisal(s)".
QString ImportCountText(int clients, int appraisals);

} // namespace maintenance
