#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

namespace platform::ui {
class FlexGrid;
}

namespace workflow {

// A client's items: the list the workflow menu opened (rsJewelryList), with New, Select, Delete,
// copies to another client, Quick Print and the marking of several items for one certificate.
// The form writes to the database only to delete an item.
class frmJewelrys : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmJewelrys");
    static inline const QString kDesignTag = QStringLiteral("9015\\4245");
    static constexpr int kGridColumns = 10;
    static constexpr int kDescriptionShown = 100; // characters of the description in the list

    frmJewelrys();

    void Load() override;
    void QueryUnload(bool& cancel) override;
    void CloseBox() override; // label "3": Yes ends the program

    void InitJewelrysForm();
    void SetJewelrysGridHeaders();
    void FillJewelrysGrid();
    void ShowJewelryRow(int row);
    void SetJewelrysCell(int col, const QString& text, int width);
    void MoveJewelrysPointer();
    void ToggleJewelryMark();
    void PrintMarkedJewelrys(); // Ready to Print

    void grdJewelrys_Click();
    void grdJewelrys_DblClick();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdCopy_Click(int index);
    void cmdQuickPrint_Click();
    void cmdMulti_Click();
    void cmdSelectAll_Click();
    void cmdCancel_Click(); // also a click on imgCancel
    void Form_Resize();

    bool numBrowseMode = true;
    int16_t numPointerRow = -1;
    bool numClosing = false;
    int16_t numMinWidth = 0;
    int16_t numMinHeight = 0;

    QLabel* lblTitle = nullptr;
    QLabel* lblClient = nullptr;
    QFrame* fraJewelrys = nullptr;
    platform::ui::FlexGrid* grdJewelrys = nullptr;
    QFrame* pnlCommands = nullptr;
    QFrame* fraCommands = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    platform::ui::ControlArray<QPushButton> cmdCopy{QStringLiteral("cmdCopy")};
    QPushButton* cmdQuickPrint = nullptr;
    QPushButton* cmdMulti = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdPrint = nullptr;
    QLabel* lblPrint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowItemCommands(bool show);
    bool resizing_ = false;
};

} // namespace workflow
