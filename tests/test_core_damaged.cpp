// Damaged and hostile record files through the real loader and move application:
// every one ends in a clear message or a load, never a crash or a hang, and the same
// Game then loads and replays a good record as if nothing had happened.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "core/komamove.h"
#include "core/formats/record.h"

using namespace razo;

namespace {

const QByteArray kRows =
    "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\r\n"
    "P2 * -HI *  *  *  *  * -KA * \r\n"
    "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\r\n"
    "P4 *  *  *  *  *  *  *  *  * \r\n"
    "P5 *  *  *  *  *  *  *  *  * \r\n"
    "P6 *  *  *  *  *  *  *  *  * \r\n"
    "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\r\n"
    "P8 * +KA *  *  *  *  * +HI * \r\n"
    "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\r\n";

// The standard position, "+" and the given move lines.
QByteArray even(const QByteArray& moves) { return kRows + "+\r\n" + moves; }

QString lineError(int n, const QString& line) {
    return QStringLiteral("棋譜ファイルの") + QString::number(n) +
           QStringLiteral("行目を読み取れません。\r\n") + line;
}

QString moveError(int tesu, const QString& s, const QString& tx, const QString& ty, const QString& pc,
                  const QString& detail = QString()) {
    return QStringLiteral("棋譜に未対応の箇所があるか、間違っています。") + QString::number(tesu) +
           QStringLiteral("手目、") + s + QStringLiteral("、") + tx + u' ' + ty + u' ' + pc +
           QStringLiteral(" \r\n") + detail;
}

const QString kFileError = QStringLiteral("ファイルエラーです。");
const QString kTooMany = QStringLiteral("1525手まで読み込みました。以降未対応です。");
const QString kMultiLong = QStringLiteral("マルチステートメントには対応してません。");

// A short good game with a capture, a promotion and a drop.
const QByteArray kGood = even("+7776FU\r\n-3334FU\r\n+8822UM\r\n-3122GI\r\n+0055KA\r\n");

// Pieces on the 81 squares, both stands and the held slot.
int pieces(const Game& st) {
    int n = st.list1[0].size() + st.list1[1].size() + (st.held().isEmpty() ? 0 : 1);
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) n += st.ban[f][r].isEmpty() ? 0 : 1;
    return n;
}

// Plays every loaded move as the replay does; returns the messages it caused.
QStringList replay(Game& st) {
    QStringList said;
    st.lasttesu = st.tesu - 1;
    for (int i = 1; i <= st.lasttesu; ++i) {
        st.tesu = i;
        said += komamove(st, st.moves[i]).messages;
    }
    return said;
}

struct Outcome {
    LoadResult result;
};

