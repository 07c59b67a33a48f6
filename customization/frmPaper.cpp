/*
 * Edits the page setup of one certificate kind: copies, orientation, units, margins, indentations
 * and border. LoadPaperForm selects the setup for numSetupKind and spreads it over the controls,
 * and Entries gathers the controls into one PaperEntries value that checking, comparing and
 * storing all work from. The chosen border, orientation and units are held in members that the
 * option groups' Click handlers keep up to date. OK validates first and then goes through
 * FinishEditor; Cancel skips validation.
 */
#include "customization/frmPaper.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/CustomizationValues.h"
#include "customization/EditorButtons.h"
#include "customization/FormParts.h"
#include "platform/ui/OptionGroup.h"
#include "settings/LayoutSets.h"
#include "settings/values/SettingsValues.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace customization {

using platform::ui::OptionGroup;

namespace {

constexpr int kCopiesLength = 2;
constexpr int kMarginLength = 6;

// A grey sheet with a few text lines, upright or on its side.
QPixmap OrientationTile(bool landscape)
{
    const QSize size = landscape ? QSize(56, 40) : QSize(40, 56);
    QPixmap tile(size);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(QColor(0xd8, 0xd8, 0xd8));
    // An outline drawn with a one pixel pen reaches one pixel beyond the given width and height,
    // so both are reduced by 1 to keep the right and bottom edges on the tile.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.setPen(QPen(Qt::gray, 1));
    // The lines start at 8 and stop short of the bottom edge. The upright tile, 56 high, gets
    // seven, at 8 to 44; the one on its side, 40 high, gets five, at 8 to 32.
    for (int y = 8; y < size.height() - 6; y += 6)
        painter.drawLine(6, y, size.width() - 7, y);
    return tile;
}

// The sample of a border style: none, one rule of growing width, two or three thin rules, or a pattern.
QPixmap BorderSample(int style)
{
    QPixmap sample(60, 14);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    // Without a pen a rectangle covers exactly its given size, which the one pixel rules below
    // depend on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int middle = sample.height() / 2;
    if (style >= 1 && style <= 4) {
        // The style number is the thickness in pixels. With middle at 7, style 1 fills row 7 and
        // style 4 starts at 7 - 2 = 5 and fills rows 5 to 8.
        painter.drawRect(0, middle - style / 2, sample.width(), style);
    } else if (style == 5 || style == 6) {
        // Style 5 gives two rules and style 6 three, spaced 3 pixels apart around the middle.
        // Integer division puts the two at rows 4 and 7, and the three at rows 3, 6 and 9.
        const int rules = style - 3;
        for (int i = 0; i < rules; ++i)
            painter.drawRect(0, middle - rules * 3 / 2 + i * 3, sample.width(), 1);
    } else if (style == 7) {
        // Short dashes alternate between row 5 and row 8, ten pairs across the 60 pixels. Style 0,
        // like a number outside 1 to 7, reaches no branch and leaves the sample transparent.
        for (int x = 0; x < sample.width(); x += 6) {
            painter.drawRect(x, middle - 2, 3, 1);
            painter.drawRect(x + 3, middle + 1, 3, 1);
        }
    }
    return sample;
}

} // namespace

