/*
 * Builds and runs the form on which inclusions and blemishes are marked on two charts and up to
 * kPlotSlotCount plot pictures are attached to a stone. LoadData copies curGem into marks_ and the
 * controls; a chosen code plus a click on a chart adds a mark, and a click on a mark hides it.
 * Pictures travel through the shared record curPhoto, which is filled before the form frmIconDial
 * opens and read back in Activate. Marks, texts and pictures stay in the form until cmdOk_Click
 * has validated them, found a difference and written them to curGem.
 */
#include "stones/frmInclusions.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "stones/ClickLabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace stones {

namespace {

using platform::ui::OptionGroup;

// The options use a darker red than the marks (192 against 255), while blemishes share one green
// in both places.
const QColor kInclusionOption(192, 0, 0);
const QColor kBlemishColour(0, 128, 0);
const QColor kInclusionMark(255, 0, 0);
// A twip is 1/1440 inch, so 2700 twips are 1.875 inches, or 180 pixels at 96 dots per inch.
constexpr int kNotesWidth = 2700; // twips, the guidance column

void SetTextColour(QWidget* control, const QColor& colour)
{
    // The palette is copied, changed and set again because the widget only hands out a read-only
    // one. Both roles are set since labels draw with WindowText, while the role used for a
    // button's text can depend on the style.
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

// The hidden template and the real marks share this font, so the template's measured size is a
// fair guide to the size of a mark.
QFont MarkFont()
{
    QFont font = platform::ui::ApplicationFont();
    font.setBold(true);
    return font;
}

} // namespace

frmInclusions::frmInclusions() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Inclusions"));
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns);

    // The codes: inclusions in red, blemishes in green, one choice among all of them.
    auto* codes = new QVBoxLayout;
    codes->setSpacing(1);
    columns->addLayout(codes);
    QFont heading = platform::ui::ApplicationFont();
    heading.setBold(true);
    lblInternal = new QLabel(QStringLiteral("I n t e r n a l:"), this);
    lblInternal->setObjectName(QStringLiteral("lblInternal"));
    lblExternal = new QLabel(QStringLiteral("E x t e r n a l:"), this);
    lblExternal->setObjectName(QStringLiteral("lblExternal"));
    optCodes = new OptionGroup(QString(), OptionGroup::ClickOnChosen::Raise, this);
    optCodes->setObjectName(QStringLiteral("optCodes"));
    txtIncl = new QLineEdit(this);
    txtIncl->setObjectName(QStringLiteral("txtIncl"));
    txtBlem = new QLineEdit(this);
    txtBlem->setObjectName(QStringLiteral("txtBlem"));
    // Both boxes start hidden; a layout gives hidden widgets no space, so the row of an "other"
    // code shows just its option at first.
    for (QLineEdit* box : {txtIncl, txtBlem}) {
        platform::ui::SetMaxLength(box, kOtherTextLength);
        platform::ui::SetSelectAllOnFocus(box);
        box->hide();
    }
    for (int16_t code = 0; code < kInclBlemCodeCount; ++code) {
        const bool blemish = IsBlemishCode(code);
        // A title is inserted at code 0 and at kFirstBlemishCode only, so this relies on the codes
        // of each kind standing together, inclusions first.
        if (code == 0 || code == kFirstBlemishCode) {
            QLabel* title = blemish ? lblExternal : lblInternal;
            title->setFont(heading);
            SetTextColour(title, blemish ? kBlemishColour : kInclusionOption);
            codes->addSpacing(blemish ? 6 : 0);
            codes->addWidget(title);
        }
        // Both kinds are indexed by the full code, so btnBlem begins at kFirstBlemishCode and not
        // at 0. Adding every option to optCodes as well is what makes choosing a blemish release a
        // chosen inclusion.
        auto* option = new QRadioButton(InclBlemCaption(code), this);
        (blemish ? btnBlem : btnIncl).add(code, option);
        optCodes->add(option, code);
        SetTextColour(option, blemish ? kBlemishColour : kInclusionOption);
        if (IsOtherInclBlemCode(code)) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            auto* row = new QHBoxLayout;
            row->addWidget(option);
            row->addWidget(blemish ? txtBlem : txtIncl, 1);
            codes->addLayout(row);
        } else {
            codes->addWidget(option);
        }
    }
    connect(optCodes, &OptionGroup::Click, this, &frmInclusions::btnInclBlem_Click);
    connect(optCodes, &OptionGroup::DblClick, this, &frmInclusions::btnInclBlem_DblClick);
    codes->addStretch(1);
    // The guidance and the print choice stand in a column of their own right of the charts: under the
    // codes they would make the step taller than a small screen.
    auto* notes = new QVBoxLayout;
    const char* guides[] = {"To chart: Click inclusion to select then click chart to anchor.",
                            "To erase: Click anchored inclusion on the chart.", "To import plot use commands."};
    for (int i = 0; i < 3; ++i) {
        auto* guide = lblGuide.add(i, new QLabel(QString::fromLatin1(guides[i]), this));
        guide->setWordWrap(true);
        guide->setFixedWidth(platform::ui::TwipsToPixels(kNotesWidth));
        notes->addWidget(guide);
    }
    fraPrint = new QGroupBox(QStringLiteral("Print:"), this);
    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    auto* printRow = new QHBoxLayout(fraPrint);
    btnPrint = new OptionGroup(QStringLiteral("btnPrint"), OptionGroup::ClickOnChosen::Raise, this);
    const char* prints[] = {"Chart", "None", "Plot"};
    for (int16_t i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(prints[i]), fraPrint);
        btnPrint->add(option, i);
        printRow->addWidget(option);
    }
    // Apart from the reset in LoadData, this handler is where numPrintIndex gets its value, using
    // the order of the captions: 0 Chart, 1 None, 2 Plot.
    connect(btnPrint, &OptionGroup::Click, this, [this](int16_t index) { numPrintIndex = index; });
    notes->addSpacing(8);
    notes->addWidget(fraPrint);
    notes->addStretch(1);

    // The charts and the plots under them.
    auto* plots = new QVBoxLayout;
    columns->addLayout(plots, 1);
    picPlot = new QWidget(this);
    picPlot->setObjectName(QStringLiteral("picPlot"));
    // The area ends exactly at the right and lower edges of the second chart. It is the parent of
    // charts and marks alike, so both are positioned in the same coordinates.
    picPlot->setFixedSize(platform::ui::TwipsToPixels(kChartLeft[1] + kChartSide),
                          platform::ui::TwipsToPixels(kChartTop + kChartSide));
    const char* chartCaptions[] = {"Top", "Bottom"};
    for (int16_t ch = 0; ch < kChartCount; ++ch) {
        auto* caption = lblChart.add(ch, new QLabel(QString::fromLatin1(chartCaptions[ch]), picPlot));
        caption->setFont(heading);
        caption->setAlignment(Qt::AlignHCenter);
        platform::ui::PlaceAt(caption, kChartLeft[ch], 0, kChartSide, kChartTop);
        auto* chart = imgChart.add(ch, new ClickLabel(picPlot));
        chart->setScaledContents(true);
        chart->setFrameShape(QFrame::Box);
        chart->setCursor(Qt::UpArrowCursor);
        platform::ui::PlaceAt(chart, kChartLeft[ch], kChartTop, kChartSide, kChartSide);
        // The press delivers the position and the click that follows does not, so
        // imgChart_MouseDown has to store the point before imgChart_Click uses it. The chart
        // number is captured by value because the loop variable is gone when the signals arrive.
        connect(chart, &ClickLabel::MouseDown, this, [this, ch](QPoint at) { imgChart_MouseDown(ch, at); });
        connect(chart, &ClickLabel::Click, this, [this, ch] { imgChart_Click(ch); });
    }
    // Entry 0 is a template that is never shown: imgChart_Click takes half its height and width
    // when it anchors a mark. No layout manages it, so it must be resized by hand, after the font
    // is set. Real marks are therefore numbered from 1.
    auto* templateMark = lblIncl_Blem.add(0, new ClickLabel(QStringLiteral("[16]"), picPlot));
    templateMark->setFont(MarkFont());
    templateMark->setAutoFillBackground(true);
    templateMark->resize(templateMark->sizeHint());
    templateMark->hide();
    plots->addWidget(picPlot);

    auto* slotRow = new QHBoxLayout;
    slotRow->setSpacing(platform::ui::TwipsToPixels(240));
    plots->addLayout(slotRow);
    for (int16_t n = 0; n < kPlotSlotCount; ++n) {
        auto* slotColumn = new QVBoxLayout;
        auto* buttons = new QHBoxLayout;
        auto* get = cmdPicture.add(n, new QPushButton(QStringLiteral("Get Plot"), this));
        auto* remove = cmdPictureRemove.add(n, new QPushButton(QStringLiteral("Remove Plot"), this));
        buttons->addWidget(get);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        slotColumn->addLayout(buttons);
        auto* path = txtPicture.add(n, new QLineEdit(this));
        path->setReadOnly(true);
        platform::ui::SetMaxLength(path, kPathLength);
        slotColumn->addWidget(path);
        // These boxes are never shown; they carry the description and hidden notes of each
        // picture, so that the texts survive until SavePlotPictures writes them back.
        for (auto* hidden : {txtComments.add(n, new QLineEdit(this)), txtHiddenNotes.add(n, new QLineEdit(this))}) {
            platform::ui::SetMaxLength(hidden, kPathLength);
            hidden->hide();
        }
        auto* box = ImageMan1.add(n, new QFrame(this));
        box->setFrameShape(QFrame::Box);
        box->setFixedSize(platform::ui::TwipsToPixels(kChartSide), platform::ui::TwipsToPixels(kChartSide));
        auto* picture = imgStretched.add(n, new QLabel(box));
        picture->setScaledContents(true);
        // The picture is inset by 30 twips on each side, hence 60 less in width and height, which
        // keeps the frame of the box visible.
        platform::ui::PlaceAt(picture, 30, 30, kChartSide - 60, kChartSide - 60);
        picture->hide();
        slotColumn->addWidget(box);
        slotRow->addLayout(slotColumn);
        connect(get, &QPushButton::clicked, this, [this, n] { cmdPicture_Click(n); });
        connect(remove, &QPushButton::clicked, this, [this, n] { cmdPictureRemove_Click(n); });
        connect(path, &QLineEdit::textChanged, this, [this, n] { txtPicture_Change(n); });
    }
    slotRow->addStretch(1);
    // Filled earlier but added last, because the order of adding decides the position: codes,
    // charts, then notes at the right.
    columns->addLayout(notes);

    auto* buttons = new QHBoxLayout;
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    root->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInclusions::cmdCancel_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmInclusions::cmdOk_Click);
    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);
    resize(sizeHint());
}

