#include "tests/editors2/EditorsFixture.h"
#include "tests/support/TempProgramFolder.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "customization/frmFonts.h"
#include "customization/frmPhrases.h"
#include "customization/frmStShs.h"
#include "customization/frmText.h"
#include "customization/frmText0.h"
#include "customization/frmWatches.h"
#include "platform/spell/SpellSession.h"
#include "settings/PrintSetup.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>

namespace editorstest {

void EditorsTest::SetUp()
{
    settings::ClearSettingsValues();
    ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
    const QString settingsFile = home.filePath(QStringLiteral("marvane.MDB"));
    ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), settingsFile));
    // QFile::copy carries the source's permissions over, so a read-only source would leave a
    // database that cannot be written.
    QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::WriteOwner);
    appshell::SetDataFolder(home.path());
    appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
    appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
    QFile ini(appshell::txtIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Registration]\nCompany=Gems Ltd\nAddress=1 Main St\n[Intl]\nsShortDate=MM/dd/yyyy\nsDecimal=.\n");
    ini.close();
    settings::LoadPrintSetup();

    // These globals outlive a test, and tests change them, so they get their starting values here.
    customization::numSetupKind = settings::kCertificateKind;
    customization::numNextCertNo = 1;
    appraisaldb::numDataChanged = 0;
    appraisaldb::ClearPictureSelection();
    appraisaldb::curJewelry = appraisaldb::JewelryRecord{};

    fonts.onUnexpected = [](const platform::ui::FontDialogRequest& request) {
        ADD_FAILURE() << "unexpected font dialog: " << request.title.toStdString();
    };
    // Records the word before deciding, so a word that stops the check is in the list too. The
    // decider captures this fixture, which is why TearDown replaces it.
    appshell::SetSpellDecider([this](platform::spell::SpellChecker&, const platform::spell::Misspelling& word) {
        const QString text = word.text.mid(word.word.position, word.word.length);
        spellChecked << text;
        return stopSpellingAt.contains(text) ? platform::spell::SpellDecision::Cancel()
                                             : platform::spell::SpellDecision::Ignore();
    });

    table.add(QStringLiteral("frmMain"), [] { return new StandInForm(QStringLiteral("frmMain")); });
    table.add(QStringLiteral("frmIconDial"), [this] {
        auto* form = new StandInForm(QStringLiteral("frmIconDial"));
        // Looks at iconDialogAction when the dialog loads, so a test can set it any time before
        // opening; left empty, loading does nothing.
        form->onLoad = [this] {
            if (iconDialogAction)
                iconDialogAction();
        };
        return form;
    });
    table.add(QStringLiteral("frmFonts"), [] { return new customization::frmFonts; });
    table.add(QStringLiteral("frmText"), [] { return new customization::frmText; });
    table.add(QStringLiteral("frmText0"), [] { return new customization::frmText0; });
    table.add(QStringLiteral("frmPhrases"), [] { return new customization::frmPhrases; });
    table.add(QStringLiteral("frmStShs"), [] { return new customization::frmStShs; });
    table.add(QStringLiteral("frmWatches"), [] { return new customization::frmWatches; });
    appshell::SetFormFactory(table.factory());
    appshell::InitFormStack();
    appshell::PushAndShowForm(QStringLiteral("frmMain"));
}

void EditorsTest::TearDown()
{
    // Empties the stack before the factory and the table go, as they supply its forms.
    appshell::InitFormStack();
    appshell::SetFormFactory({});
    table.clear();
    appshell::SetSpellDecider({});
    settings::CloseSettingsDb();
    settings::ClearSettingsValues();
}

void EditorsTest::openForm(const QString& name)
{
    appshell::GoToForm(name, 0);
    ASSERT_EQ(topName(), name);
}

platform::ui::Form* EditorsTest::top() const
{
    return appshell::TopForm();
}

QString EditorsTest::topName() const
{
    platform::ui::Form* form = top();
    return form ? form->formName() : QString();
}

void EditorsTest::typeKeys(const QString& box, const QString& text) const
{
    QWidget* target = control<QWidget>(box);
    target->setFocus();
    for (const QChar c : text) {
        // The key code is 0 and the character travels as text, so a filter has to judge by the
        // text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

QStringList EditorsTest::shownKeys() const
{
    QStringList keys;
    // Character 13 ends the key: a text of Len1, that character and 4 to 12 yields Len1.
    for (const auto& shown : ui.messages.shown())
        keys << shown.request.text.section(QChar(13), 0, 0);
    return keys;
}

void EditorsTest::grab(const QString& file) const
{
    QWidget* window = top()->outerWindow();
    // The window stays shown afterwards, which lets a test rely on isVisible().
    window->show();
    QApplication::processEvents();
    window->grab().save(QStringLiteral("/tmp/") + file);
}

} // namespace editorstest
