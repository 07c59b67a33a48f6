/*
 * Checks the rules for printed areas by calling them directly, without opening a form: when two
 * areas differ, where a sample starts, which layout problem is reported and how a chosen font
 * reaches an area. The inputs are built here, and a scripted font dialog gives the answers queued
 * for it. Flags in an area are 0 or -1, and the functions that answer yes or no use the same two
 * values.
 */
#include "customization/PrintAreas.h"
#include "platform/ui/FontDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using customization::LayoutAreas;
using customization::LayoutTab::Address;
using customization::LayoutTab::Artwork;
using customization::LayoutTab::Data;
using customization::LayoutTab::Labels;
using customization::LayoutTab::Letterhead;
using settings::PrintItem;

TEST(PrintAreasTest, AnyFieldMakesTwoAreasDiffer)
{
    // The base for all changes below. Each change alters one field, some as little as possible:
    // one added blank, one letter's case, half a point of size. The comparison must therefore be
    // exact.
    const PrintItem base{QStringLiteral("Gems"), -1, QStringLiteral("Arial"), 10, 0, 0, 2, 0, 0};
    EXPECT_EQ(customization::PrintAreaChanged(base, base), 0);
    const std::function<void(PrintItem&)> changes[] = {[](PrintItem& i) { i.Value += QLatin1Char(' '); },
                                                       [](PrintItem& i) { i.Printme = 0; },
                                                       [](PrintItem& i) { i.FontName = QStringLiteral("arial"); },
                                                       [](PrintItem& i) { i.FontSize = 10.5f; },
                                                       [](PrintItem& i) { i.FontBold = -1; },
                                                       [](PrintItem& i) { i.FontItalic = -1; },
                                                       [](PrintItem& i) { i.Align = 1; },
                                                       [](PrintItem& i) { i.FontUnderline = -1; },
                                                       [](PrintItem& i) { i.FontColor = 255; }};
    for (const auto& change : changes) {
        // A fresh copy for each change. If changes piled up, the first would keep the areas
        // different and hide a field that the comparison leaves out.
        PrintItem other = base;
        change(other);
        EXPECT_EQ(customization::PrintAreaChanged(base, other), -1);
    }
}

TEST(PrintAreasTest, SamplesStartByTheAlignment)
{
    // The arguments are alignment, width of the box and width of the text. Alignment 0 starts at a
    // margin of 60, and 3 does the same. Alignment 1 keeps that margin at the other side: 6000 -
    // 1000 - 60 = 4940. Alignment 2 centres: (6000 - 1000) / 2 = 2500.
    EXPECT_EQ(customization::SampleStart(0, 6000, 1000), 60);
    EXPECT_EQ(customization::SampleStart(3, 6000, 1000), 60);
    EXPECT_EQ(customization::SampleStart(1, 6000, 1000), 4940);
    EXPECT_EQ(customization::SampleStart(2, 6000, 1000), 2500);
}

