/*
 * Lets the user edit the program-wide settings for grading, units, precision, depth factor, taxes,
 * formats and printing on seven tabs. The constructor builds the tabs and so creates the controls
 * that the other methods use; LoadFactorsForm then fills them from one FactorsEntries record.
 * Entries reads the controls back into such a record, and the change test, the validation and the
 * storing all work on that, so a new setting has to be added to both directions. OK validates
 * first and then hands storing to FinishEditor as a callback, while Cancel passes on just whether
 * something changed. The depth factor's choice is held in depthIndex_ beside its option group and
 * has to be kept in step with it.
 */
#include "customization/frmFactors.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace customization {

using platform::ui::OptionGroup;

namespace {

// Length given to the depth, tax and graphics height boxes; the numbering prefix and suffix get
// the shorter one below.
constexpr int kBoxLength = 10;
constexpr int kNumberingLength = 3;

// The order carries meaning: the chosen position goes into FactorsEntries as the value, so 0 is No
// and 1 is Yes for each setting that uses this list.
const QStringList kNoYes = {QStringLiteral("No"), QStringLiteral("Yes")};

// Shows a stored value in an option group. A value the group has no option for, such as -1 or 7 in
// a group of three, leaves the group without a choice instead of selecting a wrong one.
void Choose(OptionGroup* group, int16_t index)
{
    if (index >= 0 && group->contains(index))
        group->choose(index);
    else
        group->clear();
}

// The sample rule of a line width under its column heading.
QFrame* SampleLine(QWidget* parent, int pixels)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    // A plain widget paints its palette's Window colour only when this is on; the black background
    // is the line, since the frame itself is switched off.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    // The height is the line width being shown, so the sample for 3 is exactly three pixels thick.
    line->setFixedSize(40, pixels);
    return line;
}

} // namespace

frmFactors::frmFactors() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Factors"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblHeading = HeadingLabel(this, QStringLiteral("lblHeading"), QStringLiteral("Setup system characteristics"));
    root->addWidget(lblHeading);

    cmdTab = new QTabWidget(this);
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    // The order of these calls fixes the tab numbers from 0 for Grading to 6 for Print.
    // ValidateFactors opens the tab whose number CheckFactors reports, so moving or inserting a
    // tab here means changing the numbers there too. The pages are created without a parent, and
    // addTab takes them over.
    cmdTab->addTab(GradingTab(), QStringLiteral("&Grading"));
    cmdTab->addTab(UnitsTab(), QStringLiteral("&Units"));
    cmdTab->addTab(PrecisionTab(true), QStringLiteral("&Rounding"));
    cmdTab->addTab(PrecisionTab(false), QStringLiteral("&Display"));
    cmdTab->addTab(FactorsTaxTab(), QStringLiteral("Factors/&Tax"));
    cmdTab->addTab(FormatSortTab(), QStringLiteral("Format/&Sort"));
    cmdTab->addTab(PrintTab(), QStringLiteral("&Print"));
    root->addWidget(cmdTab);

    // Sets cmdCancel and cmdOk, so the connections have to come after it.
    BuildFinishButtons(this, root, cmdCancel, cmdOk, imgFinish);
    connect(cmdOk, &QPushButton::clicked, this, &frmFactors::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFactors::cmdCancel_Click);

    // Has to follow the tabs and buttons, because the size hint is worked out from the contents
    // added so far and the window is then held at that size.
    setFixedSize(sizeHint());
}

QWidget* frmFactors::GradingTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(PlainLabel(page, QStringLiteral("Grading system/scale to be used...")));
    btnGradingSystem = new OptionGroup(QStringLiteral("btnGradingSystem"), OptionGroup::ClickOnChosen::Raise, this);
    // The option number is the place in kGradingSystems, and the same number travels through
    // FactorsEntries as the grading system, so the array's order is part of the stored meaning.
    for (int16_t i = 0; i < static_cast<int16_t>(kGradingSystems.size()); ++i) {
        auto* option =
            AddOption(btnGradingSystem, page, i, QString::fromLatin1(kGradingSystems[static_cast<std::size_t>(i)]));
        column->addWidget(option);
    }
    // Worded as a negative: a tick means the grade is not used. The noSI3 field has the same
    // sense, so loading and reading it back need no inversion.
    chkNoSI3 = new QCheckBox(QStringLiteral("Check here if you DO NOT want to use clarity grade SI3"), page);
    chkNoSI3->setObjectName(QStringLiteral("chkNoSI3"));
    column->addSpacing(12);
    column->addWidget(chkNoSI3);
    column->addStretch(1);
    return page;
}

