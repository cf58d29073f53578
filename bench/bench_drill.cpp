// Drilling a record's tree: a joseki tree of 10,000 nodes (KI2 with 変化 blocks) read,
// built into the move tree, split into lines and a reply chosen, set against the same
// number of moves read as main lines. A record holds at most 1525 moves, so the
// 10,000-move main line is eight records of 1,250 moves. Both are generated here from
// random legal moves with a fixed seed, never kept as files.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "core/drill.h"
#include "core/formats/ki2.h"
#include "core/notation.h"
#include "display/banpicture.h"
#include "replay/quiz.h"
#include "replay/variations.h"

namespace {

constexpr int kTreeNodes = 10'000;
constexpr int kLineMoves = 1'250;
constexpr int kLineRecords = 8;

// A legal move that leaves the other side a move to make; none when there is none.
std::optional<razo::Move> randomMove(razo::Position& pos, std::mt19937& rng, const std::vector<razo::Move>& avoid) {
    razo::MoveList list;
    razo::generateLegal(pos, list);
    std::vector<razo::Move> moves;
    for (const razo::Move& m : list)
        if (std::find(avoid.begin(), avoid.end(), m) == avoid.end()) moves.push_back(m);
    std::shuffle(moves.begin(), moves.end(), rng);
    for (const razo::Move& m : moves) {
        pos.doMove(m);
        razo::MoveList replies;
        razo::generateLegal(pos, replies);
        pos.undoMove(m);
        if (replies.size > 0) return m;
    }
    return std::nullopt;
}

QString ki2Token(const razo::Position& pos, const razo::Move& m, int prevTo) {
    return razo::sideMarkOf(pos.sideToMove()) + razo::kifText(pos, m, prevTo, razo::SameStyle::SameOnly);
}

// The tree as a KI2 record: the main line, then each further line as a 変化 block
// branching off the line before it, in depth-first order.
QByteArray josekiTree() {
    std::mt19937 rng(20261213);
    struct Node {
        razo::Move move;
        std::vector<int> children;
    };
    std::vector<Node> nodes(1);
    int made = 1;
    // Depth first: a node branches into three every third ply, down to 40 plies,
    // until the tree has its nodes.
    std::function<void(int, razo::Position&, int)> grow = [&](int n, razo::Position& pos, int depth) {
        if (depth >= 40) return;
        const int branches = depth % 3 == 1 ? 3 : 1;
        std::vector<razo::Move> used;
        for (int b = 0; b < branches && made < kTreeNodes; ++b) {
            const std::optional<razo::Move> m = randomMove(pos, rng, used);
            if (!m) return;
            used.push_back(*m);
            nodes.push_back({*m, {}});
            const int child = int(nodes.size()) - 1;
            nodes[size_t(n)].children.push_back(child);
            ++made;
            pos.doMove(*m);
            grow(child, pos, depth + 1);
            pos.undoMove(*m);
        }
    };
    razo::Position start = razo::Position::startPosition();
    grow(0, start, 0);

    QString text = QStringLiteral("手合割：平手\n");
    // Each line from its branch point down the first children; the branch point of the
    // next line is on the line just written.
    std::function<void(int, razo::Position&, int, int)> writeLine = [&](int n, razo::Position& pos, int ply, int prevTo) {
        const std::vector<int>& kids = nodes[size_t(n)].children;
        for (size_t i = 0; i < kids.size(); ++i) {
            const razo::Move& m = nodes[size_t(kids[i])].move;
            if (i > 0) text += QStringLiteral("\n変化：%1手\n").arg(ply + 1);
            // The line goes down first children; written move by move as it is walked.
            text += ki2Token(pos, m, prevTo) + u' ';
            pos.doMove(m);
            writeLine(kids[i], pos, ply + 1, razo::squareNumber(m.to));
            pos.undoMove(m);
        }
    };
    razo::Position p = razo::Position::startPosition();
    writeLine(0, p, 0, 0);
    return text.toUtf8();
}

// A record of random legal moves, as KI2.
QByteArray mainLine(unsigned seed) {
    std::mt19937 rng(seed);
    razo::Position pos = razo::Position::startPosition();
    QString text = QStringLiteral("手合割：平手\n");
    int prevTo = 0;
    for (int ply = 0; ply < kLineMoves; ++ply) {
        const std::optional<razo::Move> m = randomMove(pos, rng, {});
        if (!m) break;
        text += ki2Token(pos, *m, prevTo) + (ply % 8 == 7 ? u'\n' : u' ');
        prevTo = razo::squareNumber(m->to);
        pos.doMove(*m);
    }
    return text.toUtf8();
}

void BM_DrillJosekiTree(benchmark::State& state) {
    static const QByteArray bytes = josekiTree();
    auto st = std::make_unique<razo::Game>();
    size_t nodes = 0, lineCount = 0;
    for (auto _ : state) {
        razo::loadKi2Bytes(*st, bytes, QStringLiteral("joseki.ki2"), {});
        const razo::GameTree tree = razo::buildGameTree(*st);
        const razo::TreeLines lines(tree);
        const int reply = razo::chooseReply(tree, lines, tree.nodes[0].children.front(), {});
        benchmark::DoNotOptimize(reply);
        nodes = tree.nodes.size() - 1;
        lineCount = size_t(lines.count());
    }
    if (nodes + 1 < size_t(kTreeNodes)) state.SkipWithError("the tree was not read whole");
    state.counters["nodes"] = double(nodes);
    state.counters["lines"] = double(lineCount);
}
BENCHMARK(BM_DrillJosekiTree)->Unit(benchmark::kMillisecond);

void BM_DrillMainLines(benchmark::State& state) {
    static const std::vector<QByteArray> records = [] {
        std::vector<QByteArray> out;
        for (int i = 0; i < kLineRecords; ++i) out.push_back(mainLine(unsigned(100 + i)));
        return out;
    }();
    auto st = std::make_unique<razo::Game>();
    size_t moves = 0;
    for (auto _ : state) {
        moves = 0;
        for (const QByteArray& r : records) {
            razo::loadKi2Bytes(*st, r, QStringLiteral("line.ki2"), {});
            const razo::GameTree tree = razo::buildGameTree(*st);
            moves += tree.nodes.size() - 1;
        }
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = double(moves);
}
BENCHMARK(BM_DrillMainLines)->Unit(benchmark::kMillisecond);

}  // namespace

// The whole start of a variation drill on the joseki tree, from the file: read, checked,
// the line chosen and its plies made, as 開始 does it (the record's moves read once).
void BM_StartJosekiDrill(benchmark::State& state) {
    static const QByteArray bytes = josekiTree();
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("joseki.ki2")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return state.SkipWithError("no temporary file");
    f.close();
    razo::Picture pic = razo::makePicture();
    const razo::Ui ui;
    razo::StartInput in{true, dir.path(), QStringLiteral("joseki.ki2"), QStringLiteral("0"), {}};
    for (auto _ : state) {
        auto st = std::make_unique<razo::Game>();
        razo::Trainer tr;
        tr.mode = razo::Mode::Quiz;
        tr.drill = razo::makeVariationDrill(std::make_shared<razo::LineMemory>());
        razo::Names names;
        if (razo::startTraining(*st, tr, pic, ui, in, names) != razo::StartResult::Started)
            return state.SkipWithError("the drill did not start");
        benchmark::DoNotOptimize(tr.plies.size());
    }
}
BENCHMARK(BM_StartJosekiDrill)->Unit(benchmark::kMillisecond);