frmPaper::frmPaper() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Page Setup"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblMini_Maxi = HeadingLabel(this, QStringLiteral("lblMini_Maxi"), QStringLiteral("MINI CERTIFICATE SETTINGS"));
    QPalette red = lblMini_Maxi->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMini_Maxi->setPalette(red);
    lblMini_Maxi->hide();
    root->addWidget(lblMini_Maxi, 0, Qt::AlignHCenter);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(PlainLabel(this, QStringLiteral("Number of copies:")));
    txtNumCopies = NumberBox(this, QStringLiteral("txtNumCopies"), kCopiesLength, false);
    txtNumCopies->setText(QStringLiteral("1"));
    txtNumCopies->setFixedWidth(36);
    copiesRow->addWidget(txtNumCopies);
    copiesRow->addStretch(1);
    left->addLayout(copiesRow);

    auto* fraOrientation = new QGroupBox(QStringLiteral("Orientation:"), this);
    fraOrientation->setObjectName(QStringLiteral("fraOrientation"));
    auto* orientationGrid = new QGridLayout(fraOrientation);
    btnOrientation = new OptionGroup(QStringLiteral("btnOrientation"), OptionGroup::ClickOnChosen::Raise, this);
    const QStringList orientations = {QStringLiteral("Portrait"), QStringLiteral("Landscape")};
    for (int16_t i = 0; i < 2; ++i) {
        auto* tile = lblOrientation.add(i, new QLabel(fraOrientation));
        tile->setPixmap(OrientationTile(i == 1));
        // A plain label has no click signal, so the form watches the tile's events and eventFilter
        // turns a mouse release into a choice.
        tile->installEventFilter(this);
        orientationGrid->addWidget(tile, 0, i, Qt::AlignCenter);
        orientationGrid->addWidget(AddOption(btnOrientation, fraOrientation, i, orientations[i]), 1, i,
                                   Qt::AlignHCenter);
    }
    left->addWidget(fraOrientation);
    connect(btnOrientation, &OptionGroup::Click, this, &frmPaper::btnOrientation_Click);

    auto* unitsRow = new QHBoxLayout;
    unitsRow->addWidget(PlainLabel(this, QStringLiteral("Units:")));
    btnUnits = new OptionGroup(QStringLiteral("btnUnits"), OptionGroup::ClickOnChosen::Raise, this);
    unitsRow->addWidget(AddOption(btnUnits, this, 0, QStringLiteral("inch")));
    unitsRow->addWidget(AddOption(btnUnits, this, 1, QStringLiteral("cm")));
    unitsRow->addStretch(1);
    left->addLayout(unitsRow);
    connect(btnUnits, &OptionGroup::Click, this, &frmPaper::btnUnits_Click);
    left->addStretch(1);

    auto* fraMargins = new QGroupBox(QStringLiteral("Margins and Indentations:"), this);
    fraMargins->setObjectName(QStringLiteral("fraMargins"));
    auto* margins = new QGridLayout(fraMargins);
    // Adds a caption and a number box in one grid row and returns the box. The texts passed in are
    // initial values that LoadPaperForm replaces.
    auto box = [&](int row, const QString& caption, const QString& name, const QString& text) {
        margins->addWidget(PlainLabel(fraMargins, caption), row, 0);
        QLineEdit* edit = NumberBox(fraMargins, name, kMarginLength, true);
        edit->setText(text);
        edit->setFixedWidth(60);
        margins->addWidget(edit, row, 1);
        return edit;
    };
    txtTop = box(0, QStringLiteral("Top"), QStringLiteral("txtTop"), QStringLiteral("0.5"));
    txtBottom = box(1, QStringLiteral("Bottom"), QStringLiteral("txtBottom"), QStringLiteral("0.5"));
    txtLeft = box(2, QStringLiteral("Left"), QStringLiteral("txtLeft"), QStringLiteral("0.5"));
    txtRight = box(3, QStringLiteral("Right"), QStringLiteral("txtRight"), QStringLiteral("0.5"));
    txtSubTitleIndent =
        box(4, QStringLiteral("Sub-Title Indentation"), QStringLiteral("txtSubTitleIndent"), QStringLiteral("1.0"));
    chkSubTitleNewLine = new QCheckBox(QStringLiteral("Sub-Title always on a new line"), fraMargins);
    chkSubTitleNewLine->setObjectName(QStringLiteral("chkSubTitleNewLine"));
    // The check box spans both columns of row 5, which is why the boxes around it use rows 4 and
    // 6.
    margins->addWidget(chkSubTitleNewLine, 5, 0, 1, 2);
    txtSummaryIndent = box(6, QStringLiteral("Multi-Item text indentation"), QStringLiteral("txtSummaryIndent"),
                           QStringLiteral("1.0"));
    columns->addWidget(fraMargins);

    auto* fraBorder = new QGroupBox(QStringLiteral("Border:"), this);
    fraBorder->setObjectName(QStringLiteral("fraBorder"));
    auto* borders = new QGridLayout(fraBorder);
    btnBorder = new OptionGroup(QStringLiteral("btnBorder"), OptionGroup::ClickOnChosen::Raise, this);
    const QStringList styles = {QStringLiteral("None"),   QStringLiteral("Thin"),       QStringLiteral("Medium"),
                                QStringLiteral("Thick"),  QStringLiteral("Very Thick"), QStringLiteral("Double"),
                                QStringLiteral("Triple"), QStringLiteral("Design")};
    // The position in the list is at once the option index, the style BorderSample draws and the
    // value kept in border_. Reordering the names would therefore change the meaning of stored
    // borders.
    for (int16_t i = 0; i < static_cast<int16_t>(styles.size()); ++i) {
        borders->addWidget(AddOption(btnBorder, fraBorder, i, styles[i]), i, 0);
        auto* sample = new QLabel(fraBorder);
        sample->setPixmap(BorderSample(i));
        borders->addWidget(sample, i, 1);
    }
    columns->addWidget(fraBorder);
    connect(btnBorder, &OptionGroup::Click, this, &frmPaper::btnBorder_Click);

    BuildFinishButtons(this, root, cmdCancel, cmdOk, imgFinish);
    connect(cmdOk, &QPushButton::clicked, this, &frmPaper::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPaper::cmdCancel_Click);

    // Room for the heading of the mini certificate, shown or not.
    lblMini_Maxi->show();
    // A layout leaves hidden widgets out of its size hint, so the heading has to be visible while
    // the fixed size is taken. Measured while hidden, the window would be too low for it.
    setFixedSize(sizeHint());
    lblMini_Maxi->hide();
}

