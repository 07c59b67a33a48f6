/*
 * Shows one jewelry item's components on six tabs, together with the valuation that turns their
 * prices into a grand total. LoadDetailsForm copies the global component arrays into the form's
 * own copies, and editing works on these until StoreDetails writes them back on Finish or Save.
 * New and Select put a component into the global current record, set numEditCode and open another
 * form; Activate later reads that code to know which tab and row take the result. Changes to
 * prices, amounts, percentages or taxes lead to ComputeJewelryTotals, which refreshes the tab
 * captions, subtotals and totals. numLoading holds back most control events from loading until the
 * first Activate.
 */
#include "workflow/frmDetails.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"
#include "workflow/ListForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace workflow {

namespace {

using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;
using platform::ui::HeightOf;
using platform::ui::PixelsToTwips;
using platform::ui::PlaceAt;
using platform::ui::TopOf;
using platform::ui::TwipsToPixels;
using platform::ui::WidthOf;

// Design layout, twips.
constexpr int kMargin = 120; // the tab control's left edge, and the gap inside it
constexpr int kTabTop = 360;
constexpr int kCommandsHeight = 480;
constexpr int kTotalsHeight = 420;
constexpr int kSubtotalWidth = 1575;
// Counts toward the form's minimum size; Form_Resize gives the grids whatever height is left.
constexpr int kGridMinHeight = 1200;

// Ties a tab to the form that edits its component and to the edit codes that lead back to the tab.
// Diamonds and gemstones share one form, so the code, not the form name, tells them apart.
struct TabHub {
    const char* hub;
    int16_t newCode;
};
// Hub and New code by tab; the Select code is the next number.
constexpr std::array<TabHub, kDetailsTabCount> kTabHubs{{
    {"frmGemStone", 0},
    {"frmGemStone", 2},
    {"frmPers", 6},
    {"frmMets", 4},
    {"frmWatch", 10},
    {"frmMiscs", 8},
}};

// The tab an edit code belongs to, or -1 (the instruments form).
int TabOfEditCode(int16_t code)
{
    // The code pairs do not overlap, so the first match is the right one. Code 5, for example, is
    // 4 + 1 and gives tab 3, the metals, although the table is not in code order.
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        if (code == kTabHubs[static_cast<std::size_t>(tab)].newCode ||
            code == kTabHubs[static_cast<std::size_t>(tab)].newCode + 1) {
            return tab;
        }
    }
    // Activate takes -1 to mean that there is no grid row to update.
    return -1;
}

// Six tab headers of one width, so that what stands under a tab can be placed by arithmetic.
class DetailsTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    // Form_Resize calls this on each layout pass, so an unchanged width returns early and spares
    // the bar a new layout.
    void setTabWidth(int pixels)
    {
        if (pixels == tabWidth_) {
            return;
        }
        tabWidth_ = pixels;
        setIconSize(iconSize()); // lays the tabs out again
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // Until the first layout pass sets a width, the bar's natural size hint applies.
        if (tabWidth_ > 0) {
            size.setWidth(tabWidth_);
        }
        return size;
    }
    // The same size serves as the minimum, so that a bar short of room does not squeeze single
    // tabs and upset the equal widths.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int tabWidth_ = 0;
};

// A label with a sunken frame, for computed amounts the user cannot type into.
QLabel* ValuePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setMinimumWidth(TwipsToPixels(1575));
    return panel;
}

// The length limit also picks the width: 10 characters, an amount, gives 1575 twips, and 5
// characters, a percentage, gives 735.
QLineEdit* AmountBox(QWidget* parent, const QString& name, int maxLength, bool rightAligned)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    if (rightAligned) {
        box->setAlignment(Qt::AlignRight);
    }
    box->setFixedWidth(TwipsToPixels(maxLength > 5 ? 1575 : 735));
    platform::ui::SetSelectAllOnFocus(box);
    return box;
}

QLabel* FixedText(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Calls f with the three things that differ by tab: the form's own copy of the entries, the global
// current record and the function that turns this record into grid cells. The call is compiled for
// each record type, so a generic lambda passed here must be valid for all of them. Diamonds and
// gemstones share curGem. An unknown tab does nothing.
template <class F> void frmDetails::ForKind(int tab, F&& f)
{
    switch (tab) {
    case kDiamondsTab:
        f(arrDetDiamonds, curGem, DiamondRow);
        break;
    case kGemsTab:
        f(arrDetGemstones, curGem, GemstoneRow);
        break;
    case kPearlsTab:
        f(arrDetPearls, appraisaldb::curPearl, PearlRow);
        break;
    case kMetalsTab:
        f(arrDetMetals, appraisaldb::curMetal, MetalRow);
        break;
    case kWatchesTab:
        f(arrDetWatches, appraisaldb::curWatch, WatchRow);
        break;
    case kOtherTab:
        f(arrDetMiscs, appraisaldb::curMisc, MiscRow);
        break;
    default:
        break;
    }
}

frmDetails::frmDetails() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Jewelry Details"));
    setTag(kDesignTag);

    Label0.add(0, new QLabel(QStringLiteral("Enter jewelry composition (multiple entries of each component may be "
                                            "created)"),
                             this));

    // Form_Resize casts cmdTab back to DetailsTabBar with static_cast, so the object created here
    // must stay of that class.
    auto* tabs = new DetailsTabBar(this);
    cmdTab = tabs;
    cmdTab->setObjectName(QStringLiteral("cmdTab"));
    // The command strip and the subtotal boxes are placed from a sixth of the bar's width, so the
    // bar must not stretch its tabs, scroll them or shorten their text.
    cmdTab->setExpanding(false);
    cmdTab->setUsesScrollButtons(false);
    cmdTab->setElideMode(Qt::ElideNone);
    cmdTab->setDrawBase(false);
    const auto& designs = DetailsGridDesigns();
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        const DetailsGridDesign& design = designs[static_cast<std::size_t>(tab)];
        cmdTab->addTab(appshell::ProgramPicture(design.pictureFile), design.caption);
    }
    fraTab = new QFrame(this);
    fraTab->setObjectName(QStringLiteral("fraTab"));
    fraTab->setFrameShape(QFrame::StyledPanel);
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        // The six grids lie on top of one another in the same frame and start hidden; ShowTabGrid
        // shows the one that belongs to the current tab.
        auto* grid = grdTab.add(tab, new platform::ui::FlexGrid(fraTab));
        grid->setVisible(false);
        connect(grid, &QTableWidget::cellClicked, this, [this, tab] { grdTab_Click(tab); });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, tab] { grdTab_DblClick(tab); });
    }

    // The strip is a child of the form, not of fraTab, though it is placed over that frame. That
    // is why PlaceDetailsCommands has to raise it.
    pnlCommands = new QFrame(this);
    pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
    auto* commands = new QHBoxLayout(pnlCommands);
    commands->setContentsMargins(0, 0, 0, 0);
    cmdAdd = Button(pnlCommands, QStringLiteral("cmdAdd"), QStringLiteral("&New"));
    cmdUpdate = Button(pnlCommands, QStringLiteral("cmdUpdate"), QStringLiteral("&Select"));
    cmdDelete = Button(pnlCommands, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    for (QPushButton* button : {cmdAdd, cmdUpdate, cmdDelete}) {
        button->setMinimumWidth(TwipsToPixels(1095));
        commands->addWidget(button);
    }

    pnlTotals = new QFrame(fraTab);
    pnlTotals->setObjectName(QStringLiteral("pnlTotals"));
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        pnlSubTotalValue.add(tab, ValuePanel(pnlTotals, QString()));
    }

    // Must run before the connections below, because it creates cmdInstrument, cmdCalculator,
    // cmdOK, cmdSave and cmdCancel.
    BuildValuationArea();

    // Connected after the tabs were added, since adding the first tab makes it current and emits
    // this signal. The signal carries the new index, but the handler wants the previous one, which
    // shownTab_ still holds at this point.
    connect(cmdTab, &QTabBar::currentChanged, this, [this](int) { cmdTab_Click(shownTab_); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmDetails::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmDetails::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDetails::cmdDelete_Click);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmDetails::cmdInstrument_Click);
    connect(cmdCalculator, &QToolButton::clicked, this, &frmDetails::cmdCalculator_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDetails::cmdOK_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDetails::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDetails::cmdCancel_Click);
    platform::ui::SetCancelButton(this, cmdCancel);

    // Room for every control: the design size, or more where this platform's fonts need it.
    const QSize bottom = pnlBottom->sizeHint();
    // The width is at least 9015 - 120 = 8895 twips, and more if the valuation area needs it.
    const int needWidth = std::max(PixelsToTwips(bottom.width()) + 2 * kMargin, 9015 - 120);
    // The fixed parts add up to 360 + 480 + 1200 + 420 + 240 = 2700 twips, to which the heights of
    // the tab bar and the valuation area are added. At this height Form_Resize leaves the grid
    // 1260 twips, just above kGridMinHeight.
    const int needHeight = kTabTop + PixelsToTwips(cmdTab->sizeHint().height()) + kCommandsHeight + kGridMinHeight +
                           kTotalsHeight + 2 * kMargin + PixelsToTwips(bottom.height());
    setMinimumSize(TwipsToPixels(needWidth), TwipsToPixels(needHeight));
    resize(minimumSize());
    // A widget that is not yet visible gets its resize event only when it is about to be shown, so
    // the first layout is done here by hand.
    Form_Resize();
}

