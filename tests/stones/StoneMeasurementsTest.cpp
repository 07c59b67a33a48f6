/*
 * Checks the arithmetic and the validation behind the weight step. The first tests compare
 * estimates of percents, angles, depth and weight with worked values. The others start from an
 * input that passes, change it, and compare the result, the control that gets the focus and the
 * exact sequence of message boxes; RunChecks does this for whole tables of cases. ValidateData and
 * ValidateMeasurements also write into their input, moving measurements between boxes or marking
 * the weight as estimated, so several tests look at the input afterwards.
 */
#include "stones/StoneMeasurements.h"

#include "tests/stones/WeightStepFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace stones;

namespace {

constexpr int16_t kDiamond = 76;
constexpr int16_t kAmethyst = 6; // gravity 2.65
constexpr int16_t kRound = 0;
constexpr int16_t kEmeraldCut = 9;
// The shape for which width2 is read; for others a value there is ignored.
constexpr int16_t kTwoWidths = 7;

const QString kRange = QStringLiteral("0.1 to 99.99");
const QString kWeightRange = QStringLiteral("0.01 to 999.99 carats");

// A round diamond of one stone, mounted, with an actual given weight and a girdle that is not visible:
// every check passes.
WeightStepInput Diamond()
{
    WeightStepInput input;
    input.stone = kDiamond;
    input.shape = kRound;
    input.quantity = QStringLiteral("1");
    // In this and the other choices below, -1 stands for nothing chosen, so 0 is a real answer:
    // mounted, an actual weight, a girdle that is not visible.
    input.mounted = 0;
    input.weightMethod = kGivenStoneWeight;
    input.givenStoneWeight = QStringLiteral("1.00");
    input.actualEstimated = 0;
    input.girdleVisible = 0;
    return input;
}

WeightStepInput Amethyst()
{
    // Quantity, mounting and the weight of 1.00 carry over from Diamond(). The girdle is left
    // unchosen on purpose, since a coloured stone must pass without it.
    WeightStepInput input = Diamond();
    input.stone = kAmethyst;
    input.shape = kEmeraldCut;
    input.cutMethod = 0;
    input.girdleVisible = -1;
    return input;
}

// The arguments are texts because the boxes hold texts: "" is an empty box and "0" a typed zero,
// and the depth estimate treats both as missing.
WeightStepInput Measured(const char* length, const char* width, const char* depth)
{
    WeightStepInput input = Diamond();
    input.length = QString::fromLatin1(length);
    input.width = QString::fromLatin1(width);
    input.depth = QString::fromLatin1(depth);
    return input;
}

class StoneMeasurementsTest : public WeightStepTest {};

// Writes a refused estimate as "none", so that results and refusals can stand in one table of
// texts.
QString Text(const std::optional<float>& value)
{
    return value ? appshell::FormatTenths(*value) : QStringLiteral("none");
}

TEST_F(StoneMeasurementsTest, ProportionEstimatesGiveTheWorkedValues)
{
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    struct Case {
        const char* name;
        QString got;
        const char* expected;
    };
    // The table percent comes out whole, the height percent in tenths: 3.6 / 6.5 is 55.38 and
    // gives 55, while 0.9 / 6.5 is 13.846 and gives 13.8. For an 8 x 6 stone the smaller side
    // counts, 3.6 / 6 = 60; the length would give 45. The crown angle is the arc tangent of 0.9
    // over half of 6.5 - 3.7, that is of 0.9 / 1.4.
    const Case cases[] = {
        {"table 3.6 on a round 6.5", Text(EstimateTablePercent(kRound, s("6.5"), s("6.5"), s("3.6"))), "55"},
        {"table of another shape: the smaller side", Text(EstimateTablePercent(kEmeraldCut, s("8"), s("6"), s("3.6"))),
         "60"},
        {"table over the length alone", Text(EstimateTablePercent(kEmeraldCut, s("7.2"), s(""), s("3.6"))), "50"},
        {"table from a length of 0 alone", Text(EstimateTablePercent(kRound, s("0"), s(""), s("3.6"))), "none"},
        {"table wider than the stone", Text(EstimateTablePercent(kRound, s("3"), s("3"), s("3.6"))), "none"},
        {"no table", Text(EstimateTablePercent(kRound, s("6.5"), s("6.5"), s(""))), "none"},
        {"crown height 0.9 on a round 6.5", Text(EstimateHeightPercent(s("6.5"), s("6.5"), s("0.9"))), "13.8"},
        {"pavilion depth 2.8 on a round 6.5", Text(EstimateHeightPercent(s("6.5"), s("6.5"), s("2.8"))), "43.1"},
        {"height over the width alone", Text(EstimateHeightPercent(s(""), s("6"), s("0.9"))), "15"},
        {"height without a diameter", Text(EstimateHeightPercent(s(""), s(""), s("0.9"))), "none"},
        {"height over a diameter of 0", Text(EstimateHeightPercent(s("0"), s(""), s("0.9"))), "none"},
        // The angles divide by 3.14: exact pi would give 32.7 and 40.7.
        {"crown angle", Text(AngleDegrees(EstimateCrownAngle(6.5f, 6.5f, 3.7f, 0.9f))), "32.8"},
        {"pavilion angle", Text(AngleDegrees(EstimatePavilionAngle(6.5f, 6.5f, 2.8f))), "40.8"},
        {"pavilion angle over the length alone", Text(AngleDegrees(EstimatePavilionAngle(6.5f, 0, 2.8f))), "40.8"},
        {"crown angle, table not smaller than the diameter",
         Text(AngleDegrees(EstimateCrownAngle(6.5f, 6.5f, 6.5f, 1))), "none"},
        {"pavilion angle without a diameter", Text(AngleDegrees(EstimatePavilionAngle(0, 0, 2.8f))), "none"},
        {"depth from length and width", EstimatedDepthText(Measured("6.5", "6.5", ""), 0.593f).value_or("kept"), "3.9"},
        {"depth from the width alone", EstimatedDepthText(Measured("", "6.4", "0"), 0.593f).value_or("kept"), "3.8"},
        {"a depth given is kept", EstimatedDepthText(Measured("6.5", "6.5", "4.1"), 0.593f).value_or("kept"), "kept"},
        {"no depth to estimate", EstimatedDepthText(Measured("", "", ""), 0.593f).value_or("kept"), "kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected)) << c.name;

    // EstimateDepth itself does not round: 6.5 gives 3.8545 here, and only EstimatedDepthText
    // shows 3.9. Without either side the answer is 0.
    EXPECT_FLOAT_EQ(EstimateDepth(s("6.5"), s("6.5"), 0.593f), 6.5f * 0.593f);
    EXPECT_FLOAT_EQ(EstimateDepth(s(""), s("6.4"), 0.593f), 6.4f * 0.593f);
    EXPECT_FLOAT_EQ(EstimateDepth(s("6.4"), s(""), 0.593f), 6.4f * 0.593f);
    EXPECT_EQ(EstimateDepth(s(""), s(""), 0.593f), 0.0f);
}

TEST_F(StoneMeasurementsTest, TheComputedWeightEstimatesAMissingDepthAndCountsOnlyAVisibleBulge)
{
    WeightStepInput round = Diamond();
    round.weightMethod = kComputedWeight;
    round.quantity = QStringLiteral("2");
    round.length = round.width = QStringLiteral("6.5");
    round.depth = QStringLiteral("4.0");
    // 42.25 x 4.0 x 0.0061 is 1.0309, rounded to 1.03; two such stones make the 2.06 of the next
    // line.
    EXPECT_FLOAT_EQ(ComputeStoneWeight(round, 0.593f), 1.03f);
    EXPECT_EQ(FormatTotalWeight(round, 0.593f), QStringLiteral("2.06"));

    WeightStepInput widthOnly = round;
    widthOnly.length.clear();
    EXPECT_FLOAT_EQ(ComputeStoneWeight(widthOnly, 0.593f), 1.03f) << "the width stands for both diameters";

    // The depth is estimated as 3.9 (the shown tenths), not 3.8545: 42.25 x 3.9 x 0.0061.
    WeightStepInput noDepth = round;
    noDepth.depth.clear();
    // That product is 1.0051 and rounds to 1.01. The unrounded depth would give 0.9934 and so
    // 0.99, which is how this line tells the two apart.
    EXPECT_FLOAT_EQ(ComputeStoneWeight(noDepth, 0.593f), 1.01f);
    noDepth.length.clear();
    noDepth.width.clear();
    // With no side left there is nothing to estimate the depth from, and the weight is 0.
    EXPECT_EQ(ComputeStoneWeight(noDepth, 0.593f), 0.0f);

    WeightStepInput cabochon = Amethyst();
    cabochon.shape = 6;
    cabochon.cutMethod = 1;
    cabochon.length = QStringLiteral("10");
    cabochon.width = QStringLiteral("8");
    cabochon.depth = QStringLiteral("5");
    // 10 x 8 x 5 x the gravity 2.65 x 0.0026 gives the 2.756 named below, which fits a curvature
    // setting of 26.
    cabochon.curvatureSlider = 26;
    cabochon.bulgeSlider = 3;
    // The slider already stands at 3, but without a visible bulge its value must not count.
    cabochon.bulgePresent = -1;
    EXPECT_FLOAT_EQ(ComputeStoneWeight(cabochon, 0.593f), 2.76f) << "a bulge that is not visible adds nothing";
    cabochon.bulgePresent = 1;
    EXPECT_FLOAT_EQ(ComputeStoneWeight(cabochon, 0.593f), 2.84f); // 2.756 x 1.03

    WeightStepInput given = Diamond();
    given.quantity = QStringLiteral("3");
    given.givenStoneWeight = QStringLiteral("0.25");
    EXPECT_EQ(FormatTotalWeight(given, 0.593f), QStringLiteral("0.75"));
    given.quantity.clear();
    // An empty quantity counts as 0 and still gives a written total, unlike the methods below,
    // which give an empty text.
    EXPECT_EQ(FormatTotalWeight(given, 0.593f), QStringLiteral("0.00"));
    // The cast on -1 is needed because a braced list in a range loop must hold a single type.
    for (int16_t method : {kGivenTotalWeight, kNoWeight, int16_t{-1}}) {
        given.weightMethod = method;
        EXPECT_EQ(FormatTotalWeight(given, 0.593f), QString()) << method;
    }
}

// One row of a check table. The change is applied to a fresh input that would pass, the answers
// are given to the questions in turn, and the remaining fields are the expected outcome. The boxes
// are written in the short form that RunChecks builds.
struct CheckCase {
    const char* name;
    std::function<void(WeightStepInput&)> change;
    std::vector<bool> answers; // Yes / No of the questions, in order
    bool passed;
    const char* focus;
    QStringList boxes;
};

// Runs each row with its own input and its own message script, so neither changed fields nor
// unused answers reach the next row. The check takes its input by reference because validating may
// rewrite it.
void RunChecks(WeightStepTest& test, const std::vector<CheckCase>& cases,
               const std::function<CheckResult(WeightStepInput&)>& check, WeightStepInput (*base)())
{
    (void)test;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedUi ui;
        // A plain OK box needs no scripted answer, as the list of boxes is compared afterwards. A
        // question without an answer fails the test here.
        ui.messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString&) {
            if (request.buttons != platform::ui::MsgButtons::OK)
                ADD_FAILURE() << "unexpected question: " << qPrintable(request.text);
        };
        for (bool yes : c.answers)
            ui.messages.answer(yes ? platform::ui::MsgResult::Yes : platform::ui::MsgResult::No);
        WeightStepInput input = base();
        c.change(input);
        const CheckResult result = check(input);
        EXPECT_EQ(result.passed, c.passed);
        EXPECT_EQ(result.focus, QString::fromLatin1(c.focus));
        QStringList boxes;
        for (const auto& shown : ui.messages.shown()) {
            const QString& text = shown.request.text;
            // Shortens each box to what identifies it, splitting the text at carriage returns.
            // With the parts A, B and C, an OK box becomes "A|C" and a question "?C", so the list
            // also tells warnings from questions.
            boxes << (shown.request.buttons == platform::ui::MsgButtons::OK
                          ? text.section(QChar(13), 0, 0) + QLatin1Char('|') + text.section(QChar(13), -1)
                          : QLatin1Char('?') + text.section(QChar(13), -1));
        }
        // Number, order and kind of the boxes all have to match, so an extra warning fails as well
        // as a missing one.
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(StoneMeasurementsTest, TheChecksOfNextRunInScreenOrder)
{
    // Builds a change that writes one text field. The pointer to member lets the same lambda serve
    // every text box of the input.
    const auto set = [](QString WeightStepInput::*field, const char* text) {
        return [field, text](WeightStepInput& in) { in.*field = QString::fromLatin1(text); };
    };
    // A warning ends the check at once, so a failing row expects a single box. A question ends it
    // only on No; on Yes the check goes on, as with the empty quantity. A missing mounting, method
    // or actual/estimated choice sends the focus to txtQuantity too.
    const std::vector<CheckCase> cases = {
        {"everything given", [](WeightStepInput&) {}, {}, true, "", {}},
        {"negative quantity", set(&WeightStepInput::quantity, "-1"), {}, false, "txtQuantity", {Warning("Qty1", "0")}},
        {"quantity 0, No", set(&WeightStepInput::quantity, "0"), {false}, false, "txtQuantity", {Question("Qty1")}},
        {"empty quantity, Yes", set(&WeightStepInput::quantity, ""), {true}, true, "", {Question("Qty1")}},
        {"not mounted or unmounted",
         [](WeightStepInput& in) { in.mounted = -1; },
         {},
         false,
         "txtQuantity",
         {Warning("Mnt1")}},
        {"no weighing method",
         [](WeightStepInput& in) { in.weightMethod = -1; },
         {},
         false,
         "txtQuantity",
         {Warning("Wgt2")}},
        {"diamond without a weight",
         set(&WeightStepInput::givenStoneWeight, ""),
         {},
         false,
         "txtGivenStoneWeight",
         {Warning("Wgt1", kWeightRange)}},
        {"0.01 carats pass", set(&WeightStepInput::givenStoneWeight, "0.01"), {}, true, "", {}},
        {"999.99 carats pass",
         [](WeightStepInput& in) {
             // Diamond() uses the weight per stone, so the method has to change as well before the
             // total is the box that is read.
             in.weightMethod = kGivenTotalWeight;
             in.givenTotalWeight = QStringLiteral("999.99");
         },
         {},
         true,
         "",
         {}},
        {"1000 carats in all",
         [](WeightStepInput& in) {
             // The limit is the same for a total as for one stone: 999.99 is still allowed, 1000
             // is not.
             in.weightMethod = kGivenTotalWeight;
             in.givenTotalWeight = QStringLiteral("1000");
         },
         {},
         false,
         "txtGivenTotalWeight",
         {Warning("Wgt1", kWeightRange)}},
        {"no actual or estimated choice",
         [](WeightStepInput& in) { in.actualEstimated = -1; },
         {},
         false,
         "txtQuantity",
         {Warning("Act1")}},
        {"inscribed girdle with a blank reference, No",
         [](WeightStepInput& in) {
             in.girdle2 = kGirdleInscribed;
             // Spaces alone count as blank. The question comes although the girdle is set as not
             // visible in Diamond().
             in.reference = QStringLiteral("   ");
         },
         {false},
         false,
         "txtReference",
         {Question("Ref1")}},
        {"computed weight of a round stone with only the width",
         [](WeightStepInput& in) {
             in.weightMethod = kComputedWeight;
             // With a given weight this missing choice would stop at Act1. A computed weight is
             // marked as estimated by the check itself, so the row passes.
             in.actualEstimated = -1;
             in.width = QStringLiteral("6.5");
             in.depth = QStringLiteral("4");
         },
         {},
         true,
         "",
         {}},
        {"computed weight of an emerald cut with only the width",
         [](WeightStepInput& in) {
             in.shape = kEmeraldCut;
             in.weightMethod = kComputedWeight;
             // The width is the larger of the two and moves into the empty length box first. The
             // box left empty is then the width, which is why the warning names Wid1 and not Len1.
             in.width = QStringLiteral("6.5");
             in.depth = QStringLiteral("4");
         },
         {},
         false,
         "txtWidth",
         {Warning("Wid1", kRange)}},
        {"given total weight skips the measurements",
         [](WeightStepInput& in) {
             in.weightMethod = kGivenTotalWeight;
             in.givenTotalWeight = QStringLiteral("2");
             // A length of 100 and an unchosen girdle would each be refused for a diamond if the
             // measurements were checked.
             in.length = QStringLiteral("100");
             in.girdleVisible = -1;
         },
         {},
         true,
         "",
         {}},
    };
    RunChecks(*this, cases, ValidateData, Diamond);

    // A coloured stone without a weight is asked about: Yes makes the weight an estimate.
    WeightStepInput amethyst = Amethyst();
    amethyst.givenStoneWeight.clear();
    // The answer must be queued before the call that asks the question.
    Answer(true);
    EXPECT_TRUE(ValidateData(amethyst).passed);
    EXPECT_EQ(amethyst.actualEstimated, 1);
    Answer(false);
    // The input still carries the estimate mark from the first call, yet the question returns,
    // because the weight is still empty.
    const CheckResult refused = ValidateData(amethyst);
    EXPECT_FALSE(refused.passed);
    EXPECT_EQ(refused.focus, QString()) << "No leaves the focus where it is";
    // Only these two appear here, since RunChecks recorded its boxes in scripts of its own.
    EXPECT_EQ(Boxes(), QStringList({Question("22"), Question("22")}));

    // Methods 2 and 3 are estimates without a question; the width moved into the length box.
    WeightStepInput computed = Diamond();
    computed.weightMethod = kComputedWeight;
    // Starts as actual, so that the 1 expected below can only come from the check.
    computed.actualEstimated = 0;
    computed.width = QStringLiteral("6.5");
    computed.depth = QStringLiteral("4");
    EXPECT_TRUE(ValidateData(computed).passed);
    EXPECT_EQ(computed.actualEstimated, 1);
    EXPECT_EQ(computed.length, QStringLiteral("6.5"));
    EXPECT_EQ(computed.width, QString());
}

TEST_F(StoneMeasurementsTest, MeasurementRangesUsualRangesAndTheGirdle)
{
    const auto set = [](QString WeightStepInput::*field, const char* text) {
        return [field, text](WeightStepInput& in) { in.*field = QString::fromLatin1(text); };
    };
    // Two kinds of limits meet here. Millimetre values outside 0.1 to 99.99 are refused with a
    // warning, while percents and angles outside their usual range only raise a question. The
    // limits are read before the larger measurement is moved first: width 100 beside an empty
    // length is still reported at txtWidth.
    const std::vector<CheckCase> cases = {
        {"0.1 and 99.99 pass",
         [](WeightStepInput& in) {
             // Both ends belong to the range. The large value is the length, so nothing has to
             // change places.
             in.length = QStringLiteral("99.99");
             in.width = QStringLiteral("0.1");
             in.depth = QStringLiteral("0.1");
             in.table = QStringLiteral("99.99");
         },
         {},
         true,
         "",
         {}},
        {"length 0.09", set(&WeightStepInput::length, "0.09"), {}, false, "txtLength", {Warning("Len1", kRange)}},
        {"width 100", set(&WeightStepInput::width, "100"), {}, false, "txtWidth", {Warning("Wid1", kRange)}},
        {"second width ignored but for shape 7", set(&WeightStepInput::width2, "0.05"), {}, true, "", {}},
        {"second width of shape 7",
         [](WeightStepInput& in) {
             in.shape = kTwoWidths;
             // The same 0.05 passed in the row above, where the shape was round.
             in.width2 = QStringLiteral("0.05");
         },
         {},
         false,
         "txtWidth2",
         {Warning("Wid1", kRange)}},
        {"depth 100", set(&WeightStepInput::depth, "100"), {}, false, "txtDepth", {Warning("Dep1", kRange)}},
        {"table beyond its field",
         set(&WeightStepInput::table, "99999"),
         {},
         false,
         "txtTable",
         {Warning("Tbl2", kRange)}},
        {"table 0", set(&WeightStepInput::table, "0"), {}, false, "txtTable", {Warning("Tbl2", kRange)}},
        {"table percent 85, No",
         set(&WeightStepInput::tablePercent, "85"),
         {false},
         false,
         "txtTablePercent",
         {Question("Tbl1", "40 to 80")}},
        {"every usual range asked, all Yes",
         [](WeightStepInput& in) {
             // Each value lies just outside its range: 39 under 40, 61 over 60, 36.9 under 37, 9
             // under 10, 42 over 41, 76 over 75 and 59 under 60. Answering Yes each time lets all
             // seven questions come up, and their list fixes the order.
             in.tablePercent = QStringLiteral("39");
             in.pavilionDepthPercent = QStringLiteral("61");
             in.pavilionAngle = QStringLiteral("36.9");
             in.crownHeightPercent = QStringLiteral("9");
             in.crownAngle = QStringLiteral("42");
             in.starPercent = QStringLiteral("76");
             in.lowerHalfPercent = QStringLiteral("59");
         },
         {true, true, true, true, true, true, true},
         true,
         "",
         {Question("Tbl1", "40 to 80"), Question("Pav1", "30 to 60"), Question("Pva1", "37 to 44"),
          Question("Cro1", "10 to 20"), Question("Crn1", "20 to 41"), Question("Str1", "35 to 75"),
          Question("Lhf1", "60 to 95")}},
        {"usual ranges at their ends",
         [](WeightStepInput& in) {
             // The ends count as usual: 80, 37 and 95 raise no question.
             in.tablePercent = QStringLiteral("80");
             in.pavilionAngle = QStringLiteral("37");
             in.lowerHalfPercent = QStringLiteral("95");
         },
         {},
         true,
         "",
         {}},
        {"diamond without girdle visibility",
         [](WeightStepInput& in) { in.girdleVisible = -1; },
         {},
         false,
         "HScrollGirdle",
         {Warning("Grd4")}},
        {"girdle other... without text",
         [](WeightStepInput& in) {
             in.girdleVisible = 1;
             in.girdle2 = kGirdleOther;
             in.girdle2Text = QStringLiteral("  ");
         },
         {},
         false,
         "txtGirdle2",
         {Warning("Grd2")}},
        {"three thickness boxes",
         [](WeightStepInput& in) {
             in.girdleVisible = 1;
             // What counts is how many boxes are ticked, not which: three are refused here, and
             // two in the next row pass.
             in.girdleThickness[0] = in.girdleThickness[3] = in.girdleThickness[8] = true;
         },
         {},
         false,
         "chkGirdle_0",
         {Warning("Grd3", " 2.")}},
        {"two thickness boxes",
         [](WeightStepInput& in) {
             in.girdleVisible = 1;
             in.girdleThickness[3] = in.girdleThickness[4] = true;
         },
         {},
         true,
         "",
         {}},
        {"girdle thickness 12", set(&WeightStepInput::girdleThicknessPercent, "12"), {}, true, "", {}},
        {"girdle thickness 12.5, No",
         set(&WeightStepInput::girdleThicknessPercent, "12.5"),
         {false},
         false,
         "txtGirdleThicknessPercent",
         {Question("Thk1", "0 to 12")}},
    };
    RunChecks(*this, cases, ValidateMeasurements, Diamond);

    // A coloured stone has no girdle to check.
    WeightStepInput amethyst = Amethyst();
    // Its girdle choice is -1, which stops a diamond with Grd4.
    EXPECT_TRUE(ValidateMeasurements(amethyst).passed);

    // The larger measurement goes first, silently; for shape 7 the two widths.
    WeightStepInput swapped = Diamond();
    swapped.length = QStringLiteral("5");
    swapped.width = QStringLiteral("6");
    swapped.width2 = QStringLiteral("9");
    // Only length and width change places here: 5 and 6 become 6 and 5. The 9 in width2 stays put,
    // as the shape is round.
    EXPECT_TRUE(ValidateMeasurements(swapped).passed);
    EXPECT_EQ(swapped.length, QStringLiteral("6"));
    EXPECT_EQ(swapped.width, QStringLiteral("5"));
    // Continues with 6, 5 and 9 from the call above. Now the widths are compared with each other,
    // giving 9 and 5, while the length stays at 6 although 9 is larger.
    swapped.shape = kTwoWidths;
    EXPECT_TRUE(ValidateMeasurements(swapped).passed);
    EXPECT_EQ(swapped.width, QStringLiteral("9"));
    EXPECT_EQ(swapped.width2, QStringLiteral("5"));
    EXPECT_EQ(swapped.length, QStringLiteral("6"));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StoneMeasurementsTest, RequiredDimensionsOfTheComputedWeight)
{
    const auto set = [](QString WeightStepInput::*field, const char* text) {
        return [field, text](WeightStepInput& in) { in.*field = QString::fromLatin1(text); };
    };
    // All four dimensions are filled, so a row only has to empty the one it is about.
    const auto complete = [] {
        WeightStepInput input = Diamond();
        input.length = input.width = input.width2 = input.depth = QStringLiteral("5");
        return input;
    };
    // CheckRequiredDimensions is called directly, without the exchange that ValidateData makes
    // first. An emerald cut without a length is therefore reported as Len1 at txtLength here.
    const std::vector<CheckCase> cases = {
        {"complete", [](WeightStepInput&) {}, {}, true, "", {}},
        {"round with only the width", set(&WeightStepInput::length, ""), {}, true, "", {}},
        {"round without a diameter",
         [](WeightStepInput& in) {
             // A round stone needs one diameter, in either box. Only when both are empty is it
             // refused, with a message of its own, Len2.
             in.length.clear();
             in.width.clear();
         },
         {},
         false,
         "txtLength",
         {Warning("Len2", kRange)}},
        {"emerald cut without a length",
         [](WeightStepInput& in) {
             in.shape = kEmeraldCut;
             in.length.clear();
         },
         {},
         false,
         "txtLength",
         {Warning("Len1", kRange)}},
        {"emerald cut without a width",
         [](WeightStepInput& in) {
             in.shape = kEmeraldCut;
             in.width.clear();
         },
         {},
         false,
         "txtWidth",
         {Warning("Wid1", kRange)}},
        {"shape 7 without its second width",
         [](WeightStepInput& in) {
             in.shape = kTwoWidths;
             // The second width is required for this shape, as the first one is.
             in.width2.clear();
         },
         {},
         false,
         "txtWidth2",
         {Warning("Wid1", kRange)}},
        {"no depth", set(&WeightStepInput::depth, ""), {}, false, "txtDepth", {Warning("Dep1", kRange)}},
    };
    const std::function<CheckResult(WeightStepInput&)> check = [](WeightStepInput& in) {
        return CheckRequiredDimensions(in);
    };
    // The plus turns the lambda into the plain function pointer that base is declared as. That
    // works only while complete captures nothing.
    RunChecks(*this, cases, check, +complete);
}

} // namespace
