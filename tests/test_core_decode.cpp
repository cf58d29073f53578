// Record bytes to lines: the encodings and line ends found in real files.
#include <QTest>

#include <QDirIterator>
#include <QRandomGenerator>

#include "core/formats/decode.h"
#include "core/formats/kifhead.h"
#include "core/formats/record.h"
#include "test_core_support.h"

using namespace razo;

namespace {

const QStringList kRecord{
    QStringLiteral("N+先手～一郎"), QStringLiteral("N-後手①"),    QStringLiteral("$EVENT:第１局"),
    QStringLiteral("PI"),           QStringLiteral("+"),          QStringLiteral("+7776FU"),
    QStringLiteral("'同歩"),        QStringLiteral("-3334FU,T5"),
};

QByteArray utf8(const QString& s) { return s.toUtf8(); }
QByteArray sjis(const QString& s) { return QStringEncoder("windows-31j").encode(s); }

}  // namespace

class TestCoreDecode : public QObject {
    Q_OBJECT
private slots:
    void sameRecordEveryWay_data();
    void sameRecordEveryWay();
    void declarationWins_data();
    void declarationWins();
    void windowsCodePage();
    void damagedBytes_data();
    void damagedBytes();
    void lines_data();
    void lines();
    void lineScanMatchesSplit();
    void shiftJisTableRecords();
    void shiftJisTableMixes();
};

void TestCoreDecode::sameRecordEveryWay_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    const QString crlf = kRecord.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QString lf = kRecord.join(u'\n') + u'\n';
    QTest::newRow("Shift-JIS CR LF") << sjis(crlf);
    QTest::newRow("Shift-JIS LF, no final break") << sjis(kRecord.join(u'\n'));
    QTest::newRow("Shift-JIS lone CR") << sjis(kRecord.join(u'\r'));
    QTest::newRow("UTF-8 LF") << utf8(lf);
    QTest::newRow("UTF-8 CR LF with BOM") << QByteArray("\xEF\xBB\xBF") + utf8(crlf);
    QTest::newRow("declared UTF-8") << utf8(QStringLiteral("'CSA encoding=UTF-8\n") + lf);
    QTest::newRow("declared Shift-JIS")
        << sjis(QStringLiteral("'CSA encoding=SHIFT_JIS\r\n") + crlf);
    QTest::newRow("declared, lower case") << sjis(QStringLiteral("'csa encoding=shift_jis\r\n") + crlf);
    QTest::newRow("declared without CSA") << sjis(QStringLiteral("'encoding=Shift_JIS\r\n") + crlf);
    // clang-format on
}

void TestCoreDecode::sameRecordEveryWay() {
    QFETCH(QByteArray, bytes);
    Game st;
    const LoadResult r = loadRecordBytes(st, bytes, QStringLiteral("a.csa"), {});
    QCOMPARE(r.status, LoadResult::Ok);
    QCOMPARE(st.sente, QStringLiteral("先手～一郎"));
    QCOMPARE(st.gote, QStringLiteral("後手①"));
    QCOMPARE(r.caption, std::optional<QString>(QStringLiteral("razo - 第１局")));
    QCOMPARE(st.tesu, 3);
    QCOMPARE(st.moves[1], QStringLiteral("+7776FU"));
    QCOMPARE(st.moves[2], QStringLiteral("-3334FU"));
    QCOMPARE(st.komacount, 40);
}