// Creates the controls below the tabs and then wires their events. The small lambdas build the
// kinds of row that repeat, and they fill the member pointers through reference parameters, so the
// wiring at the end depends on all rows having been built.
void frmDetails::BuildValuationArea()
{
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(TwipsToPixels(kMargin), TwipsToPixels(kMargin / 2), TwipsToPixels(kMargin),
                               TwipsToPixels(kMargin));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(3);
    bottom->addLayout(rows);
    // The labels show the same currency symbol, set in LoadDetailsForm; the index fixes the place.
    // 0 belongs to the manual value, 1 and 4 to the additional value, 3 and 5 to the devaluation
    // and 2 to the sale price.
    for (int i = 0; i < 6; ++i) {
        lblCurrency.add(i, new QLabel(pnlBottom));
    }
    // The position of a caption is the option number that goes into numTaxOption, numTaxOption2 or
    // numSaleOption and from there into the stored valuation. Reordering the captions would change
    // the meaning of stored items.
    auto options = [this](const QString& name) {
        auto* group = new platform::ui::OptionGroup(name, platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
        auto* line = new QHBoxLayout;
        int16_t index = 0;
        for (const char* caption : {"No", "Yes", "No (printed)"}) {
            auto* option = new QRadioButton(QString::fromLatin1(caption), pnlBottom);
            group->add(option, index++);
            line->addWidget(option);
        }
        line->addStretch(1);
        return std::pair{group, line};
    };
    // Holds the controls that matter when the answer is Yes, so that one setVisible call shows or
    // hides them together. It starts hidden; loadOption and the click handlers show it.
    auto frame = [this](const QString& name) {
        auto* f = new QFrame(pnlBottom);
        f->setObjectName(name);
        auto* line = new QHBoxLayout(f);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        f->setVisible(false);
        return std::pair{f, line};
    };
    const QString percent = QStringLiteral("%");

    // Columns: row caption; hint or options; percentage; currency; amount.
    int row = 0;
    // The last widget of a row advances the counter with row++, so anything added after it lands
    // in the next row.
    rows->addWidget(FixedText(pnlBottom, QStringLiteral("Total value of items priced individually:")), row, 0);
    pnlJewelryComputedValue = ValuePanel(pnlBottom, QStringLiteral("pnlJewelryComputedValue"));
    rows->addWidget(pnlJewelryComputedValue, row++, 4);

    rows->addWidget(FixedText(pnlBottom, QStringLiteral("Value of items not priced individually:")), row, 0);
    txtJewelryManualValue = AmountBox(pnlBottom, QStringLiteral("txtJewelryManualValue"), 10, true);
    rows->addWidget(lblCurrency[0], row, 3);
    rows->addWidget(txtJewelryManualValue, row++, 4);

    // Builds a row where a value can be given as a percentage or as an amount. The first currency
    // label belongs to the hint text, the second stands before the amount box.
    auto percentRow = [&](const QString& caption, int hintCurrency, QLineEdit*& percentBox, const QString& percentName,
                          int amountCurrency, QLineEdit*& amountBox, const QString& amountName) {
        rows->addWidget(FixedText(pnlBottom, caption), row, 0);
        auto* hint = new QHBoxLayout;
        hint->addStretch(1);
        hint->addWidget(FixedText(pnlBottom, QStringLiteral("% or ")));
        hint->addWidget(lblCurrency[hintCurrency]);
        hint->setSpacing(0);
        rows->addLayout(hint, row, 1);
        auto* box = new QHBoxLayout;
        percentBox = AmountBox(pnlBottom, percentName, 5, false);
        box->addWidget(percentBox);
        box->addWidget(FixedText(pnlBottom, percent));
        rows->addLayout(box, row, 2);
        amountBox = AmountBox(pnlBottom, amountName, 10, true);
        rows->addWidget(lblCurrency[amountCurrency], row, 3);
        rows->addWidget(amountBox, row++, 4);
    };
    percentRow(QStringLiteral("Additional value (e.g. labor):"), 4, txtAdditionalCosts_Percent,
               QStringLiteral("txtAdditionalCosts_Percent"), 1, txtAdditionalCosts,
               QStringLiteral("txtAdditionalCosts"));
    percentRow(QStringLiteral("Devaluation (e.g. damage):"), 5, txtDevaluation_Percent,
               QStringLiteral("txtDevaluation_Percent"), 3, txtDevaluation, QStringLiteral("txtDevaluation"));
    // Starts from the box's own palette so that just the background changes, to a pale red, and
    // the text and selection colors stay.
    QPalette red = txtDevaluation->palette();
    red.setColor(QPalette::Base, QColor(255, 224, 224));
    txtDevaluation->setPalette(red);

    // Builds a tax row: the options, then a frame with the percentage box and the computed tax.
    auto taxRow = [&](const QString& caption, const QString& group, platform::ui::OptionGroup*& options_,
                      QFrame*& frame_, QLineEdit*& percentBox, const QString& percentName, QLabel*& amount,
                      const QString& amountName) {
        rows->addWidget(FixedText(pnlBottom, caption), row, 0);
        auto [g, line] = options(group);
        options_ = g;
        rows->addLayout(line, row, 1);
        // The frame's name comes from the group's: "btnTax2" without its first three characters is
        // "Tax2", which gives "fraTax2".
        auto [f, inner] = frame(QStringLiteral("fra") + group.mid(3));
        frame_ = f;
        percentBox = AmountBox(f, percentName, 5, false);
        inner->addWidget(percentBox);
        inner->addWidget(FixedText(f, percent));
        inner->addStretch(1);
        amount = ValuePanel(f, amountName);
        inner->addWidget(amount);
        // The frame spans columns 2 to 4, the place of percentage, currency and amount in the
        // other rows.
        rows->addWidget(f, row++, 2, 1, 3);
    };
    taxRow(QStringLiteral("Sales Tax:"), QStringLiteral("btnTax"), btnTax, fraTax, txtTaxPercent,
           QStringLiteral("txtTaxPercent"), pnlTax, QStringLiteral("pnlTax"));
    taxRow(QStringLiteral("Local Tax:"), QStringLiteral("btnTax2"), btnTax2, fraTax2, txtTaxPercent2,
           QStringLiteral("txtTaxPercent2"), pnlTax2, QStringLiteral("pnlTax2"));

    lblJewelry = new QLabel(pnlBottom);
    lblJewelry->setObjectName(QStringLiteral("lblJewelry"));
    QFont bold = lblJewelry->font();
    bold.setBold(true);
    lblJewelry->setFont(bold);
    rows->addWidget(lblJewelry, row, 0);
    pnlGrandTotalValue = ValuePanel(pnlBottom, QStringLiteral("pnlGrandTotalValue"));
    pnlGrandTotalValue->setFont(bold);
    rows->addWidget(pnlGrandTotalValue, row++, 4);

    rows->addWidget(FixedText(pnlBottom, QStringLiteral("Item sold by us:")), row, 0);
    auto [sale, saleLine] = options(QStringLiteral("btnSale"));
    btnSale = sale;
    rows->addLayout(saleLine, row, 1);
    auto [saleFrame, saleInner] = frame(QStringLiteral("fraSale"));
    fraSale = saleFrame;
    saleInner->addStretch(1);
    saleInner->addWidget(FixedText(fraSale, QStringLiteral("Sale Price:")));
    saleInner->addWidget(lblCurrency[2]);
    txtSalePrice = AmountBox(fraSale, QStringLiteral("txtSalePrice"), 10, true);
    saleInner->addWidget(txtSalePrice);
    rows->addWidget(fraSale, row++, 2, 1, 3);
    // Column 5 holds nothing; it takes up spare width so that the captions and boxes stay together
    // on the left.
    rows->setColumnStretch(5, 1);

    // Beside the valuation: the hint, the tools and the closing commands.
    auto* side = new QVBoxLayout;
    bottom->addSpacing(TwipsToPixels(240));
    bottom->addLayout(side);
    Label0.add(7, new QLabel(QStringLiteral("Click on the desired component tab. Then to add a new entry click on the "
                                            "New command above. To view/update an existing entry click on the Select "
                                            "command."),
                             pnlBottom));
    Label0[7]->setWordWrap(true);
    Label0[7]->setFixedWidth(TwipsToPixels(4200));
    side->addWidget(Label0[7]);
    auto* tools = new QHBoxLayout;
    cmdCalculator = new QToolButton(pnlBottom);
    cmdCalculator->setObjectName(QStringLiteral("cmdCalculator"));
    cmdCalculator->setText(QStringLiteral("Ca&lculator"));
    cmdCalculator->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    cmdCalculator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addWidget(cmdCalculator);
    cmdInstrument = Button(pnlBottom, QStringLiteral("cmdInstrument"), QStringLiteral("&Instruments used..."));
    tools->addWidget(cmdInstrument);
    tools->addStretch(1);
    picJewelry = new QLabel(pnlBottom);
    picJewelry->setObjectName(QStringLiteral("picJewelry"));
    picJewelry->setFixedSize(TwipsToPixels(480), TwipsToPixels(480));
    picJewelry->setScaledContents(true);
    tools->addWidget(picJewelry);
    side->addLayout(tools);
    side->addStretch(1);
    cmdOK = Button(pnlBottom, QStringLiteral("cmdOK"), QStringLiteral("&Finish (save and set update date) "));
    picFinish = new QLabel(pnlBottom);
    picFinish->setObjectName(QStringLiteral("picFinish"));
    picFinish->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    // A QLabel has no clicked signal, so eventFilter watches this picture for the mouse and treats
    // a click on it like cmdOK.
    picFinish->installEventFilter(this);
    auto* finish = new QHBoxLayout;
    finish->addWidget(cmdOK, 1);
    finish->addWidget(picFinish);
    side->addLayout(finish);
    cmdSave = Button(pnlBottom, QStringLiteral("cmdSave"), QStringLiteral("&Save (save and reset update date)"));
    side->addWidget(cmdSave);
    cmdCancel = Button(pnlBottom, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    side->addWidget(cmdCancel);

    // The valuation boxes' events.
    auto numeric = [](QLineEdit* box, std::function<void()> accepted = {}) {
        // Keys that IsNumericKey refuses for the present text are answered with 0, others with the
        // key itself. The optional accepted callback runs just for keys that pass, so a refused
        // letter has no side effect on another box.
        platform::ui::OnKeyPress(box, [box, accepted](int keyAscii) {
            if (!appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), true)) {
                return 0;
            }
            if (accepted) {
                accepted();
            }
            return keyAscii;
        });
    };
    numeric(txtJewelryManualValue);
    // Typing an amount drops the percentage. This hangs on the key press and not on textChanged,
    // because ComputeJewelryTotals also writes computed amounts into this box, and that must not
    // erase the percentage they came from. If a percentage was there, clearing it also empties the
    // amount through the handler further down.
    numeric(txtAdditionalCosts, [this] { txtAdditionalCosts_Percent->clear(); });
    numeric(txtAdditionalCosts_Percent);
    numeric(txtDevaluation, [this] { txtDevaluation_Percent->clear(); });
    numeric(txtDevaluation_Percent);
    numeric(txtTaxPercent);
    numeric(txtTaxPercent2);
    numeric(txtSalePrice);

    // While LoadDetailsForm fills the boxes one by one the inputs are incomplete, so these boxes
    // wait; LoadDetailsForm computes once itself after the last one.
    auto unlessLoading = [this] {
        if (!numLoading) {
            ComputeJewelryTotals();
        }
    };
    connect(txtJewelryManualValue, &QLineEdit::textChanged, this, unlessLoading);
    connect(txtTaxPercent, &QLineEdit::textChanged, this, unlessLoading);
    connect(txtTaxPercent2, &QLineEdit::textChanged, this, unlessLoading);
    // The amount boxes recompute while loading too.
    connect(txtAdditionalCosts, &QLineEdit::textChanged, this, [this] { ComputeJewelryTotals(); });
    // ComputeJewelryTotals writes into both amount boxes and so comes back here; its computing_
    // flag ends the recursion.
    connect(txtDevaluation, &QLineEdit::textChanged, this, [this] { ComputeJewelryTotals(); });
    // A percentage typed replaces the amount.
    connect(txtAdditionalCosts_Percent, &QLineEdit::textChanged, this, [this] {
        // LoadDetailsForm sets the amount before the percentage. Without this check, loading the
        // percentage would wipe the amount just loaded.
        if (!numLoading) {
            txtAdditionalCosts->clear();
            // Clearing the amount recomputes by itself only if the box held text, as an empty box
            // emits no textChanged. This call covers the case where it was empty already.
            ComputeJewelryTotals();
        }
    });
    connect(txtDevaluation_Percent, &QLineEdit::textChanged, this, [this] {
        if (!numLoading) {
            txtDevaluation->clear();
            ComputeJewelryTotals();
        }
    });
    connect(btnTax, &platform::ui::OptionGroup::Click, this, &frmDetails::btnTax_Click);
    connect(btnTax2, &platform::ui::OptionGroup::Click, this, &frmDetails::btnTax2_Click);
    connect(btnSale, &platform::ui::OptionGroup::Click, this, &frmDetails::btnSale_Click);
}