QWidget* frmFactors::UnitsTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(PlainLabel(page, QStringLiteral("Default units to be used when measuring ...")));
    auto* grid = new QGridLayout;
    // The chosen position is the value kept for the unit: 0 for grams and 1 for dwt here, and
    // likewise 0 for inch in the two rows below. Swapping captions would change what the settings
    // mean.
    btnWeightUnits = OptionRow(this, page, grid, 0, QStringLiteral("Metal Weight:"), QStringLiteral("btnWeightUnits"),
                               {QStringLiteral("grams"), QStringLiteral("dwt")});
    btnLengthUnits = OptionRow(this, page, grid, 1, QStringLiteral("Length:"), QStringLiteral("btnLengthUnits"),
                               {QStringLiteral("inch"), QStringLiteral("cm.")});
    btnWidthUnits = OptionRow(this, page, grid, 2, QStringLiteral("Width:"), QStringLiteral("btnWidthUnits"),
                              {QStringLiteral("inch"), QStringLiteral("mm.")});
    // The spare width goes to a column to the right of the two options, which keeps them close to
    // their labels.
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addStretch(1);
    return page;
}

// Builds the Rounding tab when rounding is true and the Display tab otherwise. Both share one
// layout of headings, a worked sample and three rows of options, but Rounding has five columns and
// Display four. The constructor calls it once for each, and each call sets its own three group
// pointers.
QWidget* frmFactors::PrecisionTab(bool rounding)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(PlainLabel(page, rounding ? QStringLiteral("Precision to be used in computations. Round numbers "
                                                                 "to the nearest...")
                                                : QStringLiteral("Resolution to be used for display. Print numbers "
                                                                 "including...")));
    const QStringList headings =
        rounding ? QStringList{QStringLiteral("Thousandth"), QStringLiteral("Hundredth"), QStringLiteral("Tenth"),
                               QStringLiteral("One"), QStringLiteral("Ten")}
                 : QStringList{QStringLiteral("Thousandth"), QStringLiteral("Hundredth"), QStringLiteral("Tenth"),
                               QStringLiteral("No fraction")};
    const QStringList example =
        rounding ? QStringList{QStringLiteral("345.678 becomes..."),
                               QStringLiteral("345.678"),
                               QStringLiteral("345.68"),
                               QStringLiteral("345.7"),
                               QStringLiteral("346"),
                               QStringLiteral("350")}
                 : QStringList{QStringLiteral("350 prints as..."), QStringLiteral("350.000"), QStringLiteral("350.00"),
                               QStringLiteral("350.0"), QStringLiteral("350")};
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(PlainLabel(page, headings[c]), 0, c + 1, Qt::AlignHCenter);
    // The sample row has one entry more than the headings: its first text stands in the label
    // column, so the entry at c falls under heading c - 1.
    for (int c = 0; c < example.size(); ++c)
        grid->addWidget(PlainLabel(page, example[c]), 1, c, c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
    const int columns = static_cast<int>(headings.size());
    // Carats offer every column, grams and money all but the first.
    auto row = [&](int r, const QString& label, const QString& name, int count) {
        auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Raise, this);
        grid->addWidget(PlainLabel(page, label), r, 0);
        // Options are numbered from 0 in each row but pushed to the right end. On the Rounding tab
        // grams have 4 options in 5 columns, so option 0 lands in grid column 5 - 4 + 0 + 1 = 2,
        // under Hundredth. For carats option 0 is Thousandth, so equal numbers in different rows
        // do not mean equal precision.
        for (int16_t i = 0; i < count; ++i)
            grid->addWidget(AddOption(group, page, i, QString()), r, columns - count + i + 1, Qt::AlignHCenter);
        return group;
    };
    // Gives the groups of the two tabs different names, for example btnRoundCarat and
    // btnDisplayCarat. The members assigned further down are picked by the same flag.
    const QString prefix = rounding ? QStringLiteral("btnRound") : QStringLiteral("btnDisplay");
    OptionGroup* carat = row(2, QStringLiteral("Carats:"), prefix + QStringLiteral("Carat"), columns);
    OptionGroup* gram = row(3, QStringLiteral("Grams:"), prefix + QStringLiteral("Gram"), columns - 1);
    OptionGroup* money = row(4, QStringLiteral("Monetary values:"), prefix + QStringLiteral("Money"), columns - 1);
    (rounding ? btnRoundCarat : btnDisplayCarat) = carat;
    (rounding ? btnRoundGram : btnDisplayGram) = gram;
    (rounding ? btnRoundMoney : btnDisplayMoney) = money;
    // Headings fill columns 1 to columns, so this is the first free one; it takes the spare width
    // and keeps the options together.
    grid->setColumnStretch(columns + 1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    return page;
}

