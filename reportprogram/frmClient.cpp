/*
 * Builds the client search form and turns its three text boxes into one filter for the client
 * list. A search first refuses double quotes, then joins the filled boxes into conditions that
 * must all hold, and opens the shared rsClientList with them. When that gives no usable list, the
 * form stays open with what was typed. Otherwise the list is left open for the next form, and
 * BuildReportsByClient later reads its selection and closes it.
 */
#include "reportprogram/frmClient.h"

#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "reportprogram/ReportTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reportprogram {

namespace {

using platform::ui::PlaceAt;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The box is owned by its parent, as Qt deletes child widgets with it. With selectOnFocus,
// entering the box selects its text, so typing replaces the old criterion.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, bool selectOnFocus)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    if (selectOnFocus) {
        platform::ui::SetSelectAllOnFocus(box);
    }
    return box;
}

} // namespace

frmClient::frmClient() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Selection by Client"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    // Positions are left, top, width and height in twips, 1440 to the inch. The buttons end at
    // 4560 + 1695 = 6255, which leaves a margin of 240 in the form's width of 6495. Creation order
    // matters as well, because Qt's default tab order follows it.
    lblLast = MakeLabel(this, QStringLiteral("lblLast"), QStringLiteral("Last Name:"));
    PlaceAt(lblLast, 240, 270, 1275, 255);
    txtLast = MakeBox(this, QStringLiteral("txtLast"), 80, false);
    PlaceAt(txtLast, 1560, 240, 2700, 315);
    lblAndOr1 = MakeLabel(this, QStringLiteral("lblAndOr1"), QStringLiteral("and/or"));
    PlaceAt(lblAndOr1, 1560, 600, 1275, 255);
    lblFirst = MakeLabel(this, QStringLiteral("lblFirst"), QStringLiteral("First Name:"));
    PlaceAt(lblFirst, 240, 900, 1275, 255);
    txtFirst = MakeBox(this, QStringLiteral("txtFirst"), 80, true);
    PlaceAt(txtFirst, 1560, 870, 2700, 315);
    lblAndOr2 = MakeLabel(this, QStringLiteral("lblAndOr2"), QStringLiteral("and/or"));
    PlaceAt(lblAndOr2, 1560, 1230, 1275, 255);
    lblTelephone = MakeLabel(this, QStringLiteral("lblTelephone"), QStringLiteral("Telephone:"));
    PlaceAt(lblTelephone, 240, 1530, 1275, 255);
    txtTelephone = MakeBox(this, QStringLiteral("txtTelephone"), 30, true);
    PlaceAt(txtTelephone, 1560, 1500, 2700, 315);

    cmdFindC = new QPushButton(QStringLiteral("Find by &Client"), this);
    cmdFindC->setObjectName(QStringLiteral("cmdFindC"));
    PlaceAt(cmdFindC, 4560, 240, 1695, 375);
    platform::ui::SetDefaultButton(this, cmdFindC);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceAt(cmdCancel, 4560, 1440, 1695, 375);
    platform::ui::SetCancelButton(this, cmdCancel);

    lblHint = MakeLabel(this, QStringLiteral("lblHint"),
                        QStringLiteral("Enter minimum search criteria (usually the beginning of the last name) then "
                                       "click on Find by Client."));
    lblHint->setWordWrap(true);
    PlaceAt(lblHint, 240, 2010, 6015, 480);

    connect(cmdFindC, &QPushButton::clicked, this, &frmClient::cmdFindC_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClient::cmdCancel_Click);

    resize(platform::ui::TwipsToPixels(6495), platform::ui::TwipsToPixels(2700));
}

// Ties each box to its column and to the name shown in warnings. The index must be 0 to 2, as it
// is not checked; the loops below repeat that count, so a fourth criterion means changing them
// too. The order here decides which box is reported first.
frmClient::Criterion frmClient::Criteria(int index) const
{
    const Criterion criteria[] = {{txtLast, "txtLast", "Last Name"},
                                  {txtFirst, "txtFirst", "First Name"},
                                  {txtTelephone, "txtTelephone", "Telephone"}};
    return criteria[index];
}