// Bytes C3 A9 are "é" in UTF-8 and two half-width katakana in Shift-JIS. Half-width
// katakana names are far more common in records than Latin letters, so without a
// declaration, a mark or a three-byte character they are Shift-JIS.
void TestCoreDecode::declarationWins_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("two-byte-only UTF-8 is Shift-JIS") << QByteArray("N+\xC3\xA9\r\n") << QStringLiteral("ﾃｩ");
    QTest::newRow("half-width katakana name") << QByteArray("N+\xCF\xBB\xCB\xBA\r\n") << QStringLiteral("ﾏｻﾋｺ");
    QTest::newRow("valid UTF-8 with a kana") << QByteArray("N+\xC3\xA9\xE3\x81\x82\r\n") << QStringLiteral("éあ");
    QTest::newRow("declared UTF-8") << QByteArray("'CSA encoding=UTF-8\r\nN+\xC3\xA9\r\n") << QStringLiteral("é");
    QTest::newRow("declared UTF-8 over Shift-JIS bytes")
        << QByteArray("'CSA encoding=UTF-8\r\nN+\x82\xa0\r\n") << QStringLiteral("あ");
    QTest::newRow("declared Shift-JIS")
        << QByteArray("'CSA encoding=SHIFT_JIS\r\nN+\xC3\xA9\r\n") << QStringLiteral("ﾃｩ");
    QTest::newRow("declared UTF-8 after a BOM")
        << QByteArray("\xEF\xBB\xBF'CSA encoding=UTF-8\r\nN+\xC3\xA9\r\n") << QStringLiteral("é");
    QTest::newRow("unknown declaration falls back")
        << QByteArray("'CSA encoding=EUC-JP\r\nN+\xC3\xA9\xE3\x81\x82\r\n") << QStringLiteral("éあ");
    QTest::newRow("EUC-JP that is no Shift-JIS")
        << QByteArray("N+\xB4\xFD\xC0\xEF\xA1\xA7\xCC\xBE\xBF\xCD\xC0\xEF\r\n") << QStringLiteral("棋戦：名人戦");
    QTest::newRow("invalid UTF-8 is Shift-JIS") << QByteArray("N+\x82\xa0\r\n") << QStringLiteral("あ");
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBFN+\xE3\x81\x82") << QStringLiteral("あ");
    QTest::newRow("ASCII") << QByteArray("N+abc~\\\r\n") << QStringLiteral("abc~\\");
    // clang-format on
}

void TestCoreDecode::declarationWins() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    Game st;
    // A move makes the bytes a record the loader takes.
    QCOMPARE(loadRecordBytes(st, bytes + "\r\n+7776FU\r\n", QString(), {}).status, LoadResult::Ok);
    QCOMPARE(st.sente, name);
}

// The Windows form of Shift-JIS: the wave dash is U+FF5E, NEC circled digits exist.
void TestCoreDecode::windowsCodePage() {
    QCOMPARE(decodeRecord(QByteArray("\x81\x60\x87\x40\x81\x5F")), QStringLiteral("～①＼"));
    // A BOM never reaches the first line, so "'..." there is still a comment.
    QCOMPARE(decodeRecord(QByteArray("\xEF\xBB\xBF'x")), QStringLiteral("'x"));
    QCOMPARE(decodeRecord(QByteArray()), QString());
}

// Bytes that are no text become U+FFFD in either encoding; nothing is dropped.
void TestCoreDecode::damagedBytes_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QChar bad = QChar::ReplacementCharacter;
    QTest::newRow("lead byte cut off at the end") << QByteArray("N+\x81") << QStringLiteral("N+") + bad;
    QTest::newRow("lead byte before a blank") << QByteArray("\x81 a") << bad + QStringLiteral(" a");
    QTest::newRow("unassigned single bytes") << QByteArray("\xA0\xFD") << QString(2, bad);
    // EA A5 alone would be clean EUC-JP; the FD after it is in no encoding.
    QTest::newRow("unassigned pair") << QByteArray("\xEA\xA5\xFD") << QString(2, bad);
    QTest::newRow("end-of-file mark kept") << QByteArray("+\x1A\x82\xa0") << QStringLiteral("+\x1A\u3042");
    QTest::newRow("bad UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF\xC3\x28") << bad + QStringLiteral("(");
    // clang-format on
}

void TestCoreDecode::damagedBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeRecord(bytes), text);
}

void TestCoreDecode::lines_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one") << QStringLiteral("a") << QStringList{"a"};
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("blank lines kept") << QStringLiteral("\n\na\n") << QStringList{"", "", "a"};
    QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{""};
    // clang-format on
}

void TestCoreDecode::lines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitLines(text), lines);
}

namespace {

// The plainest reading of the line rule, one character at a time: what the readers'
// block-wise scan must agree with.
QStringList referenceLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

}  // namespace