void frmInclusions::Load()
{
    LoadData();
    LoadPlotPictures();
    // LoadPlotPictures leaves the record of the last slot in curPhoto. Clearing comes after it so
    // that Activate does not take that record for a picture just picked.
    appraisaldb::ClearPictureSelection();
    setTop(0);
}

void frmInclusions::Activate()
{
    const appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    // The slot number written by cmdPicture_Click comes back in numPhoto_Id and tells which slot
    // to refresh. The range test protects the control arrays from a number belonging to something
    // other than a plot slot.
    if (photo.numPicture >= 0 && photo.numPhoto_Id >= 0 && photo.numPhoto_Id < kPlotSlotCount)
        ShowPlotPicture(static_cast<int16_t>(photo.numPhoto_Id));
}

void frmInclusions::LoadData()
{
    using appraisaldb::curGem;
    numCodeIndex = -1;
    // Reset before the choose call below, since the Click handler of btnPrint writes the same
    // field and its value must be the last one.
    numPrintIndex = -1;
    optCodes->clear();
    btnPrint->clear();
    // Deleting a label leaves a dangling entry in the control array, so the second loop removes
    // the entries and AddPlotMark can number from 1 again. Both loops need the old count, so
    // marks_ is emptied afterwards. Starting at 1 spares the template.
    for (int k = 1; k <= MarkCount(); ++k)
        delete lblIncl_Blem[k];
    for (int k = 1; k <= MarkCount(); ++k)
        lblIncl_Blem.remove(k);
    marks_.clear();
    if (curGem.numPrint < 0)
        curGem.numPrint = 1;
    btnPrint->choose(curGem.numPrint);
    for (int16_t ch : {1, 0}) {
        const QString file = ChartPictureFile(curGem.numShape, ch);
        // Without a picture name for the shape, the chart keeps whatever it is showing.
        if (!file.isEmpty())
            appshell::LoadPictureFile(platform::system::ProgramFile(QStringLiteral("BMPS/") + file), imgChart[ch]);
    }
    LoadMarks(curGem.arrInclusions, txtIncl);
    LoadMarks(curGem.arrBlemishes, txtBlem);
}

