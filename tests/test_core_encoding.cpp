// Which encoding a record's bytes are read in: the guess real files need, including
// files whose declaration is wrong.
#include <QTest>

#include "core/formats/decode.h"

using namespace razo;

// Registering the enum lets addColumn and QFETCH carry TextEncoding values in the data table.
Q_DECLARE_METATYPE(TextEncoding)

class TestCoreEncoding : public QObject {
    Q_OBJECT
private slots:
    void guess_data();
    void guess();
    void realEucJpRecord();
};

void TestCoreEncoding::guess_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    // Whether some bytes could not be read cleanly in the encoding that was chosen.
    QTest::addColumn<bool>("damaged");

    // Turns a UTF-8 literal into its UTF-8 bytes, so a row states its text once and its input
    // follows from it.
    const auto utf8 = [](const char* s) { return QString::fromUtf8(s).toUtf8(); };
    QTest::newRow("half-width katakana name is Shift-JIS, not Greek")
        << QByteArray("N+\xCF\xBB\xCB\xBA\r\n") << QStringLiteral("N+ﾏｻﾋｺ\r\n") << TextEncoding::ShiftJis << false;
    QTest::newRow("two-byte-only UTF-8 that reads as Shift-JIS")
        << QByteArray("N+\xC3\xA9") << QStringLiteral("N+ﾃｩ") << TextEncoding::ShiftJis << false;
    QTest::newRow("two-byte UTF-8 beside a kana is UTF-8")
        << QByteArray("N+\xC3\xA9\xE3\x81\x82") << QStringLiteral("N+éあ") << TextEncoding::Utf8 << false;
    QTest::newRow("two-byte-only UTF-8 that is no Shift-JIS")
        << QByteArray("N+\xC4\x80") << QStringLiteral("N+Ā") << TextEncoding::Utf8 << false;
    QTest::newRow("kanji in UTF-8") << utf8("先手：山田") << QStringLiteral("先手：山田") << TextEncoding::Utf8 << false;
    QTest::newRow("kanji in Shift-JIS")
        << QByteArray("\x90\xE6\x8E\xE8\x81\x46\x8E\x52\x93\x63") << QStringLiteral("先手：山田")
        << TextEncoding::ShiftJis << false;
    QTest::newRow("EUC-JP that is no Shift-JIS")
        << QByteArray::fromHex("b4fdc0efa1a7ccbebfcdc0ef0abceab9e7b3e4a1a7cabfbcea0a")
        << QStringLiteral("棋戦：名人戦\n手合割：平手\n") << TextEncoding::EucJp << false;
    // When the bytes contradict the declared encoding, the bytes decide: these read cleanly only
    // as Shift-JIS, so the declaration is overruled.
    QTest::newRow("KIF line declares UTF-8 over Shift-JIS bytes")
        << QByteArray("#KIF version=2.0 encoding=UTF-8\n\x90\xE6\x8E\xE8\x81\x46")
        << QStringLiteral("#KIF version=2.0 encoding=UTF-8\n先手：") << TextEncoding::ShiftJis << false;
    QTest::newRow("KIF line declares Shift-JIS over UTF-8 bytes")
        << utf8("#KIF version=2.0 encoding=Shift_JIS\r\n先手：") << QStringLiteral("#KIF version=2.0 encoding=Shift_JIS\r\n先手：")
        << TextEncoding::Utf8 << false;
    // Where the bytes read cleanly either way, the declaration settles it, even when it follows
    // another comment line.
    QTest::newRow("KIF line decides two-byte-only UTF-8")
        << QByteArray("#KIF version=2.0 encoding=UTF-8\nN+\xC3\xA9") << QStringLiteral("#KIF version=2.0 encoding=UTF-8\nN+é")
        << TextEncoding::Utf8 << false;
    QTest::newRow("KIF line after another comment line")
        << QByteArray("# converted\n#KIF version=2.0 encoding=UTF-8\nN+\xC3\xA9")
        << QStringLiteral("# converted\n#KIF version=2.0 encoding=UTF-8\nN+é") << TextEncoding::Utf8 << false;
    QTest::newRow("KIF line declares Shift-JIS for katakana-looking bytes")
        << QByteArray("#KIF version=2.0 encoding=Shift_JIS\nN+\xC3\xA9") << QStringLiteral("#KIF version=2.0 encoding=Shift_JIS\nN+ﾃｩ")
        << TextEncoding::ShiftJis << false;
    // The mark decides UTF-8 and is dropped from the text.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFN+\xC3\xA9") << QStringLiteral("N+é")
                                     << TextEncoding::Utf8 << false;
    QTest::newRow("ASCII") << QByteArray("+7776FU\r\n") << QStringLiteral("+7776FU\r\n") << TextEncoding::Ascii << false;
    // When no encoding reads cleanly, Shift-JIS is the fallback, with U+FFFD in place of the bad
    // bytes and the damaged flag set.
    QTest::newRow("nothing reads cleanly")
        << QByteArray("\x90\xE6\xFD\x80") << QStringLiteral("先\uFFFD\uFFFD") << TextEncoding::ShiftJis << true;
    // A null text skips the text comparison, so only the encoding and the damaged flag are checked
    // for this row.
    QTest::newRow("overlong UTF-8 is not UTF-8")
        << QByteArray("\xE0\x80\xAF\xE3\x81\x82") << QString() << TextEncoding::ShiftJis << true;
    // clang-format on
}

void TestCoreEncoding::guess() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, damaged);
    const DecodedText d = decodeRecordText(bytes);
    // isNull, not isEmpty, marks a row that leaves the text unchecked, so a row could still expect
    // an empty result.
    if (!text.isNull()) QCOMPARE(d.text, text);
    // Both sides are cast to int, so the enum values are compared as plain numbers.
    QCOMPARE(int(d.encoding), int(encoding));
    QCOMPARE(d.damaged, damaged);
}

// The one EUC-JP record of the collection, kept in tests/data/csa.
void TestCoreEncoding::realEucJpRecord() {
    // RAZO_TESTDATA is a string literal joined at compile time with the relative path.
    QFile f(QStringLiteral(RAZO_TESTDATA "/csa/kifu-for-js/2005_YAMADA_GPS.csa"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const DecodedText d = decodeRecordText(f.readAll());
    QCOMPARE(int(d.encoding), int(TextEncoding::EucJp));
    QVERIFY(!d.damaged);
    // Only the opening lines are checked; they show that a real file's names and comment lines
    // come through as text with LF line ends.
    QVERIFY(
        d.text.startsWith(QStringLiteral("'対局者\nN+gps\nN-山田将棋 Version 2.18 (LEVEL5)\n'平手の盤面\n")));
}

QTEST_GUILESS_MAIN(TestCoreEncoding)
#include "test_core_encoding.moc"