// ---- Loading ----

void frmDetails::Load()
{
    appshell::SizeFormToMDI(this, 90, numMinWidth, numMinHeight);
    // The design size, or what the controls need with this platform's fonts (and the window's frame).
    const QWidget* outer = outerWindow();
    // minimumWidth and minimumHeight describe the inside of the form, while the sizes compared
    // below include the window frame. The frame's share is the outer size less its contents.
    const int frameWidth = PixelsToTwips(outer->width() - outer->contentsRect().width());
    const int frameHeight = PixelsToTwips(outer->height() - outer->contentsRect().height());
    numMinWidth = static_cast<int16_t>(std::max<int>(numMinWidth, PixelsToTwips(minimumWidth()) + frameWidth));
    numMinHeight = static_cast<int16_t>(std::max<int>(numMinHeight, PixelsToTwips(minimumHeight()) + frameHeight));
    // Enlarges the window if it is below the minimum and leaves a larger one alone.
    if (Width() < numMinWidth) {
        setWidth(numMinWidth);
    }
    if (Height() < numMinHeight) {
        setHeight(numMinHeight);
    }
    LoadDetailsForm();
}

// Sets the whole form from the global records. The order counts: the grids and their counts come
// first, because the amount boxes recompute the totals as soon as text is set in them, and the tab
// is chosen last, when the counts are known.
void frmDetails::LoadDetailsForm()
{
    // Stays true after this method returns; the first Activate resets it.
    numLoading = true;
    numChanged = false;
    numClosing = false;
    numEditCode = 0;
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        arrTabCaption[static_cast<std::size_t>(tab)] = DetailsGridDesigns()[static_cast<std::size_t>(tab)].caption;
        arrPointerRow[static_cast<std::size_t>(tab)] = 1;
    }
    ShowJewelryPicture();
    lblJewelry->setText(settings::arrScrLabels.value(9) + QLatin1Char(' ') + curJewelry.txtJewelry + QLatin1Char(':'));

    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        // The headers come first, since that call initializes the grid with its columns before the
        // entries are written into it.
        SetDetailsGridHeaders(tab);
        LoadDetailsGrid(tab);
    }

    // The valuation, as stored.
    for (int i = 0; i < 6; ++i) {
        lblCurrency[i]->setText(appshell::txtCurrencySymbol);
    }
    // The tax rates from the settings are passed along with the item's own record; the result
    // holds the texts and option numbers exactly as the controls show them.
    const ValuationEntries stored = ValuationEntriesOf(curJewelry, settings::numTaxPercent, settings::numTaxPercent2);
    txtJewelryManualValue->setText(stored.manualValue);
    txtAdditionalCosts->setText(stored.additionalCosts);
    txtAdditionalCosts_Percent->setText(stored.additionalPercent);
    txtDevaluation->setText(stored.devaluation);
    txtDevaluation_Percent->setText(stored.devaluationPercent);
    auto loadOption = [](platform::ui::OptionGroup* group, int16_t index, int16_t& option, QFrame* frame) {
        // Keeps the stored number even when no button matches it. ShownValuation reads this member
        // and not the group, so an unusual value is not replaced just by opening the form.
        option = index;
        if (index >= 0 && group->contains(index)) {
            group->choose(index); // its click shows or hides the frame
        } else {
            group->clear();
        }
        // Needed when the group was cleared, because then choose was not called and no click set
        // the frame.
        frame->setVisible(option == kValuationYes);
    };
    loadOption(btnTax, stored.taxOption, numTaxOption, fraTax);
    txtTaxPercent->setText(stored.taxPercent);
    loadOption(btnTax2, stored.taxOption2, numTaxOption2, fraTax2);
    txtTaxPercent2->setText(stored.taxPercent2);
    loadOption(btnSale, stored.saleOption, numSaleOption, fraSale);
    txtSalePrice->setText(stored.salePrice);
    // The computations started by single boxes saw a half-filled form; this one uses the complete
    // entries.
    ComputeJewelryTotals();

    // Opens on the first tab that has entries, or on the diamonds if the item has none at all.
    int first = kDiamondsTab;
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        if (arrTabCount[static_cast<std::size_t>(tab)] > 0) {
            first = tab;
            break;
        }
    }
    {
        // Blocks currentChanged so that the tab is set up once, by the call below, whether or not
        // the index really changes.
        const QSignalBlocker quiet(cmdTab);
        cmdTab->setCurrentIndex(first);
    }
    shownTab_ = -1;
    // With -1 as the previous tab the test for an unchanged tab cannot match, so the grid, the
    // commands and the pointer are set up even when the first tab was already current.
    cmdTab_Click(-1);
}

