/*
 * Declares a tabbed editor for three texts in which the tab number is the shared key: it selects
 * the text box in txtTab, the print flag and font in areas_, and one of the constants
 * kCoverLetter, kLimitConditions and kAppendix. The form keeps its own PrintItem values, separate
 * from the controls, and remembers the current tab in currentTab_.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "settings/values/SettingsValues.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace customization {

// The cover letter and appendix texts, and for the three attachments (cover letter, limiting
// conditions, appendix) whether each is printed by default and in which font.
class frmText : public platform::ui::Form {
    Q_OBJECT
public:
    frmText();

    void Load() override;

    void LoadTextsForm();
    int16_t TextsChanged() const;
    int16_t ValidateTexts();
    void StoreTextsForm();
    void ShowTextTab();
    void ApplyTextFont(int tab);

    void cmdTab_Click();
    void chkPrintThisArea_Click();
    void cmdFont_Click();
    void cmdInsert_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // The lookup uses at(), so a tab outside 0 to 2, including -1 for no tab, throws
    // std::out_of_range.
    const settings::PrintItem& WorkingArea(int tab) const { return areas_.at(tab); }
    int CurrentTab() const { return currentTab_; }

    static constexpr int kCoverLetter = 0;
    static constexpr int kLimitConditions = 1;
    static constexpr int kAppendix = 2;

    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QPlainTextEdit> txtTab{QStringLiteral("txtTab")};
    QLabel* lblLimitsNotice = nullptr;
    QCheckBox* chkPrintThisArea = nullptr;
    QPushButton* cmdFont = nullptr;
    QLabel* lblInsertHint = nullptr;
    QListWidget* lstInsert = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    void PlacePrintCheck();

    // Value-initialised, with one slot per tab constant; a fourth tab would need a larger array as
    // well.
    std::array<settings::PrintItem, 3> areas_{};
    int currentTab_ = 0;
};

} // namespace customization
