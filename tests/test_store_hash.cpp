// Knowing a record by its contents: what changes the hash and what does not, and
// finding a moved or renamed record again in the folders razo has seen.
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "store/recordhash.h"

using namespace razo;
using namespace razo::store;

namespace {

// The standard start, two pawns in hand for the first player, three moves.
Game baseGame() {
    Game g;
    banSetStart(g);
    g.list1[0] = QStringList{QStringLiteral("▲歩"), QStringLiteral("▲角")};
    g.moves[1] = QStringLiteral("+7776FU");
    g.moves[2] = QStringLiteral("-3334FU");
    g.moves[3] = QStringLiteral("+2726FU");
    return g;
}

using Change = std::function<void(Game&)>;

// Record files in the tests are lists of moves, one a line; the loader below turns
// one into a game on the standard start and counts what it was asked to read.
struct FakeLoader {
    QStringList calls;
    RecordLoader loader() {
        return [this](const QString& path) -> std::optional<Game> {
            calls << QFileInfo(path).fileName();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
            const QString text = QString::fromUtf8(f.readAll());
            if (text.startsWith(u"broken")) return std::nullopt;
            Game g;
            banSetStart(g);
            int i = 1;
            for (const QString& m : text.split(u'\n', Qt::SkipEmptyParts)) g.moves[i++] = m;
            return g;
        };
    }
};

QString hashOf(const QStringList& moves) {
    Game g;
    banSetStart(g);
    for (int i = 0; i < moves.size(); ++i) g.moves[i + 1] = moves[i];
    return recordHash(g);
}

void write(const QString& path, const QStringList& moves) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(moves.join(u'\n').toUtf8());
}

const QStringList kGameA{"+7776FU", "-3334FU", "+2726FU"};
const QStringList kGameB{"+2726FU", "-8384FU"};

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestStoreHash : public QObject {
    Q_OBJECT
private slots:
    void stableText();
    void sameGame_data();
    void sameGame();
    void otherGame_data();
    void otherGame();
    void recordInfoFromGame();
    void recordFilesByExtension();
    void find_data();
    void find();
    void lastPathStillRightReadsNothingElse();
};

// The hash keys every stored answer: if its text ever changes, every log loses its
// records. The value was worked out outside the program from the canonical text
// (rows 1..9 of squares from file 9 down, each followed by '|'; the two hands sorted;
// the first mover; the moves; one line each).
void TestStoreHash::stableText() {
    const QString h = recordHash(baseGame());
    QCOMPARE(h.size(), 64);
    QCOMPARE(h, QStringLiteral("045f613be09f88e726dbececde8a2fa5e72289743918e6644441e3fa65fecbc5"));
}

void TestStoreHash::sameGame_data() {
    // clang-format off
    QTest::addColumn<Change>("change");
    QTest::newRow("other names") << Change([](Game& g) {
        g.sente = QStringLiteral("甲");
        g.gote = QStringLiteral("乙");
    });
    QTest::newRow("other file name") << Change([](Game& g) { g.lastfile = QStringLiteral("b.kif"); });
    // Loaded with 逆 the first player's pieces in hand sit in list1[1].
    QTest::newRow("reversed board, stands follow") << Change([](Game& g) {
        g.reverse = 1;
        std::swap(g.list1[0], g.list1[1]);
    });
    QTest::newRow("pieces in hand in another order") << Change([](Game& g) {
        g.list1[0] = QStringList{QStringLiteral("▲角"), QStringLiteral("▲歩")};
    });
    QTest::newRow("a piece held in the hand slot") << Change([](Game& g) { g.held() = QStringLiteral("+FU"); });
    QTest::newRow("ply counters") << Change([](Game& g) {
        g.tesu = 3;
        g.lasttesu = 3;
    });
    QTest::newRow("user side") << Change([](Game& g) { g.userside = 1; });
    // clang-format on
}

void TestStoreHash::sameGame() {
    QFETCH(Change, change);
    Game g = baseGame();
    change(g);
    QCOMPARE(recordHash(g), recordHash(baseGame()));
}

void TestStoreHash::otherGame_data() {
    // clang-format off
    QTest::addColumn<Change>("change");
    QTest::newRow("one move differs") << Change([](Game& g) { g.moves[3] = QStringLiteral("+2627FU"); });
    QTest::newRow("one move more") << Change([](Game& g) { g.moves[4] = QStringLiteral("-8384FU"); });
    QTest::newRow("one move fewer") << Change([](Game& g) { g.moves[3].clear(); });
    QTest::newRow("second player starts") << Change([](Game& g) { g.teban = QStringLiteral("-"); });
    QTest::newRow("a square differs") << Change([](Game& g) { g.ban[2][2].clear(); });
    QTest::newRow("a piece moved one square") << Change([](Game& g) {
        g.ban[5][5] = g.ban[5][7];
        g.ban[5][7].clear();
    });
    QTest::newRow("one piece in hand fewer") << Change([](Game& g) { g.list1[0].removeLast(); });
    QTest::newRow("hand belongs to the other side") << Change([](Game& g) {
        std::swap(g.list1[0], g.list1[1]);
    });
    // Two fields must not run together: a square's text cannot pass for its neighbour's.
    QTest::newRow("text moved between squares") << Change([](Game& g) {
        g.ban[9][1] = QStringLiteral("-KY-KE");
        g.ban[8][1].clear();
    });
    // clang-format on
}

void TestStoreHash::otherGame() {
    QFETCH(Change, change);
    Game g = baseGame();
    change(g);
    QVERIFY(recordHash(g) != recordHash(baseGame()));
}

