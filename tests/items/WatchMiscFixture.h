#pragma once

// The watch and other-item steps on the form stack, over stand-in hubs "frmWatch" and "frmMiscs".

#include "appshell/modIniErr.h"
#include "tests/items/ItemFormsFixture.h"

namespace itemstest {

class WatchMiscTest : public StepFormsTest {
protected:
    void SetUp() override
    {
        SetUpSteps({"frmWatch", "frmMiscs"});
        appraisaldb::ClearCurrentWatch();
        appraisaldb::ClearCurrentMisc();
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
    // Next with a warning expected: its key.
    QString refusedKey(QAbstractButton* next)
    {
        ui->messages.pressEnter();
        next->click();
        return shownKeys().isEmpty() ? QString() : shownKeys().last();
    }
};

} // namespace itemstest