QWidget* frmFactors::FactorsTaxTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(
        PlainLabel(page, QStringLiteral("Factor to be used for depth calculation (of Round Brilliant stones)...")));
    btnDepthFactor = new OptionGroup(QStringLiteral("btnDepthFactor"), OptionGroup::ClickOnChosen::Raise, this);
    auto* grid = new QGridLayout;
    // Has to stay in the order of kDepthPercents, since the caption at i explains the percentage
    // at i.
    const QStringList cuts = {QStringLiteral("% (American Cut)"), QStringLiteral("% (European Cut)")};
    for (int16_t i = 0; i < 2; ++i) {
        const QString percent = appshell::FormatByPrecision(kDepthPercents[static_cast<std::size_t>(i)], -1);
        grid->addWidget(AddOption(btnDepthFactor, page, i, percent), i, 0);
        grid->addWidget(PlainLabel(page, cuts[i]), i, 1);
    }
    // The third choice opens a box for the user's own percentage. It is recognised by its tag, not
    // by its number: without the tag ToggleOtherText would treat it as a fixed percentage and keep
    // the box hidden.
    QAbstractButton* other = AddOption(btnDepthFactor, page, kDepthOther, QStringLiteral("other..."));
    platform::ui::SetTag(other, QStringLiteral("other"));
    grid->addWidget(other, 2, 0);
    txtDepthFactor = NumberBox(page, QStringLiteral("txtDepthFactor"), kBoxLength, true);
    txtDepthFactor->setFixedWidth(80);
    // Starts hidden and appears when "other..." is chosen, through btnDepthFactor_Click.
    txtDepthFactor->hide();
    grid->addWidget(txtDepthFactor, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    connect(btnDepthFactor, &OptionGroup::Click, this, &frmFactors::btnDepthFactor_Click);

    column->addSpacing(16);
    auto* taxes = new QGridLayout;
    // Both tax boxes are read back as plain text by Entries, so a number here stays as typed until
    // FactorsEntries is checked or stored.
    txtTaxPercent = NumberBox(page, QStringLiteral("txtTaxPercent"), kBoxLength, true);
    txtTaxPercent2 = NumberBox(page, QStringLiteral("txtTaxPercent2"), kBoxLength, true);
    txtTaxPercent->setFixedWidth(80);
    txtTaxPercent2->setFixedWidth(80);
    taxes->addWidget(PlainLabel(page, QStringLiteral("Default Sales tax percent...")), 0, 0);
    taxes->addWidget(txtTaxPercent, 0, 1);
    taxes->addWidget(PlainLabel(page, QStringLiteral("%")), 0, 2);
    taxes->addWidget(PlainLabel(page, QStringLiteral("Default Local tax percent...")), 1, 0);
    taxes->addWidget(txtTaxPercent2, 1, 1);
    taxes->addWidget(PlainLabel(page, QStringLiteral("%")), 1, 2);
    taxes->setColumnStretch(3, 1);
    column->addLayout(taxes);
    column->addStretch(1);
    return page;
}

