// Piece texts, move text, and the starting position.
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/state.h"
#include "test_core_support.h"

using namespace razo;

class TestCorePieces : public QObject {
    Q_OBJECT
private slots:
    void code2kanjiTable_data();
    void code2kanjiTable();
    void kanji2codeTable_data();
    void kanji2codeTable();
    void movenameTable_data();
    void movenameTable();
    void demoteTable_data();
    void demoteTable();
    void startOnFreshBoard();
    void startLeavesOtherCellsAlone();
    void namesRead_data();
    void namesRead();
    void everyTypeRoundTrips();
};

void TestCorePieces::code2kanjiTable_data() {
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    const struct { const char* in; const char* out; } rows[] = {
        {"+FU", "▲歩"}, {"-KA", "△角"}, {"+OU", "▲玉"}, {"-OU", "△王"}, {"OU", "玉"},
        {"HI", "飛"}, {"KA", "角"}, {"KI", "金"}, {"GI", "銀"}, {"KE", "桂"}, {"KY", "香"},
        {"FU", "歩"}, {"RY", "竜"}, {"UM", "馬"}, {"NG", "成銀"}, {"NK", "成桂"},
        {"NY", "成香"}, {"TO", "と金"}, {"-TO", "△と金"}, {"+NK", "▲成桂"},
        // unknown code: the mark alone
        {"+XX", "▲"}, {"-XY", "△"}, {"XX", ""},
        // a first character that is no sign gives no mark; a king then reads 玉
        {"*OU", "玉"}, {"*FU", "歩"},
        // lengths outside 2..3 come back unchanged
        {"", ""}, {"F", "F"}, {"+FUX", "+FUX"},
        // case matters
        {"+fu", "▲"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.in[0] ? r.in : "(empty)") << QString::fromUtf8(r.in) << QString::fromUtf8(r.out);
    // clang-format on
}

void TestCorePieces::code2kanjiTable() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(code2kanji(in), out);
}

void TestCorePieces::kanji2codeTable_data() {
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    const struct { const char* in; const char* out; } rows[] = {
        {"▲歩", "+FU"}, {"△金", "-KI"}, {"▲飛", "+HI"}, {"△角", "-KA"}, {"▲銀", "+GI"},
        {"△桂", "-KE"}, {"▲香", "+KY"},
        {"▲玉", "+"}, {"△王", "-"},           // kings have no code here
        {"歩", "FU"}, {"玉", ""},
        {"成銀", "GI"},                         // no sign, the last character is the name
        {"x歩", "FU"},
        {"▲と金", "▲と金"}, {"", ""},           // lengths outside 1..2 unchanged
        {"▲竜", "+"},                           // promoted pieces never lie on a stand
    };
    for (const auto& r : rows)
        QTest::newRow(r.in[0] ? r.in : "(empty)") << QString::fromUtf8(r.in) << QString::fromUtf8(r.out);
    // clang-format on
}

void TestCorePieces::kanji2codeTable() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(kanji2code(in), out);
}

void TestCorePieces::movenameTable_data() {
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    const struct { const char* in; const char* out; } rows[] = {
        {"+7776FU", "▲７六歩"}, {"-3334FU", "△３四歩"}, {"+2228UM", "▲２八馬"},
        {"同-2277KA", "△７七同角"}, {"同+8822UM", "▲２二同馬"},
        {"+0055KA", "▲５五角"},                 // a drop reads like any move
        {"-5142OU", "△４二玉"},                 // a bare code: the king is always 玉
        {"*7776FU", "△７六歩"},                 // any sign other than + reads △
        {"+776FU", ""}, {"+7776FUX", ""}, {"", ""}, {"同+7776FUX", ""},
        {"同", ""},
        // damaged destinations do not read past the digit tables
        {"+77a6FU", "▲？六歩"}, {"+7770FU", "▲７？歩"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.in[0] ? r.in : "(empty)") << QString::fromUtf8(r.in) << QString::fromUtf8(r.out);
    // clang-format on
}

void TestCorePieces::movenameTable() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(movename(in), out);
}

void TestCorePieces::demoteTable_data() {
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    const struct { const char* in; const char* out; } rows[] = {
        {"RY", "HI"}, {"UM", "KA"}, {"NG", "GI"}, {"NK", "KE"}, {"NY", "KY"}, {"TO", "FU"},
        {"OU", "OU"}, {"HI", "HI"}, {"FU", "FU"}, {"", ""}, {"XX", "XX"},
        // the search runs over the whole text, so a code straddling two entries hits too
        {"YU", "IK"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.in[0] ? r.in : "(empty)") << QString::fromUtf8(r.in) << QString::fromUtf8(r.out);
    // clang-format on
}

void TestCorePieces::demoteTable() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(demote(in), out);
}

