#pragma once

#include "platform/ui/Form.h"

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace customization {

// The watch brands offered when a watch is described: added and removed, kept in alphabetical order,
// at least one.
class frmWatches : public platform::ui::Form {
    Q_OBJECT
public:
    frmWatches();

    void Load() override;

    void LoadBrandsForm();
    int16_t BrandsChanged() const { return changed_; }
    int16_t ValidateBrands();
    void StoreBrandsForm();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    QGroupBox* fraAdd = nullptr;
    QLineEdit* txtBrand = nullptr;
    QPushButton* cmdAdd = nullptr;
    QGroupBox* fraRemove = nullptr;
    QComboBox* lstBrand = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    int16_t changed_ = 0;
};

} // namespace customization
