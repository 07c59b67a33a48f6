#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QAbstractButton;
class QFrame;
class QLabel;
class QToolButton;

namespace workflow {

// The workflow menu: one client and one item at a time through Search, Client, Jewelry, Details,
// Print and Finish, with a pointer beside the step that comes next. Each step opens its form through
// the form stack with a return code; ContinueMainSteps saves and moves on when the step returns.
class frmMain : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMain");
    static inline const QString kSearchButton = QStringLiteral("cmdJewelrySearch");
    static inline const QString kClientButton = QStringLiteral("cmdClient");
    static inline const QString kClientLabel = QStringLiteral("lblClient");
    static inline const QString kJewelryButton = QStringLiteral("cmdJewelry");
    static inline const QString kJewelryLabel = QStringLiteral("lblJewelry");
    static inline const QString kDetailsButton = QStringLiteral("cmdDetails");
    static inline const QString kDetailsLabel = QStringLiteral("lblDetails");
    static inline const QString kPrintButton = QStringLiteral("cmdCertificate");
    static inline const QString kPrintLabel = QStringLiteral("lblCertificate");
    static inline const QString kFinishButton = QStringLiteral("cmdNext");
    static inline const QString kFinishLabel = QStringLiteral("lblNext");
    static inline const QString kPointer = QStringLiteral("imgPointL");

    static constexpr int kDesignWidth = 7110; // twips
    static constexpr int kDesignHeight = 5970;

    frmMain();

    void Load() override;
    void Activate() override;

    void cmdJewelrySearch_Click();
    void cmdClient_Click();
    void cmdJewelry_Click();
    void cmdDetails_Click();
    void cmdCertificate_Click();
    void cmdNext_Click(); // Finish

    // The two caption lines and the focus from the pointer's row; run at every activation.
    void FocusCurrentStep();
    // The control FocusCurrentStep gave the focus to last.
    QWidget* StepFocus() const { return stepFocus_; }

    QToolButton* cmdJewelrySearch = nullptr;
    QLabel* Label0_10 = nullptr;
    QFrame* Line1 = nullptr;
    QToolButton* cmdClient = nullptr;
    QLabel* lblClient = nullptr;
    QLabel* lblCurrClient = nullptr;
    QToolButton* cmdJewelry = nullptr;
    QLabel* lblJewelry = nullptr;
    QLabel* lblCurrJewelry = nullptr;
    QToolButton* cmdDetails = nullptr;
    QLabel* lblDetails = nullptr;
    QToolButton* cmdCertificate = nullptr;
    QLabel* lblCertificate = nullptr;
    QToolButton* cmdNext = nullptr;
    QLabel* lblNext = nullptr;
    QLabel* imgPointL = nullptr;

private:
    // Client and Search start over: the current client and item are cleared and the later steps closed.
    void StartOverWithClient();
    // Unsaved item changes are about to be dropped: the question Finish asks, under the same condition.
    bool MayDropItemChanges() const;

    QWidget* stepFocus_ = nullptr;
};

} // namespace workflow
