#pragma once

#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/system/Desktop.h"
#include "settings/values/SettingsValues.h"
#include "stones/WeightEstimate.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QStringList>

// The weight step's settings: carats rounded and shown with two decimals, a depth factor of 59.3 %, "."
// as decimal separator, and the shipped message file. Boxes with only OK need no scripted answer; an
// unscripted question fails the test.
class WeightStepTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        ui.messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString& why) {
            if (request.buttons != platform::ui::MsgButtons::OK)
                ADD_FAILURE() << "unexpected question (" << qPrintable(why) << "): " << qPrintable(request.text);
        };
        platform::system::SetBeepHandler([] {});
        stones::InitWeightFactors();
        settings::numCaratRoundingFactor = -2;
        settings::numCaratDisplayFactor = -2;
        settings::numDepthFactor = 0.593f;
        appshell::txtDecimalSep = QStringLiteral(".");
        appshell::txtThousandSep = QStringLiteral(",");
    }
    void TearDown() override
    {
        settings::numCaratRoundingFactor = 0;
        settings::numCaratDisplayFactor = 0;
        settings::numDepthFactor = 0;
        appshell::txtDecimalSep.clear();
        appshell::txtThousandSep.clear();
    }

    // The boxes shown so far: a warning as its key and extra line ("Len1|0.1 to 99.99"), a question
    // as Question() writes it.
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const auto& shown : ui.messages.shown()) {
            const QString& text = shown.request.text;
            if (shown.request.buttons == platform::ui::MsgButtons::OK)
                boxes << text.section(QChar(13), 0, 0) + QLatin1Char('|') + text.section(QChar(13), -1);
            else
                boxes << QLatin1Char('?') + text.section(QChar(13), -1);
        }
        return boxes;
    }
    static QString Warning(const QString& key, const QString& extra = QString())
    {
        return key + QLatin1Char('|') + extra;
    }
    static QString Question(const QString& label, const QString& range = QString())
    {
        QString text = appshell::GetLabelText(label);
        if (!range.isEmpty())
            text += QLatin1Char(' ') + range;
        return QLatin1Char('?') + text;
    }
    void Answer(bool yes) { ui.messages.answer(yes ? platform::ui::MsgResult::Yes : platform::ui::MsgResult::No); }

    testsupport::ScriptedUi ui;
};
