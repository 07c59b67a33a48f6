// Two desks on one data folder through the real forms: Velor in this test's process, started as its main
// starts it on a program folder of its own, and a second Velor as a child process, both driven by the
// objectNames of their controls (the client finder, the item list, the certificate form and its OK). Each
// opens the same appraisal and changes a field of its own, then saves; whichever saves second is told what
// the first changed, and one appraisal with that number is stored, with both changes.

#include "DeskDriver.h"
#include "DesksFixture.h"

#include "appshell/EngineErrors.h"
#include "platform/ui/Messages.h"

#include <QImage>

namespace desks {
namespace {

using platform::ui::MsgResult;

// Velor in this process, its boxes recorded and its questions answered Yes.
class InProcessDesk : public platform::ui::MessageService {
public:
    InProcessDesk(const QString& folder, const QString& home, const QString& name)
        : home_(qgetenv("HOME")), velorHome_(qgetenv("VELOR_HOME"))
    {
        qputenv("VELOR_HOME", folder.toUtf8());
        qputenv("HOME", home.toUtf8());
        previous_ = platform::ui::SetMessageService(this);
        appshell::RunReportingEngineErrors([&] { started_ = driver::Start(QStringLiteral("Velor"), name); });
    }
    ~InProcessDesk() override
    {
        appraisaldb::WaitForPictureCleanup();
        platform::ui::SetMessageService(previous_);
        qputenv("HOME", home_);
        qputenv("VELOR_HOME", velorHome_);
    }
    InProcessDesk(const InProcessDesk&) = delete;
    InProcessDesk& operator=(const InProcessDesk&) = delete;

    bool started() const { return started_; }

    // A command as the child takes it; its result words, or "!" and why it could not be followed.
    QStringList Send(const QStringList& command)
    {
        QString result;
        appshell::RunReportingEngineErrors([&] { result = driver::Run(desk_, command); });
        QCoreApplication::processEvents();
        return result.split(QLatin1Char('\t'));
    }
    const QStringList& shown() const { return shown_; }