void frmDetails::ShowJewelryPicture()
{
    // The workflow menu's Jewelry picture, borrowed by name.
    QPixmap picture;
    // If the menu form is not stacked, or has no such button, the picture stays empty and the
    // label shows nothing.
    const int16_t menu = appshell::FindStackedForm(QStringLiteral("frmMain"));
    if (const platform::ui::Form* form = appshell::StackedForm(menu)) {
        if (const auto* button = form->findChild<QAbstractButton*>(QStringLiteral("cmdJewelry"))) {
            picture = button->icon().pixmap(picJewelry->size());
        }
    }
    picJewelry->setPixmap(picture);
}

void frmDetails::SetDetailsGridHeaders(int tab)
{
    const DetailsGridDesign& design = DetailsGridDesigns()[static_cast<std::size_t>(tab)];
    platform::ui::FlexGrid* grid = grdTab[tab];
    appshell::InitFlexGrid(grid, static_cast<int16_t>(design.columns()));
    // Leaves four pixels of the header row free around the tab's icon, but goes no smaller than 8
    // pixels.
    const int icon = std::max(8, TwipsToPixels(grid->RowHeight(0)) - 4);
    grid->setCellPicture(0, 0, cmdTab->tabIcon(tab).pixmap(icon, icon));
    for (int col : design.rightAligned) {
        grid->setColAlignment(col, platform::ui::GridAlign::RightCenter);
    }
    // SetDetailsCell writes into the grid's current row, so the header row is made current for the
    // loop and row 1 afterwards.
    grid->setRow(0);
    for (int col = 1; col < design.columns(); ++col) {
        int width = kWidenToText;
        // The description column on the last tab gets a multiple of column 1's width instead of
        // growing with its text. This relies on the loop having set column 1 before it reaches
        // column 2.
        if (tab == kOtherTab && col == 2) {
            width = kDescriptionWidthFactor * grid->ColWidth(1);
        }
        // The headers leave out column 0, which carries the icon and the row numbers, so column 1
        // takes headers[0].
        SetDetailsCell(grid, col, design.headers[static_cast<std::size_t>(col - 1)], width);
    }
    grid->setRow(1);
}

