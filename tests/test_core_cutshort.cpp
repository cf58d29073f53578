// Records whose file was cut short inside their last line: every byte offset inside the
// last move lines of real KIF and KI2 records (Shift-JIS and UTF-8) is read up to the
// last whole move, with the cut line noted; a damaged line that is not the last one is
// still refused.
#include <QFile>
#include <QStringDecoder>
#include <QTest>

#include "core/formats/loadany.h"

using namespace razo;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kKif = QStringLiteral(RAZO_TESTDATA "/kif/");

struct MoveSpan {
    qsizetype lineStart = 0;  // the byte the line begins at
    qsizetype moveEnd = 0;    // the byte after the move's last character (after "(77)" or 打)
    int lineNo = 0;
};

// KIF: the main line's move lines, by bytes. A move ends after its source square's ")"
// or after 打; ending words (投了) are no move.
QList<MoveSpan> kifMoves(const QByteArray& bytes, bool utf8) {
    const QByteArray drop = utf8 ? QStringLiteral("打").toUtf8() : QByteArray("\x91\xC5");
    QList<MoveSpan> out;
    qsizetype start = 0;
    int lineNo = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        ++lineNo;
        const QByteArray line = bytes.sliced(start, end - start);
        const QByteArray t = line.trimmed();
        qsizetype digits = 0;
        while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
        if (digits > 0 && digits < t.size() && t[digits] == ' ') {
            const qsizetype paren = line.indexOf('(');
            const qsizetype d = line.indexOf(drop);
            qsizetype moveEnd = -1;
            if (d >= 0 && (paren < 0 || d < paren)) moveEnd = d + drop.size();
            else if (const qsizetype close = line.indexOf(')'); paren >= 0 && close > paren &&
                                                                 close - paren == 3)
                moveEnd = close + 1;
            if (moveEnd >= 0) out.append({start, start + moveEnd, lineNo});
        }
        start = end + 1;
    }
    return out;
}

// KI2 (UTF-8): every move token ▲… or △…, with its line.
QList<MoveSpan> ki2Moves(const QByteArray& bytes) {
    const QByteArray black = QStringLiteral("▲").toUtf8(), white = QStringLiteral("△").toUtf8();
    QList<MoveSpan> out;
    qsizetype start = 0;
    int lineNo = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        ++lineNo;
        qsizetype i = start;
        while (i < end) {
            const qsizetype b = bytes.indexOf(black, i), w = bytes.indexOf(white, i);
            qsizetype mark = b < 0 || b >= end ? w : (w < 0 || w >= end ? b : std::min(b, w));
            if (mark < 0 || mark >= end) break;
            qsizetype tokenEnd = mark + black.size();
            while (tokenEnd < end && bytes[tokenEnd] != ' ' && bytes[tokenEnd] != '\r') ++tokenEnd;
            out.append({mark, tokenEnd, lineNo});
            i = tokenEnd;
        }
        start = end + 1;
    }
    return out;
}

QStringList movesOf(const Game& st) {
    QStringList out;
    for (int i = 1; i < st.tesu; ++i) out.append(st.moves[size_t(i)]);
    return out;
}

}  // namespace

class TestCoreCutShort : public QObject {
    Q_OBJECT
private slots:
    void readToTheLastWholeMove_data();
    void readToTheLastWholeMove();
    void damageBeforeTheLastLineIsRefused_data();
    void damageBeforeTheLastLineIsRefused();
};

