// The shared text rules: number scan, digit conversion, rounding.
#include <QTest>

#include <cmath>
#include <limits>

#include "core/rules/textrules.h"

using namespace razo;

// Each _data slot fills the rows that its paired slot reads back with QFETCH, and each row is
// checked against the text helpers.
class TestCoreTextRules : public QObject {
    Q_OBJECT
private slots:
    void valTable_data();
    void valTable();
    void digits_data();
    void digits();
    void valMidTable();
    void rounding_data();
    void rounding();
    void squares();
};

void TestCoreTextRules::valTable_data() {
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<double>("out");
    // val skips blanks anywhere and stops at the first other character. Only the first point
    // counts, and e, E or d starts an exponent. "&H" and "&O" read hex and octal, where FFFF gives
    // -1 but 10000 gives 65536.
    const struct { const char* in; double out; } rows[] = {
        {"123", 123}, {" 1 2 3", 123}, {"\t1\n2", 12}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"   ", 0}, {"-5", -5}, {"+7", 7}, {"1 2.5", 12.5}, {".5", 0.5}, {"3.4.5", 3.4},
        {"1.5e2", 150}, {"1.5E+2", 150}, {"25e-1", 2.5}, {"1 e 2", 100}, {"1d2", 100},
        {"2e", 2}, {"2ex", 2},
        {"&H1F", 31}, {"&hff", 255}, {"&O17", 15}, {"&o 1 7", 15}, {"&HFFFF", -1},
        {"&H10000", 65536}, {"&H", 0}, {"&Z1", 0}, {"&O8", 0},
        {"1000ms", 1000}, {"１２", 0},  // full-width digits are not digits here
    };
    // An empty input would give the row an empty tag, so that row is named "(empty)" instead.
    for (const auto& r : rows) QTest::newRow(r.in[0] ? r.in : "(empty)") << QString::fromUtf8(r.in) << r.out;
    // clang-format on
}

void TestCoreTextRules::valTable() {
    QFETCH(QString, in);
    QFETCH(double, out);
    QCOMPARE(val(in), out);
}

void TestCoreTextRules::digits_data() {
    // clang-format off
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("value");  // -1: no whole number
    // Only the ASCII digits map to a value; every other character in the table below expects -1.
    for (int d = 0; d <= 9; ++d) QTest::addRow("%d", d) << QChar(u'0' + d) << d;
    const struct { char16_t c; const char* name; } bad[] = {
        {u'a', "letter"}, {u'+', "sign"}, {u' ', "blank"}, {u'５', "full-width five"},
        {u'*', "star"}, {u'Y', "Y"},
    };
    for (const auto& b : bad) QTest::newRow(b.name) << QChar(b.c) << -1;
    // clang-format on
}

void TestCoreTextRules::digits() {
    QFETCH(QChar, c);
    QFETCH(int, value);
    QCOMPARE(cint(c).value_or(-1), value);
    // cintAt counts positions from 1, so position 2 of "x" followed by c is c itself.
    QCOMPARE(cintAt(QStringLiteral("x") + c, 2).value_or(-1), value);
}

void TestCoreTextRules::valMidTable() {
    // valMid reads len characters from a 1-based start, the way val does. "+7776FU" from 2 for 2
    // is "77", and "7a" stops at the letter and gives 7.
    QCOMPARE(valMid(QStringLiteral("+7776FU"), 2, 2), 77);
    QCOMPARE(valMid(QStringLiteral("+0055KA"), 2, 1), 0);
    QCOMPARE(valMid(QString(), 2, 1), 0);  // past the end: ""
    QCOMPARE(valMid(QStringLiteral("+7a76FU"), 2, 2), 7);
    // A position past the end or below 1 gives no value.
    QCOMPARE(cintAt(QStringLiteral("+7"), 3), std::nullopt);
    QCOMPARE(cintAt(QStringLiteral("+7"), 0), std::nullopt);
}

void TestCoreTextRules::rounding_data() {
    // clang-format off
    QTest::addColumn<double>("in");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("even");
    // intFloor rounds down and roundEven rounds halves to the even neighbour: 2.5 gives 2, 3.5
    // gives 4, and -0.5 floors to -1 but rounds to 0.
    QTest::newRow("0.5") << 0.5 << 0 << 0;
    QTest::newRow("1.5") << 1.5 << 1 << 2;
    QTest::newRow("2.5") << 2.5 << 2 << 2;
    QTest::newRow("3.5") << 3.5 << 3 << 4;
    QTest::newRow("-0.5") << -0.5 << -1 << 0;
    QTest::newRow("-1.5") << -1.5 << -2 << -2;
    QTest::newRow("2.7") << 2.7 << 2 << 3;
    QTest::newRow("-0.1") << -0.1 << -1 << 0;
    QTest::newRow("0") << 0.0 << 0 << 0;
    // Values beyond int clamp to its limits, and NaN gives 0 from both helpers.
    QTest::newRow("huge") << 1e20 << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
    QTest::newRow("-huge") << -1e20 << std::numeric_limits<int>::min() << std::numeric_limits<int>::min();
    QTest::newRow("nan") << std::nan("") << 0 << 0;
    // clang-format on
}

void TestCoreTextRules::rounding() {
    QFETCH(double, in);
    QFETCH(int, floor);
    QFETCH(int, even);
    QCOMPARE(intFloor(in), floor);
    QCOMPARE(roundEven(in), even);
}

void TestCoreTextRules::squares() {
    // The file becomes a full-width digit and the rank a kanji numeral. A file outside 1 to 9
    // shows as ？.
    QCOMPARE(squareText(7, 6), QStringLiteral("７六"));
    QCOMPARE(squareText(1, 9), QStringLiteral("１九"));
    QCOMPARE(squareText(0, 6), QStringLiteral("？六"));
    QCOMPARE(squareText(10, 1), QStringLiteral("？一"));
    // mid is 1-based too: "FU" starts at 6 of "+7776FU". Start 8, past the end, and start 0 both
    // give an empty string.
    QCOMPARE(mid(QStringLiteral("+7776FU"), 6, 2), QStringLiteral("FU"));
    QCOMPARE(mid(QStringLiteral("+7776FU"), 8, 2), QString());
    QCOMPARE(mid(QStringLiteral("+7776FU"), 0, 2), QString());
}

QTEST_GUILESS_MAIN(TestCoreTextRules)
#include "test_core_textrules.moc"
