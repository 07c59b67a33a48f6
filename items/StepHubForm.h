#pragma once

#include "platform/ui/Form.h"
#include "workflow/navigation/StepControls.h"

#include <QString>

#include <vector>

class QLabel;
class QToolButton;
class QPushButton;

namespace workflow {
struct StepHub;
}

namespace items {

// One row of a hub: the step's button with its caption and icon, and the description beside it.
struct HubRow {
    QString buttonCaption; // "" for a picture-only button
    QString labelText;
    workflow::StepKind step; // its picture
};

// A component hub (metal, pearls, watch, other item): leads through the steps of its chain. For a
// new component it walks them in order without showing itself; for an existing one it shows every
// step at once. A step closed with changes cuts the enabled steps back to the one after it, so the
// component is finished only with every later step seen again.
class StepHubForm : public platform::ui::Form {
    Q_OBJECT
public:
    // rows: one per step of hub, then Finish.
    StepHubForm(const workflow::StepHub& hub, const QString& caption, const std::vector<HubRow>& rows);

    void Load() override;
    void Activate() override;

    void FocusCurrentStep();
    void cmdStep_Click(int step); // step 1..n
    void cmdNext_Click();
    void cmdCancel_Click();

    const workflow::StepHub& hub() const { return hub_; }
    QToolButton* stepButton(int step) const { return stepButtons_[static_cast<std::size_t>(step - 1)]; }

    bool numFirstActivation = true;
    bool numModified = false;

    QToolButton* cmdNext = nullptr;
    QLabel* lblNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgPointer = nullptr;

protected:
    QLabel* stepLabel(int step) const { return stepLabels_[static_cast<std::size_t>(step - 1)]; }

private:
    const workflow::StepHub& hub_;
    std::vector<QToolButton*> stepButtons_;
    std::vector<QLabel*> stepLabels_;
};

class frmMets : public StepHubForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMets");
    frmMets();
    QToolButton* cmdMetal = nullptr;
    QLabel* lblMetal = nullptr;
    QToolButton* cmdWeight = nullptr;
    QLabel* lblWeight = nullptr;
    QToolButton* cmdPrice = nullptr;
    QLabel* lblPrice = nullptr;
};

class frmPers : public StepHubForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmPers");
    frmPers();
    QToolButton* cmdSize = nullptr;
    QLabel* lblSize = nullptr;
    QToolButton* cmdAttributes = nullptr;
    QLabel* lblAttributes = nullptr;
    QToolButton* cmdPrice = nullptr;
    QLabel* lblPrice = nullptr;
};

class frmWatch : public StepHubForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWatch");
    frmWatch();
    QToolButton* cmdAttributes = nullptr;
    QLabel* lblAttributes = nullptr;
    QToolButton* cmdPrice = nullptr;
    QLabel* lblPrice = nullptr;
};

class frmMiscs : public StepHubForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMiscs");
    frmMiscs();
    QToolButton* cmdAttributes = nullptr;
    QLabel* lblAttributes = nullptr;
    QToolButton* cmdPrice = nullptr;
    QLabel* lblPrice = nullptr;
};

} // namespace items