void TestCoreCutShort::readToTheLastWholeMove_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qsizetype>("cut");  // bytes kept
    QTest::addColumn<int>("whole");      // moves wholly inside them
    QTest::addColumn<int>("cutLine");    // the line a move was begun on and cut, 0 none
    QTest::addColumn<bool>("ki2");
    const struct {
        const char* file;
        bool ki2, utf8;
    } records[] = {
        {"kifu-for-js/kif__meijinsen_20180508_M7_10034.kif", false, false},
        {"mog-core-scala/kif__game__001.kif", false, true},
        {"mog-core-scala/ki2__game__001.ki2", true, true},
    };
    for (const auto& r : records) {
        const QByteArray bytes = fileBytes(kKif + QString::fromLatin1(r.file));
        QVERIFY2(!bytes.isEmpty(), r.file);
        const QList<MoveSpan> moves = r.ki2 ? ki2Moves(bytes) : kifMoves(bytes, r.utf8);
        QVERIFY(moves.size() > 40);
        // Every offset from the start of the fifth-last move's line to the end of the last.
        const qsizetype from = moves[moves.size() - 5].lineStart;
        for (qsizetype cut = from; cut <= moves.last().moveEnd; ++cut) {
            int whole = 0, cutLine = 0;
            for (const MoveSpan& m : moves) {
                if (m.moveEnd <= cut) ++whole;
                else if (cut > m.lineStart && QByteArray(bytes.sliced(m.lineStart, cut - m.lineStart)).trimmed().size() > 0)
                    cutLine = m.lineNo;
            }
            QTest::addRow("%s at %lld", r.file, qlonglong(cut))
                << kKif + QString::fromLatin1(r.file) << cut << whole << cutLine << r.ki2;
        }
    }
}

void TestCoreCutShort::readToTheLastWholeMove() {
    QFETCH(QString, file);
    QFETCH(qsizetype, cut);
    QFETCH(int, whole);
    QFETCH(int, cutLine);
    QFETCH(bool, ki2);
    const QByteArray bytes = fileBytes(file);
    Game full;
    QCOMPARE(loadAnyBytes(full, bytes, file, {}).status, LoadResult::Ok);
    const QStringList all = movesOf(full);

    Game st;
    const LoadResult r = loadAnyBytes(st, bytes.first(cut), file, {});
    QVERIFY2(!r.failed(), qPrintable(r.message));
    const QStringList read = movesOf(st);
    // Every move read is the record's own; none is lost but the one the cut went through.
    QCOMPARE(read, all.first(read.size()));
    // A KI2 move cut after its piece may already name the record's move ("▲４五桂" of
    // "▲４五桂打"): it is then read, and it is the record's.
    if (ki2 && read.size() == whole + 1 && cutLine) return;
    QCOMPARE(read.size(), whole);
    if (cutLine) QCOMPARE(st.extras.cutLine, cutLine);
    else if (!ki2) QCOMPARE(st.extras.cutLine, 0);
    // The character the cut broke is no damage of the text.
    QVERIFY(st.extras.notices.isEmpty());
}

void TestCoreCutShort::damageBeforeTheLastLineIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString kif = QStringLiteral("手合割：平手\n   1 ７六歩(77)\n   2 ３四");
    QTest::newRow("KIF, a cut line then more")
        << "d.kif" << kif + QStringLiteral("\n   3 ２六歩(27)")
        << QStringLiteral("棋譜ファイルの3行目を読み取れません。");
    QTest::newRow("KIF, the last line ended")
        << "d.kif" << kif + QStringLiteral("\n") << QStringLiteral("棋譜ファイルの3行目を読み取れません。");
    QTest::newRow("KIF, the last line no move's start")
        << "d.kif" << QStringLiteral("手合割：平手\n   1 ７六歩(77)\n   2 ３四猫")
        << QStringLiteral("棋譜ファイルの3行目を読み取れません。");
    QTest::newRow("KI2, a cut move then more")
        << "d.ki2" << QStringLiteral("手合割：平手\n▲７六歩 △３\n▲２六歩")
        << QStringLiteral("棋譜ファイルの2行目、2手目の△３を読み取れません。");
    QTest::newRow("KI2, a move no piece can make at the end")
        << "d.ki2" << QStringLiteral("手合割：平手\n▲７六歩 △３五歩")
        << QStringLiteral("棋譜ファイルの2行目、2手目の△３五歩を読み取れません。");
}

void TestCoreCutShort::damageBeforeTheLastLineIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Game st;
    const LoadResult r = loadAnyBytes(st, text.toUtf8(), name, {});
    QCOMPARE(r.status, LoadResult::Failed);
    QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
    QCOMPARE(st.extras.cutLine, 0);
}

QTEST_GUILESS_MAIN(TestCoreCutShort)
#include "test_core_cutshort.moc"