// The moves are counted up to the first empty cell, whatever the ply counters say
// (right after loading, tesu is the next free cell and lasttesu is not yet set).
void TestStoreHash::recordInfoFromGame() {
    Game g = baseGame();
    g.sente = QStringLiteral("甲");
    g.tesu = 4;
    g.lasttesu = 0;
    const RecordInfo r =
        recordInfo(g, QStringLiteral("/k/a.kif"), QStringLiteral("名人戦"), QStringLiteral("KIF"));
    QCOMPARE(r.hash, recordHash(baseGame()));
    QCOMPARE(r.moves, 3);
    QCOMPARE(r.sente, QStringLiteral("甲"));
    QCOMPARE(r.gote, QStringLiteral("後手"));
    QCOMPARE(r.path + r.event + r.format, QStringLiteral("/k/a.kif名人戦KIF"));
    Game full;
    for (int i = 1; i < kMoveCells; ++i) full.moves[i] = QStringLiteral("+1112FU");
    QCOMPARE(recordInfo(full, {}, {}, {}).moves, kMoveCells - 1);
}

void TestStoreHash::recordFilesByExtension() {
    QTemporaryDir dir;
    for (const char* name :
         {"a.csa", "B.CSA", "c.kif", "d.KIFU", "e.ki2", "f.Ki2u", "g.txt", "h.csa.bak", "kif"})
        write(dir.filePath(QString::fromLatin1(name)), {"+7776FU"});
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub.csa"))));
    QStringList names;
    for (const QString& p : recordFiles(dir.path())) names << QFileInfo(p).fileName();
    QCOMPARE(names, (QStringList{"B.CSA", "a.csa", "c.kif", "d.KIFU", "e.ki2", "f.Ki2u"}));
    QVERIFY(recordFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// Files are laid out per row as "folder/name:game" (game A, B or broken); the record
// sought is game A, last seen at lastPath.
void TestStoreHash::find_data() {
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("lastPath");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("found");  // relative path, empty for none
    QTest::newRow("renamed in its folder")
        << QStringList{"one/x.csa:B", "one/renamed.csa:A"} << "one/old.csa" << QStringList{"one"}
        << "one/renamed.csa";
    QTest::newRow("moved to the second folder, other format")
        << QStringList{"one/x.csa:B", "two/y.KIF:A"} << "one/old.csa" << QStringList{"one", "two"}
        << "two/y.KIF";
    QTest::newRow("last path now holds another game")
        << QStringList{"one/old.csa:B", "two/new.ki2:A"} << "one/old.csa" << QStringList{"one", "two"}
        << "two/new.ki2";
    QTest::newRow("unreadable files are passed over")
        << QStringList{"one/a.csa:broken", "one/b.csa:A"} << "" << QStringList{"one"} << "one/b.csa";
    QTest::newRow("missing folders are passed over")
        << QStringList{"two/z.csa:A"} << "" << QStringList{"gone", "two"} << "two/z.csa";
    QTest::newRow("first in folder order wins")
        << QStringList{"one/b.csa:A", "two/a.csa:A"} << "" << QStringList{"two", "one"} << "two/a.csa";
    QTest::newRow("a copy with another extension is not a record")
        << QStringList{"one/a.txt:A", "one/b.csa:B"} << "" << QStringList{"one"} << "";
    QTest::newRow("nowhere") << QStringList{"one/b.csa:B"} << "one/a.csa" << QStringList{"one"} << "";
    // clang-format on
}

void TestStoreHash::find() {
    QFETCH(QStringList, files);
    QFETCH(QString, lastPath);
    QFETCH(QStringList, folders);
    QFETCH(QString, found);
    QTemporaryDir dir;
    for (const QString& spec : files) {
        const QString rel = spec.section(u':', 0, 0);
        const QString game = spec.section(u':', 1);
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(rel).path()));
        if (game == u"broken") {
            QFile f(dir.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("broken");
        } else {
            write(dir.filePath(rel), game == u"A" ? kGameA : kGameB);
        }
    }
    QStringList abs;
    for (const QString& f : folders) abs << dir.filePath(f);
    FakeLoader fake;
    const auto got = findRecord(hashOf(kGameA), lastPath.isEmpty() ? QString() : dir.filePath(lastPath), abs,
                                fake.loader());
    if (found.isEmpty()) {
        QVERIFY(!got);
    } else {
        QVERIFY(got);
        QCOMPARE(QFileInfo(*got).canonicalFilePath(), QFileInfo(dir.filePath(found)).canonicalFilePath());
    }
    QVERIFY(!fake.calls.contains(QStringLiteral("a.txt")));
}

// The common case costs one read: the record is where it was, and no folder is scanned.
// A folder named twice is scanned once.
void TestStoreHash::lastPathStillRightReadsNothingElse() {
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("a.csa")), kGameA);
    write(dir.filePath(QStringLiteral("b.csa")), kGameB);
    FakeLoader fake;
    const auto got =
        findRecord(hashOf(kGameA), dir.filePath(QStringLiteral("a.csa")), {dir.path()}, fake.loader());
    QCOMPARE(got, std::optional<QString>(dir.filePath(QStringLiteral("a.csa"))));
    QCOMPARE(fake.calls, QStringList{"a.csa"});

    fake.calls.clear();
    QVERIFY(!findRecord(hashOf({"-1112FU"}), QString(), {dir.path(), dir.path() + u'/'}, fake.loader()));
    QCOMPARE(fake.calls, (QStringList{"a.csa", "b.csa"}));
    QVERIFY(!findRecord(QString(), QString(), {dir.path()}, fake.loader()));
}

QTEST_GUILESS_MAIN(TestStoreHash)
#include "test_store_hash.moc"
