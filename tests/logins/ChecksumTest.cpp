#include "settings/Logins.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using settings::LoginChecksum;
using settings::StringChecksum;

struct ChecksumCase {
    QString text;
    int16_t base;
    int32_t expected;
};

TEST(StringChecksumTest, WeightsByCharacterClassAndPosition)
{
    const ChecksumCase cases[] = {
        {QStringLiteral("abc"), 13, 9440},
        {QStringLiteral("a b c"), 13, 9440},   // blanks do not count, not even as positions
        {QStringLiteral("  "), 13, 0},
        {QString(), 13, 0},
        {QStringLiteral("A1"), 13, 1 * 20 * 65 + 2 * 14 * 49},
        {QStringLiteral("-"), 13, 24 * 45},
        {QString(QChar(0xE9)), 13, 24 * 233},  // e acute: Windows-1252 code 233, an "other" character
        {QString(QChar(0x20AC)), 13, 24 * 128}, // the euro sign is code 128 in Windows-1252
        {QString(QChar(0x03A9)), 13, 24 * 63},  // outside the code page: "?"
        {QStringLiteral("a"), 0, 3 * 97},
    };
    for (const ChecksumCase& c : cases)
        EXPECT_EQ(StringChecksum(c.text, c.base), c.expected) << c.text.toStdString();
}

TEST(StringChecksumTest, WrapsAroundIn32Bits)
{
    // 1952 x (1 + ... + n): 1000 letters stay below the limit, 2000 pass it and wrap.
    EXPECT_EQ(StringChecksum(QString(1000, QLatin1Char('z')), 13), 976976000);
    EXPECT_EQ(StringChecksum(QString(2000, QLatin1Char('z')), 13),
              static_cast<int32_t>(3905952000LL - 4294967296LL));
}

TEST(StringChecksumTest, LoginChecksumJoinsNameAndTrimmedPassword)
{
    EXPECT_EQ(LoginChecksum(QStringLiteral("Ann Lee"), QStringLiteral("  se cret ")),
              StringChecksum(QStringLiteral("AnnLeesecret"), 13));
    // Any split of the same blank-free text gives the same checksum.
    EXPECT_EQ(LoginChecksum(QStringLiteral("AnnLeesec"), QStringLiteral("ret")),
              LoginChecksum(QStringLiteral("Ann"), QStringLiteral("Leesecret")));
    // 80 characters of name and 80 of password stay far below the wrap-around.
    const int32_t longest = LoginChecksum(QString(80, QChar(0xFF)), QString(80, QChar(0xFF)));
    EXPECT_GT(longest, 0);
    EXPECT_LE(longest, 78825600);
}

TEST(LoginPictureNameTest, TakesTheExtensionOfTheFileNameOnly)
{
    EXPECT_EQ(settings::LoginPictureName(5, QStringLiteral("/pics/sign.jpg")), QStringLiteral("L5.jpg"));
    EXPECT_EQ(settings::LoginPictureName(12, QStringLiteral("C:\\pics\\Sign.BMP")), QStringLiteral("L12.BMP"));
    EXPECT_EQ(settings::LoginPictureName(5, QStringLiteral("/pics.old/sign")), QStringLiteral("L5"));
    EXPECT_EQ(settings::LoginPictureName(5, QStringLiteral("/pics/sign.j/../x")), QStringLiteral("L5"));
}

} // namespace