QWidget* frmFactors::FormatSortTab()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* fraDate = new QGroupBox(QStringLiteral("Date Format:"), page);
    fraDate->setObjectName(QStringLiteral("fraDate"));
    auto* dateColumn = new QVBoxLayout(fraDate);
    btnDate = new OptionGroup(QStringLiteral("btnDate"), OptionGroup::ClickOnChosen::Raise, this);
    for (int16_t i = 0; i < static_cast<int16_t>(kDateFormatTags.size()); ++i) {
        // Left without a caption on purpose, because the caption depends on the current day. The
        // tag keeps the format, and LoadFactorsForm makes the caption from it.
        QAbstractButton* option = AddOption(btnDate, fraDate, i, QString());
        platform::ui::SetTag(option, QString::fromLatin1(kDateFormatTags[static_cast<std::size_t>(i)]));
        dateColumn->addWidget(option);
    }
    dateColumn->addWidget(NoteLabel(
        fraDate, QStringLiteral("The first three options use the format defined in your system's Control Panel"),
        false));
    left->addWidget(fraDate);

    auto* fraSort = new QGroupBox(QStringLiteral("Sort Order:"), page);
    fraSort->setObjectName(QStringLiteral("fraSort"));
    auto* sortColumn = new QVBoxLayout(fraSort);
    btnSort = new OptionGroup(QStringLiteral("btnSort"), OptionGroup::ClickOnChosen::Raise, this);
    // The position in this list is the sort number put into sortIndex, so a new order belongs at
    // the end; inserting one in the middle would shift the meaning of numbers already stored.
    const QStringList sorts = {QStringLiteral("Old to New"),
                               QStringLiteral("New to Old"),
                               QStringLiteral("High to Low Value"),
                               QStringLiteral("Old to New (old style)"),
                               QStringLiteral("New to Old (old style)"),
                               QStringLiteral("High to Low Value (old style)"),
                               QStringLiteral("Certificate no. (ascending)"),
                               QStringLiteral("Certificate no. (descending)")};
    for (int16_t i = 0; i < static_cast<int16_t>(sorts.size()); ++i)
        sortColumn->addWidget(AddOption(btnSort, fraSort, i, sorts[i]));
    sortColumn->addWidget(NoteLabel(
        fraSort, QStringLiteral("Determines the sequence multiple certificates are listed in search or print"), false));
    left->addWidget(fraSort);
    left->addStretch(1);

    auto* fraSubItem = new QGroupBox(QStringLiteral("Sub item numbering:"), page);
    fraSubItem->setObjectName(QStringLiteral("fraSubItem"));
    auto* numberingColumn = new QVBoxLayout(fraSubItem);
    numberingColumn->addWidget(
        NoteLabel(fraSubItem, QStringLiteral("Determines how multiple items are numbered on the certificate"), false));
    auto* numberingRow = new QHBoxLayout;
    btnNumbering = new OptionGroup(QStringLiteral("btnNumbering"), OptionGroup::ClickOnChosen::Raise, this);
    auto* numberingOptions = new QVBoxLayout;
    // Number 1 is the one btnNumbering_Click looks for to enable the scheme box, so the two
    // options cannot simply trade places.
    numberingOptions->addWidget(AddOption(btnNumbering, fraSubItem, 0, QStringLiteral("No numbering")));
    numberingOptions->addWidget(AddOption(btnNumbering, fraSubItem, 1, QStringLiteral("Yes")));
    numberingOptions->addStretch(1);
    numberingRow->addLayout(numberingOptions);
    fraNumbering = new QGroupBox(QStringLiteral("Numbering scheme:"), fraSubItem);
    fraNumbering->setObjectName(QStringLiteral("fraNumbering"));
    auto* scheme = new QGridLayout(fraNumbering);
    txtNumberingPrefix = TextBox(fraNumbering, QStringLiteral("txtNumberingPrefix"), kNumberingLength);
    txtNumberingSuffix = TextBox(fraNumbering, QStringLiteral("txtNumberingSuffix"), kNumberingLength);
    txtNumberingPrefix->setFixedWidth(48);
    txtNumberingSuffix->setFixedWidth(48);
    scheme->addWidget(PlainLabel(fraNumbering, QStringLiteral("Prefix:")), 0, 0);
    scheme->addWidget(txtNumberingPrefix, 0, 1);
    scheme->addWidget(PlainLabel(fraNumbering, QStringLiteral("Suffix:")), 0, 2);
    scheme->addWidget(txtNumberingSuffix, 0, 3);
    scheme->addWidget(PlainLabel(fraNumbering, QStringLiteral("(Prefix and/or Suppix optional)")), 1, 0, 1, 4);
    scheme->addWidget(PlainLabel(fraNumbering, QStringLiteral("Sample print:")), 2, 0, 1, 2);
    // Empty at first; txtNumbering_Change writes the sample from the prefix and suffix.
    lblNumbering = PlainLabel(fraNumbering, QString());
    lblNumbering->setObjectName(QStringLiteral("lblNumbering"));
    scheme->addWidget(lblNumbering, 2, 2, 1, 2);
    numberingRow->addWidget(fraNumbering, 1);
    numberingColumn->addLayout(numberingRow);
    right->addWidget(fraSubItem);
    connect(btnNumbering, &OptionGroup::Click, this, &frmFactors::btnNumbering_Click);
    // textChanged also fires when the program sets the text, so the sample follows loading as well
    // as typing.
    connect(txtNumberingPrefix, &QLineEdit::textChanged, this, &frmFactors::txtNumbering_Change);
    connect(txtNumberingSuffix, &QLineEdit::textChanged, this, &frmFactors::txtNumbering_Change);

    auto* lines = new QGridLayout;
    lines->setVerticalSpacing(2);
    const QStringList widths = {QStringLiteral("None"),  QStringLiteral("Thin"),  QStringLiteral("Medium"),
                                QStringLiteral("Thick"), QStringLiteral("Heavy"), QStringLiteral("New Page*")};
    for (int c = 0; c < widths.size(); ++c)
        lines->addWidget(PlainLabel(page, widths[c]), 0, c + 1, Qt::AlignHCenter);
    // Places samples of 1 to 4 pixels under Thin, Medium, Thick and Heavy, which are grid columns
    // 2 to 5. None and New Page have nothing to draw and are passed over.
    for (int c = 1; c <= 4; ++c)
        lines->addWidget(SampleLine(page, c), 1, c + 1, Qt::AlignHCenter);
    // Adds a row of bare options under the width headings. Option i stands in column i + 1, so its
    // number is the place in widths: 0 for None, 2 for Medium. The count decides how many headings
    // the row uses.
    auto lineRow = [&](int r, const QString& label, const QString& name, int count) {
        auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Raise, this);
        lines->addWidget(PlainLabel(page, label), r, 0);
        for (int16_t i = 0; i < count; ++i)
            lines->addWidget(AddOption(group, page, i, QString()), r, i + 1, Qt::AlignHCenter);
        return group;
    };
    btnLineBeforeDesc = lineRow(2, QStringLiteral("Line before Description:"), QStringLiteral("btnLineBeforeDesc"), 5);
    btnLineBeforeTotal = lineRow(3, QStringLiteral("Line before Total:"), QStringLiteral("btnLineBeforeTotal"), 5);
    btnFrameAroundPhotos =
        lineRow(4, QStringLiteral("Frame around Photos:"), QStringLiteral("btnFrameAroundPhotos"), 5);
    // Six options instead of five: the separator between items is the one row that also offers New
    // Page, as number 5.
    btnMISeparator = lineRow(5, QStringLiteral("Muti-Item Line Separator:"), QStringLiteral("btnMISeparator"), 6);
    right->addLayout(lines);

    auto* yesNo = new QGridLayout;
    btnPrtClientEveryPage = OptionRow(this, page, yesNo, 0, QStringLiteral("Client Name and Address on Every Page:"),
                                      QStringLiteral("btnPrtClientEveryPage"), kNoYes);
    btnPrtPhotosAtEnd = OptionRow(this, page, yesNo, 1, QStringLiteral("In-line Photos at End of Certificate:"),
                                  QStringLiteral("btnPrtPhotosAtEnd"), kNoYes);
    btnPrtSignatureAtBottom = OptionRow(this, page, yesNo, 2, QStringLiteral("Appraiser Signature at Bottom of Page:"),
                                        QStringLiteral("btnPrtSignatureAtBottom"), kNoYes);
    yesNo->setColumnStretch(3, 1);
    right->addSpacing(8);
    right->addLayout(yesNo);
    right->addStretch(1);
    return page;
}

