/*
 * Declares the phrase editor, whose edits live in the text boxes until StorePhrasesForm copies
 * them to the settings.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <cstdint>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace customization {

// The twelve phrases that the item form offers for a description.
class frmPhrases : public platform::ui::Form {
    Q_OBJECT
public:
    frmPhrases();

    void Load() override;

    void LoadPhrasesForm();
    // Returns a platform flag, not a bool; callers read it through FlagIsSet.
    int16_t PhrasesChanged() const;
    // Not const, since checking the spelling may bring another tab to the front.
    int16_t ValidatePhrases();
    void StorePhrasesForm();

    void cmdTab_Click();
    void cmdInsert_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    int CurrentTab() const { return currentTab_; }

    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QPlainTextEdit> txtTab{QStringLiteral("txtTab")};
    QLabel* lblInsertHint = nullptr;
    QListWidget* lstInsert = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    // Index of the visible tab and of its box in txtTab; it must stay a valid index.
    int currentTab_ = 0;
};

} // namespace customization