QString frmClient::CriterionCondition(const Criterion& criterion)
{
    // Leading blanks go, trailing ones stay in the pattern; the text is a bound value of the pattern,
    // so the wildcards typed keep their meaning and nothing typed reaches the statement.
    const QString text = platform::ui::WithoutLeadingBlanks(criterion.box->text());
    // An empty or blank box gives no condition at all, rather than the bare pattern "*".
    if (text.isEmpty()) {
        return QString();
    }
    // The added "*" makes this a search by beginning: "  Smi" in the last name box becomes txtLast
    // LIKE with the quoted pattern Smi*.
    return QString::fromLatin1(criterion.column) + QStringLiteral(" LIKE ") +
           platform::jet::QuoteText(text + QLatin1Char('*'));
}

// Last name "Smi" and telephone "555" give two conditions joined by AND, and the empty first name
// adds nothing. With all boxes blank the filter is empty, which FindReportClients uses to choose
// its message.
QString frmClient::ReportClientFilter() const
{
    QStringList terms;
    for (int i = 0; i < 3; ++i) {
        const QString condition = CriterionCondition(Criteria(i));
        if (!condition.isEmpty()) {
            terms << condition;
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

// Stops at the first box holding a double quote, so one warning appears and the focus goes to the
// box it names. The raw text is tested, before any blanks are dropped.
bool frmClient::CheckReportSearchQuotes()
{
    for (int i = 0; i < 3; ++i) {
        const Criterion criterion = Criteria(i);
        if (criterion.box->text().contains(QLatin1Char('"'))) {
            appshell::ShowWarning(QStringLiteral("Quo1"), QString::fromLatin1(criterion.label));
            criterion.box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void frmClient::cmdFindC_Click()
{
    FindReportClients();
}

void frmClient::FindReportClients()
{
    using platform::ui::MousePointer;
    using platform::ui::SetMousePointer;
    // Comes before the filter is built, so a text with a double quote never gets into a condition.
    if (!CheckReportSearchQuotes()) {
        return;
    }
    SetMousePointer(MousePointer::Hourglass);
    const QString filter = ReportClientFilter();
    const appraisaldb::ClientSearch search = appraisaldb::OpenClientSearch(filter);
    // Reset here, ahead of all the returns below, so no outcome leaves the hourglass showing.
    SetMousePointer(MousePointer::Default);
    // Another program holds the file: the form stays with its criteria.
    if (search == appraisaldb::ClientSearch::Busy) {
        return;
    }
    if (search == appraisaldb::ClientSearch::BadPattern) {
        // A pattern the engine cannot read: name the box that holds it, and search nothing.
        for (int i = 0; i < 3; ++i) {
            const Criterion criterion = Criteria(i);
            const QString condition = CriterionCondition(criterion);
            try {
                // Each condition is opened alone, because the joined filter cannot tell which box
                // is at fault. The probe list lives only inside the try block and leaves
                // rsClientList alone.
                platform::jet::Recordset probe =
                    appraisaldb::OpenList(QStringLiteral("1Clients"), condition, QString());
            } catch (const platform::jet::JetError&) {
                appshell::ShowWarning(QStringLiteral("Quo2"), QString::fromLatin1(criterion.label));
                criterion.box->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        // Reached when every condition opens by itself, so the warning names no box.
        appshell::ShowWarning(QStringLiteral("Quo2"), QString());
        return;
    }
    const int32_t found = appraisaldb::rsClientList.RecordCount();
    if (found == 0) {
        // The message depends on whether criteria were given: DB17 when nothing was found without
        // a filter, DB3 when the criteria matched no client.
        appshell::ShowWarning(filter.isEmpty() ? QStringLiteral("DB17") : QStringLiteral("DB3"), QString());
        // The empty list is closed here because no later form will take it over.
        appraisaldb::CloseRecordset(appraisaldb::rsClientList);
        return;
    }
    // Going over the limit only warns, with the number found and the limit; the search still goes
    // on to the list with all its rows. Exactly kClientLimit clients give no warning.
    if (found > kClientLimit) {
        appshell::ShowWarning(QStringLiteral("DB5"), platform::basic::Str(int64_t{found}) + QLatin1Char(':') +
                                                         platform::basic::Str(int64_t{kClientLimit}));
    }
    // Set before the next form is opened, so the mode is already in place when that form starts.
    appraisaldb::numReportMode = 0;
    appshell::GoToForm(QStringLiteral("frmListSearch"), 0);
}

void frmClient::cmdCancel_Click()
{
    appshell::CloseFormCancel();
}

} // namespace reportprogram
