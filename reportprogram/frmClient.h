#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace reportprogram {

// The selection by client: the beginnings of last name, first name and telephone; the clients found go
// to the reports list.
class frmClient : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmClient");
    static constexpr int32_t kClientLimit = 32000;

    frmClient();

    void cmdFindC_Click();
    void cmdCancel_Click();

    // The filter of the three criteria (empty: every client).
    QString ReportClientFilter() const;
    // False, after "Quo1" and the focus in the box, when a criterion holds a double quote.
    bool CheckReportSearchQuotes();
    void FindReportClients();

    QLabel* lblLast = nullptr;
    QLineEdit* txtLast = nullptr;
    QLabel* lblAndOr1 = nullptr;
    QLabel* lblFirst = nullptr;
    QLineEdit* txtFirst = nullptr;
    QLabel* lblAndOr2 = nullptr;
    QLabel* lblTelephone = nullptr;
    QLineEdit* txtTelephone = nullptr;
    QPushButton* cmdFindC = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblHint = nullptr;

private:
    struct Criterion {
        QLineEdit* box;
        const char* column;
        const char* label; // as "Quo1" and "Quo2" name it
    };
    Criterion Criteria(int index) const;
    static QString CriterionCondition(const Criterion& criterion);
};

} // namespace reportprogram
