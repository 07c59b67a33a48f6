#pragma once

// The watch and other-item steps on the form stack: a stand-in hub at the bottom (its continuation records
// how its step returned), the forms under test from the table, a stand-in instruments form, scripted
// message boxes and a spell check that accepts every word.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/spell/SpellSession.h"
#include "tests/stones/StoneFormsFixture.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TextFit.h"

#include <memory>
#include <vector>

namespace itemstest {

class WatchMiscTest : public stonestest::StonesTest {
protected:
    void SetUp() override
    {
        StonesTest::SetUp();
        appraisaldb::ClearCurrentWatch();
        appraisaldb::ClearCurrentMisc();
        ui = std::make_unique<testsupport::ScriptedUi>();
        previousDecider =
            appshell::SetSpellDecider([this](platform::spell::SpellChecker&, const platform::spell::Misspelling&) {
                ++spellQuestions;
                return platform::spell::SpellDecision::Ignore();
            });
        for (const char* name : {"frmWatch", "frmMiscs", "frmInstruments"}) {
            const QString formName = QString::fromLatin1(name);
            table.add(formName, [formName] { return new stonestest::StandInForm(formName); });
        }
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        for (const char* hub : {"frmWatch", "frmMiscs"}) {
            appshell::SetParentContinuation(QString::fromLatin1(hub), [this](platform::ui::Form*, int16_t code) {
                hubReturns.push_back({code, appshell::numDialogOK != 0});
                appshell::ShowTopForm();
            });
        }
        appshell::InitFormStack();
        appraisaldb::numDataChanged = 0;
    }

    void TearDown() override
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        appshell::SetSpellDecider(previousDecider);
        ui.reset();
        StonesTest::TearDown();
    }

    // Opens a step from its hub as the hub's Attributes button does.
    template <class F> F* open(const QString& hub, const QString& name, int16_t code = 1)
    {
        appshell::PushAndShowForm(hub);
        appshell::GoToForm(name, code);
        return dynamic_cast<F*>(appshell::TopForm());
    }

    QString topName() const
    {
        return appshell::frmStack.top < 0
                   ? QString()
                   : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
    template <class W> W* child(const QWidget* form, const QString& name) const
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Next with a warning expected: its key.
    QString refusedKey(QAbstractButton* next)
    {
        ui->messages.pressEnter();
        next->click();
        return shownKeys().isEmpty() ? QString() : shownKeys().last();
    }
    static void expectTextsFit(QWidget* form)
    {
        const QStringList cut = testsupport::CutOffTexts(form);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    static void grab(QWidget* form, const QString& name)
    {
        form->grab().save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
    }

    struct HubReturn {
        int16_t code;
        bool ok;
    };
    std::vector<HubReturn> hubReturns;
    int spellQuestions = 0;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
    appshell::SpellDecider previousDecider;
};

} // namespace itemstest
