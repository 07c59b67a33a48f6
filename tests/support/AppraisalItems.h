/*
 * Builds three appraisal components from fixed values, returning a fresh local record by value, so
 * a test can change its own without altering what the next call gives; fields not assigned here
 * keep what their record type starts them with.
 */
#pragma once

// Components of an appraisal as a user enters them, for the tests that print them.

#include "appraisaldb/records/Records.h"

namespace testsupport {

inline appraisaldb::WatchRecord WristWatch()
{
    appraisaldb::WatchRecord watch;
    watch.numQuantity = 1;
    watch.txtType = QStringLiteral("Wrist watch");
    watch.numWithCover = -1;
    watch.txtBrand = QStringLiteral("Omega");
    watch.txtModel = QStringLiteral("Seamaster");
    watch.txtSerial = QStringLiteral("81234567");
    watch.txtSizeGender = QStringLiteral("Men's");
    watch.txtDiameter = QStringLiteral("41");
    watch.txtMechanism = QStringLiteral("Automatic");
    watch.numJewels = 25;
    return watch;
}

inline appraisaldb::PearlRecord PearlStrand()
{
    appraisaldb::PearlRecord strand;
    // Counts the pearls, not strands: the style below is a single strand.
    strand.numQuantity = 62;
    strand.txtStyle = QStringLiteral("Single strand necklace");
    strand.txtNature = QStringLiteral("Cultured saltwater");
    // The size is a range split over two text fields, here from 6.5 up to 7.
    strand.txtSize = QStringLiteral("6.5");
    strand.txtMax_Size = QStringLiteral("7");
    strand.txtLength = QStringLiteral("18");
    strand.txtLength_Units = QStringLiteral("inches");
    strand.txtComposition = QStringLiteral("Uniform");
    strand.txtShape = QStringLiteral("Round");
    strand.txtColor = QStringLiteral("White with rose overtone");
    strand.txtLuster = QStringLiteral("Excellent");
    strand.numRetail_Price = 2750;
    return strand;
}

inline appraisaldb::MetalRecord GoldBand()
{
    appraisaldb::MetalRecord metal;
    metal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
    // Same number as the arrPreciousMetals slot filled above; move both together.
    metal.numPrimary_Metal = 0;
    metal.txtTested_Stamped = QStringLiteral("tested and stamped");
    metal.txtPurity = QStringLiteral("18 karat");
    metal.txtColor = QStringLiteral("Yellow");
    metal.txtFinish = QStringLiteral("High polish");
    // The weight is held twice, as text and as a number, so change both together. 6.2F is not
    // exactly 6.2 (about 6.1999998), so comparing it with the double 6.2 fails.
    metal.txtGiven_Weight = QStringLiteral("6.2");
    metal.numTotal_Weight = 6.2F;
    metal.txtWeight_Units = QStringLiteral("grams");
    metal.txtStyle = QStringLiteral("Comfort-fit wedding band");
    metal.numFinger_Size = 6.5F;
    metal.numRetail_Price = 980;
    return metal;
}

} // namespace testsupport