Outcome load(Game& st, const QString& folder, const QString& file) {
    Outcome out;
    out.result = loadRecord(st, folder, file, {});
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class CoreDamaged : public QObject {
    Q_OBJECT
private slots:
    void hostileRecord_data();
    void hostileRecord();
    void unopenable_data();
    void unopenable();
};

// Each row: the file's bytes, the load's status and message, the first message the
// replay causes ("" for none), and squares "FR=cell" that must hold afterwards.
void CoreDamaged::hostileRecord_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("replayMessage");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("garbled");  // the first player's name shows a bad byte

    const int ok = LoadResult::Ok, failed = LoadResult::Failed, cut = LoadResult::Truncated;
    auto row = [](const char* name, const QByteArray& b, int st, const QString& m,
                  const QString& r = QString(), const QString& c = QString(), bool g = false) {
        QTest::newRow(name) << b << st << m << r << c << g;
    };

    // Rows and placements whose shape is wrong are skipped or read as far as they go.
    // A file with no position and no move is no record: refused, naming the file.
    const QString notRecord = notARecordMessage(QStringLiteral("bad.csa"));
    row("empty file", "", failed, notRecord);
    row("only line ends", "\r\r\n\n\r", failed, notRecord);
    // A row that is not nine squares is refused, never read as a half-empty rank.
    row("row one short", "P1-KY-KE-GI-KI-OU-KI-GI-KE-K\r\n", failed,
        lineError(1, QStringLiteral("P1-KY-KE-GI-KI-OU-KI-GI-KE-K")));
    row("row one long", "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY-\r\n", failed,
        lineError(1, QStringLiteral("P1-KY-KE-GI-KI-OU-KI-GI-KE-KY-")));
    row("row with its trailing blank stripped", "P2 * -HI *  *  *  *  * -KA *\r\n+\r\n", ok, {}, {},
        "82=-HI 22=-KA 12=");
    row("row of single-spaced squares", "P8 * +KA * * * * * +HI *\r\n+\r\n", ok, {}, {}, "88=+KA 28=+HI 98=");
    row("row of unknown codes", "P5+XX+YY *  *  *  *  *  * -ZZ\r\n", ok, {}, {}, "95=+XX 15=-ZZ");
    row("row cut before line end", kRows.left(kRows.size() - 7), failed,
        lineError(9, QString::fromLatin1(kRows.left(kRows.size() - 7).split('\n').last())));
    row("row for rank 0", "P0+FU *  *  *  *  *  *  *  * \r\n", ok, {}, {}, "90=+FU");
    row("placement trailing short group", "P+55KA5\r\n", ok, {}, {}, "55=+KA");
    row("PI removing a piece", "PI82HI\r\n+\r\n", ok, {}, {}, "82= 22=-KA");
    row("PI with garbage groups", "PIXYHI82\r\n+\r\n", failed, lineError(1, QStringLiteral("PIXYHI82")));
    row("PI cut inside a group", "PI82HI2\r\n", ok, {}, {}, "82= 22=-KA");
    row("lone P", "P\r\nP+\r\nP-\r\n", ok, {});  // empty placements: a position, if a bare one

    // A digit that is not one stops the load with the line's number and text.
    row("row rank letter", "V2\r\nPA-KY-KE-GI-KI-OU-KI-GI-KE-KY\r\n", failed,
        lineError(2, QStringLiteral("PA-KY-KE-GI-KI-OU-KI-GI-KE-KY")));
    row("row rank full-width", "P\x82\x54-KY-KE-GI-KI-OU-KI-GI-KE-KY\r\n", failed,
        lineError(1, QStringLiteral("P５-KY-KE-GI-KI-OU-KI-GI-KE-KY")));
    row("row rank blank", "' c\r\nP  *  *  *  *  *  *  *  *  * \r\n", failed,
        lineError(2, QStringLiteral("P  *  *  *  *  *  *  *  *  * ")));
    row("placement file letter", "P+X5KA\r\n", failed, lineError(1, QStringLiteral("P+X5KA")));
    row("placement rank letter", "N+a\r\nP-5XKA\r\n", failed, lineError(2, QStringLiteral("P-5XKA")));
    row("placement second group", "P+55KA5-FU\r\n", failed, lineError(1, QStringLiteral("P+55KA5-FU")));
    row("placement half a drop", "P+0XKA\r\n", failed, lineError(1, QStringLiteral("P+0XKA")));
    row("placement NUL rank", QByteArray("P+5\0KA\r\n", 8), failed,
        lineError(1, QStringLiteral("P+5") + QChar(0) + QStringLiteral("KA")));
    row("placement full-width", "P+\x82\x54\x82\x54KA\r\n", failed, lineError(1, QStringLiteral("P+５５KA")));

    // Moves are stored as read; the damage shows when they are played.
    row("move source rank letter", even("+7X76FU\r\n"), ok, {},
        moveError(1, "+", "7", "6", "FU"), "77=+FU 76=");
    row("move destination letter", even("+77X6FU\r\n"), ok, {},
        moveError(1, "+", "X", "6", "FU"), "77=+FU");
    row("move full-width digits", even("+77\x82\x56\x82\x55" "FU\r\n"), ok, {},
        moveError(1, "+", "７", "６", "FU"), "77=+FU 76=");
    row("move of blanks", even("+      \r\n"), ok, {}, moveError(1, "+", " ", " ", "  "));
    row("move with NUL", even(QByteArray("+77\0" "6FU\r\n", 9)), ok, {},
        moveError(1, "+", QString(QChar(0)), "6", "FU"), "77=+FU");
    row("second move damaged", even("+7776FU\r\n-33-4FU\r\n"), ok, {},
        moveError(2, "-", "-", "4", "FU"), "76=+FU 33=-FU");
    row("drop from empty stand", even("+0055KA\r\n"), ok, {},
        moveError(1, "+", "5", "5", "KA", QStringLiteral("先手駒台処理▲角")), "55=");
    row("onto own piece", even("+6977KI\r\n"), ok, {}, moveError(1, "+", "7", "7", "KI"),
        "69=+KI 77=+FU");
    row("short move", even("+7776F\r\n"), ok, {}, {}, "77=+FU");

    // Bytes that are no text in any encoding become replacement characters.
    row("invalid Shift-JIS", "N+\x81\x20\xA0\xFD\r\n+\r\n", failed, notRecord, {}, {}, true);
    row("invalid UTF-8 after BOM", "\xEF\xBB\xBFN+\xC3\x28\xE3\x81\r\n", failed, notRecord, {}, {}, true);
    // A declaration the bytes contradict is overruled: these are clean Shift-JIS.
    row("declared UTF-8, Shift-JIS bytes", "'CSA encoding=UTF-8\r\nN+\x8A\xC3\r\n", failed, notRecord, {}, {}, false);
    row("NUL bytes only", QByteArray(64, '\0'), failed, notRecord);

    // Size: nothing is read past the 1525th move, and long files are read to the end.
    QByteArray tenMb = even({});
    while (tenMb.size() < 10 * 1024 * 1024) tenMb += "+7776FU\r\n";
    row("10 MB of moves", tenMb, cut, kTooMany, moveError(2, "+", "7", "6", "FU"), "76=+FU");
    QByteArray manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "'comment\r\n";
    row("100000 lines", manyLines + even("+7776FU\r\n"), ok, {}, {}, "76=+FU 77=");
    row("name of 1 MB", "N+" + QByteArray(1 << 20, 'A') + "\r\n", failed, notRecord);
    row("move line of 1 MB", even("+7776FU" + QByteArray(1 << 20, 'x') + "\r\n"), failed, kMultiLong);
    // clang-format on
}

