#include "platform/ui/Dialogs.h"

#include <QPrinter>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(NameFilters, PairsBecomeQtFilters)
{
    const QString picture = "All Picture Files|*.bmp;*.dib;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur"
                            "|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|All Files (*.*)|*.*";
    EXPECT_EQ(QtNameFilters(picture),
              (QStringList{"All Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf *.ico *.cur)",
                           "Bitmaps (*.bmp *.dib)", "GIF Images (*.gif)", "All Files (*)"}));
    EXPECT_EQ(QtNameFilters("VELOR Database (appraise.mdb)|appraise.mdb|All Files (*.*)|*.*"),
              (QStringList{"VELOR Database (appraise.mdb)", "All Files (*)"}));
    EXPECT_EQ(QtNameFilters("Directories|*.~~~"), (QStringList{"Directories (*.~~~)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());
    EXPECT_TRUE(QtNameFilters("Lonely description").isEmpty());
}

TEST(ScriptedDialogs, GiveQueuedPathsAndRecordWhatWasAsked)
{
    ScriptedDialogs dialogs;
    dialogs.answerPath("/data/photo.JPG");
    dialogs.cancel();
    dialogs.answerPath("/backup/velorAppraise20260305143007");

    FileDialogRequest open;
    open.title = "Select picture";
    open.filter = "JPEG Images (*.jpg)|*.jpg";
    open.startFolder = "/data";
    open.flags = DialogFlag::FileMustExist | DialogFlag::ShowHelp | DialogFlag::HideReadOnly;
    EXPECT_EQ(Dialogs().openFile(open), "/data/photo.JPG");

    FileDialogRequest database;
    database.fileName = "appraise.mdb";
    EXPECT_EQ(Dialogs().openFile(database), "");

    FileDialogRequest backup;
    backup.fileName = "velorAppraise20260305143007";
    backup.flags = DialogFlag::OverwritePrompt | DialogFlag::ShowHelp;
    EXPECT_EQ(Dialogs().saveFile(backup), "/backup/velorAppraise20260305143007");

    ASSERT_EQ(dialogs.count(), 3u);
    const auto& first = dialogs.asked()[0];
    EXPECT_EQ(first.kind, DialogKind::OpenFile);
    EXPECT_EQ(first.request.title, "Select picture");
    EXPECT_EQ(first.request.filter, "JPEG Images (*.jpg)|*.jpg");
    EXPECT_EQ(first.request.startFolder, "/data");
    EXPECT_EQ(first.request.flags, 4116);
    EXPECT_TRUE(first.accepted);
    EXPECT_FALSE(dialogs.asked()[1].accepted);
    EXPECT_EQ(dialogs.asked()[1].request.fileName, "appraise.mdb");
    EXPECT_EQ(dialogs.last().kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.last().request.flags, 18);
    EXPECT_EQ(dialogs.unexpectedCount(), 0u);
}

TEST(ScriptedDialogs, PrinterSetupAndAnEmptyQueue)
{
    ScriptedDialogs dialogs;
    std::vector<DialogKind> reports;
    dialogs.onUnexpected = [&](DialogKind kind, const QString&) { reports.push_back(kind); };
    dialogs.acceptPrinter();
    dialogs.cancel();
    QPrinter printer;
    EXPECT_TRUE(Dialogs().printerSetup({}, &printer));
    EXPECT_FALSE(Dialogs().printerSetup({}, nullptr));
    EXPECT_EQ(dialogs.last().printerFlags, DialogFlag::PrintSetup);
    // Nothing queued: the dialog is cancelled and reported, never shown.
    EXPECT_EQ(Dialogs().selectFolder({}), "");
    EXPECT_FALSE(Dialogs().printerSetup({}, nullptr));
    EXPECT_EQ(reports, (std::vector<DialogKind>{DialogKind::Folder, DialogKind::PrinterSetup}));
    EXPECT_FALSE(dialogs.last().scripted);
}
