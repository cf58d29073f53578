// Records written back out: KIF, KI2 and CSA read again to the same tree, on the
// records kept in the repository and, when it is there, the whole shared corpus; the
// move texts, board diagram and the shapes other programs expect.
#include <QDirIterator>
#include <QTest>

#include "core/formats/loadany.h"
#include "core/formats/write.h"
#include "core/gametree.h"
#include "core/rules/textrules.h"
#include "core/rules/usimove.h"

using namespace razo;

class TestCoreWrite : public QObject {
    Q_OBJECT
private slots:
    void moveBodies_data();
    void moveBodies();
    void diagramReadsBack();
    void variationsOfVariations();
    void csaKeepsCommentsThatLookLikeEngineLines();
    void roundTripRepository_data();
    void roundTripRepository();
    void roundTripSharedCorpus();
};

namespace {

struct Loaded {
    bool ok = false;
    Game st;
    GameTree tree;
    QString message;
};

Loaded load(const QByteArray& bytes, const QString& name) {
    Loaded l;
    const LoadResult r = loadAnyBytes(l.st, bytes, name, {});
    l.ok = !r.failed();
    l.message = r.message;
    if (l.ok) l.tree = buildGameTree(l.st);
    return l;
}

Loaded loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return load(f.readAll(), QFileInfo(path).fileName());
}

const char* extensionOf(RecordFormat f) {
    switch (f) {
    case RecordFormat::Kif: return "kif";
    case RecordFormat::Ki2: return "ki2";
    case RecordFormat::Csa: break;
    }
    return "csa";
}

// Where two trees first differ, as a line a failing test prints; empty when they are
// the same. CSA keeps the main line only; KI2 keeps no times; variations' times are
// never read back by any reader.
QString firstDifference(const GameTree& a, const GameTree& b, RecordFormat f) {
    if (!(a.start == b.start)) return QStringLiteral("start position");
    if (a.start.sideToMove() != b.start.sideToMove()) return QStringLiteral("side to move");
    const bool csa = f == RecordFormat::Csa;
    // Walk both trees together.
    std::vector<std::pair<int, int>> stack{{0, 0}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const MoveNode& na = a.nodes[size_t(x)];
        const MoveNode& nb = b.nodes[size_t(y)];
        const QString where = QStringLiteral("ply %1 %2: ").arg(na.ply).arg(na.text);
        if (x > 0 && !(na.move == nb.move)) return where + QStringLiteral("move ") + nb.text;
        QStringList bc = nb.comments;
        // CSA carries a comment line that starts with '*' after a blank (see csaComment).
        if (csa)
            for (QString& c : bc)
                if (c.startsWith(QStringLiteral(" *"))) c.remove(0, 1);
        if (na.comments != bc)
            return where + QStringLiteral("comments [%1] / [%2]").arg(na.comments.join(u'|'), nb.comments.join(u'|'));
        bool onMain = true;
        for (const int k : a.pathTo(x)) onMain = onMain && a.nodes[size_t(a.nodes[size_t(k)].parent)].children.front() == k;
        if (f != RecordFormat::Ki2 && onMain && x > 0 && na.seconds != nb.seconds)
            return where + QStringLiteral("seconds %1 / %2").arg(na.seconds).arg(nb.seconds);
        const size_t kids = csa ? std::min<size_t>(na.children.size(), 1) : na.children.size();
        if (nb.children.size() != kids)
            return where + QStringLiteral("children %1 / %2").arg(kids).arg(nb.children.size());
        for (size_t i = 0; i < kids; ++i) stack.push_back({na.children[i], nb.children[i]});
    }
    // KIF and KI2 have no word for which side fouled.
    QString ra = a.result;
    if (!csa && ra.endsWith(QStringLiteral("の反則負け"))) ra = QStringLiteral("反則負け");
    if (ra != b.result && !(csa && b.result.isEmpty()))
        return QStringLiteral("result %1 / %2").arg(a.result, b.result);
    return QString();
}

bool hasIllegalMove(const GameTree& t) {
    for (size_t n = 1; n < t.nodes.size(); ++n) {
        Position before = t.positionAt(t.nodes[n].parent);
        before.setSideToMove(colorOf(t.nodes[n].move.piece));
        if (!isLegal(before, t.nodes[n].move)) return true;
    }
    return false;
}

