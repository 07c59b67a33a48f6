// What a repair learns of a file before it decides anything: the engine's check, a walk of every page
// (each must be accounted for once), and the layer's catalogue against the schema.
#include "platform/jet/Repair.h"

#include "platform/jet/Internal.h"
#include "platform/jet/Maintenance.h"
#include "platform/jet/PageChecksums.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <thread>

namespace platform::jet::detail {

namespace {

// An entry of treeOf is the index of the tree that holds the page when it is 0 or more. Below
// that, -1 means nothing has accounted for the page yet, and these two marks must stay negative
// and distinct from it.
constexpr int kFree = -2;
constexpr int kLockByte = -3;

bool BTreeKind(PageKind kind)
{
    return kind == PageKind::TableInterior || kind == PageKind::TableLeaf || kind == PageKind::IndexInterior ||
           kind == PageKind::IndexLeaf;
}

} // namespace

std::vector<bool> PageSurvey::Reached() const
{
    // Indexed by page number, as treeOf is, so slot 0 stands for no page. Free pages and the
    // lock-byte page are negative in treeOf and count as not reached; StrayLeaves passes over the
    // free ones by its own reading of the list.
    std::vector<bool> reached(treeOf.size());
    for (size_t n = 0; n < treeOf.size(); ++n) {
        reached[n] = treeOf[n] >= 0;
    }
    return reached;
}

PageSurvey SurveyPages(FilePages& file, const std::vector<SchemaEntry>& schema)
{
    PageSurvey survey;
    // roots and survey.trees run in step: roots[t] is the first page of trees[t], and t is the
    // number kept in treeOf and hurt. Tree 0 is the schema's own, at page 1, so an entry must be
    // added to both or to neither.
    std::vector<int64_t> roots{1};
    survey.trees.push_back({QStringLiteral("sqlite_schema"), false, {}});
    for (const SchemaEntry& e : schema) {
        if (e.root > 1 && (e.type == "table" || e.type == "index")) {
            roots.push_back(e.root);
            survey.trees.push_back({e.type == "index" ? e.tableName : e.name, e.type == "index", e.type == "index" ? e.name : QString()});
        }
    }
    // One more than the number of pages, so that a page number is its own index: a file of 10
    // pages gives 11 slots, 0 to 10.
    const size_t count = size_t(std::max<int64_t>(file.PageCount(), 0)) + 1;
    std::vector<int>& treeOf = survey.treeOf;
    treeOf.assign(count, -1);
    survey.noOverflow.assign(count, false);
    for (size_t t = 0; t < roots.size(); ++t) {
        const PageSurvey::Tree& tree = survey.trees[t];
        // Takes the pages this one tree leads to more than once. Tree lists such a page a single
        // time, so a page met below with treeOf already set was taken by an earlier tree.
        std::vector<int64_t> again;
        std::vector<TreePage> pages = file.Tree(roots[t], &again);
        // Asked for after the walk of the tree, so that the pages the walk has just read are
        // covered.
        const std::vector<int64_t> failedList = file.FailedPages();
        const std::set<int64_t> failed(failedList.begin(), failedList.end());
        if (!again.empty()) {
            survey.hurt.insert(int(t));
            survey.again.insert(survey.again.end(), again.begin(), again.end());
        }
        for (TreePage& page : pages) {
            if (page.page < 1) {
                continue;
            }
            if (size_t(page.page) >= count) {
                // A page past the end of the file (cut short inside it): none of its rows are there whole.
                survey.hurt.insert(int(t));
                survey.owners.emplace(page.page, PageOwner{tree.table, tree.index, std::move(page.rowIds)});
                continue;
            }
            if (page.kind == PageKind::Other) {
                survey.hurt.insert(int(t)); // a page the tree leads to that is none of its own
            }
            if (BTreeKind(page.kind)) {
                survey.noOverflow[size_t(page.page)] = true;
            }
            if (page.kind == PageKind::TableLeaf && !tree.index && !page.rowIds.empty()) {
                // The smallest and largest are searched for, not taken from the two ends, because
                // the cells of a spoilt leaf need not be in order. A leaf with rows 7, 9 and 12 is
                // noted as 7 to 12 with 3 rows.
                const auto [low, high] = std::minmax_element(page.rowIds.begin(), page.rowIds.end());
                survey.leaves[tree.table].push_back({page.page, *low, *high, int64_t(page.rowIds.size())});
            }
            int& first = treeOf[size_t(page.page)];
            if (first < 0) {
                first = int(t);
                // The first tree to reach a failed page is recorded as its owner, with the row ids
                // still read from it. The ids are moved out here, so the leaf's range has to be
                // taken before this.
                if (failed.count(page.page)) {
                    survey.hurt.insert(int(t));
                    survey.owners.emplace(page.page, PageOwner{tree.table, tree.index, std::move(page.rowIds)});
                }
                continue;
            }
            survey.again.push_back(page.page);
            survey.hurt.insert(int(t));
            // Nothing here tells which of the two trees the page truly belongs to, so both count
            // as hurt.
            survey.hurt.insert(first);
            const PageSurvey::Tree& before = survey.trees[size_t(first)];
            // Only a leaf claimed by two different tables can hold rows of either. The first
            // claimant's name goes in once, ahead of the later ones: a leaf reached from A, then
            // B, then C gives A, B, C.
            if (page.kind == PageKind::TableLeaf && !tree.index && !before.index && before.table != tree.table) {
                std::vector<QString>& names = survey.sharedLeaves[page.page];
                if (names.empty()) {
                    names.push_back(before.table);
                }
                names.push_back(tree.table);
            }
        }
    }
    // A free page a tree uses is reached twice (the list put back from before it was taken): the rows are
    // the tree's, and the list is made anew with the file.
    std::vector<int64_t> listedAgain;
    for (const int64_t n : file.FreePages(&listedAgain)) {
        if (treeOf[size_t(n)] >= 0) {
            survey.again.push_back(n);
            survey.freeInUse.insert(n);
        } else {
            // Marked only where no tree has the page, so a tree's claim outlasts the free list's.
            treeOf[size_t(n)] = kFree;
        }
        survey.noOverflow[size_t(n)] = true;
    }
    survey.again.insert(survey.again.end(), listedAgain.begin(), listedAgain.end());
    // The engine keeps no data in the page that holds the byte at one gigabyte, so no tree or list
    // leads there and it would otherwise count as unaccounted for. With pages of 4096 bytes it is
    // page 262145; a smaller file has none.
    if (const int64_t lock = LockBytePage(uint32_t(file.PageSize())); lock > 0 && size_t(lock) < count) {
        treeOf[size_t(lock)] = kLockByte;
    }
    for (size_t n = 1; n < count; ++n) {
        if (treeOf[n] == -1) {
            survey.unaccounted.push_back(int64_t(n));
        }
    }
    // The walks, the overlaps between trees and the free list can each add the same page; unique
    // drops only neighbours, hence the sort.
    std::sort(survey.again.begin(), survey.again.end());
    survey.again.erase(std::unique(survey.again.begin(), survey.again.end()), survey.again.end());
    survey.failed = file.FailedPages();
    return survey;
}

QString ColumnSql(const FieldDef& field)
{
    QString sql = QuoteIdentifier(field.name) + QLatin1Char(' ') + StoredTypeDeclaration(field);
    return sql;
}

// Groups by table the fields that _jet_fields records and the schema lacks. A file without that
// table has no gaps and still counts as readable. When readable comes back false, the gaps may be
// only those found before the reading stopped.
std::vector<CatalogueGap> CatalogueBeyondSchema(sqlite3* db, const std::vector<SchemaEntry>& schema, bool* readable)
{
    std::vector<CatalogueGap> gaps;
    *readable = true;
    const bool kept = std::any_of(schema.begin(), schema.end(), [](const SchemaEntry& e) {
        return e.type == "table" && e.name.compare(QLatin1String("_jet_fields"), Qt::CaseInsensitive) == 0;
    });
    if (!kept) {
        return gaps;
    }
    // In row order, so the fields of a gap keep the order in which the catalogue lists them.
    Statement s(db, "SELECT tbl, fld, type, size, attributes, zerolength, required FROM _jet_fields ORDER BY rowid");
    if (!s.ok()) {
        *readable = false;
        return gaps;
    }
    std::map<QString, std::set<QString>> columns; // of the schema's tables, lower case
    for (const SchemaEntry& e : schema) {
        // A table whose definition is empty gets no entry here, so its fields are reported below
        // as those of a table missing altogether.
        if (e.type == "table" && !e.sql.isEmpty()) {
            std::set<QString>& names = columns[e.name.toLower()];
            for (const QString& c : ColumnsOf(db, e.name)) {
                names.insert(c.toLower());
            }
        }
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        FieldDef f;
        const QString table = ColumnText(s.get(), 0);
        f.name = ColumnText(s.get(), 1);
        f.type = int16_t(sqlite3_column_int(s.get(), 2));
        f.size = sqlite3_column_int(s.get(), 3);
        f.attributes = sqlite3_column_int(s.get(), 4);
        f.allowZeroLength = sqlite3_column_int(s.get(), 5) != 0;
        f.required = sqlite3_column_int(s.get(), 6) != 0;
        const auto have = columns.find(table.toLower());
        if (have != columns.end() && have->second.count(f.name.toLower())) {
            continue;
        }
        auto gap = std::find_if(gaps.begin(), gaps.end(),
                                [&](const CatalogueGap& g) { return g.table.compare(table, Qt::CaseInsensitive) == 0; });
        if (gap == gaps.end()) {
            // The flag says that the whole table is missing, not just some of its fields. The
            // table's name keeps the spelling of the first row that mentions it.
            gaps.push_back({table, have == columns.end(), {}});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            gap = gaps.end() - 1;
        }
        gap->fields.push_back(f);
    }
    if (rc != SQLITE_DONE) {
        *readable = false;
    }
    return gaps;
}

std::vector<int64_t> FileSurvey::Damaged() const
{
    std::vector<int64_t> pages(failed.begin(), failed.end());
    pages.insert(pages.end(), named.begin(), named.end());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

std::set<int64_t> PagesNamed(const QStringList& problems)
{
    // Takes the number after the word in either case: "Tree 5 page 7 cell 2" gives 7, not 5, and
    // "Page 12: never used" gives 12.
    static const QRegularExpression page(QStringLiteral("\\bpage (\\d+)"), QRegularExpression::CaseInsensitiveOption);
    std::set<int64_t> pages;
    for (const QString& problem : problems) {
        for (auto match = page.globalMatch(problem); match.hasNext();) {
            pages.insert(match.next().captured(1).toLongLong());
        }
    }
    return pages;
}

std::set<QString> IndexesAtOdds(const QStringList& problems)
{
    std::set<QString> names;
    for (const QString& problem : problems) {
        for (const char* said : {" missing from index ", " entries in index ", " entry in index "}) {
            const qsizetype at = problem.indexOf(QLatin1String(said));
            if (at >= 0) {
                // The name is everything after the phrase, so one with spaces stays whole: "row 12
                // missing from index By Name" gives "By Name".
                names.insert(problem.mid(at + qsizetype(std::strlen(said))).trimmed());
            }
        }
    }
    return names;
}

FileSurvey SurveyFile(sqlite3* db, const QString& path, const std::vector<SchemaEntry>& schema)
{
    FileSurvey survey;
    // The walk of the pages on a thread and a file of its own, beside the engine's check.
    std::exception_ptr walkFailed;
    // Until the join the thread writes only survey.pages and walkFailed, and the check beside it
    // writes other members, so no lock is needed. Code added between must touch neither of those
    // two.
    std::thread walk([&] {
        try {
            FilePages file(path);
            if (file.IsOpen()) {
                survey.pages = SurveyPages(file, schema);
            }
        } catch (...) {
            // An exception that leaves a thread's function ends the program, so it is carried over
            // and thrown again after the join.
            walkFailed = std::current_exception();
        }
    });
    {
        Statement s(db, "PRAGMA integrity_check");
        if (!s.ok()) {
            // Destroying a thread that is still joinable ends the program, and the walk still
            // refers to this function's locals.
            walk.join();
            throw JetError(err::NotADatabase, QStringLiteral("\"%1\" cannot be checked: %2").arg(path, EngineMessage(db)));
        }
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            // One row may hold several lines. Those starting with asterisks are headings that name
            // the database, not problems.
            for (const QString& line : ColumnText(s.get(), 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!line.startsWith(QLatin1String("*** "))) {
                    survey.problems << line;
                }
            }
        }
        // A check the damage stopped has not compared every index with its table.
        survey.checkCutShort = rc != SQLITE_DONE;
    }
    walk.join();
    if (walkFailed) {
        std::rethrow_exception(walkFailed);
    }
    for (const int64_t page : PagesNamed(survey.problems)) {
        // The check names a free page that a tree uses because it is referred to twice; its
        // contents are not in doubt for that, so it is not counted as damaged.
        if (!survey.pages.freeInUse.count(page)) {
            survey.named.insert(page);
        }
    }
    // What the pages the check names held, as the pages that failed theirs.
    std::vector<int64_t> unknown;
    for (const int64_t page : survey.named) {
        // Pages that failed in the walk have their owner already; only a named page that lies in
        // some tree still needs one.
        if (!survey.pages.owners.count(page) && survey.pages.TreeOf(page)) {
            unknown.push_back(page);
        }
    }
    if (!unknown.empty()) {
        FilePages file(path);
        for (const int64_t page : unknown) {
            const PageSurvey::Tree& tree = *survey.pages.TreeOf(page);
            PageOwner owner{tree.table, tree.index, {}};
            // Only a table's leaf gives row ids. An index page, an interior page or an overflow
            // page is recorded with its tree and an empty list.
            if (!tree.index && file.KindOf(page) == PageKind::TableLeaf) {
                for (const StoredRow& row : file.LeafRows(page)) {
                    owner.rowIds.push_back(row.rowId);
                }
            }
            survey.pages.owners.emplace(page, std::move(owner));
        }
    }
    // The catalogue tells the schema's lost tables and fields only where its own pages are sound.
    bool catalogueHurt = false;
    for (const int t : survey.pages.hurt) {
        const PageSurvey::Tree& tree = survey.pages.trees[size_t(t)];
        catalogueHurt = catalogueHurt || (!tree.index && tree.table.compare(QLatin1String("_jet_fields"), Qt::CaseInsensitive) == 0);
    }
    // A page the check names does not put its tree among the hurt ones, so these are looked up
    // separately. Damage to an index of the catalogue does not count in either loop.
    for (const int64_t page : survey.named) {
        const PageSurvey::Tree* tree = survey.pages.TreeOf(page);
        catalogueHurt = catalogueHurt || (tree && !tree->index && tree->table.compare(QLatin1String("_jet_fields"), Qt::CaseInsensitive) == 0);
    }
    if (!catalogueHurt) {
        survey.catalogue = CatalogueBeyondSchema(db, schema, &survey.catalogueRead);
    }
    // The engine's connection and the walk's own file each have a list of failed pages, and a page
    // may be in one or both; the survey keeps their union.
    survey.failed = FailedPages(db);
    survey.failed.insert(survey.failed.end(), survey.pages.failed.begin(), survey.pages.failed.end());
    std::sort(survey.failed.begin(), survey.failed.end());
    survey.failed.erase(std::unique(survey.failed.begin(), survey.failed.end()), survey.failed.end());
    return survey;
}

} // namespace platform::jet::detail