TEST(PrintAreasTest, LayoutChecksInTheirOrder)
{
    // Passes all checks: company and address are filled in, and labels and data share one size
    // within the limits. Each case spoils a copy of it.
    LayoutAreas valid{};
    valid[Letterhead].Value = QStringLiteral("Gems Ltd");
    valid[Address].Value = QStringLiteral("1 Main St");
    valid[Labels].FontSize = 10;
    valid[Data].FontSize = 10;
    // An empty key with tab 0 means no problem. Otherwise key names the message, extra is the text
    // that goes with it, and tab is the area the problem is reported on.
    struct Case {
        const char* what;
        std::function<void(LayoutAreas&)> change;
        const char* key;
        const char* extra;
        int tab;
    };
    // With company and address both missing only the company is reported, since the first problem
    // found ends the check. The size cases set labels and data alike, as unequal sizes would give
    // "Fnt2" instead of "Len1". 3.5 and 14 are refused while 4 and 12 pass, so both limits belong
    // to the range.
    const Case cases[] = {
        {"valid", [](LayoutAreas&) {}, "", "", 0},
        {"no company, not printed", [](LayoutAreas& a) { a[Letterhead].Value.clear(); }, "Cop1", "", Letterhead},
        {"no company and no address",
         [](LayoutAreas& a) {
             a[Letterhead].Value.clear();
             a[Address].Value.clear();
         },
         "Cop1", "", Letterhead},
        {"no address", [](LayoutAreas& a) { a[Address].Value.clear(); }, "Add1", "", Address},
        {"labels 10, data 11", [](LayoutAreas& a) { a[Data].FontSize = 11; }, "Fnt2", "", Labels},
        {"both 14",
         [](LayoutAreas& a) {
             a[Labels].FontSize = 14;
             a[Data].FontSize = 14;
         },
         "Len1", "4 to 12", Labels},
        {"both 3.5",
         [](LayoutAreas& a) {
             a[Labels].FontSize = 3.5f;
             a[Data].FontSize = 3.5f;
         },
         "Len1", "4 to 12", Labels},
        {"both 4",
         [](LayoutAreas& a) {
             a[Labels].FontSize = 4;
             a[Data].FontSize = 4;
         },
         "", "", 0},
        {"both 12",
         [](LayoutAreas& a) {
             a[Labels].FontSize = 12;
             a[Data].FontSize = 12;
         },
         "", "", 0},
        {"logo printed without a picture", [](LayoutAreas& a) { a[Artwork].Printme = -1; }, "Pic1", "", Artwork},
        {"logo printed with one",
         [](LayoutAreas& a) {
             a[Artwork].Printme = -1;
             a[Artwork].Value = QStringLiteral("shop.png");
         },
         "", "", 0},
    };
    for (const Case& c : cases) {
        LayoutAreas areas = valid;
        c.change(areas);
        const customization::LayoutProblem problem = customization::CheckLayout(areas);
        // The case's name goes into the failure text, because the line number is the same for all
        // of them.
        EXPECT_EQ(problem.key, QString::fromLatin1(c.key)) << c.what;
        EXPECT_EQ(problem.extra, QString::fromLatin1(c.extra)) << c.what;
        EXPECT_EQ(problem.tab, c.tab) << c.what;
    }
}

TEST(PrintAreasTest, FontDialogStartsFromTheAreaAndACancelKeepsIt)
{
    // ChoosePrintAreaFont is not handed this object, so it must exist before the call for its
    // queued answers to be used.
    platform::ui::ScriptedFontDialogs fonts;
    PrintItem item{QStringLiteral("Appraisal"), -1, QStringLiteral("Arial"), 10, -1, 0, 2, 0, 0x0000ff};
    fonts.cancel();
    EXPECT_EQ(customization::ChoosePrintAreaFont(item), 0);
    // Stops the test here if no dialog was asked for, since front() of an empty list is undefined.
    ASSERT_EQ(fonts.asked().size(), 1u);
    const platform::ui::FontDialogRequest& asked = fonts.asked().front();
    EXPECT_EQ(asked.title, QStringLiteral("Appraisal"));
    EXPECT_EQ(asked.flags, 259);
    EXPECT_EQ(asked.start.name, QStringLiteral("Arial"));
    EXPECT_TRUE(asked.start.bold);
    EXPECT_EQ(asked.start.color, 0x0000ff);
    EXPECT_EQ(item.FontName, QStringLiteral("Arial"));

    // Name, size, bold, italic, underline and colour. The true and false of the dialog become -1
    // and 0 in the area, so bold goes from -1 to 0 here.
    fonts.answer({QStringLiteral("Times New Roman"), 14, false, true, true, 0x008000});
    EXPECT_EQ(customization::ChoosePrintAreaFont(item), -1);
    EXPECT_EQ(item.FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(item.FontSize, 14.0f);
    EXPECT_EQ(item.FontBold, 0);
    EXPECT_EQ(item.FontItalic, -1);
    EXPECT_EQ(item.FontUnderline, -1);
    EXPECT_EQ(item.FontColor, 0x008000);
    // The font dialog takes the area's text as its title but does not change it.
    EXPECT_EQ(item.Value, QStringLiteral("Appraisal"));
}

} // namespace
