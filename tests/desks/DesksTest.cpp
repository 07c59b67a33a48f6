// Several programs on one data folder at once, each a process of its own whose turn the test gives: every
// order of two desks' saves of one appraisal, of a save and a delete, of a save and the report program's
// marking, and of Marvane's certificate counter beside a desk's number. After each: every row, photo file
// and certificate number accounted for, no two appraisals with one number, and no change lost without
// the user who made it (or the one who removed it) having been told.

#include "DesksFixture.h"

#include <QImage>

#include <functional>

namespace desks {
namespace {

// Every order of a steps of one side among b of the other, each side's own order kept: 0 for a step of
// the first side, 1 for the second's.
std::vector<std::vector<int>> Interleavings(int a, int b)
{
    if (a == 0 || b == 0) {
        std::vector<int> only(static_cast<std::size_t>(a), 0);
        only.insert(only.end(), static_cast<std::size_t>(b), 1);
        return {only};
    }
    std::vector<std::vector<int>> all;
    for (std::vector<int> rest : Interleavings(a - 1, b)) {
        rest.insert(rest.begin(), 0);
        all.push_back(rest);
    }
    for (std::vector<int> rest : Interleavings(a, b - 1)) {
        rest.insert(rest.begin(), 1);
        all.push_back(rest);
    }
    return all;
}

std::string OrderText(const std::vector<int>& order, const char* first, const char* second)
{
    std::string text;
    int steps[2] = {0, 0};
    for (const int side : order) {
        text += std::string(side == 0 ? first : second) + std::to_string(++steps[side]) + " ";
    }
    return text;
}

// The answer to a question by its key; Yes to any other.
std::function<QString(const QString&)> Answers(const std::map<QString, QString>& answers)
{
    return [answers](const QString& question) {
        const auto found = answers.find(KeyOf(question));
        return found != answers.end() ? found->second : QStringLiteral("Yes");
    };
}

// What the desk showed since the mark, as keys.
QStringList KeysSince(const DeskProcess& desk, qsizetype mark)
{
    return Keys(desk.shown().mid(mark));
}

QStringList ListOf(int32_t client)
{
    return {QStringLiteral("list"), QString::number(client)};
}

// One desk's work on an appraisal: read the list and open it, or change it and save.
struct DeskWork {
    QList<QStringList> edit; // the changes made in memory before the save
    QString told;            // what the other desk is told this desk changed
};

struct EditCase {
    const char* what;
    DeskWork a;
    DeskWork b;
    bool sameField;
    std::function<void(const AppraisalState& stored, int later, const std::string& where)> check;
};

class TwoSavesTest : public DesksTest {};

// Two desks open C-n and each changes it and saves, in every order: the stored appraisal is one, with
// both desks' changes (asked only where both changed one field), its photos those of both, its totals
// those of its lines; the desk that saved second was told what the first had changed, and only then.
TEST_F(TwoSavesTest, EveryOrderOfTwoSavesKeepsOneAppraisalWithBothDesksChanges)
{
    const QString picA = Picture(QStringLiteral("front.jpg"), "front photo from desk A");
    const QString picB = Picture(QStringLiteral("back.jpg"), "back photo from desk B");
    const std::vector<EditCase> cases = {
        {"A's description and B's metal",
         {{{"set", "jewelry", "0", "txtDesc", "Ring, resized"}}, "Description"},
         {{{"set", "metal", "1", "txtPurity", "18K"}}, "Metal 1: purity"},
         false,
         [](const AppraisalState& s, int, const std::string& where) {
             EXPECT_EQ(s.jewelry.txtDesc, QStringLiteral("Ring, resized")) << where;
             ASSERT_EQ(s.metals.size(), 2u) << where;
             EXPECT_EQ(s.metals[1].txtPurity, QStringLiteral("18K")) << where;
         }},
        {"A's stone price and B's metal price",
         {{{"set", "diamond", "1", "numRetail_Price", "1500"}, {"set", "diamond", "1", "txtRetail_Price", "1500"}},
          "Diamond 1: retail price"},
         {{{"set", "metal", "1", "numRetail_Price", "350"}, {"set", "metal", "1", "txtRetail_Price", "350"}},
          "Metal 1: retail price"},
         false,
         [](const AppraisalState& s, int, const std::string& where) {
             ASSERT_EQ(s.diamonds.size(), 2u) << where;
             ASSERT_EQ(s.metals.size(), 2u) << where;
             EXPECT_EQ(s.diamonds[1].numRetail_Price, 1500.0f) << where;
             EXPECT_EQ(s.metals[1].numRetail_Price, 350.0f) << where;
             JewelryRecord lines = s.jewelry;
             Valuate(lines, s);
             EXPECT_EQ(s.jewelry.numDiamonds_Total_Value, 1500.0f) << where;
             EXPECT_EQ(s.jewelry.numMetals_Total_Value, 350.0f) << where;
             EXPECT_EQ(s.jewelry.numGrand_Total_Value, lines.numGrand_Total_Value) << where;
             EXPECT_EQ(s.jewelry.numGrand_Total_Value, 1850.0f) << where;
         }},
        {"a photo added at each desk",
         {{{"addphoto", picA, "front"}}, "Photo added"},
         {{{"addphoto", picB, "back"}}, "Photo added"},
         false,
         [](const AppraisalState& s, int, const std::string& where) {
             QList<QByteArray> bytes;
             for (std::size_t i = 1; i < s.photos.size(); ++i) {
                 bytes << Bytes(s.photos[i].txtPicture);
             }
             std::sort(bytes.begin(), bytes.end());
             ASSERT_EQ(bytes.size(), 3) << where;
             EXPECT_EQ(bytes[0], QByteArray("back photo from desk B")) << where;
             EXPECT_EQ(bytes[1], QByteArray("front photo from desk A")) << where;
             EXPECT_TRUE(bytes[2].startsWith("seed photo of")) << where;
         }},
        {"the description at both desks",
         {{{"set", "jewelry", "0", "txtDesc", "Ring from A"}}, "Description"},
         {{{"set", "jewelry", "0", "txtDesc", "Ring from B"}}, "Description"},
         true,
         [](const AppraisalState& s, int later, const std::string& where) {
             // The desk that saved second was asked, and kept its own.
             EXPECT_EQ(s.jewelry.txtDesc, later == 0 ? QStringLiteral("Ring from A") : QStringLiteral("Ring from B"))
                 << where;
         }},
    };
    DeskProcess& a = Desk(QStringLiteral("Velor"), QStringLiteral("Anna"));
    DeskProcess& b = Desk(QStringLiteral("Velor"), QStringLiteral("Ben"));
    DeskProcess* desk[2] = {&a, &b};
    int cert = 0;
    int merged = 0;
    int apart = 0;
    for (const EditCase& c : cases) {
        for (const std::vector<int>& order : Interleavings(2, 2)) {
            const QString number = QStringLiteral("C-%1").arg(++cert);
            Seed(number);
            const std::string where = std::string(c.what) + ", " + OrderText(order, "A", "B") + number.toStdString();
            const qsizetype shownBefore[2] = {a.shown().size(), b.shown().size()};
            int step[2] = {0, 0};
            int opened[2] = {-1, -1};
            int saved[2] = {-1, -1};
            for (std::size_t t = 0; t < order.size(); ++t) {
                const int side = order[t];
                DeskProcess& d = *desk[side];
                const DeskWork& work = side == 0 ? c.a : c.b;
                if (step[side]++ == 0) {
                    EXPECT_TRUE(d.Send(ListOf(client_)).failure.isEmpty()) << where;
                    EXPECT_EQ(d.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded"))
                        << where;
                    opened[side] = static_cast<int>(t);
                } else {
                    for (const QStringList& edit : work.edit) {
                        EXPECT_TRUE(d.Send(edit).failure.isEmpty()) << where << " " << edit.join(' ').toStdString();
                    }
                    d.Send({QStringLiteral("valuate")});
                    const Reply reply =
                        d.Run({QStringLiteral("save")}, [](const QString&) { return QStringLiteral("Yes"); });
                    EXPECT_EQ(reply.result.value(0), QStringLiteral("saved")) << where;
                    saved[side] = static_cast<int>(t);
                }
            }
            const int later = saved[0] > saved[1] ? 0 : 1;
            const int first = 1 - later;
            const bool overlapping = opened[later] < saved[first];
            const Stored stored = Find(number);
            ASSERT_EQ(stored.versions.size(), 1u) << where;
            c.check(stored.versions[0], later, where);
            ExpectAccountedFor(where);
            const DeskWork& firstWork = first == 0 ? c.a : c.b;
            QStringList laterShown = desk[later]->shown().mid(shownBefore[later]);
            QStringList firstShown = desk[first]->shown().mid(shownBefore[first]);
            EXPECT_FALSE(Keys(firstShown).contains(QStringLiteral("DB100"))) << where;
            EXPECT_FALSE(Keys(firstShown).contains(QStringLiteral("Pic3"))) << where;
            EXPECT_FALSE(Keys(laterShown).contains(QStringLiteral("Pic3"))) << where;
            if (overlapping) {
                ++merged;
                const QStringList db100 = laterShown.filter(QStringLiteral("DB100"));
                ASSERT_EQ(db100.size(), 1) << where << " shown: " << laterShown.join(" | ").toStdString();
                EXPECT_TRUE(db100[0].contains(firstWork.told)) << where << ": " << db100[0].toStdString();
                EXPECT_EQ(Keys(laterShown).contains(QStringLiteral("DB101")), c.sameField) << where;
            } else {
                ++apart;
                EXPECT_FALSE(Keys(laterShown).contains(QStringLiteral("DB100"))) << where;
                EXPECT_FALSE(Keys(laterShown).contains(QStringLiteral("DB101"))) << where;
            }
        }
    }
    // Of the six orders of each case, four overlap and two do not.
    EXPECT_EQ(merged, 16);
    EXPECT_EQ(apart, 8);
}

class SaveAndDeleteTest : public DesksTest, public ::testing::WithParamInterface<const char*> {};

// A desk saves D-n while another program deletes it from its list (Velor's item list, or the report
// program's "Delete from Database"), in every order, the question asked at either answered Yes and No:
// never two appraisals, never one back unasked; a change or a delete that did not happen was answered so,
// or its program said so.
TEST_P(SaveAndDeleteTest, EveryOrderOfASaveAndADeleteAsksBeforeBringingItBackOrDeletingAnotherDesksChange)
{
    const bool reports = GetParam() == std::string("Reports");
    DeskProcess& a = Desk(QStringLiteral("Velor"), QStringLiteral("Anna"));
    DeskProcess& b = Desk(QString::fromLatin1(GetParam()), QStringLiteral("Ben"));
    int cert = 0;
    int droppedThenChanged = 0;
    std::map<std::string, int> reached;
    for (const std::vector<int>& order : Interleavings(2, 2)) {
        for (const QString& answer : {QStringLiteral("Yes"), QStringLiteral("No")}) {
            const QString number = QStringLiteral("D-%1").arg(++cert);
            const QString last = QStringLiteral("Deleted%1").arg(cert);
            const int32_t client = AddClientNamed(last);
            Seed(number, client);
            const std::string where =
                OrderText(order, "A", "B") + number.toStdString() + " answered " + answer.toStdString();
            const qsizetype markA = a.shown().size();
            const qsizetype markB = b.shown().size();
            const auto answers = Answers({{QStringLiteral("DB104"), answer}, {QStringLiteral("DB106"), answer}});
            int step[2] = {0, 0};
            bool aOpened = false;
            bool aSaved = false;
            bool bListedSince = false; // B's list was read after A's save
            for (const int side : order) {
                if (side == 0 && step[0]++ == 0) {
                    a.Send(ListOf(client));
                    aOpened = a.Send({QStringLiteral("open"), number}).result.value(0) == QLatin1String("loaded");
                } else if (side == 0) {
                    if (aOpened) {
                        a.Send({QStringLiteral("set"), QStringLiteral("jewelry"), QStringLiteral("0"),
                                QStringLiteral("txtDesc"), QStringLiteral("Ring, cleaned")});
                        a.Run({QStringLiteral("save")}, answers);
                        aSaved = true;
                    }
                } else if (step[1]++ == 0) {
                    b.Send(reports ? QStringList{QStringLiteral("reports"), last} : ListOf(client));
                    bListedSince = aSaved;
                } else if (reports) {
                    b.Run({QStringLiteral("click"), QStringLiteral("btnScope_1")}, answers);
                    b.Run({QStringLiteral("click"), QStringLiteral("cmdUpdate_0")}, answers);
                    b.Send({QStringLiteral("click"), QStringLiteral("cmdCancel")}); // back to the start menu
                } else {
                    b.Run({QStringLiteral("delete"), number}, answers);
                }
            }
            const QStringList shownA = KeysSince(a, markA);
            const QStringList shownB = KeysSince(b, markB);
            const Stored stored = Find(number, client);
            ASSERT_LE(stored.versions.size(), 1u) << where;
            const bool kept = stored.versions.size() == 1;
            const bool changed = kept && stored.versions[0].jewelry.txtDesc == QLatin1String("Ring, cleaned");
            const bool askedA = shownA.contains(QStringLiteral("DB104"));
            const bool askedB = shownB.contains(QStringLiteral("DB106"));
            // The report program deletes only the versions its list read, and names those it could not.
            const bool notDoneB = shownB.contains(QStringLiteral("Rpt5"));
            // A's change is stored, or A never opened it (deleted first), or A answered No, or B deleted it
            // knowing it (asked, or its list read after A's save).
            EXPECT_TRUE(changed || !aOpened || (askedA && answer == "No") || (askedB && answer == "Yes") ||
                        (!kept && bListedSince))
                << where << " A: " << shownA.join(' ').toStdString() << " B: " << shownB.join(' ').toStdString();
            // B's delete went through, or B answered No, or B said it was not done, or A stored it again
            // knowing it.
            EXPECT_TRUE(!kept || (askedB && answer == "No") || notDoneB || (askedA && answer == "Yes"))
                << where << " A: " << shownA.join(' ').toStdString() << " B: " << shownB.join(' ').toStdString();
            // Stored again without its photo, which went with the delete: A is told so.
            if (kept && askedA) {
                EXPECT_TRUE(shownA.contains(QStringLiteral("Pic3"))) << where;
            }
            // A dropped its change: the appraisal stays open at A, and A's next change of it is not stored
            // again unasked either.
            if (askedA && answer == "No") {
                ++droppedThenChanged;
                const qsizetype again = a.shown().size();
                a.Send({QStringLiteral("set"), QStringLiteral("jewelry"), QStringLiteral("0"),
                        QStringLiteral("txtDesc"), QStringLiteral("Ring, cleaned again")});
                EXPECT_EQ(a.Run({QStringLiteral("save")}, answers).result.value(0), QStringLiteral("dropped")) << where;
                EXPECT_TRUE(KeysSince(a, again).contains(QStringLiteral("DB104"))) << where;
                EXPECT_TRUE(Find(number, client).versions.empty()) << where;
            }
            ++reached[askedA               ? "stored again?"
                      : askedB || notDoneB ? "delete the new version?"
                      : kept               ? "saved"
                                           : "deleted"];
            ExpectAccountedFor(where);
        }
    }
    // A delete between the open and the save (two orders), after a save with a list read before it (two:
    // asked, or not done), and plainly (before the open, or after the save with a list read since: two);
    // each answered both ways.
    EXPECT_EQ(reached["stored again?"], 4);
    EXPECT_EQ(reached["delete the new version?"], 4);
    EXPECT_EQ(reached["deleted"] + reached["saved"], 4);
    EXPECT_EQ(droppedThenChanged, 2);
}

INSTANTIATE_TEST_SUITE_P(Deleters, SaveAndDeleteTest, ::testing::Values("Velor", "Reports"));

class ReportsBesideASaveTest : public DesksTest {};

// The report program marks R-n "To Be Exported" (in place) while a desk reads its item list, opens R-n,
// changes its description and saves it, in every order: the stored appraisal keeps both, or the report
// program said it could not mark it (the list it had read named a version saved again since); the desk is
// told of the mark only when it came after its open.
TEST_F(ReportsBesideASaveTest, EveryOrderOfAMarkAndASaveKeepsTheMarkOrSaysItWasNotMade)
{
    DeskProcess& a = Desk(QStringLiteral("Velor"), QStringLiteral("Anna"));
    DeskProcess& r = Desk(QStringLiteral("Reports"), QStringLiteral("Rita"));
    int round = 0;
    int mergedMarks = 0;
    for (const std::vector<int>& order : Interleavings(3, 2)) {
        const QString last = QStringLiteral("Marked%1").arg(++round);
        const int32_t client = AddClientNamed(last);
        const QString number = QStringLiteral("R-%1").arg(round);
        Seed(number, client);
        const std::string where = OrderText(order, "A", "R") + number.toStdString();
        const qsizetype markA = a.shown().size();
        const qsizetype markR = r.shown().size();
        int step[2] = {0, 0};
        bool markedSinceTheOpen = false;
        for (const int side : order) {
            if (side == 0 && step[0] == 0) {
                ++step[0];
                a.Send(ListOf(client));
            } else if (side == 0 && step[0] == 1) {
                ++step[0];
                EXPECT_EQ(a.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded")) << where;
            } else if (side == 0) {
                a.Send({QStringLiteral("set"), QStringLiteral("jewelry"), QStringLiteral("0"),
                        QStringLiteral("txtDesc"), QStringLiteral("Ring, engraved")});
                EXPECT_EQ(a.Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved"))
                    << where;
                ++step[0];
            } else if (step[1]++ == 0) {
                EXPECT_EQ(r.Send({QStringLiteral("reports"), last}).result.value(0), QStringLiteral("frmListSearch"))
                    << where;
            } else {
                r.Run({QStringLiteral("click"), QStringLiteral("btnScope_1")}, Answers({}));
                r.Run({QStringLiteral("click"), QStringLiteral("cmdUpdate_1")}, Answers({}));
                markedSinceTheOpen = step[0] == 2;
                r.Send({QStringLiteral("click"), QStringLiteral("cmdCancel")}); // back to the start menu
            }
        }
        const Stored stored = Find(number, client);
        ASSERT_EQ(stored.versions.size(), 1u) << where;
        const JewelryRecord& j = stored.versions[0].jewelry;
        EXPECT_EQ(j.txtDesc, QStringLiteral("Ring, engraved")) << where;
        const QStringList shownA = KeysSince(a, markA);
        const QStringList shownR = KeysSince(r, markR);
        EXPECT_EQ(shownA.contains(QStringLiteral("DB100")), markedSinceTheOpen) << where;
        if (j.numWorkflow == 1) {
            EXPECT_EQ(j.txtWorkflow, QStringLiteral("To be Exported")) << where;
            if (shownA.contains(QStringLiteral("DB100"))) {
                ++mergedMarks;
                EXPECT_TRUE(
                    a.shown().mid(markA).filter(QStringLiteral("DB100")).join(' ').contains(QStringLiteral("Workflow")))
                    << where;
            }
        } else {
            // Not marked: the report program said one row was not done.
            EXPECT_TRUE(shownR.contains(QStringLiteral("Rpt5"))) << where << " R: " << shownR.join(' ').toStdString();
        }
        ExpectAccountedFor(where);
    }
    // The mark made between the desk's open and its save (three orders) is kept by the save, which says so.
    EXPECT_EQ(mergedMarks, 3);
}

// A number as the certificate text ends in it.
int NumberOf(const QString& certificate)
{
    static const QRegularExpression digits(QStringLiteral("([0-9]+)\\D*$"));
    const QRegularExpressionMatch m = digits.match(certificate);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The "next number now" a counter question showed ("... 47 / 50").
int FigureShown(const QString& question)
{
    static const QRegularExpression figures(QStringLiteral("([0-9]+) /\\s*([0-9]+)"));
    const QRegularExpressionMatch m = figures.match(question);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

struct CounterCase {
    const char* what;
    int offset;   // the starting number the user sets, from the one the window opened with
    int deskTurn; // when the desk takes a number: 0 before the window opens, 1 before Finish, 2 while
                  // Finish's question waits, 3 after Finish
};

void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.what;
}

class CounterTest : public DesksTest, public ::testing::WithParamInterface<CounterCase> {};

// Marvane's certificate counter, read when its window opens and written at Finish, beside a desk that
// gives out a number: a number is given twice only where the user agreed to it, having been shown the next
// number as it stood when the answer was written.
TEST_P(CounterTest, MarvanesCounterNeverGivesANumberTwiceUnagreed)
{
    const CounterCase& c = GetParam();
    DeskProcess& d = Desk(QStringLiteral("Velor"), QStringLiteral("Dora"));
    DeskProcess& m = Desk(QStringLiteral("Marvane"), QStringLiteral("Mona"));
    d.Send(ListOf(client_));
    QStringList given;
    auto take = [&] {
        const Reply reply = d.Run({QStringLiteral("new"), QStringLiteral("Ring")}, Answers({}));
        EXPECT_EQ(reply.result.value(0), QStringLiteral("saved"));
        given << reply.result.value(1);
    };
    for (int i = 0; i < 5; ++i) {
        take();
    }
    if (c.deskTurn == 0) {
        take();
    }
    const int opened = m.Send({QStringLiteral("setup")}).result.value(0).toInt();
    ASSERT_GT(opened, 5);
    m.Send({QStringLiteral("startnumber"), QString::number(opened + c.offset)});
    if (c.deskTurn == 1) {
        take();
    }
    int agreed = -1; // the next number shown with the last Yes
    Reply finish = m.Send({QStringLiteral("finish")});
    bool tookWhileAsked = false;
    while (!finish.over()) {
        if (c.deskTurn == 2 && !tookWhileAsked) {
            take();
            tookWhileAsked = true;
        }
        agreed = FigureShown(finish.question);
        finish = m.Answer(QStringLiteral("Yes"));
    }
    EXPECT_EQ(c.deskTurn == 2, tookWhileAsked) << "the question came";
    if (c.deskTurn == 3) {
        take();
    }
    for (int i = 0; i < 6; ++i) {
        take();
    }
    std::map<int, int> uses;
    for (const QString& number : given) {
        ++uses[NumberOf(number)];
    }
    for (const auto& [number, count] : uses) {
        if (count > 1) {
            EXPECT_LT(number, agreed) << c.what << ": " << number << " given " << count << " times";
        }
    }
    EXPECT_EQ(agreed >= 0, c.offset < 0) << c.what << ": asked only below the numbers given";
}

INSTANTIATE_TEST_SUITE_P(Orders, CounterTest,
                         ::testing::Values(CounterCase{"raised, a number given before the window opens", 3, 0},
                                           CounterCase{"raised, a number given before Finish", 3, 1},
                                           CounterCase{"raised, a number given after Finish", 3, 3},
                                           CounterCase{"lowered, a number given before the window opens", -3, 0},
                                           CounterCase{"lowered, a number given before Finish", -3, 1},
                                           CounterCase{"lowered, a number given while Finish asks", -3, 2},
                                           CounterCase{"lowered, a number given after Finish", -3, 3}));

class PhotoOfAnOpenAppraisalTest : public DesksTest {};

// Ben has P-n open with its photo while Anna's saves put the photo under her new versions' names (once,
// twice, or twice with her desk killed right after the second commit, before its moves), or Anna deletes
// it. Ben's print then reads the photo under its new name without a word and his save keeps it; only the
// photo of a deleted appraisal is said to be missing.
TEST_F(PhotoOfAnOpenAppraisalTest, ADeskReadsThePhotoAnotherDesksSaveRenamedAndIsToldOnlyOfADeletedOne)
{
    struct PhotoCase {
        const char* what;
        int saves;              // Anna's saves, each of a description of hers
        bool killedAfterCommit; // the last of them is killed right after its commit
        bool deleted;           // then Anna deletes it
    };
    const PhotoCase cases[] = {
        {"saved once at Anna", 1, false, false},
        {"saved twice at Anna", 2, false, false},
        {"saved twice at Anna, killed after the second commit", 2, true, false},
        {"saved and deleted at Anna", 1, false, true},
    };
    DeskProcess& b = Desk(QStringLiteral("Velor"), QStringLiteral("Ben"));
    int round = 0;
    int read = 0;
    for (const PhotoCase& c : cases) {
        const QString number = QStringLiteral("P-%1").arg(++round);
        const std::string where = number.toStdString() + " " + c.what;
        Seed(number);
        // A picture the print can read in the seeded photo's place.
        const Stored seeded = Find(number);
        ASSERT_EQ(seeded.versions.size(), 1u) << where;
        ASSERT_EQ(seeded.versions[0].photos.size(), 2u) << where;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(QColor(0x20, 0x40, 0x60));
        ASSERT_TRUE(picture.save(seeded.versions[0].photos[1].txtPicture, "PNG")) << where;
        const QByteArray png = Bytes(seeded.versions[0].photos[1].txtPicture);
        b.Send(ListOf(client_));
        ASSERT_EQ(b.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded")) << where;
        DeskProcess& a = Desk(QStringLiteral("Velor"), QStringLiteral("Anna%1").arg(round));
        a.Send(ListOf(client_));
        ASSERT_EQ(a.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded")) << where;
        for (int s = 1; s <= c.saves; ++s) {
            a.Send({QStringLiteral("set"), QStringLiteral("jewelry"), QStringLiteral("0"), QStringLiteral("txtDesc"),
                    QStringLiteral("Ring, polished %1").arg(s)});
            if (c.killedAfterCommit && s == c.saves) {
                a.Send({QStringLiteral("killat"), QStringLiteral("AfterCommit")});
                a.Run({QStringLiteral("save")}, Answers({}));
                ASSERT_TRUE(a.WaitGone()) << where;
            } else {
                ASSERT_EQ(a.Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved"))
                    << where;
            }
        }
        if (c.deleted) {
            a.Send(ListOf(client_));
            ASSERT_EQ(a.Run({QStringLiteral("delete"), number}, Answers({})).result.value(0), QStringLiteral("deleted"))
                << where;
        }
        const qsizetype mark = b.shown().size();
        const Reply shown = b.Run({QStringLiteral("photo"), QStringLiteral("1")}, Answers({})); // Yes: without it
        const QStringList said = b.shown().mid(mark);
        if (c.deleted) {
            EXPECT_EQ(shown.result, QStringList{QStringLiteral("none")}) << where;
            ASSERT_EQ(said.size(), 1) << where;
            EXPECT_TRUE(said[0].contains(QStringLiteral("not found"))) << where << ": " << said[0].toStdString();
        } else {
            ++read;
            EXPECT_EQ(shown.result, (QStringList{QStringLiteral("read"), QStringLiteral("204060")}))
                << where << ": " << said.join(" | ").toStdString();
            EXPECT_TRUE(said.isEmpty()) << where << ": " << said.join(" | ").toStdString();
            b.Send({QStringLiteral("set"), QStringLiteral("metal"), QStringLiteral("1"), QStringLiteral("txtPurity"),
                    QStringLiteral("18K")});
            EXPECT_EQ(b.Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved")) << where;
            const Stored stored = Find(number);
            ASSERT_EQ(stored.versions.size(), 1u) << where;
            ASSERT_EQ(stored.versions[0].photos.size(), 2u) << where;
            EXPECT_EQ(Bytes(stored.versions[0].photos[1].txtPicture), png) << where;
            EXPECT_EQ(stored.versions[0].jewelry.txtDesc, QStringLiteral("Ring, polished %1").arg(c.saves)) << where;
        }
        ExpectAccountedFor(where);
    }
    EXPECT_EQ(read, 3);
}

class KillTest : public DesksTest {
protected:
    void SetUp() override
    {
        DesksTest::SetUp();
        added_ = Picture(QStringLiteral("added.jpg"), "photo added at the killed desk");
        // What the test's own opens say after a kill is checked round by round.
        ui_->messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
    }

    // The boxes the test's own opens showed since the mark: a kill while the save wrote its plan of the
    // photo moves leaves a plan the next open removes, saying so (Pic5); only a save that did not commit.
    void ExpectOnlyARemovedPlanSaid(std::size_t mark, bool committed, const std::string& where)
    {
        const auto& shown = ui_->messages.shown();
        for (std::size_t i = mark; i < shown.size(); ++i) {
            EXPECT_TRUE(!committed && KeyOf(shown[i].request.text) == QLatin1String("Pic5"))
                << where << ": " << shown[i].request.text.toStdString();
        }
    }

    // Photo rows of the version stored under the number, read as the file stands (no open that would
    // finish a save another program left part-way).
    int PhotoRowsAsTheFileStands(const QString& cert)
    {
        platform::jet::Database db = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
        platform::jet::Recordset row = db.OpenRecordset(
            QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = ") + platform::jet::QuoteText(cert), QString());
        if (row.IsEOF()) {
            db.Close();
            return -1;
        }
        const int32_t id = row.Field(QStringLiteral("numJewelry_ID")).ToInt32();
        row.Close();
        const int rows =
            db.OpenRecordset(QStringLiteral("3Photos"), QStringLiteral("numJewelry_ID = %1").arg(id), QString())
                .RecordCount();
        db.Close();
        return rows;
    }

    // A desk (Kim) that has the seeded number open with a photo added, ready to save.
    DeskProcess& KimWithAPhoto(const QString& name, const QString& number)
    {
        DeskProcess& k = Desk(QStringLiteral("Velor"), name);
        k.Send(ListOf(client_));
        EXPECT_EQ(k.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded"))
            << name.toStdString();
        k.Send({QStringLiteral("addphoto"), added_, QStringLiteral("added")});
        return k;
    }

    // The steps of one whole save of Kim's, and the step after which its commit is on the disk.
    void CountSteps()
    {
        Seed(QStringLiteral("K-0"));
        ben().Send(ListOf(client_));
        ben().Send({QStringLiteral("open"), QStringLiteral("K-0")});
        DeskProcess& k = KimWithAPhoto(QStringLiteral("Kim"), QStringLiteral("K-0"));
        SaveDescriptionAtBen();
        k.Send({QStringLiteral("countsteps")});
        EXPECT_EQ(k.Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved"));
        const QStringList counted = k.Send({QStringLiteral("steps")}).result;
        steps_ = counted.value(0).toLongLong();
        commitStep_ = counted.value(1).toLongLong();
        ASSERT_GT(commitStep_, 5);
        ASSERT_GT(steps_, commitStep_);
    }

    // Ben saves a description of his, so that Kim's save meets a version stored since it opened.
    void SaveDescriptionAtBen()
    {
        ben().Send({QStringLiteral("set"), QStringLiteral("jewelry"), QStringLiteral("0"), QStringLiteral("txtDesc"),
                    QStringLiteral("Ring, polished")});
        EXPECT_EQ(ben().Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved"));
    }

    struct Round {
        bool killed = false;    // the save stopped at the step (else it had no step left and went through)
        bool committed = false; // its rows are on the disk
    };

    // K-n is opened at Ben's desk and at Kim's, where a photo is added; Ben changes the description and
    // saves; Kim saves, meeting Ben's version (the merge and the save again), and is killed before the nth
    // step of that save (0: right after its commit, before its photos are put in place); then Ben changes
    // the metal and saves.
    Round KillRound(int64_t n)
    {
        DeskProcess& b = ben();
        const std::size_t said = ui_->messages.count();
        const QString number = QStringLiteral("K-%1").arg(n + 1);
        Seed(number);
        const std::string where = number.toStdString() + (n == 0 ? std::string(" killed after the commit")
                                                                 : " killed before step " + std::to_string(n));
        b.Send(ListOf(client_));
        EXPECT_EQ(b.Send({QStringLiteral("open"), number}).result.value(0), QStringLiteral("loaded")) << where;
        DeskProcess& k = KimWithAPhoto(QStringLiteral("Kim%1").arg(n), number);
        SaveDescriptionAtBen();
        if (n == 0) {
            k.Send({QStringLiteral("killat"), QStringLiteral("AfterCommit")});
        } else {
            k.Send({QStringLiteral("killstep"), QString::number(n)});
        }
        Round round;
        const Reply reply = k.Run({QStringLiteral("save")}, Answers({}));
        if (reply.over() && reply.failure.isEmpty()) {
            EXPECT_EQ(reply.result.value(0), QStringLiteral("saved")) << where;
        } else {
            EXPECT_TRUE(k.WaitGone()) << where;
            round.killed = true;
        }
        const int photoRows = PhotoRowsAsTheFileStands(number);
        EXPECT_TRUE(photoRows == 1 || photoRows == 2) << where << ": " << photoRows;
        round.committed = photoRows == 2;
        b.Send({QStringLiteral("set"), QStringLiteral("metal"), QStringLiteral("1"), QStringLiteral("txtPurity"),
                QStringLiteral("18K")});
        const qsizetype markB = b.shown().size();
        EXPECT_EQ(b.Run({QStringLiteral("save")}, Answers({})).result.value(0), QStringLiteral("saved")) << where;
        if (!round.committed) {
            // As though the killed save had never begun: Ben hears of no other desk's save.
            EXPECT_EQ(KeysSince(b, markB), QStringList{QStringLiteral("DB2")}) << where;
        }
        const Stored stored = Find(number);
        EXPECT_EQ(stored.versions.size(), 1u) << where;
        if (stored.versions.size() == 1) {
            const AppraisalState& s = stored.versions[0];
            EXPECT_EQ(s.metals.size() > 1 ? s.metals[1].txtPurity : QString(), QStringLiteral("18K")) << where;
            EXPECT_EQ(s.jewelry.txtDesc, QStringLiteral("Ring, polished")) << where;
            QList<QByteArray> bytes;
            for (std::size_t i = 1; i < s.photos.size(); ++i) {
                bytes << Bytes(s.photos[i].txtPicture);
            }
            EXPECT_EQ(bytes.contains(QByteArray("photo added at the killed desk")), round.committed) << where;
            EXPECT_EQ(bytes.size(), round.committed ? 2 : 1) << where;
        }
        ExpectAccountedFor(where);
        ExpectOnlyARemovedPlanSaid(said, round.committed, where);
        return round;
    }

    DeskProcess& ben()
    {
        if (ben_ == nullptr) {
            ben_ = &Desk(QStringLiteral("Velor"), QStringLiteral("Ben"));
        }
        return *ben_;
    }

    QString added_;
    int64_t steps_ = 0;
    int64_t commitStep_ = 0;
    DeskProcess* ben_ = nullptr;
};

// A desk adding a photo to K-n, whose save meets another desk's version stored since it opened, is killed
// before each step that save makes on the disk in turn (its first try, the read of the other version, the
// merged try, its commit, its photo moves) and once right after its commit, before its photos are put in
// place; the other desk then changes the metal and saves. A save killed before its commit leaves nothing
// and the other desk's save goes through as if it had never begun; a committed save's photo is never lost,
// for the desk that meets it part-way finishes putting it in place.
TEST_F(KillTest, ADeskKilledAtEachStepOfItsSaveLosesNothingItCommittedAndLeavesNothingElse)
{
    CountSteps();
    int committed = 0;
    int notCommitted = 0;
    bool lastStepReached = false;
    // A save's steps vary a little with what it meets (the files another save left to move): the rounds
    // go on until one whose save had no step left to be killed at.
    for (int64_t n = 0; !lastStepReached && n <= 3 * steps_ + 20; ++n) {
        const Round round = KillRound(n);
        lastStepReached = !round.killed;
        ++(round.committed ? committed : notCommitted);
    }
    EXPECT_TRUE(lastStepReached);
    EXPECT_GT(committed, 0);
    EXPECT_GT(notCommitted, 0);
}

} // namespace
} // namespace desks