QWidget* frmFactors::PrintTab()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QGridLayout;
    columns->addLayout(left);
    // The next free grid row. Each finished row moves it on, so rows can be added or taken out
    // without renumbering those that follow.
    int r = 0;
    // Spans seven columns, enough for the label and the six options of the widest row, photos per
    // row.
    left->addWidget(HeadingLabel(page, QString(), QStringLiteral("Default Print Settings...")), r++, 0, 1, 7);
    btnPrtPageNumber = OptionRow(this, page, left, r++, QStringLiteral("Print Page Numbers:"),
                                 QStringLiteral("btnPrtPageNumber"), kNoYes);
    btnPrtGrandTotalOnly = OptionRow(this, page, left, r++, QStringLiteral("Print Grand Total Value only:"),
                                     QStringLiteral("btnPrtGrandTotalOnly"), kNoYes);
    btnSpaciousPrint =
        OptionRow(this, page, left, r++, QStringLiteral("Spacious Print:"), QStringLiteral("btnSpaciousPrint"), kNoYes);

    left->addWidget(HeadingLabel(page, QString(), QStringLiteral("Default Photos Print Settings...")), r++, 0, 1, 7);
    // The row number is not moved on here, so that the label shares its row with the first of the
    // three options below.
    left->addWidget(PlainLabel(page, QStringLiteral("Print photos in-line:")), r, 0, Qt::AlignTop);
    btnTwoPhotosInline = new OptionGroup(QStringLiteral("btnTwoPhotosInline"), OptionGroup::ClickOnChosen::Raise, this);
    const QStringList inlineCaptions = {QStringLiteral("Never"), QStringLiteral("Only when two or less"),
                                        QStringLiteral("Always")};
    const QStringList inlineHints = {QStringLiteral("always appendix"),
                                     QStringLiteral("appendix if more than two else in-line"),
                                     QStringLiteral("first two in-line")};
    // One row for each choice, the option in columns 1 and 2 and its explanation from column 3.
    // The row is moved on in the second statement, after both have used it, so the label's row 5
    // leads to options in rows 5, 6 and 7 and the next setting in row 8.
    for (int16_t i = 0; i < 3; ++i) {
        left->addWidget(AddOption(btnTwoPhotosInline, page, i, inlineCaptions[i]), r, 1, 1, 2);
        left->addWidget(NoteLabel(page, inlineHints[i], false), r++, 3, 1, 4);
    }
    btnPhotosAppdxNewPage = OptionRow(this, page, left, r++, QStringLiteral("Start photos appendix on a new page:"),
                                      QStringLiteral("btnPhotosAppdxNewPage"), kNoYes);
    // For the middle options the number equals the photos per row, 1 to 4; Best Fit is 0 and Fix
    // Fit is 5. Reordering the captions would break that match.
    btnPhotosPerLine = OptionRow(this, page, left, r++, QStringLiteral("Number of photos-per-row on appendix page:"),
                                 QStringLiteral("btnPhotosPerLine"),
                                 {QStringLiteral("Best Fit"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Fix Fit")});
    btnPhotosPerSummary = OptionRow(
        this, page, left, r++, QStringLiteral("Number of phtos per Multi-Item Summary row:"),
        QStringLiteral("btnPhotosPerSummary"), {QStringLiteral("None"), QStringLiteral("1"), QStringLiteral("2")});

    left->addWidget(HeadingLabel(page, QString(), QStringLiteral("Dates to be included on the certificate...")), r++, 0,
                    1, 7);
    btnPrtPrintingDate = OptionRow(this, page, left, r++, QStringLiteral("Certificate Printing Date:"),
                                   QStringLiteral("btnPrtPrintingDate"), kNoYes);
    btnPrtLastUpdatedDate = OptionRow(this, page, left, r++, QStringLiteral("Last Updated Date:"),
                                      QStringLiteral("btnPrtLastUpdatedDate"), kNoYes);
    btnPrtExpirationDate = OptionRow(this, page, left, r++, QStringLiteral("Expiration Date:"),
                                     QStringLiteral("btnPrtExpirationDate"), kNoYes);
    // By now r is one past the last row used, so the empty row below takes the spare height.
    left->setRowStretch(r, 1);

    auto* separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    columns->addWidget(separator);

    auto* heights = new QGridLayout;
    columns->addLayout(heights);
    heights->addWidget(
        HeadingLabel(page, QString(), QStringLiteral("Exact Graphics Height (in number of text lines)...")), 0, 0, 1,
        3);
    heights->addWidget(PlainLabel(page, QStringLiteral("Certificates")), 1, 1, Qt::AlignHCenter);
    heights->addWidget(PlainLabel(page, QStringLiteral("Mini")), 1, 2, Qt::AlignHCenter);
    // Indexed by the box number, so the order has to match the numbering behind kPlotSummary and
    // kMiniPlotBoxes, and there has to be a label for each of the kPlotBoxCount boxes.
    const QStringList labels = {QStringLiteral("Artwork/Logo:"),
                                QStringLiteral("In-line Jewelry Photos:"),
                                QStringLiteral("Multi-Item Summary Photos:"),
                                QStringLiteral("Appendix Jewelry Photos:"),
                                QStringLiteral("Stone Diagram/Plot:"),
                                QStringLiteral("Electronic Signature image:")};
    for (int box = 0; box < kPlotBoxCount; ++box) {
        heights->addWidget(PlainLabel(page, labels[box]), box + 2, 0);
        // The summary photo height is built as a plain text box, the other certificate heights as
        // number boxes.
        const bool tested = box != kPlotSummary;
        // The name given here is what ValidateFactors can search for when it sends the user back
        // to a box, so both sides need the names from HeightBoxName.
        QLineEdit* certificate = tested ? NumberBox(page, HeightBoxName(box, false), kBoxLength, false)
                                        : TextBox(page, HeightBoxName(box, false), kBoxLength, false);
        certificate->setFixedWidth(60);
        txtHeights[static_cast<std::size_t>(box)] = certificate;
        heights->addWidget(certificate, box + 2, 1);
    }
    for (int i = 0; i < kMiniPlotBoxCount; ++i) {
        // Not every height has a value for the mini certificate. This list gives the box number
        // for the i-th mini field, so the field stands in the row of its label, while
        // txtMiniHeights itself is indexed by i and not by the box number.
        const int box = kMiniPlotBoxes[static_cast<std::size_t>(i)];
        QLineEdit* mini = TextBox(page, HeightBoxName(box, true), kBoxLength, false);
        mini->setFixedWidth(60);
        txtMiniHeights[static_cast<std::size_t>(i)] = mini;
        heights->addWidget(mini, box + 2, 2);
    }
    // Boxes stand in rows 2 to kPlotBoxCount + 1, after the heading and the column titles, so this
    // is the first empty row.
    heights->setRowStretch(kPlotBoxCount + 2, 1);
    return page;
}

void frmFactors::Load()
{
    LoadFactorsForm();
}

// Fills all tabs from one reading of the settings. It overwrites whatever the controls hold and
// resets the depth and numbering parts explicitly, so it does not depend on the form being fresh.
// The order matters in those two parts, where a choice shows or enables other controls.
void frmFactors::LoadFactorsForm()
{
    const FactorsEntries e = FactorsFromSettings();
    Choose(btnGradingSystem, e.grading);
    chkNoSI3->setChecked(e.noSI3);

    Choose(btnWeightUnits, e.weightUnits);
    Choose(btnLengthUnits, e.lengthUnits);
    Choose(btnWidthUnits, e.widthUnits);
    Choose(btnRoundCarat, e.roundCarat);
    Choose(btnRoundGram, e.roundGram);
    Choose(btnRoundMoney, e.roundMoney);
    Choose(btnDisplayCarat, e.displayCarat);
    Choose(btnDisplayGram, e.displayGram);
    Choose(btnDisplayMoney, e.displayMoney);

    // The captions from the building of the tab are formed again, so the percentages appear as
    // FormatByPrecision writes them at the time of loading.
    for (int16_t i = 0; i < static_cast<int16_t>(kDepthPercents.size()); ++i)
        btnDepthFactor->option(i)->setText(
            appshell::FormatByPrecision(kDepthPercents[static_cast<std::size_t>(i)], -1));
    // Filled before the choice is made, so that the box already holds its number if choosing
    // "other..." brings it up.
    txtDepthFactor->setText(e.depthText);
    txtDepthFactor->hide();
    // Entries reads this field and not the group. If the stored index fits no option, no click
    // sets it again, and it has to say "no choice" instead of keeping the value of an earlier
    // load.
    depthIndex_ = -1;
    btnDepthFactor->clear(); // so that the stored choice clicks again and shows its box
    Choose(btnDepthFactor, e.depthIndex);

    // Taken once, so that all captions show the same day even if midnight passes during the loop.
    const QDate today = QDate::currentDate();
    for (int16_t i = 0; i < btnDate->count(); ++i)
        btnDate->option(i)->setText(DateOptionCaption(today, platform::ui::Tag(btnDate->option(i))));
    Choose(btnDate, e.dateIndex);

    Choose(btnSort, e.sortIndex);
    txtNumberingPrefix->setText(e.prefix);
    txtNumberingSuffix->setText(e.suffix);
    // Called directly because setText sends no signal when the text stays the same. With an empty
    // prefix and suffix on a new form, the sample would otherwise stay blank.
    txtNumbering_Change();
    Choose(btnNumbering, e.numberingIndex);
    // Brings the scheme box into line even if choosing raised no click, for example when the
    // stored number fitted no option and the group was cleared.
    btnNumbering_Click(btnNumbering->chosen());

    Choose(btnLineBeforeDesc, e.lineBeforeDesc);
    Choose(btnLineBeforeTotal, e.lineBeforeTotal);
    Choose(btnFrameAroundPhotos, e.frameAroundPhotos);
    Choose(btnPrtClientEveryPage, e.prtClientEveryPage);
    Choose(btnPrtPhotosAtEnd, e.prtPhotosAtEnd);
    Choose(btnPrtSignatureAtBottom, e.prtSignatureAtBottom);
    Choose(btnSpaciousPrint, e.spaciousPrint);
    Choose(btnPrtPrintingDate, e.prtPrintingDate);
    Choose(btnPrtLastUpdatedDate, e.prtLastUpdatedDate);
    Choose(btnPrtExpirationDate, e.prtExpirationDate);
    txtTaxPercent->setText(e.taxPercent);
    txtTaxPercent2->setText(e.taxPercent2);
    Choose(btnPrtGrandTotalOnly, e.printGrandTotalOnly);
    Choose(btnPrtPageNumber, e.printPageNumber);
    Choose(btnMISeparator, e.miSeparator);

    // Certificate heights go by box number and the mini heights below by their own shorter count,
    // in the same way as the arrays in FactorsEntries.
    for (int box = 0; box < kPlotBoxCount; ++box)
        txtHeights[static_cast<std::size_t>(box)]->setText(e.heights[static_cast<std::size_t>(box)]);
    for (int i = 0; i < kMiniPlotBoxCount; ++i)
        txtMiniHeights[static_cast<std::size_t>(i)]->setText(e.miniHeights[static_cast<std::size_t>(i)]);

    Choose(btnTwoPhotosInline, e.twoPhotosInline);
    Choose(btnPhotosAppdxNewPage, e.photosAppdxNewPage);
    Choose(btnPhotosPerLine, e.photosPerLine);
    Choose(btnPhotosPerSummary, e.photosPerSummary);
}

// Takes a snapshot of the controls without changing or checking them: options as their numbers,
// boxes as raw text. Since validation, change test and storing each call it anew, they agree as
// long as the controls are not touched in between. A control left out here keeps the default of
// its field, so an edit to it would be lost.
FactorsEntries frmFactors::Entries() const
{
    FactorsEntries e;
    e.grading = btnGradingSystem->chosen();
    e.noSI3 = appshell::IsChecked(chkNoSI3);
    e.weightUnits = btnWeightUnits->chosen();
    e.lengthUnits = btnLengthUnits->chosen();
    e.widthUnits = btnWidthUnits->chosen();
    e.roundCarat = btnRoundCarat->chosen();
    e.roundGram = btnRoundGram->chosen();
    e.roundMoney = btnRoundMoney->chosen();
    e.displayCarat = btnDisplayCarat->chosen();
    e.displayGram = btnDisplayGram->chosen();
    e.displayMoney = btnDisplayMoney->chosen();
    // Comes from the field kept by ToggleOtherText, not from chosen() as for the other groups.
    e.depthIndex = depthIndex_;
    // Read even while the box is hidden, so the text can belong to a choice that is no longer
    // active; depthIndex tells whether it applies.
    e.depthText = txtDepthFactor->text();
    e.dateIndex = btnDate->chosen();
    e.sortIndex = btnSort->chosen();
    e.numberingIndex = btnNumbering->chosen();
    e.prefix = txtNumberingPrefix->text();
    e.suffix = txtNumberingSuffix->text();
    e.taxPercent = txtTaxPercent->text();
    e.taxPercent2 = txtTaxPercent2->text();
    e.lineBeforeDesc = btnLineBeforeDesc->chosen();
    e.lineBeforeTotal = btnLineBeforeTotal->chosen();
    e.frameAroundPhotos = btnFrameAroundPhotos->chosen();
    e.miSeparator = btnMISeparator->chosen();
    e.prtClientEveryPage = btnPrtClientEveryPage->chosen();
    e.prtPhotosAtEnd = btnPrtPhotosAtEnd->chosen();
    e.prtSignatureAtBottom = btnPrtSignatureAtBottom->chosen();
    e.printPageNumber = btnPrtPageNumber->chosen();
    e.printGrandTotalOnly = btnPrtGrandTotalOnly->chosen();
    e.spaciousPrint = btnSpaciousPrint->chosen();
    e.prtPrintingDate = btnPrtPrintingDate->chosen();
    e.prtLastUpdatedDate = btnPrtLastUpdatedDate->chosen();
    e.prtExpirationDate = btnPrtExpirationDate->chosen();
    e.twoPhotosInline = btnTwoPhotosInline->chosen();
    e.photosAppdxNewPage = btnPhotosAppdxNewPage->chosen();
    e.photosPerLine = btnPhotosPerLine->chosen();
    e.photosPerSummary = btnPhotosPerSummary->chosen();
    for (int box = 0; box < kPlotBoxCount; ++box)
        e.heights[static_cast<std::size_t>(box)] = txtHeights[static_cast<std::size_t>(box)]->text();
    for (int i = 0; i < kMiniPlotBoxCount; ++i)
        e.miniHeights[static_cast<std::size_t>(i)] = txtMiniHeights[static_cast<std::size_t>(i)]->text();
    return e;
}

bool frmFactors::FactorsFormChanged() const
{
    return FactorsDiffer(Entries());
}

// Stops at a problem CheckFactors reports, leads the user to it and returns false; the form stays
// open and nothing is stored. The yes/no question about the depth is passed in as a function, so
// the checking code needs no dialog of its own and the question appears just when the check asks
// for it.
bool frmFactors::ValidateFactors()
{
    const auto problem = CheckFactors(Entries(), [] {
        return appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Dep3")) +
                                      QStringLiteral(" 40 to 80 percent"));
    });
    if (!problem)
        return true;
    // A problem that came from the question needs no further message, as the user has just
    // answered it.
    if (!problem->question)
        appshell::ShowWarning(problem->key, problem->extra);
    // Done before the focus is set, so that the box is on the visible page when it receives the
    // focus.
    cmdTab->setCurrentIndex(problem->tab);
    if (!problem->box.isEmpty()) {
        // The lookup goes by object name through all children of the form, the tab pages included.
        // If no control has the name, the right tab is still shown and the focus stays where it
        // was.
        if (auto* box = findChild<QWidget*>(problem->box))
            box->setFocus();
    }
    return false;
}

void frmFactors::StoreFactors()
{
    StoreFactorsEntries(Entries());
}

// Records the choice and shows or hides the box that belongs to an "other" option. The option is
// recognised by its tag, and any other option hides the box. Hiding does not clear it, so going
// back to "other..." brings up the number typed before. With show false the box stays hidden even
// for "other" and does not take the focus.
void frmFactors::ToggleOtherText(QAbstractButton* option, int16_t index, bool show, QWidget* companion,
                                 int16_t& current)
{
    // Written through the reference for both kinds of option, so that the caller's field follows
    // each click.
    current = index;
    if (platform::ui::Tag(option) == QLatin1String("other")) {
        companion->setVisible(show);
        if (show)
            companion->setFocus();
    } else {
        companion->hide();
    }
}

void frmFactors::btnDepthFactor_Click(int16_t index)
{
    ToggleOtherText(btnDepthFactor->option(index), index, true, txtDepthFactor, depthIndex_);
}

void frmFactors::btnNumbering_Click(int16_t index)
{
    // Disabling the group box disables the prefix and suffix boxes in it as well. Their text
    // remains, and Entries still reads it.
    fraNumbering->setEnabled(index == 1);
}

// Serves both boxes and reads them both each time, so the sample shows the scheme as typed, before
// anything is stored.
void frmFactors::txtNumbering_Change()
{
    lblNumbering->setText(NumberingSample(txtNumberingPrefix->text(), txtNumberingSuffix->text()));
}

void frmFactors::cmdOk_Click()
{
    // Comes first, so that entries that fail the check reach neither the change test nor the
    // storing.
    if (!ValidateFactors())
        return;
    // The change test runs now, while storing is handed over as a function and happens if and when
    // FinishEditor calls it. That function uses the form and reads the controls at that moment, so
    // the form has to exist until then.
    FinishEditor(FactorsFormChanged(), [this] { StoreFactors(); });
}

void frmFactors::cmdCancel_Click()
{
    // No validation here: unfinished or wrong entries must not keep the user from leaving. The
    // flag tells CancelEditor whether there are edits that would be lost.
    CancelEditor(FactorsFormChanged());
}

} // namespace customization