void frmPaper::Load()
{
    LoadPaperForm();
}

void frmPaper::LoadPaperForm()
{
    if (numSetupKind == settings::kMiniCertificateKind)
        lblMini_Maxi->show();
    // This must come before the setup is read, because the lines below take their values from
    // CurrentPageSetup.
    settings::SelectPageSetup(numSetupKind);
    const PaperEntries e = PaperFromSetup(settings::CurrentPageSetup);
    // Selects the option for a stored value, or clears the group when the value is negative or has
    // no option, so an unknown value does not appear as some other choice.
    auto choose = [](OptionGroup* group, int16_t index) {
        if (index >= 0 && group->contains(index))
            group->choose(index);
        else
            group->clear();
    };
    choose(btnBorder, e.border);
    choose(btnOrientation, e.orientation);
    choose(btnUnits, e.units);
    // The members are set after the groups, so they end with the loaded values whatever the Click
    // handlers did meanwhile. A border of 9, for example, would show no choice yet stay 9 in
    // border_, and Entries would hand it back unchanged.
    border_ = e.border;
    orientation_ = e.orientation;
    units_ = e.units;
    txtNumCopies->setText(e.copies);
    for (int i = 0; i < kMarginCount; ++i)
        MarginBox(i)->setText(e.margins[static_cast<std::size_t>(i)]);
    txtSubTitleIndent->setText(e.subTitleIndent);
    txtSummaryIndent->setText(e.summaryIndent);
    platform::ui::SetCheckValue(chkSubTitleNewLine, appshell::IsNonZero(settings::CurrentPageSetup.SubTitle_New_Line));
}

QLineEdit* frmPaper::MarginBox(int box) const
{
    // The order top, bottom, left, right is also that of PaperEntries::margins and of the box
    // number ValidatePaper gets back, so all of them must change together. The index is not
    // checked and has to lie between 0 and kMarginCount - 1.
    const std::array<QLineEdit*, kMarginCount> boxes = {txtTop, txtBottom, txtLeft, txtRight};
    return boxes[static_cast<std::size_t>(box)];
}

PaperEntries frmPaper::Entries() const
{
    PaperEntries e;
    // The choices come from the members and not from the option groups, so a loaded value without
    // a matching option survives.
    e.border = border_;
    e.orientation = orientation_;
    e.units = units_;
    e.copies = txtNumCopies->text();
    for (int i = 0; i < kMarginCount; ++i)
        e.margins[static_cast<std::size_t>(i)] = MarginBox(i)->text();
    e.subTitleIndent = txtSubTitleIndent->text();
    e.subTitleNewLine = appshell::IsChecked(chkSubTitleNewLine);
    e.summaryIndent = txtSummaryIndent->text();
    return e;
}

bool frmPaper::PaperChanged() const
{
    return PaperDiffers(Entries(), settings::CurrentPageSetup);
}

bool frmPaper::ValidatePaper()
{
    // CheckMargins receives the entries and a callback that puts a yes or no question to the user.
    // An empty result means the margins are accepted.
    const auto problem = CheckMargins(
        Entries(), [](int) { return appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Mrg1"))); });
    if (!problem)
        return true;
    // A problem marked as a question has already been put to the user through the callback, so a
    // warning is shown just for the others. In both cases the focus moves to the margin concerned
    // and the form stays open.
    if (!problem->question)
        appshell::ShowWarning(problem->key, problem->extra);
    MarginBox(problem->box)->setFocus();
    return false;
}

void frmPaper::StorePaperForm()
{
    // The entries go into CurrentPageSetup first, and that setup is then stored for the kind. In
    // the reverse order the stored setup would miss the edits just made.
    StorePaperEntries(Entries(), settings::CurrentPageSetup);
    settings::StorePageSetup(numSetupKind);
}

void frmPaper::cmdOk_Click()
{
    // Checked before FinishEditor is called, so rejected margins are neither compared nor stored.
    if (!ValidatePaper())
        return;
    FinishEditor(PaperChanged(), [this] { StorePaperForm(); });
}

void frmPaper::cmdCancel_Click()
{
    CancelEditor(PaperChanged());
}

void frmPaper::btnBorder_Click(int16_t index)
{
    border_ = index;
}

void frmPaper::btnOrientation_Click(int16_t index)
{
    orientation_ = index;
}

void frmPaper::btnUnits_Click(int16_t index)
{
    units_ = index;
}

void frmPaper::lblOrientation_Click(int index)
{
    // Clicking the real option, rather than setting orientation_ here, keeps the group and the
    // member in step, since btnOrientation_Click then runs as for a direct click.
    btnOrientation->option(static_cast<int16_t>(index))->click();
}

bool frmPaper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // indexOf gives a negative number for an object that is not one of the tiles. A release on
        // a tile is used up here, while everything else goes on to the base class.
        const int tile = lblOrientation.indexOf(watched);
        if (tile >= 0) {
            lblOrientation_Click(tile);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace customization