void CoreDamaged::hostileRecord() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, replayMessage);
    QFETCH(QString, cells);
    QFETCH(bool, garbled);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("bad.csa")), bytes));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("good.csa")), kGood));

    Game st;
    const Outcome out = load(st, dir.path(), QStringLiteral("bad.csa"));
    QCOMPARE(int(out.result.status), status);
    QCOMPARE(out.result.message, message);
    QVERIFY(st.tesu >= 1 && st.tesu <= kMaxMoves + 1);
    if (!out.result.failed()) {
        const QStringList said = replay(st);
        QCOMPARE(said.value(0), replayMessage);
    }
    for (const QString& c : cells.split(u' ', Qt::SkipEmptyParts)) {
        const int f = c.at(0).digitValue(), r = c.at(1).digitValue();
        QCOMPARE(st.ban[f][r], c.mid(3));
    }
    // The code-page decoder marks a bad byte with SUB (U+001A), the UTF-8 one with U+FFFD.
    const bool marked = st.sente.contains(QChar::ReplacementCharacter) || st.sente.contains(QChar(0x1A));
    QCOMPARE(marked, garbled);

    // The same Game, after any of the above, loads and replays a good record cleanly.
    const Outcome again = load(st, dir.path(), QStringLiteral("good.csa"));
    QVERIFY2(!again.result.failed(), qPrintable(again.result.message));
    QCOMPARE(st.lastfile, QStringLiteral("good.csa"));
    QCOMPARE(st.tesu, 6);
    QCOMPARE(st.komacount, 40);
    QCOMPARE(replay(st), QStringList());
    QCOMPARE(st.ban[5][5], QStringLiteral("+KA"));
    QCOMPARE(st.ban[2][2], QStringLiteral("-GI"));
    QCOMPARE(st.ban[8][8], QString());
    QCOMPARE(st.list1[1], QStringList{QStringLiteral("△角")});
    QCOMPARE(st.list1[0], QStringList());
    QCOMPARE(pieces(st), 40);
}

// Paths that cannot be opened as a file at all.
void CoreDamaged::unopenable_data() {
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory named x.csa") << QStringLiteral("dir");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("no read permission") << QStringLiteral("chmod000");
    // clang-format on
}

void CoreDamaged::unopenable() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.csa"));
    if (kind == u"dir") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.csa")));
    } else if (kind == u"chmod000") {
        if (geteuid() == 0) QSKIP("root reads files without read permission");
        QVERIFY(writeFile(path, kGood));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }

    Game st;
    const Outcome out = load(st, dir.path(), QStringLiteral("x.csa"));
    QVERIFY(out.result.failed());
    QCOMPARE(out.result.message, kFileError);
    QVERIFY(st.lastfile.isEmpty());

    QVERIFY(writeFile(dir.filePath(QStringLiteral("good.csa")), kGood));
    // The folder is given without its trailing separator: the loader adds it.
    QVERIFY(!load(st, dir.path(), QStringLiteral("good.csa")).result.failed());
    QCOMPARE(replay(st), QStringList());
    QCOMPARE(st.ban[5][5], QStringLiteral("+KA"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(CoreDamaged)
#include "test_core_damaged.moc"