void TestCorePieces::startOnFreshBoard() {
    Game st;
    banSetStart(st);
    int filled = 0;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) filled += st.ban[f][r].isEmpty() ? 0 : 1;
    QCOMPARE(filled, 40);
    QCOMPARE(st.held(), QString());
    const QString expected = test::standardRows().join(u'\n') + QStringLiteral("\nP+\nP-\n");
    QCOMPARE(positionText(st), expected);
}

void TestCorePieces::startLeavesOtherCellsAlone() {
    Game st;
    test::putCells(st, {QStringLiteral("55+TO"), QStringLiteral("91+XX"), QStringLiteral("05-FU")});
    st.held() = QStringLiteral("+GI");
    st.list1[0] = QStringList{QStringLiteral("▲歩")};
    banSetStart(st);
    QCOMPARE(st.ban[5][5], QStringLiteral("+TO"));  // not a square of the start
    QCOMPARE(st.ban[9][1], QStringLiteral("-KY"));  // a square of the start is overwritten
    QCOMPARE(st.ban[0][5], QStringLiteral("-FU"));
    QCOMPARE(st.held(), QStringLiteral("+GI"));
    QCOMPARE(st.list1[0], QStringList{QStringLiteral("▲歩")});
    QCOMPARE(pieceTotal(st), 42);
}

// Every spelling a record uses for a piece, read from the one table: the names
// standard notation writes and the other spellings, one and two characters long.
void TestCorePieces::namesRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    // clang-format off
    QTest::newRow("歩")          << QStringLiteral("歩(27)") << int(Pawn)      << 1;
    QTest::newRow("と")          << QStringLiteral("と")     << int(ProPawn)   << 1;
    QTest::newRow("成銀")        << QStringLiteral("成銀")   << int(ProSilver) << 2;
    QTest::newRow("成香")        << QStringLiteral("成香右") << int(ProLance)  << 2;
    QTest::newRow("全")          << QStringLiteral("全")     << int(ProSilver) << 1;
    QTest::newRow("圭")          << QStringLiteral("圭")     << int(ProKnight) << 1;
    QTest::newRow("杏")          << QStringLiteral("杏")     << int(ProLance)  << 1;
    QTest::newRow("竜")          << QStringLiteral("竜")     << int(Dragon)    << 1;
    QTest::newRow("龍")          << QStringLiteral("龍")     << int(Dragon)    << 1;
    QTest::newRow("王")          << QStringLiteral("王")     << int(King)      << 1;
    QTest::newRow("玉")          << QStringLiteral("玉")     << int(King)      << 1;
    QTest::newRow("成 alone")    << QStringLiteral("成")     << int(NoType)    << 0;
    QTest::newRow("成 then 金")  << QStringLiteral("成金")   << int(NoType)    << 0;
    QTest::newRow("not a piece") << QStringLiteral("同")     << int(NoType)    << 0;
    QTest::newRow("empty")       << QString()                << int(NoType)    << 0;
    // clang-format on
}

void TestCorePieces::namesRead() {
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, length);
    int len = -1;
    QCOMPARE(int(pieceNamedAt(text, 0, &len)), type);
    QCOMPARE(len, length);
}

// Each rules-engine type has one row whose code, notation name and type agree both ways.
void TestCorePieces::everyTypeRoundTrips() {
    for (int t = Pawn; t <= Dragon; ++t) {
        const PieceType type = PieceType(t);
        const int row = pieceRowOfType(type);
        QVERIFY2(row >= 0, qPrintable(QString::number(t)));
        QCOMPARE(pieceRow(csaCodeOf(type)), row);
        QCOMPARE(latin1Code(row), QLatin1StringView(csaCodeOf(type).toLatin1()));
        int len = 0;
        QCOMPARE(pieceNamedAt(notationName(type), 0, &len), type);
        QCOMPARE(len, int(notationName(type).size()));
    }
    QCOMPARE(pieceRowOfType(NoType), -1);
    QVERIFY(notationName(Dragon) == u"竜");
}

QTEST_GUILESS_MAIN(TestCorePieces)
#include "test_core_pieces.moc"
