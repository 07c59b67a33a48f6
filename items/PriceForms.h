#pragma once

// The price and value step of each component kind, on the shared design of PriceForm.

#include "appraisaldb/records/Records.h"
#include "items/PriceForm.h"

namespace items {

// Diamonds and coloured stones (curGem).
class frmGemPrice : public RecordPriceForm<appraisaldb::GemRecord> {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmGemPrice");
    frmGemPrice();

    // The "Cut" row for a diamond, the "Nature" row for a coloured stone (one place, one shows).
    void ShowGradeRow(bool diamond);

    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* picShape = nullptr;
    QLabel* lblShape = nullptr;
    QLabel* picCutMethod = nullptr;
    QLabel* lblCutMethod = nullptr;
    QLabel* lblQuantity = nullptr;
    QLabel* lblWeightCaption = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblTotalWeight = nullptr;
    QLabel* pnlTotalWeight = nullptr;
    QLabel* lblClarity = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* lblGradeCaption = nullptr;
    QLabel* lblGrade = nullptr;

protected:
    PriceBasis Basis() const override;
    void FillSummary() override;
};

class frmMetalPrc : public RecordPriceForm<appraisaldb::MetalRecord> {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMetalPrc");
    frmMetalPrc();
    QLabel* lblMetalNam = nullptr;
    QLabel* lblQuantity = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblStyle = nullptr;

protected:
    PriceBasis Basis() const override;
    void FillSummary() override;
};

class frmPearlPrc : public RecordPriceForm<appraisaldb::PearlRecord> {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmPearlPrc");
    frmPearlPrc();
    QLabel* lblQuantity = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblShape = nullptr;
    QLabel* lblNature = nullptr;
    QLabel* lblSurface = nullptr;
    QLabel* lblColor = nullptr;

protected:
    void FillSummary() override;
};

class frmMiscPrc : public RecordPriceForm<appraisaldb::MiscRecord> {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMiscPrc");
    frmMiscPrc();
    QLabel* lblQuantity = nullptr;
    QLabel* lblDesc = nullptr;

protected:
    void FillSummary() override;
};

class frmWatchPrc : public RecordPriceForm<appraisaldb::WatchRecord> {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWatchPrc");
    frmWatchPrc();
    QLabel* lblQuantity = nullptr;

protected:
    void FillSummary() override;
};

// The texts of the ticked metals, in box order, joined by "; ".
QString TickedMetalNames();

} // namespace items
