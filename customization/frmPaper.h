/*
 * Declares a form that keeps page setup values in text boxes, a check box and option groups until
 * they are stored. LoadPaperForm, PaperChanged, ValidatePaper and StorePaperForm split the work
 * into loading, comparing, checking and storing. The chosen border, orientation and unit are also
 * held as private numbers beside their option groups.
 */
#pragma once

#include "customization/PaperRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform::ui {
class OptionGroup;
}

namespace customization {

// The page setup of the certificate kind being customized: copies, orientation, unit, margins,
// indentations and the page border, edited in memory; Finish stores them for the setup menu to write.
class frmPaper : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmPaper");

    frmPaper();

    void Load() override;

    void LoadPaperForm();
    // Returns a plain bool, so callers test it directly, without the FlagIsSet that the int16_t
    // flags of frmPhrases need.
    bool PaperChanged() const;
    bool ValidatePaper();
    void StorePaperForm();

    void cmdOk_Click();
    void cmdCancel_Click();
    void btnBorder_Click(int16_t index);
    void btnOrientation_Click(int16_t index);
    void btnUnits_Click(int16_t index);
    void lblOrientation_Click(int index);

    PaperEntries Entries() const;

    QLineEdit* txtNumCopies = nullptr;
    platform::ui::OptionGroup* btnOrientation = nullptr;
    platform::ui::ControlArray<QLabel> lblOrientation{QStringLiteral("lblOrientation")};
    platform::ui::OptionGroup* btnUnits = nullptr;
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtBottom = nullptr;
    QLineEdit* txtLeft = nullptr;
    QLineEdit* txtRight = nullptr;
    QLineEdit* txtSubTitleIndent = nullptr;
    QCheckBox* chkSubTitleNewLine = nullptr;
    QLineEdit* txtSummaryIndent = nullptr;
    platform::ui::OptionGroup* btnBorder = nullptr;
    QLabel* lblMini_Maxi = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

protected:
    // Qt calls this only for objects on which the form was installed as event filter; returning
    // true stops the event there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* MarginBox(int box) const;

    // The three choices stay at -1 until one is set.
    int16_t border_ = -1;
    int16_t orientation_ = -1;
    int16_t units_ = -1;
};

} // namespace customization
