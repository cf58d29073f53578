// Redrawing the study view's board at device resolution, against one plain copy of a
// bitmap of the same size: at twice the board's documented size (a 2x screen) and at
// 1600x1600 device pixels (a large screen).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "core/rules/position.h"
#include "core/komamove.h"
#include "core/formats/record.h"
#include "study/komaoto.h"
#include "study/movepanel.h"
#include "study/studyboard.h"

namespace {

constexpr int kMidGamePly = 60;
// The study board's documented size, in logical pixels.
constexpr QSize kBoard{440, 470};

// range(0) picks the size: 0 the documented size at a device pixel ratio of 2,
// 1 a 1600x1600 device-pixel board at a ratio of 1.
struct Case {
    QSize device;
    qreal dpr;
};
Case caseOf(int which) {
    if (which == 0) return {kBoard * 2, 2.0};
    return {QSize(1600, 1600), 1.0};
}

// The positions after kMidGamePly and kMidGamePly + 1 moves of the first record that
// has them (the start position twice when none does), as the study board shows them:
// the last move marked, and in the first a piece lifted.
struct TwoPlies {
    razo::Position pos[2];
    int last[2] = {-1, -1};
};
TwoPlies twoPlies() {
    TwoPlies out;
    razo::Game st;
    razo::banSetStart(st);
    auto board = std::make_unique<razo::StudyBoard>();
    board->setGame(st);
    out.pos[0] = out.pos[1] = board->position();
    for (const auto& r : razo::bench::records()) {
        if (razo::loadRecordBytes(st, r.bytes, r.name, {}).failed()) continue;
        if (st.tesu - 1 < kMidGamePly + 1) continue;
        for (int t = 1; t <= kMidGamePly + 1; ++t) {
            st.tesu = t;
            razo::komamove(st, st.moves[t]);
            const int i = t - kMidGamePly;
            if (i < 0) continue;
            board->setGame(st);
            out.pos[i] = board->position();
            const QString& m = st.moves[t];
            out.last[i] = razo::makeSquare(m[3].digitValue(), m[4].digitValue());
        }
        break;
    }
    return out;
}

std::unique_ptr<razo::StudyBoard> boardAt(const TwoPlies& plies, int i) {
    auto board = std::make_unique<razo::StudyBoard>();
    board->setPosition(plies.pos[i]);
    board->setLastMove(plies.last[i]);
    board->setLifted(i == 0 ? razo::makeSquare(7, 7) : -1);
    return board;
}

// A full redraw into a kept image of the device size, as a paint event does, after each
// move: the two positions a move apart take turns, so every redraw shows a new move.
void BM_StudyRedraw(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    const TwoPlies plies = twoPlies();
    auto board = boardAt(plies, 0);
    QImage img(c.device, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        i ^= 1;
        board->setPosition(plies.pos[i]);
        board->setLastMove(plies.last[i]);
        board->setLifted(i == 0 ? razo::makeSquare(7, 7) : -1);
        QPainter p(&img);
        board->paintDevice(p, c.device, c.dpr);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(c.device.width()) + "x" + std::to_string(c.device.height()) +
                   " device pixels");
}
BENCHMARK(BM_StudyRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same position painted again (the window uncovered, say).
void BM_StudyRepaint(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    auto board = boardAt(twoPlies(), 0);
    QImage img(c.device, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        board->paintDevice(p, c.device, c.dpr);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StudyRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every piece drawn from scratch, with nothing kept from one redraw to the next.
void BM_StudyRedrawDirect(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    auto board = boardAt(twoPlies(), 0);
    QImage img(c.device, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        board->paintDirect(p, c.device, c.dpr);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StudyRedrawDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The comment box with five megabytes of comment on one line (range 0: shown, the
// record's ply reached; range 1: the box painted again, as a scroll or an uncovered
// window does). The whole line laid out once took over two seconds; shortened it is a
// few thousand characters.
QString hugeComment() {
    QString huge;
    huge.reserve(5'000'000);
    for (int i = 0; huge.size() < 5'000'000; ++i) huge += QStringLiteral("羽生は▲６六歩を選んだ%1。").arg(i);
    return huge;
}

void BM_CommentPanelHuge(benchmark::State& state) {
    razo::MovePanel panel;
    panel.resize(300, 600);
    razo::MoveListView huge, small;
    huge.comment = hugeComment();
    small.comment = QStringLiteral("角交換");
    QImage img(panel.commentBox()->viewport()->size(), QImage::Format_RGB32);
    panel.setView(huge);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            panel.setView(small);
            state.ResumeTiming();
            panel.setView(huge);
        }
        panel.commentBox()->viewport()->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_CommentPanelHuge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A redraw while the window is being resized: every frame has a new size, so the
// pieces are drawn again for the new square. Two sizes a few pixels apart take turns.
void BM_StudyResize(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    auto board = boardAt(twoPlies(), 0);
    const QSize other = c.device - QSize(24, 24);
    QImage a(c.device, QImage::Format_RGB32), b(other, QImage::Format_RGB32);
    bool flip = false;
    for (auto _ : state) {
        QImage& img = flip ? b : a;
        QPainter p(&img);
        board->paintDevice(p, img.size(), c.dpr);
        p.end();
        flip = !flip;
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StudyResize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: one copy of a bitmap of the device size into a kept image.
void BM_StudyCopy(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    QImage src(c.device, QImage::Format_RGB32);
    src.fill(QColor(226, 186, 110));
    QImage dst(c.device, QImage::Format_RGB32);
    uchar* out = dst.bits();
    const size_t size = size_t(src.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(out, src.constBits(), size);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(size));
}
BENCHMARK(BM_StudyCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// The sound of a move: from the call that plays it until it is heard, i.e. until the
// first loud samples come out of the sound server's monitor of the output (parec
// reading it with a 2 ms buffer, so the figure is an upper bound). Arg 0: the sounds
// loaded beforehand, as the study view does when a piece is first taken in hand; arg 1: loaded by
// the first play itself. Median and worst are counters, in ms. Needs a PulseAudio
// server (bench/run.sh starts one with a null sink) and parec; skipped without them.
void BM_KomaOtoLatency(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    auto settle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    std::unique_ptr<razo::KomaOto> oto = std::make_unique<razo::KomaOto>();
    if (!oto->hasAudio()) {
        state.SkipWithError("no audio output: sound latency not measured");
        return;
    }
    QProcess ear;
    ear.start(QStringLiteral("parec"), {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                                        QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                        QStringLiteral("--rate=48000"), QStringLiteral("--latency-msec=2")});
    if (!ear.waitForStarted(3000)) {
        state.SkipWithError("parec is missing: sound latency not measured");
        return;
    }
    settle(300);
    QElapsedTimer clock;
    clock.start();
    qint64 heard = -1;  // ns on clock when loud samples last arrived
    QObject::connect(&ear, &QProcess::readyReadStandardOutput, &ear, [&] {
        const QByteArray pcm = ear.readAllStandardOutput();
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
            const int v = qint16(quint8(pcm[i]) | quint8(pcm[i + 1]) << 8);
            if (v > 2000 || v < -2000) {
                if (heard < 0) heard = clock.nsecsElapsed();
                return;
            }
        }
    });
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold || ms.empty()) {
            oto = std::make_unique<razo::KomaOto>();
            if (!cold) {
                // The bench's sound server holds back the first sound of its run for
                // about 1.5 s whoever plays it (paplay as well), so the wait keeps
                // that delay, the server's and not razo's, out of the figure.
                oto->prepare();
                settle(2000);
            }
        }
        heard = -1;
        ear.readAllStandardOutput();
        state.ResumeTiming();
        const qint64 t0 = clock.nsecsElapsed();
        oto->play(razo::PieceSound::PutDown);
        while (heard < 0 && clock.nsecsElapsed() - t0 < 2'000'000'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const double took = ((heard < 0 ? clock.nsecsElapsed() : heard) - t0) / 1e6;
        state.SetIterationTime(took / 1000.0);
        ms.push_back(took);
        state.PauseTiming();
        settle(600);  // the click has faded before the next one
        state.ResumeTiming();
    }
    ear.kill();
    ear.waitForFinished(1000);
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_KomaOtoLatency)->Arg(0)->Arg(1)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