// The line scan (four characters at a time) cuts the same lines as the plain reading,
// wherever the breaks and other control characters fall, and numbers them from 1.
void TestCoreDecode::lineScanMatchesSplit() {
    const QString pool = QStringLiteral("a\u3042\r\n\t\x0B\x0D\x0E\x1A \u0000\u000D\u0D0A\u0A0D");
    QRandomGenerator rng(12);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int n = int(rng.bounded(40));
        for (int i = 0; i < n; ++i) text += pool.at(int(rng.bounded(int(pool.size()))));
        QStringList scanned;
        eachLine(text, [&](QStringView line, int no) {
            if (no != scanned.size() + 1) return false;
            scanned << line.toString();
            return true;
        });
        const QStringList expected = referenceLines(text);
        QCOMPARE(scanned, expected);
        QCOMPARE(splitLines(text), expected);
    }
}

namespace {

bool isUtf8(const QByteArray& b) {
    QStringDecoder d(QStringDecoder::Utf8);
    const QString text = d.decode(b);  // decoding happens when the result is taken
    return !d.hasError();
}

}  // namespace

// Every Shift-JIS record kept in the tests reads the same through the table as through
// the library, and none that the library reads cleanly needs the library.
void TestCoreDecode::shiftJisTableRecords() {
    int checked = 0;
    for (const char* sub : {"csa", "kif"}) {
        QDirIterator it(QStringLiteral(RAZO_TESTDATA "/") + QLatin1String(sub), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            if (isUtf8(bytes)) continue;
            const std::optional<QString> table = shiftJisByTable(bytes);
            const QString library = shiftJisByLibrary(bytes);
            // Old EUC-JP records are no clean Shift-JIS: those alone may need the library.
            if (library.contains(QChar::ReplacementCharacter)) {
                if (table) QCOMPARE(*table, library);
                continue;
            }
            QVERIFY2(table.has_value(), qPrintable(f.fileName()));
            QCOMPARE(*table, library);
            ++checked;
        }
    }
    QVERIFY(checked >= 5);
}

// Random text of printable runs, control bytes (some of which the library's code page
// maps to other controls), half-width katakana, every kind of pair and damage: when the
// table answers it answers as the library does, and it always answers for clean text.
void TestCoreDecode::shiftJisTableMixes() {
    QRandomGenerator rng(7);
    const QByteArray controls("\r\n\t\x1C\x7F\x1A\x00", 7);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        bool damage = false;
        const int parts = int(rng.bounded(12));
        for (int k = 0; k < parts; ++k) {
            switch (rng.bounded(6)) {
            case 0:
                for (int i = int(rng.bounded(20)); i > 0; --i) bytes += char(0x20 + rng.bounded(0x5F));
                break;
            case 1: {
                const char c = controls.at(int(rng.bounded(int(controls.size()))));
                // NUL, 0x1A and 0x7F (which the library reads as U+001A) are left to the library.
                damage = damage || c == 0x1A || c == 0 || c == 0x7F;
                bytes += c;
                break;
            }
            case 2: bytes += char(0xA1 + rng.bounded(0x3F)); break;
            case 3: {
                // A character of a record, as two bytes.
                static const QString chars = QStringLiteral("あン歩金銀飛角王玉同成打１二ー～①竜龍");
                bytes += sjis(chars.at(int(rng.bounded(int(chars.size())))));
                break;
            }
            case 4: {
                const int lead = int(rng.bounded(0x80, 0x100));
                bytes += char(lead);
                bytes += char(rng.bounded(0x100));
                damage = true;  // perhaps: an unmapped pair, a lone lead byte or a byte of no use
                break;
            }
            default: bytes += char(0x81), damage = true; break;  // a lead byte, perhaps cut off
            }
        }
        const std::optional<QString> table = shiftJisByTable(bytes);
        const QString library = shiftJisByLibrary(bytes);
        if (table) QCOMPARE(*table, library);
        else QVERIFY2(damage, bytes.toHex().constData());
    }
}

QTEST_GUILESS_MAIN(TestCoreDecode)
#include "test_core_decode.moc"