void frmInclusions::LoadMarks(const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& list,
                              QLineEdit* otherBox)
{
    for (const appraisaldb::InclBlemEntry& entry : list) {
        // Unused entries are skipped instead of ending the loop, so a gap in the list does not
        // hide the entries behind it.
        if (entry.numIncl_Blem < 0)
            continue;
        AddPlotMark(entry);
        // The free text starts after four characters: "abcd  chip" gives "  chip" from mid(4) and
        // then "chip". Four characters or fewer give an empty text. There is one box per kind, so
        // with several "other" entries the last text stays.
        if (IsOtherInclBlemCode(entry.numIncl_Blem))
            otherBox->setText(platform::ui::WithoutLeadingBlanks(entry.txtIncl_Blem.mid(4)));
    }
}

// Appends a mark and creates its label; LoadMarks uses it for stored entries and imgChart_Click
// for new ones. An entry whose code is out of range adds neither, which keeps marks_ and the
// labels in step.
void frmInclusions::AddPlotMark(const appraisaldb::InclBlemEntry& entry)
{
    if (entry.numIncl_Blem < 0 || entry.numIncl_Blem >= kInclBlemCodeCount)
        return;
    PlotMark mark;
    mark.code = entry.numIncl_Blem;
    // Any value other than 1 falls to chart 0, so the index into kChartLeft stays valid even for a
    // stored -1.
    mark.chart = entry.numChart_Type == 1 ? 1 : 0;
    mark.shortCode = entry.txtIncl_Blem_Code.left(4).trimmed();
    mark.top = entry.numIncl_Blem_Top;
    mark.left = entry.numIncl_Blem_Left;
    marks_.push_back(mark);
    // Read after the push, so the first mark gets number 1 and lives at marks_[0]. The label's
    // handler keeps this number for good, which is why marks must not be removed or reordered
    // while their labels exist.
    const int k = MarkCount();
    auto* label = lblIncl_Blem.add(k, new ClickLabel(mark.shortCode, picPlot));
    label->setFont(MarkFont());
    label->setAutoFillBackground(true);
    SetTextColour(label, mark.code > kOtherInclusionCode ? kBlemishColour : kInclusionMark);
    label->setCursor(Qt::SizeAllCursor);
    const QSize size = label->sizeHint();
    // Stored positions are relative to the mark's own chart. A mark with left 300 on chart 1 is
    // placed at kChartLeft[1] + 300, and its top is moved down by kChartTop in the same way.
    platform::ui::PlaceAt(label, kChartLeft[mark.chart] + mark.left, kChartTop + mark.top,
                          platform::ui::PixelsToTwips(size.width()), platform::ui::PixelsToTwips(size.height()));
    label->show();
    label->raise();
    connect(label, &ClickLabel::Click, this, [this, k] { lblIncl_Blem_Click(k); });
}

