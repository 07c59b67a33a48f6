#pragma once

// Stand-in forms for the steps the workflow opens by name, and a fixture that runs the form stack on
// a table of them, with scripted message boxes and fatal reports that throw.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/navigation/StepChains.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace workflowtest {

// A step form: it only counts its loads and activations.
class StepStub : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StepStub(const QString& name) : Form(name) {}
    void Activate() override { ++activations; }
    int activations = 0;
};

// A component hub as the continuations see it: a column of step buttons with labels, Finish and the
// pointer, in the design state (only the first step enabled, the pointer on it).
class HubStub : public platform::ui::Form {
    Q_OBJECT
public:
    explicit HubStub(const workflow::StepHub& hub) : Form(hub.formName)
    {
        int top = 120;
        auto add = [this, &top](const QString& button, const QString& label) {
            auto* b = new QPushButton(button, this);
            b->setObjectName(button);
            b->setGeometry(0, platform::ui::TwipsToPixels(top), 80, 40);
            auto* l = new QLabel(label, this);
            l->setObjectName(label);
            l->setGeometry(90, platform::ui::TwipsToPixels(top), 80, 20);
            top += 900;
            return b;
        };
        for (const workflow::HubStep& step : hub.steps)
            add(step.button, step.label);
        add(workflow::kHubFinishButton, workflow::kHubFinishLabel);
        pointer = new QLabel(this);
        pointer->setObjectName(workflow::kHubPointer);
        pointer->setGeometry(180, 0, 20, 20);
        for (std::size_t i = 1; i <= hub.steps.size(); ++i) {
            const QString button = i < hub.steps.size() ? hub.steps[i].button : workflow::kHubFinishButton;
            const QString label = i < hub.steps.size() ? hub.steps[i].label : workflow::kHubFinishLabel;
            findChild<QWidget*>(button)->setEnabled(false);
            findChild<QWidget*>(label)->setEnabled(false);
        }
        findChild<QWidget*>(workflow::kHubFinishButton)->setEnabled(false);
        findChild<QWidget*>(workflow::kHubFinishLabel)->setEnabled(false);
        pointer->move(pointer->x(), findChild<QWidget*>(hub.steps.front().button)->y());
    }
    void Activate() override { ++activations; }
    QLabel* pointer = nullptr;
    int activations = 0;
};

class StackTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ui = std::make_unique<testsupport::ScriptedUi>();
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        appshell::InitFormStack();
        appraisaldb::numDataChanged = 0;
        appraisaldb::numProcessMode = 0;
        appraisaldb::numJewelryCount = 0;
        workflow::numJewelryChanged = 0;
        workflow::numPendingSave = 0;
        appshell::numDialogOK = 0;
    }

    void TearDown() override
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        ui.reset();
    }

    void stub(const QString& name)
    {
        table.add(name, [name] { return new StepStub(name); });
    }

    QString topName() const
    {
        return appshell::frmStack.top < 0
                   ? QString()
                   : appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    // The code the form below the top stored when it opened the top.
    int16_t parentCode() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top - 1)].numReturnCode;
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
    static bool flag(int16_t value) { return platform::basic::FlagIsSet(value); }

    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
};

} // namespace workflowtest