// Fills a tab's private copy and its grid from the global array. Entries run from 1 to the count;
// index 0 is an unused placeholder, so an entry's index equals its grid row.
void frmDetails::LoadDetailsGrid(int tab)
{
    static const std::array<const int16_t*, kDetailsTabCount> counts{
        &appraisaldb::numDiamondCount, &appraisaldb::numGemstoneCount, &appraisaldb::numPearlCount,
        &appraisaldb::numMetalCount,   &appraisaldb::numWatchCount,    &appraisaldb::numMiscCount};
    // The pointers stand in tab order. A negative count is treated as zero.
    const int count = std::max<int>(0, *counts[static_cast<std::size_t>(tab)]);
    arrTabCount[static_cast<std::size_t>(tab)] = count;
    auto load = [&](auto& copy, auto& current, auto) {
        // Picks the global array by the record type, at compile time because the arrays have
        // different types. GemRecord serves two tabs, so there the tab number decides as well.
        const auto& global = [&]() -> const auto&
        {
            using Record = std::decay_t<decltype(current)>;
            if constexpr (std::is_same_v<Record, appraisaldb::GemRecord>) {
                return tab == kDiamondsTab ? appraisaldb::arrDiamonds : appraisaldb::arrGemstones;
            } else if constexpr (std::is_same_v<Record, appraisaldb::PearlRecord>) {
                return appraisaldb::arrPearls;
            } else if constexpr (std::is_same_v<Record, appraisaldb::MetalRecord>) {
                return appraisaldb::arrMetals;
            } else if constexpr (std::is_same_v<Record, appraisaldb::WatchRecord>) {
                return appraisaldb::arrWatches;
            } else {
                return appraisaldb::arrMiscs;
            }
        }
        ();
        // Leaves the bare placeholder at index 0, which is the state of an empty tab.
        copy.assign(1, {});
        if (count == 0) {
            return;
        }
        copy.resize(static_cast<std::size_t>(count) + 1);
        // Room for the header, the entries and one blank row at the end: 3 entries give 5 rows,
        // with row 4 blank. Select on that blank row starts a new entry.
        grdTab[tab]->setRows(count + 2);
        for (int i = 1; i <= count; ++i) {
            // An array shorter than its count gives empty entries rather than reading past its end.
            current = static_cast<std::size_t>(i) < global.size() ? global[static_cast<std::size_t>(i)]
                                                                  : std::decay_t<decltype(current)>{};
            copy[static_cast<std::size_t>(i)] = current;
            ShowDetailsRow(tab, i);
        }
    };
    ForKind(tab, load);
}

// Takes its data from the global current record, not from the form's copy, so the caller must have
// put the right entry there first. It also makes the row the grid's current one.
void frmDetails::ShowDetailsRow(int tab, int row)
{
    platform::ui::FlexGrid* grid = grdTab[tab];
    grid->setRow(row);
    grid->setTextMatrix(row, 0, platform::basic::Str(int64_t{row}));
    ForKind(tab, [&](auto&, const auto& current, auto rowOf) {
        const DetailsRow cells = rowOf(current);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The first cell goes into column 1, as column 0 holds the row number.
            SetDetailsCell(grid, static_cast<int>(c) + 1, cells[c].text, cells[c].width);
        }
    });
}

void frmDetails::SetDetailsCell(platform::ui::FlexGrid* grid, int col, const QString& text, int width)
{
    platform::ui::SetListCell(grid, this, grid->Row(), col, text, width);
}

// ---- Tabs, pointer, commands ----

void frmDetails::cmdTab_Click(int previousTab)
{
    const int tab = cmdTab->currentIndex();
    // Recorded before the early return, so that the next currentChanged finds the right previous
    // tab.
    shownTab_ = tab;
    if (tab == previousTab || tab < 0) {
        return;
    }
    // Must be set before PlaceDetailsCommands, which places the strip by numCurrentTab.
    numCurrentTab = static_cast<int16_t>(tab);
    ShowTabGrid(tab);
    PlaceDetailsCommands();
    // Each grid keeps its own current row, so coming back to a tab puts the pointer where it was.
    MoveDetailsPointer(tab, grdTab[tab]->Row(), false);
}

void frmDetails::ShowTabGrid(int tab)
{
    grdTab.forEach([tab](int index, platform::ui::FlexGrid* grid) { grid->setVisible(index == tab); });
}