// Copies one mark, numbered from 1, into curInclBlem. A number out of range leaves curInclBlem as
// it was.
void frmInclusions::ReadPlotMark(int mark)
{
    if (mark < 1 || mark > MarkCount())
        return;
    const PlotMark& m = marks_[static_cast<std::size_t>(mark - 1)];
    appraisaldb::InclBlemEntry& entry = appraisaldb::curInclBlem;
    entry.numIncl_Blem = m.code;
    entry.txtIncl_Blem_Code = m.shortCode;
    entry.numChart_Type = m.chart;
    entry.numIncl_Blem_Top = static_cast<int16_t>(m.top);
    entry.numIncl_Blem_Left = static_cast<int16_t>(m.left);
}

void frmInclusions::btnInclBlem_Click(int16_t code)
{
    // numCodeIndex is handed over to be updated, and imgChart_Click depends on it. The flag is the
    // sole difference from the double-click handler, which passes false.
    appshell::ToggleOptionWithOther(optCodes->option(code), code, true, IsBlemishCode(code) ? txtBlem : txtIncl,
                                    numCodeIndex);
}

void frmInclusions::btnInclBlem_DblClick(int16_t code)
{
    appshell::ToggleOptionWithOther(optCodes->option(code), code, false, IsBlemishCode(code) ? txtBlem : txtIncl,
                                    numCodeIndex);
}