// The record at path written in format f and read again; empty when they agree.
QString roundTrip(const QString& path, RecordFormat f) {
    const Loaded first = loadFile(path);
    if (!first.ok) return QString();  // razo refuses it: nothing to write
    // KIF refuses a record without one move; KI2 names moves by the rules alone, so a
    // move the rules do not allow (a foul the record keeps) cannot be written in it.
    if (first.tree.nodes.size() == 1 && f != RecordFormat::Csa) return QString();
    if (f == RecordFormat::Ki2 && hasIllegalMove(first.tree)) return QString();
    const QString text = writeRecord(f, first.tree, headOf(first.st));
    const Loaded again = load(text.toUtf8(), QStringLiteral("written.") + QLatin1String(extensionOf(f)));
    if (!again.ok) return QStringLiteral("not read back: ") + again.message;
    return firstDifference(first.tree, again.tree, f);
}

QStringList recordsUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, {"*.kif", "*.kifu", "*.ki2", "*.ki2u", "*.csa", "*.KIF", "*.KI2"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

}  // namespace

// The move column of a KIF record: 同 with its blank, 成 and 不成 only where the piece
// may promote, 打 for every drop, the source square in ASCII digits.
void TestCoreWrite::moveBodies_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("usiMoves");  // played in order; the body is of the last
    QTest::addColumn<QString>("body");
    const QString start = kStartSfen;
    QTest::newRow("plain") << start << "7g7f" << "７六歩(77)";
    QTest::newRow("same square") << start << "7g7f 3c3d 8h2b+ 3a2b" << "同\u3000銀(31)";
    QTest::newRow("promotes") << start << "7g7f 3c3d 8h2b+" << "２二角成(88)";
    QTest::newRow("declines in the zone")
        << "4k4/9/9/9/9/9/9/9/4K4 b S 1" << "S*5d 5a4a 5d5c" << "５三銀不成(54)";
    QTest::newRow("drop") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "B*5e" << "５五角打";
    QTest::newRow("gold never promotes") << "4k4/9/9/9/9/9/9/9/4K4 b G 1" << "G*5d 5a4a 5d5c" << "５三金(54)";
    QTest::newRow("promoted piece moves") << "4k4/9/9/9/9/9/9/9/4K4 b S 1" << "S*5d 5a4a 5d5c+ 4a3a 5c4b"
                                          << "４二成銀(53)";
}

void TestCoreWrite::moveBodies() {
    QFETCH(QString, sfen);
    QFETCH(QString, usiMoves);
    QFETCH(QString, body);
    QVERIFY(sfenToPosition(sfen).position);
    Position pos = *sfenToPosition(sfen).position;
    const QStringList moves = usiMoves.split(u' ');
    int prevTo = 0;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const std::optional<Move> m = usiToMove(pos, moves[i]);
        QVERIFY2(m, qPrintable(moves[i]));
        if (i == moves.size() - 1) QCOMPARE(kifMoveBody(pos, *m, prevTo), body);
        prevTo = squareNumber(m->to);
        pos.doMove(*m);
    }
}

// A position that is not the standard start is written as a board diagram that reads
// back to the same pieces, hands (counts past ten included) and side to move.
void TestCoreWrite::diagramReadsBack() {
    const SfenResult sfen = sfenToPosition(QStringLiteral("l+n2k3+R/4g4/p1+s1p3p/9/4B4/9/P8/9/4K4 w RGgs2n3l13p 1"));
    QVERIFY2(sfen.position, qPrintable(sfen.error));
    const Position pos = *sfen.position;
    const QString diagram = boardDiagram(pos);
    QVERIFY(diagram.contains(QStringLiteral("後手の持駒：金　銀　桂二　香三　歩十三")));
    QVERIFY(diagram.contains(QStringLiteral("|v香v圭 ・ ・v玉 ・ ・ ・ 龍|一")));
    QVERIFY(diagram.contains(QStringLiteral("後手番")));
    const Loaded l = load((diagram + QStringLiteral("手数----指手---------消費時間--\r\n")).toUtf8(), QStringLiteral("d.kif"));
    QVERIFY2(l.ok || l.tree.nodes.size() == 1, qPrintable(l.message));
    Game st;
    loadAnyBytes(st, (diagram + QStringLiteral("   1 ５一玉(51)\r\n")).toUtf8(), QStringLiteral("d.kif"), {});
    const GameTree t = buildGameTree(st);
    QVERIFY2(t.positionError.isEmpty(), qPrintable(t.positionError));
    QCOMPARE(positionToSfen(t.start), positionToSfen(pos));
}

