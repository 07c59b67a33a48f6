/*
 * Fills records with distinct placeholder values and later checks, field by field, that another
 * record holds the same ones. A test passes a record and a Filler to FillStored, sends the record
 * through whatever it is testing, then hands the original and the result to ExpectStoredEqual.
 * Both are overloaded per record type, so the argument selects the field list. The only shared
 * state is the counter inside the Filler, which each assignment advances; values therefore depend
 * on the order of the fill lines and on what that Filler has filled before. The two lists of a
 * record type must name the same fields.
 */
#pragma once

// Every stored field of the records, for fixtures with each field set to a value of its own and for
// comparing a record with the one read back. Keys, lists and fields that are not stored are left to the
// tests.

#include "appraisaldb/records/Records.h"

#include <gtest/gtest.h>

#include <QString>

namespace rowstest {

using namespace appraisaldb;

// Distinct small values: numbers that every column type holds exactly, texts of two characters (the
// narrowest text column holds two).
struct Filler {
    // Shared by the four overloads, so an int16_t, a float and a QString filled in a row take
    // three different numbers. Starting at 1 rather than 0 keeps early numbers different from
    // zero, so a field that comes back as zero or empty is told apart from a filled one. A new
    // Filler starts the sequence again and gives equal records; reusing one gives the next record
    // other values.
    int next = 1;
    // Takes the plain counter: with next at 5 the field gets 5 and next becomes 6. The cast keeps
    // the value unchanged up to 32767. Filling one record of each type in this header uses 328
    // numbers, far below that limit.
    void operator()(int16_t& v) { v = static_cast<int16_t>(next++); }
    // The offset puts these values above the int16_t maximum of 32767. With next at 5 the field
    // gets 100005, which would come back as a different number if it passed through a 16-bit
    // integer on the way. It also keeps them apart from the plain counter values given to int16_t
    // fields.
    void operator()(int32_t& v) { v = 100000 + next++; }
    // The half makes a lost fraction visible: with next at 5 the field gets 5.5, and a trip
    // through an integer would return 5 or 6. One half is an exact binary fraction, so a float
    // holds these small sums without rounding, and the exact comparison in ExpectStoredEqual needs
    // no tolerance.
    void operator()(float& v) { v = static_cast<float>(next++) + 0.5f; }
    // Writes the counter as two base-36 digits, high digit first. Texts are distinct for 1296
    // consecutive numbers (36 * 36); number 1296 gives "00" and 1297 gives "01" again, the same as
    // number 1. The result is not empty and has no spaces, so trimming does not alter it, and with
    // lowercase letters only, two different texts also stay different when case is ignored.
    void operator()(QString& v)
    {
        // The position of a character is its digit value: '0' to '9' stand for 0 to 9 and 'a' to
        // 'z' for 10 to 35. The string must keep 36 distinct characters, because the divisor and
        // both remainders below use that number. They are plain ASCII, so each takes one byte in
        // UTF-8 as well.
        const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
        // The number is taken once because both digits come from it; advancing the counter inside
        // each digit expression would mix two numbers.
        const int n = next++;
        // Number 5 gives 5 / 36 = 0 and 5 % 36 = 5, so "05". Number 106 gives 106 / 36 = 2 and 106
        // % 36 = 34, so "2y". The outer % 36 holds the high index within the table once the number
        // reaches 1296. Wrapping the first character in a QString makes the + append the second
        // character to a string.
        v = QString(QChar::fromLatin1(digits[(n / 36) % 36])) + QChar::fromLatin1(digits[n % 36]);
    }
};

// Assigns the next 23 numbers of the Filler in the order of the lines, so a fresh Filler ends with
// next at 24. The Filler comes by non-const reference so that the caller's counter moves on; a
// copy would give the next record the same values. Each field must be exactly an int16_t, int32_t,
// float or QString, since the overloads take non-const references: a double or bool member would
// not compile. A field added here needs a line in the matching ExpectStoredEqual too, or its value
// goes unchecked.
inline void FillStored(ClientRecord& r, Filler& fill)
{
    fill(r.numYear);
    // Values ignore what a field means. A fresh Filler gives this field number 2, but a second
    // client filled from the same Filler starts at 24 and gets number 25 here, which is no
    // calendar month. Code that validates or interprets dates needs values set by the test after
    // this call.
    fill(r.numMonth);
    fill(r.numDay);
    // Fourth in the list, so a QString here gets "04" from a fresh Filler. It is not built from
    // the year, month and day above it, and the same holds for the second date group below.
    fill(r.txtDate);
    // The numU_ group has its own numbers, 5 to 7 from a fresh Filler against 1 to 3 for the first
    // group. Mixing up the two groups, or swapping two fields of the same type inside one,
    // therefore shows as a mismatch.
    fill(r.numU_Year);
    fill(r.numU_Month);
    fill(r.numU_Day);
    fill(r.txtU_Date);
    // Overwritten like any other field, so a test that needs a particular value here has to set it
    // after FillStored and not before.
    fill(r.txtCustomer_Id);
    fill(r.txtEmail);
    fill(r.txtMobile);
    fill(r.txtComm);
    fill(r.txtSalut);
    fill(r.txtFirst);
    fill(r.txtMI);
    fill(r.txtLast);
    fill(r.txtStreet);
    fill(r.txtCity);
    fill(r.txtState);
    fill(r.txtZip);
    fill(r.txtTelephone);
    fill(r.txtComments);
    // Number 23 from a fresh Filler, which as text is "0n": 23 / 36 = 0, and digit 23 is the
    // letter thirteen places after 'a'. A line inserted anywhere above shifts this value and the
    // others after the insertion, which matters to a test that spells out an expected value.
    fill(r.txtHiddenNotes);
}

// Compares the 23 fields that the client FillStored sets, and nothing else in the record.
// EXPECT_EQ records a failure and carries on, unlike ASSERT_EQ, so one run lists each field that
// differs. Nothing is returned; the outcome lives in the running test. A failure is reported with
// a line of this header, so a test that calls this several times can use SCOPED_TRACE to show
// which call it came from. The filled record belongs in the first argument, the one read back in
// the second.
inline void ExpectStoredEqual(const ClientRecord& expected, const ClientRecord& actual)
{
    // The streamed name is printed only when the comparison fails. It must be kept in step with
    // the compared member when a line is copied, since a wrong label would point the reader at
    // another field.
    EXPECT_EQ(expected.numYear, actual.numYear) << "numYear";
    EXPECT_EQ(expected.numMonth, actual.numMonth) << "numMonth";
    EXPECT_EQ(expected.numDay, actual.numDay) << "numDay";
    // QString equality compares content, so a null string and an empty one count as equal. A
    // change from one to the other during a round trip is not reported by this check.
    EXPECT_EQ(expected.txtDate, actual.txtDate) << "txtDate";
    EXPECT_EQ(expected.numU_Year, actual.numU_Year) << "numU_Year";
    EXPECT_EQ(expected.numU_Month, actual.numU_Month) << "numU_Month";
    EXPECT_EQ(expected.numU_Day, actual.numU_Day) << "numU_Day";
    EXPECT_EQ(expected.txtU_Date, actual.txtU_Date) << "txtU_Date";
    EXPECT_EQ(expected.txtCustomer_Id, actual.txtCustomer_Id) << "txtCustomer_Id";
    EXPECT_EQ(expected.txtEmail, actual.txtEmail) << "txtEmail";
    EXPECT_EQ(expected.txtMobile, actual.txtMobile) << "txtMobile";
    EXPECT_EQ(expected.txtComm, actual.txtComm) << "txtComm";
    EXPECT_EQ(expected.txtSalut, actual.txtSalut) << "txtSalut";
    EXPECT_EQ(expected.txtFirst, actual.txtFirst) << "txtFirst";
    EXPECT_EQ(expected.txtMI, actual.txtMI) << "txtMI";
    EXPECT_EQ(expected.txtLast, actual.txtLast) << "txtLast";
    EXPECT_EQ(expected.txtStreet, actual.txtStreet) << "txtStreet";
    EXPECT_EQ(expected.txtCity, actual.txtCity) << "txtCity";
    EXPECT_EQ(expected.txtState, actual.txtState) << "txtState";
    EXPECT_EQ(expected.txtZip, actual.txtZip) << "txtZip";
    EXPECT_EQ(expected.txtTelephone, actual.txtTelephone) << "txtTelephone";
    EXPECT_EQ(expected.txtComments, actual.txtComments) << "txtComments";
    EXPECT_EQ(expected.txtHiddenNotes, actual.txtHiddenNotes) << "txtHiddenNotes";
}

// Assigns 58 numbers, so a fresh Filler ends with next at 59. Texts and numbers that share a name
// are independent of each other: numWorkflow gets number 11 and txtWorkflow number 12, so neither
// can be worked out from the other. Code that derives one from the other would change the record
// and make the comparison fail.
inline void FillStored(JewelryRecord& r, Filler& fill)
{
    fill(r.numYear);
    fill(r.numMonth);
    fill(r.numDay);
    fill(r.txtDate);
    fill(r.numU_Year);
    fill(r.numU_Month);
    fill(r.numU_Day);
    // Eighth in the list, so "08" as a QString from a fresh Filler. The client list has txtU_Date
    // at this position instead; the two record types start alike but their lists are not
    // interchangeable.
    fill(r.txtU_Appraiser_Name);
    fill(r.numAppraisal_Type);
    fill(r.txtAppraisal_Type);
    fill(r.numWorkflow);
    fill(r.txtWorkflow);
    fill(r.txtExpiration);
    fill(r.txtAppraisal_Reference);
    fill(r.txtToday_Gold);
    fill(r.txtToday_Platinum);
    fill(r.txtToday_Silver);
    fill(r.txtExecutor);
    fill(r.txtDeceased);
    fill(r.txtDOD);
    fill(r.txtJewelry_Code);
    fill(r.txtCertNo);
    fill(r.txtDesc);
    // Member names are case-sensitive, and this one is written in lowercase throughout, unlike
    // txtHiddenNotes of the client record.
    fill(r.txthiddennotes);
    fill(r.txtChangeLog);
    fill(r.numJewelry);
    fill(r.txtJewelry);
    fill(r.numGrading_System);
    fill(r.txtGrading_System);
    // The totals are counter values and not sums. From a fresh Filler the six category totals take
    // numbers 30 to 35 while numBefore_Tax_Value takes 57 and numGrand_Total_Value 58. As floats
    // the six would be 30.5 to 35.5 and add up to 198, whereas the value before tax would be 57.5.
    // A path that recalculates totals therefore returns a record that differs from the filled one.
    fill(r.numDiamonds_Total_Value);
    fill(r.numGemStones_Total_Value);
    fill(r.numMetals_Total_Value);
    fill(r.numPearls_Total_Value);
    fill(r.numWatches_Total_Value);
    fill(r.numMiscs_Total_Value);
    fill(r.numJewelry_Manual_Value);
    // Number 37 from a fresh Filler, the first text in this list whose high digit is not 0: 37 /
    // 36 = 1 and 37 % 36 = 1, so "11".
    fill(r.txtJewelry_Manual_Value);
    fill(r.numAdditional_Costs);
    fill(r.txtAdditional_Costs);
    fill(r.numAdditional_Costs_Percent);
    fill(r.txtAdditional_Costs_Percent);
    fill(r.numDevaluation);
    fill(r.txtDevaluation);
    fill(r.numDevaluation_Percent);
    fill(r.txtDevaluation_Percent);
    fill(r.numType_Of_Tax);
    fill(r.numTax_Percent);
    fill(r.txtTax_Percent);
    fill(r.numTax);
    // The second tax group repeats the four fields of the first with numbers of its own, 50 to 53
    // against 46 to 49 from a fresh Filler. As texts the two percentages are "1c" (48) and "1g"
    // (52), so reading one group into the other is noticed.
    fill(r.numType_Of_Tax2);
    fill(r.numTax_Percent2);
    fill(r.txtTax_Percent2);
    fill(r.numTax2);
    fill(r.numType_Of_Sale);
    fill(r.numSale_Price);
    fill(r.txtSale_Price);
    fill(r.numBefore_Tax_Value);
    fill(r.numGrand_Total_Value);
}

// Checks the same 58 fields as the jewelry FillStored, in the same order, which makes the two
// lists easy to compare when a field is added or removed. Fields outside the list can differ
// without a failure, so a passing call says nothing about them.
inline void ExpectStoredEqual(const JewelryRecord& expected, const JewelryRecord& actual)
{
    EXPECT_EQ(expected.numYear, actual.numYear) << "numYear";
    EXPECT_EQ(expected.numMonth, actual.numMonth) << "numMonth";
    EXPECT_EQ(expected.numDay, actual.numDay) << "numDay";
    EXPECT_EQ(expected.txtDate, actual.txtDate) << "txtDate";
    EXPECT_EQ(expected.numU_Year, actual.numU_Year) << "numU_Year";
    EXPECT_EQ(expected.numU_Month, actual.numU_Month) << "numU_Month";
    EXPECT_EQ(expected.numU_Day, actual.numU_Day) << "numU_Day";
    EXPECT_EQ(expected.txtU_Appraiser_Name, actual.txtU_Appraiser_Name) << "txtU_Appraiser_Name";
    EXPECT_EQ(expected.numAppraisal_Type, actual.numAppraisal_Type) << "numAppraisal_Type";
    EXPECT_EQ(expected.txtAppraisal_Type, actual.txtAppraisal_Type) << "txtAppraisal_Type";
    EXPECT_EQ(expected.numWorkflow, actual.numWorkflow) << "numWorkflow";
    EXPECT_EQ(expected.txtWorkflow, actual.txtWorkflow) << "txtWorkflow";
    EXPECT_EQ(expected.txtExpiration, actual.txtExpiration) << "txtExpiration";
    EXPECT_EQ(expected.txtAppraisal_Reference, actual.txtAppraisal_Reference) << "txtAppraisal_Reference";
    EXPECT_EQ(expected.txtToday_Gold, actual.txtToday_Gold) << "txtToday_Gold";
    EXPECT_EQ(expected.txtToday_Platinum, actual.txtToday_Platinum) << "txtToday_Platinum";
    EXPECT_EQ(expected.txtToday_Silver, actual.txtToday_Silver) << "txtToday_Silver";
    EXPECT_EQ(expected.txtExecutor, actual.txtExecutor) << "txtExecutor";
    EXPECT_EQ(expected.txtDeceased, actual.txtDeceased) << "txtDeceased";
    EXPECT_EQ(expected.txtDOD, actual.txtDOD) << "txtDOD";
    EXPECT_EQ(expected.txtJewelry_Code, actual.txtJewelry_Code) << "txtJewelry_Code";
    EXPECT_EQ(expected.txtCertNo, actual.txtCertNo) << "txtCertNo";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
    EXPECT_EQ(expected.txthiddennotes, actual.txthiddennotes) << "txthiddennotes";
    EXPECT_EQ(expected.txtChangeLog, actual.txtChangeLog) << "txtChangeLog";
    EXPECT_EQ(expected.numJewelry, actual.numJewelry) << "numJewelry";
    EXPECT_EQ(expected.txtJewelry, actual.txtJewelry) << "txtJewelry";
    EXPECT_EQ(expected.numGrading_System, actual.numGrading_System) << "numGrading_System";
    EXPECT_EQ(expected.txtGrading_System, actual.txtGrading_System) << "txtGrading_System";
    // If these are floats, EXPECT_EQ compares them with == and no tolerance. That suits values
    // copied unchanged; a total that had been rounded or computed again could fail by its last
    // bit, and a NaN would not equal even itself.
    EXPECT_EQ(expected.numDiamonds_Total_Value, actual.numDiamonds_Total_Value) << "numDiamonds_Total_Value";
    EXPECT_EQ(expected.numGemStones_Total_Value, actual.numGemStones_Total_Value) << "numGemStones_Total_Value";
    EXPECT_EQ(expected.numMetals_Total_Value, actual.numMetals_Total_Value) << "numMetals_Total_Value";
    EXPECT_EQ(expected.numPearls_Total_Value, actual.numPearls_Total_Value) << "numPearls_Total_Value";
    EXPECT_EQ(expected.numWatches_Total_Value, actual.numWatches_Total_Value) << "numWatches_Total_Value";
    EXPECT_EQ(expected.numMiscs_Total_Value, actual.numMiscs_Total_Value) << "numMiscs_Total_Value";
    EXPECT_EQ(expected.numJewelry_Manual_Value, actual.numJewelry_Manual_Value) << "numJewelry_Manual_Value";
    EXPECT_EQ(expected.txtJewelry_Manual_Value, actual.txtJewelry_Manual_Value) << "txtJewelry_Manual_Value";
    EXPECT_EQ(expected.numAdditional_Costs, actual.numAdditional_Costs) << "numAdditional_Costs";
    EXPECT_EQ(expected.txtAdditional_Costs, actual.txtAdditional_Costs) << "txtAdditional_Costs";
    EXPECT_EQ(expected.numAdditional_Costs_Percent, actual.numAdditional_Costs_Percent) << "numAdditional_Costs_Percent";
    EXPECT_EQ(expected.txtAdditional_Costs_Percent, actual.txtAdditional_Costs_Percent) << "txtAdditional_Costs_Percent";
    EXPECT_EQ(expected.numDevaluation, actual.numDevaluation) << "numDevaluation";
    EXPECT_EQ(expected.txtDevaluation, actual.txtDevaluation) << "txtDevaluation";
    EXPECT_EQ(expected.numDevaluation_Percent, actual.numDevaluation_Percent) << "numDevaluation_Percent";
    EXPECT_EQ(expected.txtDevaluation_Percent, actual.txtDevaluation_Percent) << "txtDevaluation_Percent";
    EXPECT_EQ(expected.numType_Of_Tax, actual.numType_Of_Tax) << "numType_Of_Tax";
    EXPECT_EQ(expected.numTax_Percent, actual.numTax_Percent) << "numTax_Percent";
    EXPECT_EQ(expected.txtTax_Percent, actual.txtTax_Percent) << "txtTax_Percent";
    EXPECT_EQ(expected.numTax, actual.numTax) << "numTax";
    EXPECT_EQ(expected.numType_Of_Tax2, actual.numType_Of_Tax2) << "numType_Of_Tax2";
    EXPECT_EQ(expected.numTax_Percent2, actual.numTax_Percent2) << "numTax_Percent2";
    EXPECT_EQ(expected.txtTax_Percent2, actual.txtTax_Percent2) << "txtTax_Percent2";
    EXPECT_EQ(expected.numTax2, actual.numTax2) << "numTax2";
    EXPECT_EQ(expected.numType_Of_Sale, actual.numType_Of_Sale) << "numType_Of_Sale";
    EXPECT_EQ(expected.numSale_Price, actual.numSale_Price) << "numSale_Price";
    EXPECT_EQ(expected.txtSale_Price, actual.txtSale_Price) << "txtSale_Price";
    EXPECT_EQ(expected.numBefore_Tax_Value, actual.numBefore_Tax_Value) << "numBefore_Tax_Value";
    EXPECT_EQ(expected.numGrand_Total_Value, actual.numGrand_Total_Value) << "numGrand_Total_Value";
}

// The longest list, with 109 numbers: a fresh Filler ends with next at 110. With this many fields
// of few types, neighbours such as numWidth and numWidth2 are easily confused, and their differing
// values (23 and 25 as counter numbers) are what exposes a swap. One Filler can serve eleven such
// records, 1199 numbers, before its texts start to repeat.
inline void FillStored(GemRecord& r, Filler& fill)
{
    fill(r.numStone);
    fill(r.txtStone);
    fill(r.numShape);
    fill(r.txtShape);
    fill(r.numCutMethod);
    fill(r.txtCutMethod);
    fill(r.numQuantity);
    fill(r.txtQuantity);
    fill(r.numMounted_Unmounted);
    fill(r.txtMounted_Unmounted);
    fill(r.numType_Of_Weight);
    fill(r.txtType_Of_Weight);
    fill(r.numActual_Estimated);
    fill(r.txtActual_Estimated);
    fill(r.numWeight_Units);
    fill(r.txtWeight_Units);
    fill(r.numStone_Weight);
    fill(r.txtStone_Weight);
    fill(r.numTotal_Weight);
    fill(r.txtTotal_Weight);
    fill(r.numLength);
    fill(r.txtLength);
    fill(r.numWidth);
    fill(r.txtWidth);
    fill(r.numWidth2);
    fill(r.txtWidth2);
    fill(r.numDepth);
    fill(r.txtDepth);
    fill(r.numTable);
    fill(r.txtTable);
    fill(r.numTable_Percent);
    fill(r.txtTable_Percent);
    fill(r.numPavilion_Depth);
    fill(r.txtPavilion_Depth);
    fill(r.numPavilion_Depth_Percent);
    // Number 36 from a fresh Filler, where the text carries into the high digit: 36 / 36 = 1 and
    // 36 % 36 = 0, so "10". The text is in base 36 and should not be read as ten.
    fill(r.txtPavilion_Depth_Percent);
    fill(r.numPavilion_Angle);
    fill(r.txtPavilion_Angle);
    fill(r.numCrown_Height);
    fill(r.txtCrown_Height);
    fill(r.numCrown_Height_Percent);
    fill(r.txtCrown_Height_Percent);
    fill(r.numCrown_Angle);
    fill(r.txtCrown_Angle);
    fill(r.numStar_Percent);
    fill(r.txtStar_Percent);
    fill(r.numGirdle_Thickness_Percent);
    fill(r.txtGirdle_Thickness_Percent);
    fill(r.numLowerHalf_Percent);
    fill(r.txtLowerHalf_Percent);
    fill(r.numGirdleVisible);
    fill(r.txtGirdleVisible);
    // Has no text partner in the list, whereas numGirdle2 is followed by txtGirdle2. The strict
    // number and text alternation breaks here, so a field's number cannot be guessed from its pair
    // position: from a fresh Filler these three take 53, 54 and 55, the last being "1j" as text.
    fill(r.numGirdle);
    fill(r.numGirdle2);
    fill(r.txtGirdle2);
    fill(r.numBowTie);
    fill(r.txtBowTie);
    fill(r.numPhenomena);
    fill(r.txtPhenomena);
    fill(r.numToneSat);
    fill(r.txtToneSat);
    fill(r.numBulgePresent);
    fill(r.txtBulgePresent);
    fill(r.numBulge);
    fill(r.numCurvature);
    fill(r.txtReference);
    fill(r.numCulet);
    fill(r.txtCulet);
    fill(r.numPolish);
    fill(r.txtPolish);
    fill(r.numSymmetry);
    fill(r.txtSymmetry);
    fill(r.numFluorescence);
    fill(r.txtFluorescence);
    fill(r.numClarity);
    fill(r.txtClarity);
    fill(r.numColor);
    fill(r.txtColor);
    fill(r.numColor2);
    fill(r.txtColor2);
    fill(r.numCut);
    fill(r.txtCut);
    // This field and the next are further ones without a text line, as are numBulge and
    // numCurvature above. Adding a text line for one of them would move each later value up by
    // one.
    fill(r.numPrint_Cut_Chart);
    fill(r.numColor_Enhancible);
    fill(r.numIntensity);
    fill(r.txtIntensity);
    fill(r.numTransparency);
    fill(r.txtTransparency);
    fill(r.numTone);
    fill(r.txtTone);
    fill(r.numClarityType);
    fill(r.txtClarityType);
    fill(r.numNature);
    fill(r.txtNature);
    fill(r.numType_Of_Price);
    fill(r.numCost_Price);
    fill(r.txtCost_Price);
    fill(r.numDiscount);
    fill(r.txtDiscount);
    fill(r.numMarkup);
    fill(r.txtMarkup);
    fill(r.numRetail_Price);
    fill(r.txtRetail_Price);
    // Ends the list in the other item records, but here five more fields follow. From a fresh
    // Filler its number is 104, which as text is "2w": 104 / 36 = 2 and 104 % 36 = 32.
    fill(r.txtDesc);
    fill(r.numColor_Enhance);
    fill(r.txtColor_Enhance);
    fill(r.numPrint);
    fill(r.numChart_Height);
    fill(r.numIncl_Blem_Height);
}

// Mirrors the 109 lines of the gem FillStored. Because each comparison is independent, a shift in
// column order shows as a run of failures from the first displaced field onwards, which points to
// where the order went wrong; a single wrong field gives a single failure.
inline void ExpectStoredEqual(const GemRecord& expected, const GemRecord& actual)
{
    EXPECT_EQ(expected.numStone, actual.numStone) << "numStone";
    EXPECT_EQ(expected.txtStone, actual.txtStone) << "txtStone";
    EXPECT_EQ(expected.numShape, actual.numShape) << "numShape";
    EXPECT_EQ(expected.txtShape, actual.txtShape) << "txtShape";
    EXPECT_EQ(expected.numCutMethod, actual.numCutMethod) << "numCutMethod";
    EXPECT_EQ(expected.txtCutMethod, actual.txtCutMethod) << "txtCutMethod";
    EXPECT_EQ(expected.numQuantity, actual.numQuantity) << "numQuantity";
    EXPECT_EQ(expected.txtQuantity, actual.txtQuantity) << "txtQuantity";
    EXPECT_EQ(expected.numMounted_Unmounted, actual.numMounted_Unmounted) << "numMounted_Unmounted";
    EXPECT_EQ(expected.txtMounted_Unmounted, actual.txtMounted_Unmounted) << "txtMounted_Unmounted";
    EXPECT_EQ(expected.numType_Of_Weight, actual.numType_Of_Weight) << "numType_Of_Weight";
    EXPECT_EQ(expected.txtType_Of_Weight, actual.txtType_Of_Weight) << "txtType_Of_Weight";
    EXPECT_EQ(expected.numActual_Estimated, actual.numActual_Estimated) << "numActual_Estimated";
    EXPECT_EQ(expected.txtActual_Estimated, actual.txtActual_Estimated) << "txtActual_Estimated";
    EXPECT_EQ(expected.numWeight_Units, actual.numWeight_Units) << "numWeight_Units";
    EXPECT_EQ(expected.txtWeight_Units, actual.txtWeight_Units) << "txtWeight_Units";
    EXPECT_EQ(expected.numStone_Weight, actual.numStone_Weight) << "numStone_Weight";
    EXPECT_EQ(expected.txtStone_Weight, actual.txtStone_Weight) << "txtStone_Weight";
    EXPECT_EQ(expected.numTotal_Weight, actual.numTotal_Weight) << "numTotal_Weight";
    EXPECT_EQ(expected.txtTotal_Weight, actual.txtTotal_Weight) << "txtTotal_Weight";
    EXPECT_EQ(expected.numLength, actual.numLength) << "numLength";
    EXPECT_EQ(expected.txtLength, actual.txtLength) << "txtLength";
    EXPECT_EQ(expected.numWidth, actual.numWidth) << "numWidth";
    EXPECT_EQ(expected.txtWidth, actual.txtWidth) << "txtWidth";
    EXPECT_EQ(expected.numWidth2, actual.numWidth2) << "numWidth2";
    EXPECT_EQ(expected.txtWidth2, actual.txtWidth2) << "txtWidth2";
    EXPECT_EQ(expected.numDepth, actual.numDepth) << "numDepth";
    EXPECT_EQ(expected.txtDepth, actual.txtDepth) << "txtDepth";
    EXPECT_EQ(expected.numTable, actual.numTable) << "numTable";
    EXPECT_EQ(expected.txtTable, actual.txtTable) << "txtTable";
    EXPECT_EQ(expected.numTable_Percent, actual.numTable_Percent) << "numTable_Percent";
    EXPECT_EQ(expected.txtTable_Percent, actual.txtTable_Percent) << "txtTable_Percent";
    EXPECT_EQ(expected.numPavilion_Depth, actual.numPavilion_Depth) << "numPavilion_Depth";
    EXPECT_EQ(expected.txtPavilion_Depth, actual.txtPavilion_Depth) << "txtPavilion_Depth";
    EXPECT_EQ(expected.numPavilion_Depth_Percent, actual.numPavilion_Depth_Percent) << "numPavilion_Depth_Percent";
    EXPECT_EQ(expected.txtPavilion_Depth_Percent, actual.txtPavilion_Depth_Percent) << "txtPavilion_Depth_Percent";
    EXPECT_EQ(expected.numPavilion_Angle, actual.numPavilion_Angle) << "numPavilion_Angle";
    EXPECT_EQ(expected.txtPavilion_Angle, actual.txtPavilion_Angle) << "txtPavilion_Angle";
    EXPECT_EQ(expected.numCrown_Height, actual.numCrown_Height) << "numCrown_Height";
    EXPECT_EQ(expected.txtCrown_Height, actual.txtCrown_Height) << "txtCrown_Height";
    EXPECT_EQ(expected.numCrown_Height_Percent, actual.numCrown_Height_Percent) << "numCrown_Height_Percent";
    EXPECT_EQ(expected.txtCrown_Height_Percent, actual.txtCrown_Height_Percent) << "txtCrown_Height_Percent";
    EXPECT_EQ(expected.numCrown_Angle, actual.numCrown_Angle) << "numCrown_Angle";
    EXPECT_EQ(expected.txtCrown_Angle, actual.txtCrown_Angle) << "txtCrown_Angle";
    EXPECT_EQ(expected.numStar_Percent, actual.numStar_Percent) << "numStar_Percent";
    EXPECT_EQ(expected.txtStar_Percent, actual.txtStar_Percent) << "txtStar_Percent";
    EXPECT_EQ(expected.numGirdle_Thickness_Percent, actual.numGirdle_Thickness_Percent) << "numGirdle_Thickness_Percent";
    EXPECT_EQ(expected.txtGirdle_Thickness_Percent, actual.txtGirdle_Thickness_Percent) << "txtGirdle_Thickness_Percent";
    EXPECT_EQ(expected.numLowerHalf_Percent, actual.numLowerHalf_Percent) << "numLowerHalf_Percent";
    EXPECT_EQ(expected.txtLowerHalf_Percent, actual.txtLowerHalf_Percent) << "txtLowerHalf_Percent";
    EXPECT_EQ(expected.numGirdleVisible, actual.numGirdleVisible) << "numGirdleVisible";
    EXPECT_EQ(expected.txtGirdleVisible, actual.txtGirdleVisible) << "txtGirdleVisible";
    // Compared without a text partner, matching the fill list. A txtGirdle member, if a test
    // relies on one, is not covered by this function.
    EXPECT_EQ(expected.numGirdle, actual.numGirdle) << "numGirdle";
    EXPECT_EQ(expected.numGirdle2, actual.numGirdle2) << "numGirdle2";
    EXPECT_EQ(expected.txtGirdle2, actual.txtGirdle2) << "txtGirdle2";
    EXPECT_EQ(expected.numBowTie, actual.numBowTie) << "numBowTie";
    EXPECT_EQ(expected.txtBowTie, actual.txtBowTie) << "txtBowTie";
    EXPECT_EQ(expected.numPhenomena, actual.numPhenomena) << "numPhenomena";
    EXPECT_EQ(expected.txtPhenomena, actual.txtPhenomena) << "txtPhenomena";
    EXPECT_EQ(expected.numToneSat, actual.numToneSat) << "numToneSat";
    EXPECT_EQ(expected.txtToneSat, actual.txtToneSat) << "txtToneSat";
    EXPECT_EQ(expected.numBulgePresent, actual.numBulgePresent) << "numBulgePresent";
    EXPECT_EQ(expected.txtBulgePresent, actual.txtBulgePresent) << "txtBulgePresent";
    EXPECT_EQ(expected.numBulge, actual.numBulge) << "numBulge";
    EXPECT_EQ(expected.numCurvature, actual.numCurvature) << "numCurvature";
    EXPECT_EQ(expected.txtReference, actual.txtReference) << "txtReference";
    EXPECT_EQ(expected.numCulet, actual.numCulet) << "numCulet";
    EXPECT_EQ(expected.txtCulet, actual.txtCulet) << "txtCulet";
    EXPECT_EQ(expected.numPolish, actual.numPolish) << "numPolish";
    EXPECT_EQ(expected.txtPolish, actual.txtPolish) << "txtPolish";
    EXPECT_EQ(expected.numSymmetry, actual.numSymmetry) << "numSymmetry";
    EXPECT_EQ(expected.txtSymmetry, actual.txtSymmetry) << "txtSymmetry";
    EXPECT_EQ(expected.numFluorescence, actual.numFluorescence) << "numFluorescence";
    EXPECT_EQ(expected.txtFluorescence, actual.txtFluorescence) << "txtFluorescence";
    EXPECT_EQ(expected.numClarity, actual.numClarity) << "numClarity";
    EXPECT_EQ(expected.txtClarity, actual.txtClarity) << "txtClarity";
    EXPECT_EQ(expected.numColor, actual.numColor) << "numColor";
    EXPECT_EQ(expected.txtColor, actual.txtColor) << "txtColor";
    EXPECT_EQ(expected.numColor2, actual.numColor2) << "numColor2";
    EXPECT_EQ(expected.txtColor2, actual.txtColor2) << "txtColor2";
    EXPECT_EQ(expected.numCut, actual.numCut) << "numCut";
    EXPECT_EQ(expected.txtCut, actual.txtCut) << "txtCut";
    EXPECT_EQ(expected.numPrint_Cut_Chart, actual.numPrint_Cut_Chart) << "numPrint_Cut_Chart";
    EXPECT_EQ(expected.numColor_Enhancible, actual.numColor_Enhancible) << "numColor_Enhancible";
    EXPECT_EQ(expected.numIntensity, actual.numIntensity) << "numIntensity";
    EXPECT_EQ(expected.txtIntensity, actual.txtIntensity) << "txtIntensity";
    EXPECT_EQ(expected.numTransparency, actual.numTransparency) << "numTransparency";
    EXPECT_EQ(expected.txtTransparency, actual.txtTransparency) << "txtTransparency";
    EXPECT_EQ(expected.numTone, actual.numTone) << "numTone";
    EXPECT_EQ(expected.txtTone, actual.txtTone) << "txtTone";
    EXPECT_EQ(expected.numClarityType, actual.numClarityType) << "numClarityType";
    EXPECT_EQ(expected.txtClarityType, actual.txtClarityType) << "txtClarityType";
    EXPECT_EQ(expected.numNature, actual.numNature) << "numNature";
    EXPECT_EQ(expected.txtNature, actual.txtNature) << "txtNature";
    EXPECT_EQ(expected.numType_Of_Price, actual.numType_Of_Price) << "numType_Of_Price";
    EXPECT_EQ(expected.numCost_Price, actual.numCost_Price) << "numCost_Price";
    EXPECT_EQ(expected.txtCost_Price, actual.txtCost_Price) << "txtCost_Price";
    EXPECT_EQ(expected.numDiscount, actual.numDiscount) << "numDiscount";
    EXPECT_EQ(expected.txtDiscount, actual.txtDiscount) << "txtDiscount";
    EXPECT_EQ(expected.numMarkup, actual.numMarkup) << "numMarkup";
    EXPECT_EQ(expected.txtMarkup, actual.txtMarkup) << "txtMarkup";
    EXPECT_EQ(expected.numRetail_Price, actual.numRetail_Price) << "numRetail_Price";
    EXPECT_EQ(expected.txtRetail_Price, actual.txtRetail_Price) << "txtRetail_Price";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
    EXPECT_EQ(expected.numColor_Enhance, actual.numColor_Enhance) << "numColor_Enhance";
    EXPECT_EQ(expected.txtColor_Enhance, actual.txtColor_Enhance) << "txtColor_Enhance";
    EXPECT_EQ(expected.numPrint, actual.numPrint) << "numPrint";
    EXPECT_EQ(expected.numChart_Height, actual.numChart_Height) << "numChart_Height";
    EXPECT_EQ(expected.numIncl_Blem_Height, actual.numIncl_Blem_Height) << "numIncl_Blem_Height";
}

// Assigns 45 numbers, so a fresh Filler ends with next at 46 and the last text, txtDesc, is "19":
// 45 / 36 = 1 and 45 % 36 = 9. Filled from the same Filler straight after one gem, the record
// would instead start at 110, so fields that share a name in both types, such as numColor, hold
// different numbers.
inline void FillStored(MetalRecord& r, Filler& fill)
{
    fill(r.numQuantity);
    fill(r.txtQuantity);
    fill(r.numColor);
    fill(r.txtColor);
    fill(r.numPurity);
    fill(r.txtPurity);
    fill(r.numTested_Stamped);
    fill(r.txtTested_Stamped);
    // Stands alone, as do numTotal_Weight, numFinger_Size and numType_Of_Price below, while
    // txtStyle and txtTrade_Marks are texts without a number.
    fill(r.numPrimary_Metal);
    fill(r.numGiven_Weight);
    fill(r.txtGiven_Weight);
    fill(r.numWeight_Units);
    fill(r.txtWeight_Units);
    fill(r.numWeight_Incl_Gems);
    fill(r.txtWeight_Incl_Gems);
    // Not calculated from the weight and quantity above it. From a fresh Filler numQuantity is
    // number 1, numGiven_Weight number 10 and this one number 16, so a recalculated total would
    // not match.
    fill(r.numTotal_Weight);
    fill(r.numLength_Units);
    fill(r.txtLength_Units);
    fill(r.numLength);
    fill(r.txtLength);
    fill(r.numWidth_Units);
    fill(r.txtWidth_Units);
    fill(r.numWidth);
    fill(r.txtWidth);
    fill(r.numDiameter);
    fill(r.txtDiameter);
    fill(r.numCondition);
    fill(r.txtCondition);
    fill(r.numFinish);
    fill(r.txtFinish);
    fill(r.numMethod);
    fill(r.txtMethod);
    fill(r.txtStyle);
    fill(r.txtTrade_Marks);
    fill(r.numFinger_Size);
    fill(r.numType_Of_Price);
    fill(r.numCost_Price);
    fill(r.txtCost_Price);
    fill(r.numDiscount);
    fill(r.txtDiscount);
    fill(r.numMarkup);
    fill(r.txtMarkup);
    fill(r.numRetail_Price);
    fill(r.txtRetail_Price);
    fill(r.txtDesc);
}

// Covers the 45 fields of the metal FillStored. Units and measures are compared as stored, with no
// conversion: two records that describe the same length in different units are unequal here.
inline void ExpectStoredEqual(const MetalRecord& expected, const MetalRecord& actual)
{
    EXPECT_EQ(expected.numQuantity, actual.numQuantity) << "numQuantity";
    EXPECT_EQ(expected.txtQuantity, actual.txtQuantity) << "txtQuantity";
    EXPECT_EQ(expected.numColor, actual.numColor) << "numColor";
    EXPECT_EQ(expected.txtColor, actual.txtColor) << "txtColor";
    EXPECT_EQ(expected.numPurity, actual.numPurity) << "numPurity";
    EXPECT_EQ(expected.txtPurity, actual.txtPurity) << "txtPurity";
    EXPECT_EQ(expected.numTested_Stamped, actual.numTested_Stamped) << "numTested_Stamped";
    EXPECT_EQ(expected.txtTested_Stamped, actual.txtTested_Stamped) << "txtTested_Stamped";
    EXPECT_EQ(expected.numPrimary_Metal, actual.numPrimary_Metal) << "numPrimary_Metal";
    EXPECT_EQ(expected.numGiven_Weight, actual.numGiven_Weight) << "numGiven_Weight";
    EXPECT_EQ(expected.txtGiven_Weight, actual.txtGiven_Weight) << "txtGiven_Weight";
    EXPECT_EQ(expected.numWeight_Units, actual.numWeight_Units) << "numWeight_Units";
    EXPECT_EQ(expected.txtWeight_Units, actual.txtWeight_Units) << "txtWeight_Units";
    EXPECT_EQ(expected.numWeight_Incl_Gems, actual.numWeight_Incl_Gems) << "numWeight_Incl_Gems";
    EXPECT_EQ(expected.txtWeight_Incl_Gems, actual.txtWeight_Incl_Gems) << "txtWeight_Incl_Gems";
    EXPECT_EQ(expected.numTotal_Weight, actual.numTotal_Weight) << "numTotal_Weight";
    EXPECT_EQ(expected.numLength_Units, actual.numLength_Units) << "numLength_Units";
    EXPECT_EQ(expected.txtLength_Units, actual.txtLength_Units) << "txtLength_Units";
    EXPECT_EQ(expected.numLength, actual.numLength) << "numLength";
    EXPECT_EQ(expected.txtLength, actual.txtLength) << "txtLength";
    EXPECT_EQ(expected.numWidth_Units, actual.numWidth_Units) << "numWidth_Units";
    EXPECT_EQ(expected.txtWidth_Units, actual.txtWidth_Units) << "txtWidth_Units";
    EXPECT_EQ(expected.numWidth, actual.numWidth) << "numWidth";
    EXPECT_EQ(expected.txtWidth, actual.txtWidth) << "txtWidth";
    EXPECT_EQ(expected.numDiameter, actual.numDiameter) << "numDiameter";
    EXPECT_EQ(expected.txtDiameter, actual.txtDiameter) << "txtDiameter";
    EXPECT_EQ(expected.numCondition, actual.numCondition) << "numCondition";
    EXPECT_EQ(expected.txtCondition, actual.txtCondition) << "txtCondition";
    EXPECT_EQ(expected.numFinish, actual.numFinish) << "numFinish";
    EXPECT_EQ(expected.txtFinish, actual.txtFinish) << "txtFinish";
    EXPECT_EQ(expected.numMethod, actual.numMethod) << "numMethod";
    EXPECT_EQ(expected.txtMethod, actual.txtMethod) << "txtMethod";
    EXPECT_EQ(expected.txtStyle, actual.txtStyle) << "txtStyle";
    EXPECT_EQ(expected.txtTrade_Marks, actual.txtTrade_Marks) << "txtTrade_Marks";
    EXPECT_EQ(expected.numFinger_Size, actual.numFinger_Size) << "numFinger_Size";
    EXPECT_EQ(expected.numType_Of_Price, actual.numType_Of_Price) << "numType_Of_Price";
    EXPECT_EQ(expected.numCost_Price, actual.numCost_Price) << "numCost_Price";
    EXPECT_EQ(expected.txtCost_Price, actual.txtCost_Price) << "txtCost_Price";
    EXPECT_EQ(expected.numDiscount, actual.numDiscount) << "numDiscount";
    EXPECT_EQ(expected.txtDiscount, actual.txtDiscount) << "txtDiscount";
    EXPECT_EQ(expected.numMarkup, actual.numMarkup) << "numMarkup";
    EXPECT_EQ(expected.txtMarkup, actual.txtMarkup) << "txtMarkup";
    EXPECT_EQ(expected.numRetail_Price, actual.numRetail_Price) << "numRetail_Price";
    EXPECT_EQ(expected.txtRetail_Price, actual.txtRetail_Price) << "txtRetail_Price";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
}

// Assigns 46 numbers, so a fresh Filler ends with next at 47. The quantity text comes before its
// number here, the reverse of the gem, metal and watch lists, so from a fresh Filler the text is
// "01" and the number field takes 2. Only the order of the lines decides this; the order in which
// the struct declares its members has no effect.
inline void FillStored(PearlRecord& r, Filler& fill)
{
    fill(r.txtQuantity);
    fill(r.numQuantity);
    fill(r.numSize);
    fill(r.txtSize);
    fill(r.numStrand);
    fill(r.numMax_Size);
    fill(r.txtMax_Size);
    fill(r.numLength_Units);
    fill(r.txtLength_Units);
    // Three similarly named length pairs follow one another. From a fresh Filler the numbers are
    // 10, 12 and 14 and the texts "0b", "0d" and "0f", so any mix-up among them changes at least
    // one compared value.
    fill(r.numLength);
    fill(r.txtLength);
    fill(r.numLength1);
    fill(r.txtLength1);
    fill(r.numLength2);
    fill(r.txtLength2);
    fill(r.numComposition);
    fill(r.txtComposition);
    fill(r.numStyle);
    fill(r.txtStyle);
    fill(r.numNature);
    fill(r.txtNature);
    fill(r.numSurface);
    fill(r.txtSurface);
    fill(r.numColor);
    fill(r.txtColor);
    fill(r.numShape);
    fill(r.txtShape);
    // A number without a text line, like numStrand above. The pairs after it therefore start on
    // odd counter numbers from a fresh Filler: numNacre gets 29 and txtNacre 30.
    fill(r.numCircled);
    fill(r.numNacre);
    fill(r.txtNacre);
    fill(r.numLuster);
    fill(r.txtLuster);
    fill(r.numOrient);
    fill(r.txtOrient);
    fill(r.numMatching);
    fill(r.txtMatching);
    fill(r.numType_Of_Price);
    fill(r.numCost_Price);
    fill(r.txtCost_Price);
    fill(r.numDiscount);
    fill(r.txtDiscount);
    fill(r.numMarkup);
    fill(r.txtMarkup);
    fill(r.numRetail_Price);
    fill(r.txtRetail_Price);
    fill(r.txtDesc);
}

// Compares the 46 fields of the pearl FillStored in the same order, quantity text first. The order
// does not affect the result, only the sequence in which failures are printed.
inline void ExpectStoredEqual(const PearlRecord& expected, const PearlRecord& actual)
{
    EXPECT_EQ(expected.txtQuantity, actual.txtQuantity) << "txtQuantity";
    EXPECT_EQ(expected.numQuantity, actual.numQuantity) << "numQuantity";
    EXPECT_EQ(expected.numSize, actual.numSize) << "numSize";
    EXPECT_EQ(expected.txtSize, actual.txtSize) << "txtSize";
    EXPECT_EQ(expected.numStrand, actual.numStrand) << "numStrand";
    EXPECT_EQ(expected.numMax_Size, actual.numMax_Size) << "numMax_Size";
    EXPECT_EQ(expected.txtMax_Size, actual.txtMax_Size) << "txtMax_Size";
    EXPECT_EQ(expected.numLength_Units, actual.numLength_Units) << "numLength_Units";
    EXPECT_EQ(expected.txtLength_Units, actual.txtLength_Units) << "txtLength_Units";
    EXPECT_EQ(expected.numLength, actual.numLength) << "numLength";
    EXPECT_EQ(expected.txtLength, actual.txtLength) << "txtLength";
    EXPECT_EQ(expected.numLength1, actual.numLength1) << "numLength1";
    EXPECT_EQ(expected.txtLength1, actual.txtLength1) << "txtLength1";
    EXPECT_EQ(expected.numLength2, actual.numLength2) << "numLength2";
    EXPECT_EQ(expected.txtLength2, actual.txtLength2) << "txtLength2";
    EXPECT_EQ(expected.numComposition, actual.numComposition) << "numComposition";
    EXPECT_EQ(expected.txtComposition, actual.txtComposition) << "txtComposition";
    EXPECT_EQ(expected.numStyle, actual.numStyle) << "numStyle";
    EXPECT_EQ(expected.txtStyle, actual.txtStyle) << "txtStyle";
    EXPECT_EQ(expected.numNature, actual.numNature) << "numNature";
    EXPECT_EQ(expected.txtNature, actual.txtNature) << "txtNature";
    EXPECT_EQ(expected.numSurface, actual.numSurface) << "numSurface";
    EXPECT_EQ(expected.txtSurface, actual.txtSurface) << "txtSurface";
    EXPECT_EQ(expected.numColor, actual.numColor) << "numColor";
    EXPECT_EQ(expected.txtColor, actual.txtColor) << "txtColor";
    EXPECT_EQ(expected.numShape, actual.numShape) << "numShape";
    EXPECT_EQ(expected.txtShape, actual.txtShape) << "txtShape";
    EXPECT_EQ(expected.numCircled, actual.numCircled) << "numCircled";
    EXPECT_EQ(expected.numNacre, actual.numNacre) << "numNacre";
    EXPECT_EQ(expected.txtNacre, actual.txtNacre) << "txtNacre";
    EXPECT_EQ(expected.numLuster, actual.numLuster) << "numLuster";
    EXPECT_EQ(expected.txtLuster, actual.txtLuster) << "txtLuster";
    EXPECT_EQ(expected.numOrient, actual.numOrient) << "numOrient";
    EXPECT_EQ(expected.txtOrient, actual.txtOrient) << "txtOrient";
    EXPECT_EQ(expected.numMatching, actual.numMatching) << "numMatching";
    EXPECT_EQ(expected.txtMatching, actual.txtMatching) << "txtMatching";
    EXPECT_EQ(expected.numType_Of_Price, actual.numType_Of_Price) << "numType_Of_Price";
    EXPECT_EQ(expected.numCost_Price, actual.numCost_Price) << "numCost_Price";
    EXPECT_EQ(expected.txtCost_Price, actual.txtCost_Price) << "txtCost_Price";
    EXPECT_EQ(expected.numDiscount, actual.numDiscount) << "numDiscount";
    EXPECT_EQ(expected.txtDiscount, actual.txtDiscount) << "txtDiscount";
    EXPECT_EQ(expected.numMarkup, actual.numMarkup) << "numMarkup";
    EXPECT_EQ(expected.txtMarkup, actual.txtMarkup) << "txtMarkup";
    EXPECT_EQ(expected.numRetail_Price, actual.numRetail_Price) << "numRetail_Price";
    EXPECT_EQ(expected.txtRetail_Price, actual.txtRetail_Price) << "txtRetail_Price";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
}

// The shortest list, 12 numbers: a quantity pair, nine price fields and the description. A fresh
// Filler ends with next at 13, and txtDesc is "0c" as text. The price fields appear in the same
// order in the gem, metal, pearl and watch lists, so a change to them usually has to be considered
// in five fill lists and five comparisons.
inline void FillStored(MiscRecord& r, Filler& fill)
{
    fill(r.txtQuantity);
    fill(r.numQuantity);
    fill(r.numType_Of_Price);
    fill(r.numCost_Price);
    fill(r.txtCost_Price);
    fill(r.numDiscount);
    fill(r.txtDiscount);
    fill(r.numMarkup);
    fill(r.txtMarkup);
    // Independent of the cost, discount and markup above it: from a fresh Filler those take
    // numbers 4, 6 and 8 and this one 10. Code that works out a retail price from the other three
    // would overwrite it with something else.
    fill(r.numRetail_Price);
    fill(r.txtRetail_Price);
    fill(r.txtDesc);
}

// Compares the 12 fields of the misc FillStored. With so few fields, two records filled by
// separate new Fillers are equal throughout, so a test that must tell two records apart needs to
// fill both from one Filler.
inline void ExpectStoredEqual(const MiscRecord& expected, const MiscRecord& actual)
{
    EXPECT_EQ(expected.txtQuantity, actual.txtQuantity) << "txtQuantity";
    EXPECT_EQ(expected.numQuantity, actual.numQuantity) << "numQuantity";
    EXPECT_EQ(expected.numType_Of_Price, actual.numType_Of_Price) << "numType_Of_Price";
    EXPECT_EQ(expected.numCost_Price, actual.numCost_Price) << "numCost_Price";
    EXPECT_EQ(expected.txtCost_Price, actual.txtCost_Price) << "txtCost_Price";
    EXPECT_EQ(expected.numDiscount, actual.numDiscount) << "numDiscount";
    EXPECT_EQ(expected.txtDiscount, actual.txtDiscount) << "txtDiscount";
    EXPECT_EQ(expected.numMarkup, actual.numMarkup) << "numMarkup";
    EXPECT_EQ(expected.txtMarkup, actual.txtMarkup) << "txtMarkup";
    EXPECT_EQ(expected.numRetail_Price, actual.numRetail_Price) << "numRetail_Price";
    EXPECT_EQ(expected.txtRetail_Price, actual.txtRetail_Price) << "txtRetail_Price";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
}

// Assigns 35 numbers, so a fresh Filler ends with next at 36. The three texts for brand, model and
// serial come in a row with no numbers between them; as "07", "08" and "09" they still differ, so
// an exchange among them is caught.
inline void FillStored(WatchRecord& r, Filler& fill)
{
    fill(r.numQuantity);
    fill(r.txtQuantity);
    fill(r.numType);
    fill(r.txtType);
    fill(r.numWithCover);
    fill(r.txtWithCover);
    fill(r.txtBrand);
    fill(r.txtModel);
    fill(r.txtSerial);
    fill(r.numSizeGender);
    fill(r.txtSizeGender);
    fill(r.numDiameter);
    fill(r.txtDiameter);
    fill(r.numShape);
    fill(r.txtShape);
    fill(r.numCrystal);
    fill(r.txtCrystal);
    fill(r.numDialColor);
    fill(r.txtDialColor);
    fill(r.numStrapColor);
    fill(r.txtStrapColor);
    // No text line follows, and the same goes for numJewels and numType_Of_Price below. From a
    // fresh Filler this is number 22 and numMechanism number 23.
    fill(r.numBuckle);
    fill(r.numMechanism);
    fill(r.txtMechanism);
    fill(r.numJewels);
    fill(r.numType_Of_Price);
    fill(r.numCost_Price);
    fill(r.txtCost_Price);
    fill(r.numDiscount);
    fill(r.txtDiscount);
    fill(r.numMarkup);
    fill(r.txtMarkup);
    fill(r.numRetail_Price);
    fill(r.txtRetail_Price);
    // Number 35 from a fresh Filler, the last one whose text has 0 as its high digit: 35 is digit
    // 'z', so "0z". One more text field after it would get "10".
    fill(r.txtDesc);
}

// Compares the 35 fields of the watch FillStored. The two arguments must be separate records for
// the check to mean anything: passing the same object twice succeeds whatever it holds, apart from
// a NaN.
inline void ExpectStoredEqual(const WatchRecord& expected, const WatchRecord& actual)
{
    EXPECT_EQ(expected.numQuantity, actual.numQuantity) << "numQuantity";
    EXPECT_EQ(expected.txtQuantity, actual.txtQuantity) << "txtQuantity";
    EXPECT_EQ(expected.numType, actual.numType) << "numType";
    EXPECT_EQ(expected.txtType, actual.txtType) << "txtType";
    EXPECT_EQ(expected.numWithCover, actual.numWithCover) << "numWithCover";
    EXPECT_EQ(expected.txtWithCover, actual.txtWithCover) << "txtWithCover";
    EXPECT_EQ(expected.txtBrand, actual.txtBrand) << "txtBrand";
    EXPECT_EQ(expected.txtModel, actual.txtModel) << "txtModel";
    EXPECT_EQ(expected.txtSerial, actual.txtSerial) << "txtSerial";
    EXPECT_EQ(expected.numSizeGender, actual.numSizeGender) << "numSizeGender";
    EXPECT_EQ(expected.txtSizeGender, actual.txtSizeGender) << "txtSizeGender";
    EXPECT_EQ(expected.numDiameter, actual.numDiameter) << "numDiameter";
    EXPECT_EQ(expected.txtDiameter, actual.txtDiameter) << "txtDiameter";
    EXPECT_EQ(expected.numShape, actual.numShape) << "numShape";
    EXPECT_EQ(expected.txtShape, actual.txtShape) << "txtShape";
    EXPECT_EQ(expected.numCrystal, actual.numCrystal) << "numCrystal";
    EXPECT_EQ(expected.txtCrystal, actual.txtCrystal) << "txtCrystal";
    EXPECT_EQ(expected.numDialColor, actual.numDialColor) << "numDialColor";
    EXPECT_EQ(expected.txtDialColor, actual.txtDialColor) << "txtDialColor";
    EXPECT_EQ(expected.numStrapColor, actual.numStrapColor) << "numStrapColor";
    EXPECT_EQ(expected.txtStrapColor, actual.txtStrapColor) << "txtStrapColor";
    EXPECT_EQ(expected.numBuckle, actual.numBuckle) << "numBuckle";
    EXPECT_EQ(expected.numMechanism, actual.numMechanism) << "numMechanism";
    EXPECT_EQ(expected.txtMechanism, actual.txtMechanism) << "txtMechanism";
    EXPECT_EQ(expected.numJewels, actual.numJewels) << "numJewels";
    EXPECT_EQ(expected.numType_Of_Price, actual.numType_Of_Price) << "numType_Of_Price";
    EXPECT_EQ(expected.numCost_Price, actual.numCost_Price) << "numCost_Price";
    EXPECT_EQ(expected.txtCost_Price, actual.txtCost_Price) << "txtCost_Price";
    EXPECT_EQ(expected.numDiscount, actual.numDiscount) << "numDiscount";
    EXPECT_EQ(expected.txtDiscount, actual.txtDiscount) << "txtDiscount";
    EXPECT_EQ(expected.numMarkup, actual.numMarkup) << "numMarkup";
    EXPECT_EQ(expected.txtMarkup, actual.txtMarkup) << "txtMarkup";
    EXPECT_EQ(expected.numRetail_Price, actual.numRetail_Price) << "numRetail_Price";
    EXPECT_EQ(expected.txtRetail_Price, actual.txtRetail_Price) << "txtRetail_Price";
    EXPECT_EQ(expected.txtDesc, actual.txtDesc) << "txtDesc";
}

} // namespace rowstest
