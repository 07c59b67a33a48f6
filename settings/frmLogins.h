#pragma once

#include "appraisaldb/records/Records.h"
#include "platform/ui/Form.h"

#include <QPixmap>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class FlexGrid;
}

namespace settings {

// The login list: the first window of every run. The appraiser picks a name, types the password and
// reaches the start menu; logins are added through the login editor and deleted here.
class frmLogins : public platform::ui::Form {
    Q_OBJECT
public:
    frmLogins();

    void Load() override;
    void Activate() override;
    // The typed password goes from its box, overwritten.
    void Unload() override;

    void cmdUpdate_Click(); // Select
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdCancel_Click(); // Cancel/Exit: closes the main window
    void grdLogins_Click(int row);
    void grdLogins_DblClick();

    int LoginCount() const { return numLogins_; }
    int SelectedRow() const { return selectedRow_; }
    const appraisaldb::LoginRecord& LoginEntry(int row) const { return logins_.at(static_cast<std::size_t>(row)); }
    QPushButton* DefaultButton() const;

    QFrame* pnlLogins = nullptr;
    QLabel* Label0_1 = nullptr;
    platform::ui::FlexGrid* grdLogins = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QLabel* Label0_6 = nullptr;
    QLineEdit* txtcheckPass = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadList(bool firstLoad);
    void ReadList();
    void FillGrid();
    void ShowRow(int row);
    void SetGridText(int row, int col, const QString& text);

    std::vector<appraisaldb::LoginRecord> logins_{1}; // entries 1..numLogins_, element 0 spare
    int numLogins_ = 0;
    int selectedRow_ = -1;
    bool firstActivation_ = false;
    bool listRead_ = false; // false while another program held the settings at the last reading
    QPixmap pointerPicture_;
};

} // namespace settings
