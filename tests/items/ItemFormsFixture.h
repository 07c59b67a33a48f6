#pragma once

// The item steps on the form stack: the metal and pearl steps over stand-in hubs "frmMets" and "frmPers".

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "platform/spell/SpellSession.h"
#include "tests/stones/StoneFormsFixture.h"
#include "tests/support/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include <initializer_list>
#include <memory>
#include <vector>

namespace itemstest {

using stonestest::StandInForm;

// What the item step tests share: the stand-in hubs given to SetUpSteps at the bottom of the stack (their
// continuations record how a step returned), a stand-in instruments form, scripted message boxes and a spell
// check that accepts every word.
class StepFormsTest : public stonestest::StonesTest {
protected:
    void SetUpSteps(std::initializer_list<const char*> hubs)
    {
        StonesTest::SetUp();
        ui = std::make_unique<testsupport::ScriptedUi>();
        previousDecider =
            appshell::SetSpellDecider([this](platform::spell::SpellChecker&, const platform::spell::Misspelling&) {
                ++spellQuestions;
                return platform::spell::SpellDecision::Ignore();
            });
        QStringList standIns{QStringLiteral("frmInstruments")};
        for (const char* hub : hubs)
            standIns << QString::fromLatin1(hub);
        for (const QString& formName : standIns)
            table.add(formName, [formName] { return new StandInForm(formName); });
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        for (const char* hub : hubs) {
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

    // Opens a step from its hub as the hub's button does.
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
    template <class W> W* child(const QWidget* form, const QString& name) const
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void expectWhole(QWidget* form)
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
    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
    appshell::SpellDecider previousDecider;
    int spellQuestions = 0;
};

class ItemFormsTest : public StepFormsTest {
protected:
    void SetUp() override
    {
        SetUpSteps({"frmMets", "frmPers"});
        appraisaldb::ClearCurrentMetal();
        appraisaldb::ClearCurrentPearl();
    }

    // The keys of the boxes shown so far, and forgets them.
    QStringList takeKeys()
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        ui->messages.clear();
        return keys;
    }
    // Presses the button with one warning expected; the warning's key.
    QString refusal(QAbstractButton* button)
    {
        ui->messages.answer(platform::ui::MsgResult::OK);
        button->click();
        const QStringList keys = takeKeys();
        return keys.join(u',');
    }
    // The extra line of the last box.
    QString lastExtra() const
    {
        const auto& shown = ui->messages.shown();
        if (shown.empty())
            return {};
        return shown.back().request.text.section(QChar(13), -1);
    }
    template <class W> W* child(const QWidget* form, const QString& name) const
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QAbstractButton* option(const QWidget* form, const char* group, int i) const
    {
        return child<QAbstractButton>(form, QStringLiteral("%1_%2").arg(QString::fromLatin1(group)).arg(i));
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
    }
    static void tick(QCheckBox* box, bool on)
    {
        if (box->isChecked() != on)
            box->click();
    }
};

} // namespace itemstest