// Moves the pointer picture in column 0 and makes the row current. With scroll set, the list is
// moved so that the row has some entries visible above it.
void frmDetails::MoveDetailsPointer(int tab, int row, bool scroll)
{
    platform::ui::FlexGrid* grid = grdTab[tab];
    int& pointer = arrPointerRow[static_cast<std::size_t>(tab)];
    // The old row may be gone after a deletion, so its picture is cleared only if the row still
    // exists.
    if (pointer >= 0 && pointer < grid->Rows()) {
        grid->setCellPicture(pointer, 0, QPixmap());
    }
    // Brings the model row two before the target to the top: for row 5 that is row 3. Rows 1 and 2
    // need no scrolling.
    if (scroll && row > 2) {
        grid->scrollTo(grid->model()->index(row - 2, 0), QAbstractItemView::PositionAtTop);
    }
    pointer = row;
    grid->setRow(row);
    grid->setCellPicture(row, 0, platform::ui::ListPointerPicture());
    grid->setCol(1);
}

void frmDetails::PlaceDetailsCommands()
{
    const int tabWidth = WidthOf(cmdTab);
    PlaceAt(pnlCommands, DetailsCommandsLeft(tabWidth, kMargin, numCurrentTab, WidthOf(pnlCommands)),
            TopOf(fraTab) + kMargin / 2, WidthOf(pnlCommands), HeightOf(pnlCommands));
    // The strip and fraTab are siblings that overlap, so the strip has to be brought to the front
    // to stay visible.
    pnlCommands->raise();
}

void frmDetails::grdTab_Click(int tab)
{
    MoveDetailsPointer(tab, grdTab[tab]->Row(), false);
}

void frmDetails::grdTab_DblClick(int tab)
{
    // Moves the pointer first, so that cmdUpdate_Click works on the row that was double-clicked.
    grdTab_Click(tab);
    cmdUpdate_Click();
}

// Clears the current record of the tab's kind and opens its form. Nothing is added to the grid or
// the copy here; Activate does that if the form comes back with OK and changed data.
void frmDetails::NewComponent(int tab)
{
    switch (tab) {
    case kDiamondsTab:
    case kGemsTab:
        appraisaldb::ClearCurrentStone();
        if (tab == kDiamondsTab) {
            curGem.numDiamond_Rec = kFlagTrue;
            // The same number is part of the label name "GemNam_76" below, so the two must change
            // together. If the picture form or the label is not found, the stone's name stays as
            // ClearCurrentStone left it.
            curGem.numStone = 76;
            // The diamond's name as the stone catalogue's picture form shows it.
            if (const platform::ui::Form* pictures = appshell::LoadHiddenForm(QStringLiteral("frmGemPic"))) {
                if (const auto* name = pictures->findChild<QLabel*>(QStringLiteral("GemNam_76"))) {
                    curGem.txtStone = name->text();
                }
            }
        } else {
            curGem.numDiamond_Rec = kFlagFalse;
        }
        break;
    case kPearlsTab:
        appraisaldb::ClearCurrentPearl();
        break;
    case kMetalsTab:
        appraisaldb::ClearCurrentMetal();
        break;
    case kWatchesTab:
        appraisaldb::ClearCurrentWatch();
        break;
    default:
        appraisaldb::ClearCurrentMisc();
        break;
    }
    const TabHub& hub = kTabHubs[static_cast<std::size_t>(tab)];
    appraisaldb::numProcessMode = 0;
    // Set before the form opens, because Activate uses it on return to find the tab and to tell a
    // new entry from a selected one.
    numEditCode = hub.newCode;
    appshell::GoToForm(QString::fromLatin1(hub.hub), 0);
}

void frmDetails::cmdAdd_Click()
{
    NewComponent(numCurrentTab);
}

void frmDetails::cmdUpdate_Click()
{
    const int tab = numCurrentTab;
    const int row = grdTab[tab]->Row();
    // The blank row at the end, or a tab without entries, has nothing to select, so Select acts
    // like New there.
    if (row < 1 || row > arrTabCount[static_cast<std::size_t>(tab)]) {
        NewComponent(tab);
        return;
    }
    // Hands the entry over through the global current record; Activate copies it back into the
    // same row.
    ForKind(tab, [row](auto& copy, auto& current, auto) { current = copy[static_cast<std::size_t>(row)]; });
    const TabHub& hub = kTabHubs[static_cast<std::size_t>(tab)];
    appraisaldb::numProcessMode = 1;
    numEditCode = static_cast<int16_t>(hub.newCode + 1);
    appshell::GoToForm(QString::fromLatin1(hub.hub), 0);
}

void frmDetails::cmdDelete_Click()
{
    const int tab = numCurrentTab;
    platform::ui::FlexGrid* grid = grdTab[tab];
    int& count = arrTabCount[static_cast<std::size_t>(tab)];
    const int row = grid->Row();
    // The blank last row is not an entry; for it no question is asked.
    if (row >= 1 && row <= count) {
        const int quoted = DetailsGridDesigns()[static_cast<std::size_t>(tab)].quotedColumn;
        grid->setCol(quoted);
        // The question is text 16, the row number, the quoted cell and text 7; for row 2 the
        // middle part reads "2: " followed by the cell's text.
        const QString question = appshell::GetLabelText(QStringLiteral("16")) + QLatin1Char(' ') +
                                 QString::number(row) + QStringLiteral(": ") + grid->TextMatrix(row, quoted) +
                                 QLatin1Char(' ') + appshell::GetLabelText(QStringLiteral("7"));
        if (appshell::ConfirmYesNo(question)) {
            numChanged = true;
            grid->RemoveItem(row);
            // The placeholder at index 0 makes begin() + row the entry shown in that grid row, so
            // the grid and the copy lose the same one.
            ForKind(tab, [row](auto& copy, auto&, auto) { copy.erase(copy.begin() + row); });
            --count;
            if (count <= 0) {
                count = 0;
                ForKind(tab, [](auto& copy, auto&, auto) { copy.assign(1, {}); });
            }
            // Rows below the deleted one moved up, their pointer picture with them: only the new row keeps one.
            for (int r = 1; r < grid->Rows(); ++r) {
                grid->setCellPicture(r, 0, QPixmap());
            }
            // The same row number now stands for the next entry, or for the blank row if the last
            // entry was deleted. After deleting row 3 of 3 the pointer is on row 3, now blank.
            MoveDetailsPointer(tab, row, true);
        }
    }
    ComputeJewelryTotals();
}

