#pragma once

#include "items/PriceEngine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// The price and value step that every component kind shares: the component's summary at the top,
// the pricing methods on the left, the pricing structure (cost, discount, markup, retail value and
// its manual override) on the right. Subclasses give the record, the summary and the kind.
class PriceForm : public platform::ui::Form {
    Q_OBJECT
public:
    PriceForm(const QString& formName, PriceKind kind, const QString& caption);

    void Load() override;
    void Activate() override;

    void LoadData();
    void RecalcPrice();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();

    void btnPrice_Click(int16_t index);
    void txtCostPrice_Change();
    void txtDiscount_Change();
    void txtMarkup_Change();
    void cmdPrice_Click();
    void cmdTheGuide_Click();
    void picCalculator_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    PriceKind kind() const { return kind_; }
    // What the entries hold now.
    PriceEntries Entries() const;

    int16_t numPriceType = kNoMethod;
    bool numLoading = false;
    float numCostTotal = 0;
    float numDiscountAmount = 0;
    float numMarkupAmount = 0;
    float numRetailValue = 0;

    QLabel* lblHeading = nullptr;
    QGroupBox* fraMethod = nullptr; // "Select Pricing Method:"
    platform::ui::OptionGroup* btnPrice = nullptr;
    platform::ui::ControlArray<QLabel> lblPriceStructure{QStringLiteral("lblPriceStructure")};
    QGroupBox* fraStructure = nullptr; // "Enter Pricing Structure:"
    QLabel* lblCostPrice = nullptr;
    platform::ui::ControlArray<QLabel> lblCurrency{QStringLiteral("lblCurrency")};
    QLineEdit* txtCostPrice = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLineEdit* txtMarkup = nullptr;
    QLineEdit* txtRetailPrice = nullptr;
    QLabel* pnlCostPrice = nullptr;
    QLabel* pnlDiscount = nullptr;
    QLabel* pnlMarkup = nullptr;
    QLabel* pnlRetailPrice = nullptr;
    QPushButton* cmdTheGuide = nullptr; // stone and pearl forms only
    QPushButton* cmdPrice = nullptr;    // "&Paste Price", stone and pearl forms only
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* picCalculator = nullptr;

protected:
    virtual PriceBlock StoredBlock() const = 0;
    virtual void StoreBlock(const PriceBlock& block) = 0;
    virtual PriceBasis Basis() const = 0;
    // Fills the heading and the summary rows from the record.
    virtual void FillSummary() = 0;

    // The heading line under the window's top edge and the summary rows (label: value).
    QHBoxLayout* headingRow = nullptr;
    QGridLayout* summaryRows = nullptr;
    // A summary row: its caption and its value label, named name.
    QLabel* AddSummaryRow(const QString& name, const QString& caption);

private:
    void build();
    PriceBlock BlockToStore() const;

    PriceKind kind_;
};

// A price form on one component record.
template <class Record> class RecordPriceForm : public PriceForm {
public:
    RecordPriceForm(const QString& formName, PriceKind kind, const QString& caption, Record& record)
        : PriceForm(formName, kind, caption), record_(record)
    {
    }

protected:
    PriceBlock StoredBlock() const override { return ReadPriceBlock(record_); }
    void StoreBlock(const PriceBlock& block) override { WritePriceBlock(record_, block); }
    PriceBasis Basis() const override { return {-1, record_.numQuantity}; }

    Record& record_;
};

// The pricing guide: a web address ("http..." in any case) opens in the browser, any other command is
// started as a program; with none set up the user is told so ("Prc6").
void OpenPricingGuide(const QString& command);

} // namespace items
