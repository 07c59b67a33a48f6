#pragma once

#include "appraisaldb/records/Records.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class FlexGrid;
}

namespace workflow {

// The client finder: prefix search over six client fields, the list of found clients, and Select,
// New and Delete. Select and New continue in the client editor; the form writes to the database only
// to delete a client.
class frmClients : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmClients");
    static inline const QString kDesignTag = QStringLiteral("9155\\5985");
    static constexpr int16_t kDefaultListLimit = 1000;
    static constexpr int kGridColumns = 14;

    frmClients();

    void Load() override;
    void QueryUnload(bool& cancel) override;
    void CloseBox() override; // label "3": Yes ends the program
    void Unload() override;

    void cmdFind_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click(); // also the grid's double click
    void cmdDelete_Click();
    void cmdCancel_Click();
    void grdClients_Click(); // moves the pointer to the current row
    void Form_Resize();

    void InitClientsForm();
    void SetClientsGridHeaders();
    // False, after "Quo1" and the focus on the field, when a search field holds a double quote.
    bool CheckClientSearchQuotes();
    void FillClientsGrid();
    void ShowClientRow(int row);
    void SetClientsCell(int col, const QString& text, int width);
    void ShowClientsList(bool show);

    // The filter Find Now builds from the six fields (empty: every client).
    QString ClientSearchFilter() const;

    // The largest number of clients listed: appraise.ini [FileId] MEM, 1000 when missing or below,
    // at most 32767.
    static int16_t ClientListLimit();
    static int16_t ListLimitFromText(const QString& text);

    // Form state.
    std::vector<appraisaldb::ClientRecord> arrFoundClients{1}; // entries 1..numFoundClients
    int32_t numFoundClients = 0;
    int16_t numPointerRow = -1;
    bool numClosing = false;
    int16_t numMinWidth = 0;
    int16_t numMinHeight = 0;

    // Controls.
    QGroupBox* fraSpace = nullptr;
    QLabel* lblLast = nullptr;
    QLineEdit* txtLast = nullptr;
    QLabel* lblFirst = nullptr;
    QLineEdit* txtFirst = nullptr;
    QLabel* lblTelephone = nullptr;
    QLineEdit* txtTelephone = nullptr;
    QLabel* lblCustomer_Id = nullptr;
    QLineEdit* txtCustomer_Id = nullptr;
    QLabel* lblEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLabel* lblMobile = nullptr;
    QLineEdit* txtMobile = nullptr;
    platform::ui::ControlArray<QLabel> lblProcess_Mode{QStringLiteral("lblProcess_Mode")};
    QPushButton* cmdFind = nullptr;
    QLabel* lblFindHint = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* lblAddHint = nullptr;
    QFrame* pnlClients = nullptr;
    QLabel* lblClientsTitle = nullptr;
    QLabel* lblFound = nullptr;
    platform::ui::FlexGrid* grdClients = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QFrame* pnlCommands = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SearchField {
        QLineEdit* box;
        const char* column;
        const char* name; // as "Quo1" and "Quo2" name it
    };
    std::vector<SearchField> SearchFields() const;
    bool resizing_ = false;
};

} // namespace workflow