// Runs when the form comes to the front. The first time after loading it just ends the loading
// state; later it takes over what a component form left in the current record.
void frmDetails::Activate()
{
    if (numLoading) {
        numLoading = false;
        return;
    }
    // Both flags are needed: a form closed by Cancel, or by OK without changes, leaves the grid
    // and the copy as they are.
    if (FlagIsSet(appshell::numDialogOK) && FlagIsSet(appraisaldb::numDataChanged)) {
        const int tab = TabOfEditCode(numEditCode);
        if (tab >= 0) {
            numChanged = true;
            platform::ui::FlexGrid* grid = grdTab[tab];
            int& count = arrTabCount[static_cast<std::size_t>(tab)];
            if (numEditCode == kTabHubs[static_cast<std::size_t>(tab)].newCode) {
                // A new entry goes into the blank row that is already there. With 2 entries it
                // fills row 3, and setRows(5) below then adds row 4 as the next blank one.
                const int row = count + 1;
                ShowDetailsRow(tab, row);
                ++count;
                // The count has been raised by now, so the copy grows to count + 1 elements and
                // the new entry takes the last index.
                ForKind(tab, [count](auto& copy, auto& current, auto) {
                    copy.resize(static_cast<std::size_t>(count) + 1);
                    copy[static_cast<std::size_t>(count)] = current;
                });
                grid->setRows(count + 2);
                MoveDetailsPointer(tab, row, true);
            } else {
                // The row chosen before the component form opened is still the grid's current row.
                const int row = grid->Row();
                if (row >= 1 && row <= count) {
                    ForKind(tab,
                            [row](auto& copy, auto& current, auto) { copy[static_cast<std::size_t>(row)] = current; });
                    ShowDetailsRow(tab, row);
                    MoveDetailsPointer(tab, row, false);
                }
            }
        } else {
            // The instruments form marks the item changed itself.
            numChanged = true;
        }
    }
    ComputeJewelryTotals();
}