// Branches off branches, and two alternatives at one ply, come back where they were.
void TestCoreWrite::variationsOfVariations() {
    const QString kif = QStringLiteral(
        "手合割：平手\r\n手数----指手---------消費時間--\r\n"
        "   1 ７六歩(77)\r\n   2 ３四歩(33)\r\n*main comment\r\n   3 ２六歩(27)\r\n   4 ８四歩(83)\r\n"
        "\r\n変化：3手\r\n   3 ２二角成(88)\r\n   4 同　銀(31)\r\n*taken back\r\n   5 ４五角打\r\n"
        "\r\n変化：4手\r\n   4 同　飛(82)\r\n"
        "\r\n変化：3手\r\n   3 ６六歩(67)\r\n"
        "\r\n変化：2手\r\n   2 ８四歩(83)\r\n   3 ２六歩(27)\r\n");
    const Loaded l = load(kif.toUtf8(), QStringLiteral("v.kif"));
    QVERIFY(l.ok);
    QCOMPARE(int(l.tree.nodes.size()), 12);
    for (const RecordFormat f : {RecordFormat::Kif, RecordFormat::Ki2}) {
        const QString text = writeRecord(f, l.tree, headOf(l.st));
        const Loaded again = load(text.toUtf8(), QStringLiteral("w.") + QLatin1String(extensionOf(f)));
        QVERIFY2(again.ok, qPrintable(again.message));
        QCOMPARE(firstDifference(l.tree, again.tree, f), QString());
    }
    // CSA keeps the main line alone.
    const Loaded csa = load(writeCsa(l.tree, headOf(l.st)).toUtf8(), QStringLiteral("w.csa"));
    QCOMPARE(int(csa.tree.nodes.size()), 5);
}

// A comment line starting with '*' survives CSA, whose readers skip "'**" lines.
void TestCoreWrite::csaKeepsCommentsThatLookLikeEngineLines() {
    const QString kif = QStringLiteral("手数----指手---------消費時間--\r\n   1 ７六歩(77)\r\n**評価値 +50\r\n");
    const Loaded l = load(kif.toUtf8(), QStringLiteral("c.kif"));
    QVERIFY(l.ok);
    const Loaded csa = load(writeCsa(l.tree, headOf(l.st)).toUtf8(), QStringLiteral("c.csa"));
    QCOMPARE(csa.tree.nodes[1].comments.size(), 1);
    QVERIFY(csa.tree.nodes[1].comments[0].contains(QStringLiteral("評価値 +50")));
}

void TestCoreWrite::roundTripRepository_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    const QStringList files = recordsUnder(QStringLiteral(RAZO_TESTDATA)) +
                              recordsUnder(QStringLiteral(RAZO_FIXTURES));
    QVERIFY(files.size() > 20);
    for (const QString& p : files)
        for (const RecordFormat f : {RecordFormat::Kif, RecordFormat::Ki2, RecordFormat::Csa})
            QTest::newRow(qPrintable(QDir(QStringLiteral(RAZO_TESTDATA)).relativeFilePath(p) + u' ' +
                                     QLatin1String(extensionOf(f))))
                << p << int(f);
}

void TestCoreWrite::roundTripRepository() {
    QFETCH(QString, path);
    QFETCH(int, format);
    const QString diff = roundTrip(path, RecordFormat(format));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Every record of the shared corpus that razo reads, in all three formats.
void TestCoreWrite::roundTripSharedCorpus() {
    const QString root = QStringLiteral(RAZO_CORPUS "/..");
    if (!QDir(root).exists()) QSKIP("../shared/corpus is not beside the project");
    const QStringList files = recordsUnder(root);
    int read = 0;
    QStringList failures;
    for (const QString& p : files) {
        if (!loadFile(p).ok) continue;
        ++read;
        for (const RecordFormat f : {RecordFormat::Kif, RecordFormat::Ki2, RecordFormat::Csa})
            if (const QString d = roundTrip(p, f); !d.isEmpty())
                failures << p + u' ' + QLatin1String(extensionOf(f)) + QStringLiteral(": ") + d;
    }
    qInfo("%d records of the corpus read, each written as KIF, KI2 and CSA and read back", read);
    QVERIFY2(failures.isEmpty(), qPrintable(QString::number(failures.size()) + QStringLiteral(" differ:\n") +
                                            failures.mid(0, 20).join(u'\n')));
}

QTEST_GUILESS_MAIN(TestCoreWrite)
#include "test_core_write.moc"