void frmInclusions::imgChart_MouseDown(int16_t chart, QPoint pixels)
{
    (void)chart;
    // Positions are kept in twips like the chart constants; at 96 dots per inch a press at pixel
    // 40 becomes 600.
    numPressX = platform::ui::PixelsToTwips(pixels.x());
    numPressY = platform::ui::PixelsToTwips(pixels.y());
}

// Places a mark of the chosen code where the mouse was last pressed. Without a chosen code it
// warns and adds nothing. The new mark reaches curGem only through SaveData.
void frmInclusions::imgChart_Click(int16_t chart)
{
    if (numCodeIndex < 0) {
        appshell::ShowWarning(QStringLiteral("Chr1"), QString());
        return;
    }
    const QString caption = InclBlemCaption(numCodeIndex);
    const int h = platform::ui::HeightOf(lblIncl_Blem[0]) / 2;
    const int w = platform::ui::WidthOf(lblIncl_Blem[0]) / 2;
    appraisaldb::InclBlemEntry& entry = appraisaldb::curInclBlem;
    entry.numIncl_Blem = numCodeIndex;
    entry.txtIncl_Blem_Code = caption;
    entry.numChart_Type = chart;
    entry.numIncl_Blem_Top = static_cast<int16_t>(AnchorOffset(numPressY, h, platform::ui::HeightOf(imgChart[chart])));
    entry.numIncl_Blem_Left = static_cast<int16_t>(AnchorOffset(numPressX, w, platform::ui::WidthOf(imgChart[chart])));
    AddPlotMark(entry);
}

void frmInclusions::lblIncl_Blem_Click(int mark)
{
    if (mark < 1 || mark > MarkCount())
        return;
    PlotMark& m = marks_[static_cast<std::size_t>(mark - 1)];
    if (!appshell::ConfirmYesNo(m.shortCode + QLatin1Char(' ') + appshell::GetLabelText(QStringLiteral("10"))))
        return;
    // The mark is hidden and flagged, not removed from marks_. Taking out mark 2 of three would
    // leave two entries, and the label numbered 3 would then fail the range check above.
    m.shown = false;
    lblIncl_Blem[mark]->hide();
}