void frmDetails::cmdInstrument_Click()
{
    // This code is not in kTabHubs, so TabOfEditCode gives -1 and Activate records the change
    // without touching a grid.
    numEditCode = kInstrumentsCode;
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

void frmDetails::cmdCalculator_Click()
{
    appshell::StartCalculator();
}

// ---- Closing ----

void frmDetails::cmdOK_Click()
{
    if (ValuationChanged()) {
        numChanged = true;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (numChanged) {
        appraisaldb::numDataChanged = kFlagTrue;
        StoreDetails();
    } else {
        appraisaldb::numDataChanged = kFlagFalse;
    }
    // Must be set before the close call, as QueryUnload passes it to AllowWindowClose, which
    // otherwise may refuse.
    numClosing = true;
    appshell::CloseFormOK();
}

void frmDetails::cmdSave_Click()
{
    // The flag is the one difference from Finish, and it has to be set first because cmdOK_Click
    // closes the form.
    appraisaldb::numResetUpdateDate = kFlagTrue;
    cmdOK_Click();
}

void frmDetails::cmdCancel_Click()
{
    if (ValuationChanged()) {
        numChanged = true;
    }
    // Asks only if there is something to lose. Nothing needs undoing after a yes: the global
    // arrays and counts are not written before StoreDetails, so the edited copies are just left
    // behind.
    if (numChanged && !appshell::ConfirmCancelChanges()) {
        return;
    }
    numClosing = true;
    appshell::CloseFormCancel();
}

void frmDetails::QueryUnload(bool& cancel)
{
    if (!AllowWindowClose(this, numClosing)) {
        // Sets cancel but does not reset it, so a refusal already made by the caller stands.
        cancel = true;
    }
}

void frmDetails::CloseBox()
{
    AllowWindowClose(this, numClosing);
}

// Replaces the global arrays and counts with the form's copies, then the item's valuation. Whole
// arrays are written, so deleted entries disappear and the rest close up.
void frmDetails::StoreDetails()
{
    auto store = [](auto& global, int16_t& globalCount, const auto& copy, int count, auto&& stamp) {
        globalCount = static_cast<int16_t>(count);
        global.assign(1, {});
        global.resize(static_cast<std::size_t>(count) + 1);
        for (int i = 1; i <= count; ++i) {
            global[static_cast<std::size_t>(i)] = copy[static_cast<std::size_t>(i)];
            // Runs on the stored entry after it was copied. It renumbers the ids by position: when
            // the first of three gems is deleted, the other two are stored as 1 and 2.
            stamp(global[static_cast<std::size_t>(i)], i);
        }
    };
    // For the record kinds that are stored exactly as copied.
    auto keep = [](auto&, int) {};
    // The array decides the diamond flag, whatever the entry carried, since diamonds and gemstones
    // share one record type.
    store(appraisaldb::arrDiamonds, appraisaldb::numDiamondCount, arrDetDiamonds, arrTabCount[kDiamondsTab],
          [](appraisaldb::GemRecord& g, int i) {
              g.numDiamond_Rec = kFlagTrue;
              g.numGem_Id = i;
          });
    store(appraisaldb::arrGemstones, appraisaldb::numGemstoneCount, arrDetGemstones, arrTabCount[kGemsTab],
          [](appraisaldb::GemRecord& g, int i) {
              g.numDiamond_Rec = kFlagFalse;
              g.numGem_Id = i;
          });
    store(appraisaldb::arrMetals, appraisaldb::numMetalCount, arrDetMetals, arrTabCount[kMetalsTab], keep);
    store(appraisaldb::arrPearls, appraisaldb::numPearlCount, arrDetPearls, arrTabCount[kPearlsTab],
          [](appraisaldb::PearlRecord& p, int i) { p.numPearl_Id = i; });
    store(appraisaldb::arrWatches, appraisaldb::numWatchCount, arrDetWatches, arrTabCount[kWatchesTab], keep);
    store(appraisaldb::arrMiscs, appraisaldb::numMiscCount, arrDetMiscs, arrTabCount[kOtherTab], keep);
    StoreValuation(curJewelry, ShownValuation(), valuation);
}

// ---- Valuation ----

ValuationEntries frmDetails::ShownValuation() const
{
    ValuationEntries e;
    e.manualValue = txtJewelryManualValue->text();
    e.additionalCosts = txtAdditionalCosts->text();
    e.additionalPercent = txtAdditionalCosts_Percent->text();
    e.devaluation = txtDevaluation->text();
    e.devaluationPercent = txtDevaluation_Percent->text();
    e.taxOption = numTaxOption;
    e.taxPercent = txtTaxPercent->text();
    e.taxOption2 = numTaxOption2;
    e.taxPercent2 = txtTaxPercent2->text();
    e.saleOption = numSaleOption;
    e.salePrice = txtSalePrice->text();
    return e;
}

// Recomputes everything derived from the entries: the counts on the tabs, the subtotals, the
// amounts that follow from percentages, the taxes and the grand total. The result stays in
// valuation, which cmdOK_Click and StoreDetails use later.
void frmDetails::ComputeJewelryTotals()
{
    if (computing_) {
        // Writing a computed amount into its box: the same inputs, the same result.
        return;
    }
    computing_ = true;
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        const int count = arrTabCount[static_cast<std::size_t>(tab)];
        // Built from the saved caption and not from the tab's present text, or the counts would
        // pile up. Two entries add " (2)"; an empty tab shows the bare caption.
        const QString& caption = arrTabCaption[static_cast<std::size_t>(tab)];
        cmdTab->setTabText(tab, count < 1 ? caption
                                          : caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
    }
    ComponentSubtotals s;
    s.diamonds = SumRetailPrices(arrDetDiamonds, arrTabCount[kDiamondsTab]);
    s.gemstones = SumRetailPrices(arrDetGemstones, arrTabCount[kGemsTab]);
    s.metals = SumRetailPrices(arrDetMetals, arrTabCount[kMetalsTab]);
    s.pearls = SumRetailPrices(arrDetPearls, arrTabCount[kPearlsTab]);
    s.watches = SumRetailPrices(arrDetWatches, arrTabCount[kWatchesTab]);
    s.miscs = SumRetailPrices(arrDetMiscs, arrTabCount[kOtherTab]);
    valuation = ComputeValuation(s, ShownValuation());
    // The optional text is set when the computation supplies an amount for the box. Equal text is
    // not written again, because setText would move the cursor and drop the selection while the
    // user types.
    if (valuation.additionalText && txtAdditionalCosts->text() != *valuation.additionalText) {
        txtAdditionalCosts->setText(*valuation.additionalText);
    }
    if (valuation.devaluationText && txtDevaluation->text() != *valuation.devaluationText) {
        txtDevaluation->setText(*valuation.devaluationText);
    }
    // Put in tab order, with pearls before metals, as the index picks the box under the tab.
    const std::array<float, kDetailsTabCount> subtotals{s.diamonds, s.gemstones, s.pearls,
                                                        s.metals,   s.watches,   s.miscs};
    for (int tab = 0; tab < kDetailsTabCount; ++tab) {
        pnlSubTotalValue[tab]->setText(appshell::FormatMoney(subtotals[static_cast<std::size_t>(tab)]));
    }
    pnlJewelryComputedValue->setText(appshell::FormatMoney(valuation.valComputed));
    pnlTax->setText(appshell::FormatMoney(valuation.valTax));
    pnlTax2->setText(appshell::FormatMoney(valuation.valTax2));
    pnlGrandTotalValue->setText(appshell::FormatMoney(valuation.valGrandTotal));
    // Has to be reached on each path after the flag was set; a return in between would leave the
    // totals frozen.
    computing_ = false;
}

bool frmDetails::ValuationChanged() const
{
    // The namespace is spelled out because the member of the same name hides the free function.
    return workflow::ValuationChanged(ShownValuation(), valuation.valGrandTotal, curJewelry);
}

// The option is stored before the totals are computed, since ShownValuation reads numTaxOption.
// While loading, the click just sets the option and the frame, without computing or moving the
// focus.
void frmDetails::btnTax_Click(int16_t index)
{
    numTaxOption = index;
    fraTax->setVisible(index == kValuationYes);
    if (!numLoading) {
        ComputeJewelryTotals();
        // isVisibleTo asks whether the frame would show if the form did, so the form's own
        // visibility does not matter.
        if (fraTax->isVisibleTo(this)) {
            txtTaxPercent->setFocus(Qt::OtherFocusReason);
        }
    }
}

void frmDetails::btnTax2_Click(int16_t index)
{
    numTaxOption2 = index;
    fraTax2->setVisible(index == kValuationYes);
    if (!numLoading) {
        ComputeJewelryTotals();
        if (fraTax2->isVisibleTo(this)) {
            txtTaxPercent2->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Does not recompute, unlike the tax handlers; typing in txtSalePrice starts no computation
// either.
void frmDetails::btnSale_Click(int16_t index)
{
    numSaleOption = index;
    fraSale->setVisible(index == kValuationYes);
    if (!numLoading && index == kValuationYes) {
        txtSalePrice->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Window ----

bool frmDetails::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing any mouse button over the picture counts. Returning true ends the event here, so
    // the label does not handle it after the form has been told to close.
    if (watched == picFinish && event->type() == QEvent::MouseButtonRelease) {
        cmdOK_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmDetails::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

// Places everything by hand in twips: the hint on top, the tab bar, the page below it and the
// valuation area at its preferred height at the bottom. The page gets the height that is left, and
// sizes are held at zero or more for a very small window.
void frmDetails::Form_Resize()
{
    // Placing controls can cause another resize, which resizing_ stops. A minimized window has no
    // useful size, and before the constructor has created cmdTab there is nothing to place.
    if (resizing_ || windowStateValue() == platform::ui::WindowState::Minimized || !cmdTab) {
        return;
    }
    resizing_ = true;
    const int innerWidth = PixelsToTwips(width());
    const int innerHeight = PixelsToTwips(height());
    const int bottomHeight = PixelsToTwips(pnlBottom->sizeHint().height());

    PlaceAt(Label0[0], kMargin, 60, innerWidth - 2 * kMargin, 255);
    const int tabWidth = std::max(0, innerWidth - 2 * kMargin);
    const int tabHeight = std::max(0, innerHeight - kTabTop - bottomHeight);
    auto* tabs = static_cast<DetailsTabBar*>(cmdTab);
    // Integer division may lose a few twips: an inner width of 8895 gives a bar of 8655 and tabs
    // of 1442. The width is set before the bar's height is read, so that the size hint already
    // reflects it.
    tabs->setTabWidth(TwipsToPixels(tabWidth / kDetailsTabCount));
    const int barHeight = PixelsToTwips(cmdTab->sizeHint().height());
    PlaceAt(cmdTab, kMargin, kTabTop, tabWidth, barHeight);
    PlaceAt(fraTab, kMargin, kTabTop + barHeight, tabWidth, std::max(0, tabHeight - barHeight));

    // Inside the tab: the command strip, the grid, the subtotals.
    const int innerTab = std::max(0, tabWidth - 2 * kMargin);
    // The grid starts at 480 + 60 = 540 twips, which leaves the strip above it free for the
    // command buttons.
    const int gridTop = kCommandsHeight + kMargin / 2;
    const int pageHeight = std::max(0, tabHeight - barHeight);
    const int gridHeight = std::max(0, pageHeight - gridTop - kTotalsHeight - kMargin);
    // The hidden grids are placed too, so changing tabs needs no new layout.
    grdTab.forEach([&](int, platform::ui::FlexGrid* grid) { PlaceAt(grid, kMargin, gridTop, innerTab, gridHeight); });
    PlaceAt(pnlTotals, kMargin, gridTop + gridHeight, innerTab, kTotalsHeight);
    pnlSubTotalValue.forEach([&](int i, QLabel* box) {
        PlaceAt(box, SubtotalBoxLeft(tabWidth, kMargin, kSubtotalWidth, i), 60, kSubtotalWidth, 300);
    });
    const QSize strip = pnlCommands->sizeHint();
    // Gives the strip its size first; PlaceDetailsCommands then reads that width to work out the
    // left edge for the current tab.
    PlaceAt(pnlCommands, 0, 0, PixelsToTwips(strip.width()), PixelsToTwips(strip.height()));
    PlaceDetailsCommands();

    PlaceAt(pnlBottom, 0, kTabTop + tabHeight, innerWidth, bottomHeight);
    resizing_ = false;
}

} // namespace workflow
