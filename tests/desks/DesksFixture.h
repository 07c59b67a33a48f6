#pragma once

// An office: one data folder, and desks (DeskProcess.h), each a program folder of its own whose
// appraise.ini names that data folder, with a home of its own. The test seeds appraisals and reads what
// is stored through the libraries in its own process, as one more program on the folder.

#include "DeskProcess.h"
#include "Valuation.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/AppraisalVersions.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace desks {

using namespace appraisaldb;

// The appraisals stored under one certificate number, each with all its parts.
struct Stored {
    std::vector<AppraisalState> versions;
};

class DesksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        data_ = root_.path() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(data_ + QStringLiteral("/PHOTOS")));
        for (const char* name : {"APPRAISE.MDB", "marvane.MDB"}) {
            ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QString::fromLatin1(name)),
                                    data_ + QLatin1Char('/') + QString::fromLatin1(name)))
                << name;
            QFile::setPermissions(data_ + QLatin1Char('/') + QString::fromLatin1(name),
                                  QFile::ReadOwner | QFile::WriteOwner);
        }
        appshell::SetDataFolder(data_);
        numActiveDb = 0;
        numBulkMode = 0;
        numResetUpdateDate = 0;
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Office");
        ui_ = std::make_unique<testsupport::ScriptedUi>();
        client_ = AddClientNamed(QStringLiteral("Lee"));
    }

    // A new client of that last name; its id.
    int32_t AddClientNamed(const QString& last)
    {
        Open();
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtFirst = QStringLiteral("Ann");
        curClient.txtLast = last;
        EXPECT_TRUE(AddClient());
        const int32_t id = curClient.numClient_ID;
        Close();
        return id;
    }

    void TearDown() override
    {
        desks_.clear();
        Close();
        ForgetLoadedVersion();
        ui_.reset();
    }

    // The test's own connection, as one more program on the data folder (an open finishes what a
    // program that ended part-way left).
    void Open()
    {
        numActiveDb = 0;
        if (!dbAppraise.IsOpen()) {
            OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
        }
    }
    void Close()
    {
        numActiveDb = 0;
        if (dbAppraise.IsOpen()) {
            WaitForPictureCleanup();
            CloseAppraisalDatabase();
        }
    }

    // A desk running program, as the appraiser name: a program folder and a home of its own.
    DeskProcess& Desk(const QString& program, const QString& name)
    {
        const QString folder = ProgramFolder(program, name);
        desks_.push_back(
            std::make_unique<DeskProcess>(qEnvironmentVariable("DESK_CHILD"), program, folder, HomeOf(name), name));
        return *desks_.back();
    }
    QString HomeOf(const QString& name) const { return root_.path() + QStringLiteral("/home-") + name; }

    // The program folder of a desk: its appraise.ini names the data folder.
    QString ProgramFolder(const QString& program, const QString& name)
    {
        const QString folder = root_.path() + QStringLiteral("/desk-") + name;
        QDir().mkpath(folder);
        QDir().mkpath(HomeOf(name));
        QFile ini(folder + QStringLiteral("/appraise.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FileId]\r\nVersion=8.0\r\nWWW=No\r\nDB_Path=" + data_.toUtf8() +
                  "\r\n[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n");
        ini.close();
        QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/APPRAISE.CMG"),
                    folder + QStringLiteral("/APPRAISE.CMG"));
        if (program == QLatin1String("Marvane")) {
            QFile::copy(testsupport::GeneratedFile(QStringLiteral("SAMPLE.MDB")),
                        folder + QStringLiteral("/SAMPLE.MDB"));
            QFile::setPermissions(folder + QStringLiteral("/SAMPLE.MDB"), QFile::ReadOwner | QFile::WriteOwner);
        }
        return folder;
    }

    // A picture file outside the data folder.
    QString Picture(const QString& name, const QByteArray& bytes)
    {
        const QString path = root_.path() + QStringLiteral("/pictures/") + name;
        QDir().mkpath(root_.path() + QStringLiteral("/pictures"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Appraisal cert of the client (the first client without one given): a ring with a diamond, a metal
    // and a photo, its totals from its lines.
    void Seed(const QString& cert, int32_t client = -1)
    {
        Open();
        curClient.numClient_ID = client >= 0 ? client : client_;
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.txtCertNo = cert;
        curJewelry.txtDesc = QStringLiteral("Ring");
        curJewelry.numAppraisal_Type = 0;
        curJewelry.txtAppraisal_Type = QStringLiteral("Appraisal");
        curJewelry.arrPrintedComponents[0] = -1; // the certificate form asks for one ticked
        ClearCurrentStone();
        curGem.txtStone = QStringLiteral("Diamond");
        curGem.numRetail_Price = 1000;
        curGem.txtRetail_Price = QStringLiteral("1000");
        arrDiamonds = {GemRecord{}, curGem};
        numDiamondCount = 1;
        ClearCurrentMetal();
        curMetal.txtPurity = QStringLiteral("14K");
        curMetal.numRetail_Price = 200;
        curMetal.txtRetail_Price = QStringLiteral("200");
        arrMetals = {MetalRecord{}, curMetal};
        numMetalCount = 1;
        PhotoRecord photo;
        photo.txtPicture = Picture(cert + QStringLiteral("-seed.jpg"), "seed photo of " + cert.toUtf8());
        photo.txtDesc = QStringLiteral("seed");
        arrJewelryPhotos = {PhotoRecord{}, photo};
        numPhotoCount = 1;
        Valuate(curJewelry, AppraisalState::Current());
        ASSERT_TRUE(SaveAppraisal(-1));
        Close();
    }

    // Every version stored under the certificate number, read as a desk would load it.
    Stored Find(const QString& cert, int32_t client = -1)
    {
        Open();
        Stored stored;
        std::vector<JewelryRecord> listed;
        OpenAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(client >= 0 ? client : client_), 0);
        for (; !rsJewelryList.IsEOF(); rsJewelryList.MoveNext()) {
            ReadAppraisalListRow();
            if (curJewelry.txtCertNo == cert) {
                listed.push_back(curJewelry);
            }
        }
        CloseRecordset(rsJewelryList);
        for (const JewelryRecord& item : listed) {
            curJewelry = item;
            if (LoadAppraisal(appshell::txtPhotosPath)) {
                stored.versions.push_back(AppraisalState::Current());
            }
        }
        ForgetLoadedVersion();
        Close();
        return stored;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every row, photo file and certificate number accounted for: no two appraisals with one number, every
    // photo a row names is there, and every file of PHOTOS is named by a row (after the open that
    // finishes what a program stopped part-way left).
    void ExpectAccountedFor(const std::string& where)
    {
        Open();
        std::map<QString, int> numbers;
        QStringList named;
        for (platform::jet::Recordset rows = dbAppraise.OpenRecordset(QStringLiteral("2Jewelry")); !rows.IsEOF();
             rows.MoveNext()) {
            ++numbers[rows.Field(QStringLiteral("txtCertNo")).ToText()];
        }
        for (const auto& [number, count] : numbers) {
            EXPECT_EQ(count, 1) << where << ": certificate " << number.toStdString();
        }
        for (const char* table : {"3Photos", "3GemPhotos", "1Clients"}) {
            for (platform::jet::Recordset rows = dbAppraise.OpenRecordset(QString::fromLatin1(table)); !rows.IsEOF();
                 rows.MoveNext()) {
                const QString name = rows.Field(QStringLiteral("txtPicture")).ToText();
                if (!name.isEmpty()) {
                    named << name;
                    EXPECT_TRUE(QFile::exists(appshell::txtPhotosPath + name))
                        << where << ": no file " << name.toStdString();
                }
            }
        }
        Close();
        for (const QString& file : QDir(appshell::txtPhotosPath).entryList(QDir::Files)) {
            EXPECT_TRUE(named.contains(file)) << where << ": a file no row names " << file.toStdString();
        }
        // Each running program keeps a lock of its own there, and the plan of a save whose read of the folder
        // for the replaced version's other files has yet to run; no copy of a save is left.
        const QStringList left = QDir(appshell::txtPhotosPath + QStringLiteral("~saving"))
                                     .entryList(QDir::Files | QDir::Hidden)
                                     .filter(QRegularExpression(QStringLiteral("\\.tmp$")));
        EXPECT_TRUE(left.isEmpty()) << where << ": left in ~saving: " << left.join(' ').toStdString();
    }

    int32_t client_ = -1;
    QString data_;
    QTemporaryDir root_;
    std::unique_ptr<testsupport::ScriptedUi> ui_;
    std::vector<std::unique_ptr<DeskProcess>> desks_;
};

// The key a box or question shows ("DB100"), or the text when it names none.
inline QString KeyOf(const QString& shown)
{
    static const QRegularExpression key(QStringLiteral("(?:^|\\r)([A-Z][A-Za-z]{1,3}[0-9]{1,3})\\r"));
    const QRegularExpressionMatch m = key.match(shown);
    return m.hasMatch() ? m.captured(1) : shown;
}

inline QStringList Keys(const QStringList& shown)
{
    QStringList keys;
    for (const QString& s : shown) {
        keys << KeyOf(s);
    }
    return keys;
}

} // namespace desks