void frmInclusions::cmdPicture_Click(int16_t slot)
{
    appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    photo.numPicture = slot;
    photo.numPhoto_Id = slot;
    // The texts come from the boxes and not from curGem, so a picture picked earlier but not yet
    // saved is what the next form receives.
    photo.txtPicture = txtPicture[slot]->text();
    photo.txtDesc = txtComments[slot]->text();
    photo.txtHiddenNotes = txtHiddenNotes[slot]->text();
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

void frmInclusions::cmdPictureRemove_Click(int16_t slot)
{
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Plo1"))))
        return;
    // The cleared curPhoto is what ShowPlotPicture copies into the slot. The photo in curGem stays
    // until SavePlotPictures runs, so cancelling the form keeps it.
    appraisaldb::ClearPictureSelection();
    ShowPlotPicture(slot);
}

void frmInclusions::ShowPlotPicture(int16_t slot)
{
    const appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    txtPicture[slot]->setText(photo.txtPicture);
    txtComments[slot]->setText(photo.txtDesc);
    txtHiddenNotes[slot]->setText(photo.txtHiddenNotes);
    // Called directly because QLineEdit emits textChanged only when the text differs; setting the
    // same path again would otherwise not refresh the picture.
    txtPicture_Change(slot);
}

void frmInclusions::txtPicture_Change(int16_t slot)
{
    QLabel* picture = imgStretched[slot];
    const QString path = txtPicture[slot]->text();
    // An empty path is never passed on for loading, and a failed load also gives false, so the
    // label is hidden instead of still showing the previous picture.
    const bool shown = !path.isEmpty() && appshell::FitPictureToBox(path, picture, ImageMan1[slot]);
    picture->setVisible(shown);
}

void frmInclusions::LoadPlotPictures()
{
    for (int16_t n = 0; n < kPlotSlotCount; ++n) {
        appraisaldb::curPhoto = appraisaldb::curGem.arrGemPhotos[static_cast<std::size_t>(n)];
        ShowPlotPicture(n);
    }
}

bool frmInclusions::IsDataChanged() const
{
    using appraisaldb::curGem;
    if (numPrintIndex != curGem.numPrint)
        return true;
    if (PlotMarksChanged(marks_, txtIncl->text(), txtBlem->text(), curGem.arrInclusions, curGem.arrBlemishes))
        return true;
    for (int n = 0; n < kPlotSlotCount; ++n) {
        const appraisaldb::PhotoRecord& photo = curGem.arrGemPhotos[static_cast<std::size_t>(n)];
        if (txtPicture[n]->text() != photo.txtPicture || txtComments[n]->text() != photo.txtDesc ||
            txtHiddenNotes[n]->text() != photo.txtHiddenNotes)
            return true;
    }
    return false;
}

// Checks the visible marks before anything is stored. The first problem found gives a warning and
// returns false.
bool frmInclusions::ValidateData()
{
    int inclusions = 0;
    int blemishes = 0;
    for (const PlotMark& mark : marks_) {
        // Erased marks still sit in marks_, so they are passed over: they need no text and take up
        // no room in the limits below.
        if (!mark.shown)
            continue;
        if (mark.code == kOtherInclusionCode && platform::ui::IsBlank(txtIncl->text())) {
            appshell::ShowWarning(QStringLiteral("Inc2"), QString());
            // The box may still be hidden, so it is shown before it gets the focus; otherwise the
            // user could not see where text is missing.
            txtIncl->show();
            txtIncl->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (mark.code == kOtherBlemishCode && platform::ui::IsBlank(txtBlem->text())) {
            appshell::ShowWarning(QStringLiteral("Ble2"), QString());
            txtBlem->show();
            txtBlem->setFocus(Qt::OtherFocusReason);
            return false;
        }
        ++(IsBlemishCode(mark.code) ? blemishes : inclusions);
    }
    const QString limit = QString::number(appraisaldb::kInclBlemCount) + QLatin1Char('.');
    // Each kind has its own limit, matching the arrays of kInclBlemCount entries in curGem.
    // Exactly that many marks pass; one more is refused.
    if (inclusions > appraisaldb::kInclBlemCount) {
        appshell::ShowWarning(QStringLiteral("Inc3"), limit);
        return false;
    }
    if (blemishes > appraisaldb::kInclBlemCount) {
        appshell::ShowWarning(QStringLiteral("Ble3"), limit);
        return false;
    }
    return true;
}

void frmInclusions::SaveData()
{
    using appraisaldb::curGem;
    curGem.numPrint = numPrintIndex;
    // The height of the first chart serves for both, since both are placed with the side
    // kChartSide.
    curGem.numChart_Height = static_cast<int16_t>(platform::ui::HeightOf(imgChart[0]));
    curGem.numIncl_Blem_Height = static_cast<int16_t>(std::lround(kMarkPointSize));
    // imgChart_Click leaves the last placed mark in curInclBlem, so it is cleared before being
    // copied as the empty entry. Without this, an old mark would be handed to StorePlotMarks as
    // the blank one.
    appraisaldb::ClearCurrentInclBlem();
    const appraisaldb::InclBlemEntry empty = appraisaldb::curInclBlem;
    StorePlotMarks(marks_, false, txtIncl->text(), empty, curGem.arrInclusions);
    StorePlotMarks(marks_, true, txtBlem->text(), empty, curGem.arrBlemishes);
}

void frmInclusions::SavePlotPictures()
{
    for (int16_t n = 0; n < kPlotSlotCount; ++n) {
        // curPhoto is a reference to the shared record, used here as working space; after the loop
        // it holds the last slot and no longer the user's latest pick.
        appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
        photo.numPhoto_Id = n;
        photo.numPicture = n;
        photo.txtPicture = txtPicture[n]->text();
        photo.txtDesc = txtComments[n]->text();
        photo.txtHiddenNotes = txtHiddenNotes[n]->text();
        appraisaldb::curGem.arrGemPhotos[static_cast<std::size_t>(n)] = photo;
    }
}

void frmInclusions::cmdOk_Click()
{
    if (!ValidateData())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison has to come before saving, which overwrites the values it compares with. If
    // nothing differs, numDataChanged and curGem are left alone and the form just closes.
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        SaveData();
        SavePlotPictures();
    }
    appshell::CloseFormOK();
}

void frmInclusions::cmdCancel_Click()
{
    // The question is asked only when something differs; an unchanged form closes at once, and a
    // refusal leaves the form open with its contents.
    if (!IsDataChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

} // namespace stones