    MsgResult show(const platform::ui::MessageRequest& request) override
    {
        shown_ << request.text;
        if (request.buttons == platform::ui::MsgButtons::OK) {
            return MsgResult::OK;
        }
        shown_.back() += QStringLiteral(" => Yes");
        for (const MsgResult result : request.results()) {
            if (result == MsgResult::Yes) {
                return result;
            }
        }
        return request.defaultResult();
    }

private:
    QByteArray home_;
    QByteArray velorHome_;
    platform::ui::MessageService* previous_ = nullptr;
    driver::Desk desk_;
    QStringList shown_;
    bool started_ = false;
};

// One desk's road, the same words for either: the client by its last name from the menu's Client, its
// item list, the item opened in the certificate form.
const QList<QStringList> kOpenTheItem(const QString& last)
{
    return {{"click", "cmdClient"}, {"type", "txtLast", last}, {"click", "cmdFind"},  {"click", "cmdUpdate"},
            {"click", "cmdOK"},     {"click", "cmdJewelry"},   {"click", "cmdUpdate"}};
}

// The keyed boxes and questions shown. The photo step of the desk that saves second also asks whether to
// go on without a photo it "cannot read": the first desk's save put the files under the new version's
// names, and the form reads the name this desk loaded. The save itself keeps the photo (checked at the end).
QStringList KeyedOnly(const QStringList& shown)
{
    static const QRegularExpression keyed(QStringLiteral("^[A-Z][A-Za-z]{1,3}[0-9]{1,3}$"));
    return Keys(shown).filter(keyed);
}

class RoadTest : public DesksTest {
protected:
    // The stored rows of the number as the file stands, through a connection of their own (the desk in
    // this process holds the program's).
    QList<QStringList> RowsOf(const QString& cert)
    {
        platform::jet::Database db = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
        QList<QStringList> rows;
        for (platform::jet::Recordset row =
                 db.OpenRecordset(QStringLiteral("2Jewelry"),
                                  QStringLiteral("txtCertNo = ") + platform::jet::QuoteText(cert), QString());
             !row.IsEOF(); row.MoveNext()) {
            rows << QStringList{row.Field(QStringLiteral("txtAppraisal_Reference")).ToText(),
                                row.Field(QStringLiteral("txtExpiration")).ToText()};
        }
        db.Close();
        return rows;
    }
};

TEST_F(RoadTest, TwoDesksSavingOneAppraisalThroughTheirFormsStoreOneWithBothChangesAndTellTheSecond)
{
    const int32_t moss = AddClientNamed(QStringLiteral("Moss"));
    Seed(QStringLiteral("W-1"));
    Seed(QStringLiteral("W-2"), moss);
    // The photo forms show the seeded photos: real pictures.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    for (const QString& file : QDir(appshell::txtPhotosPath).entryList(QDir::Files)) {
        ASSERT_TRUE(picture.save(appshell::txtPhotosPath + file, "JPG")) << file.toStdString();
    }
    DeskProcess& b = Desk(QStringLiteral("Velor"), QStringLiteral("Ben"));
    InProcessDesk a(ProgramFolder(QStringLiteral("Velor"), QStringLiteral("Anna")), HomeOf(QStringLiteral("Anna")),
                    QStringLiteral("Anna"));
    ASSERT_TRUE(a.started());
    ASSERT_EQ(a.Send({QStringLiteral("top")}).value(0), QStringLiteral("frmMain"));
    const auto yes = [](const QString&) { return QStringLiteral("Yes"); };
    struct Round {
        QString cert;
        QString last;
        bool aFirst;
    };
    for (const Round& round : {Round{QStringLiteral("W-1"), QStringLiteral("Lee"), true},
                               Round{QStringLiteral("W-2"), QStringLiteral("Moss"), false}}) {
        const std::string where =
            round.cert.toStdString() + (round.aFirst ? ": Anna saves first" : ": Ben saves first");
        const qsizetype markA = a.shown().size();
        const qsizetype markB = b.shown().size();
        for (const QStringList& step : kOpenTheItem(round.last)) {
            EXPECT_FALSE(a.Send(step).value(0).startsWith(QLatin1Char('!')))
                << where << " Anna " << step.join(' ').toStdString();
            EXPECT_TRUE(b.Run(step, yes).failure.isEmpty()) << where << " Ben " << step.join(' ').toStdString();
        }
        ASSERT_EQ(a.Send({QStringLiteral("top")}).value(0), QStringLiteral("frmCertype")) << where;
        ASSERT_EQ(b.Send({QStringLiteral("top")}).result.value(0), QStringLiteral("frmCertype")) << where;
        const QStringList aSave[] = {{"type", "txtAppraisalReference", "Receipt " + round.cert}, {"click", "cmdOK"}};
        const QStringList bSave[] = {{"type", "txtExpiration", "24"}, {"click", "cmdOK"}};
        // After the certificate form the item's steps follow, each closed with OK, to the menu, whose
        // continuation saves the item.
        auto saveA = [&] {
            for (const QStringList& step : aSave) {
                a.Send(step);
            }
            for (int i = 0; i < 8 && a.Send({QStringLiteral("top")}).value(0) != QLatin1String("frmMain"); ++i) {
                a.Send({QStringLiteral("click"), QStringLiteral("cmdOK")});
            }
        };
        auto saveB = [&] {
            for (const QStringList& step : bSave) {
                b.Run(step, yes);
            }
            for (int i = 0; i < 8 && b.Send({QStringLiteral("top")}).result.value(0) != QLatin1String("frmMain"); ++i) {
                b.Run({QStringLiteral("click"), QStringLiteral("cmdOK")}, yes);
            }
        };
        if (round.aFirst) {
            saveA();
            saveB();
        } else {
            saveB();
            saveA();
        }
        EXPECT_EQ(a.Send({QStringLiteral("top")}).value(0), QStringLiteral("frmMain")) << where;
        EXPECT_EQ(b.Send({QStringLiteral("top")}).result.value(0), QStringLiteral("frmMain")) << where;
        const QList<QStringList> rows = RowsOf(round.cert);
        ASSERT_EQ(rows.size(), 1) << where << " Anna: " << a.shown().mid(markA).join(" | ").toStdString()
                                  << " Ben: " << b.shown().mid(markB).join(" | ").toStdString();
        EXPECT_EQ(rows[0], (QStringList{"Receipt " + round.cert, QStringLiteral("24")})) << where;
        const QStringList shownA = a.shown().mid(markA);
        const QStringList shownB = b.shown().mid(markB);
        const QStringList& second = round.aFirst ? shownB : shownA;
        const QStringList& first = round.aFirst ? shownA : shownB;
        EXPECT_EQ(KeyedOnly(first), QStringList{QStringLiteral("DB2")}) << where;
        EXPECT_EQ(KeyedOnly(second), (QStringList{QStringLiteral("DB100"), QStringLiteral("DB2")})) << where;
        const QStringList told = second.filter(QStringLiteral("DB100"));
        EXPECT_TRUE(
            told.value(0).contains(round.aFirst ? QStringLiteral("Appraisal reference") : QStringLiteral("Expiration")))
            << where << ": " << told.value(0).toStdString();
        // Both item lists, read again, show the one item.
        EXPECT_EQ(a.Send({QStringLiteral("click"), QStringLiteral("cmdJewelry")}).value(0), QString()) << where;
        EXPECT_EQ(b.Send({QStringLiteral("click"), QStringLiteral("cmdJewelry")}).result.value(0), QString()) << where;
        EXPECT_EQ(a.Send({QStringLiteral("cells"), QStringLiteral("grdJewelrys"), QStringLiteral("0")}).size(), 1)
            << where;
        EXPECT_EQ(b.Send({QStringLiteral("cells"), QStringLiteral("grdJewelrys"), QStringLiteral("0")}).result.size(),
                  1)
            << where;
        a.Send({QStringLiteral("click"), QStringLiteral("cmdCancel")});
        b.Send({QStringLiteral("click"), QStringLiteral("cmdCancel")});
    }
    ExpectAccountedFor("after both rounds");
    for (const auto& [cert, client] :
         {std::pair{QStringLiteral("W-1"), client_}, std::pair{QStringLiteral("W-2"), moss}}) {
        const Stored stored = Find(cert, client);
        ASSERT_EQ(stored.versions.size(), 1u) << cert.toStdString();
        ASSERT_EQ(stored.versions[0].photos.size(), 2u) << cert.toStdString() << ": the seeded photo kept";
        EXPECT_TRUE(QFile::exists(stored.versions[0].photos[1].txtPicture)) << cert.toStdString();
    }
}

} // namespace
} // namespace desks
