/*
 * Pins the conversion between text and Windows-1252 bytes, and the decoding that takes bytes as
 * UTF-8 when they are valid and as Windows-1252 otherwise.
 */
#include "platform/basic/Text.h"

#include <gtest/gtest.h>

using namespace platform::basic;

TEST(Windows1252, EncodeAndDecode)
{
    const QString text = QString::fromUtf8("Caf\u00e9 \u20ac5 \u201cquote\u201d \u2122 \u00ff");
    // The literal is split after \x80 because a hex escape takes in all hex digits that follow,
    // and the 5 would become part of it.
    const QByteArray bytes("Caf\xe9 \x80"
                           "5 \x93quote\x94 \x99 \xff");
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    EXPECT_EQ(DecodeWindows1252(bytes), text);
}

TEST(Windows1252, OutsideCharactersBecomeQuestionMarks)
{
    // A Greek letter, a CJK character and a character beyond the basic plane: one "?" each.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("a\u03b1b\u4e2dc\U0001F48E")), QByteArray("a?b?c?"));
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i) {
        // This includes bytes that Windows-1252 leaves unassigned, such as 0x81; they too must
        // decode to something that encodes back.
        all.append(static_cast<char>(i));
    }
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
}

TEST(DecodeText, Utf8WhenValidElseWindows1252)
{
    EXPECT_EQ(DecodeText(QByteArray("Caf\xc3\xa9")), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(DecodeText(QByteArray("Caf\xe9")), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(DecodeText(QByteArray("\xef\xbb\xbfKey=1")), "Key=1");
    EXPECT_EQ(DecodeText(QByteArray("plain")), "plain");
    EXPECT_TRUE(IsValidUtf8(QByteArray("\xe2\x82\xac")));
    EXPECT_FALSE(IsValidUtf8(QByteArray("\xe2\x82")));
}
