// The info and bestmove readers. Engines print what they like: unknown words are
// skipped, a number that does not read leaves its field unset, and nothing here
// trusts a count or a length taken from the line.
#include "engine/usiline.h"

#include <QList>
#include <algorithm>
#include <cstdint>

namespace razo {

namespace {

QList<QStringView> words(QStringView line) {
    QList<QStringView> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < n && !line[i].isSpace()) ++i;
        if (i > start) out.append(line.mid(start, i - start));
    }
    return out;
}

// The number at w[i], or `fallback` when there is none or it does not read.
int64_t number(const QList<QStringView>& w, qsizetype i, int64_t fallback) {
    if (i >= w.size()) return fallback;
    bool ok = false;
    const qlonglong v = w[i].toLongLong(&ok);
    return ok ? v : fallback;
}

int smallNumber(const QList<QStringView>& w, qsizetype i, int fallback) {
    const int64_t v = number(w, i, fallback);
    return v < INT32_MIN || v > INT32_MAX ? fallback : int(v);
}

// "score cp N" / "score mate N|+|-|+N", then an optional bound. Returns how many words
// it used after "score" (at least the kind word when present).
qsizetype readScore(const QList<QStringView>& w, qsizetype i, std::optional<Score>& out) {
    if (i >= w.size()) return 0;
    const QStringView kind = w[i];
    qsizetype used = 1;
    if (kind == u"cp") {
        bool ok = false;
        const qlonglong v = i + 1 < w.size() ? w[i + 1].toLongLong(&ok) : 0;
        if (!ok) return used;
        ++used;
        const int cp = int(std::clamp<qlonglong>(v, -100'000'000, 100'000'000));
        out = Score::centipawns(cp);
    } else if (kind == u"mate") {
        if (i + 1 >= w.size()) return used;
        const QStringView m = w[i + 1];
        if (m == u"+" || m == u"-") {
            out = Score::mate(m == u"+", Score::kUnknownPlies);
        } else {
            bool ok = false;
            const qlonglong v = m.toLongLong(&ok);
            if (!ok) return used;
            const bool wins = v > 0;  // "mate 0": the side to move is mated already
            const qlonglong plies = wins ? v : -v;
            out = Score::mate(wins, plies > 100'000 ? 100'000 : int(plies));
        }
        ++used;
    } else {
        return 0;
    }
    if (i + used < w.size()) {
        if (w[i + used] == u"lowerbound") out->bound = Score::Lower, ++used;
        else if (w[i + used] == u"upperbound") out->bound = Score::Upper, ++used;
    }
    return used;
}

}  // namespace

std::optional<UsiInfo> parseInfoLine(QStringView line) {
    const QList<QStringView> w = words(line);
    if (w.isEmpty() || w[0] != u"info") return std::nullopt;
    UsiInfo info;
    for (qsizetype i = 1; i < w.size(); ++i) {
        const QStringView k = w[i];
        if (k == u"depth") info.depth = smallNumber(w, ++i, -1);
        else if (k == u"seldepth") info.seldepth = smallNumber(w, ++i, -1);
        else if (k == u"multipv") info.multipv = std::max(1, smallNumber(w, ++i, 1));
        else if (k == u"nodes") info.nodes = number(w, ++i, -1);
        else if (k == u"nps") info.nps = number(w, ++i, -1);
        else if (k == u"time") info.timeMs = number(w, ++i, -1);
        else if (k == u"score") {
            std::optional<Score> s;
            i += readScore(w, i + 1, s);
            if (s) info.score = s;
            else info.unreadable = true;
        } else if (k == u"pv") {
            for (++i; i < w.size() && info.pv.size() < kMaxPvMoves; ++i) info.pv.append(w[i].toString());
            break;
        } else if (k == u"string") {
            // The rest of the line is free text, whatever words it holds.
            const qsizetype at = w[i].data() - line.data() + w[i].size();
            info.string = line.mid(at).trimmed().toString();
            break;
        }
        // Anything else (currmove, hashfull, tbhits, cpuload...) or a stray word: skipped.
    }
    return info;
}

std::optional<UsiOptionDecl> parseOptionLine(QStringView line) {
    const QList<QStringView> w = words(line);
    if (w.size() < 5 || w[0] != u"option" || w[1] != u"name") return std::nullopt;
    qsizetype t = 2;
    while (t < w.size() && w[t] != u"type") ++t;
    if (t == 2 || t + 1 >= w.size()) return std::nullopt;
    UsiOptionDecl d;
    // The name as printed between "name" and "type", inner spaces kept.
    const qsizetype from = w[2].data() - line.data();
    const qsizetype to = w[t - 1].data() - line.data() + w[t - 1].size();
    d.name = line.mid(from, to - from).toString();
    d.type = w[t + 1].toString();
    for (qsizetype i = t + 2; i + 1 < w.size(); ++i) {
        bool ok = false;
        if (w[i] == u"min" || w[i] == u"max") {
            const qlonglong v = w[i + 1].toLongLong(&ok);
            if (ok) (w[i] == u"min" ? d.min : d.max) = v;
        }
    }
    return d;
}

std::optional<UsiBestMove> parseBestMoveLine(QStringView line) {
    const QList<QStringView> w = words(line);
    if (w.size() < 2 || w[0] != u"bestmove") return std::nullopt;
    UsiBestMove b;
    b.move = w[1].toString();
    if (w.size() >= 4 && w[2] == u"ponder") b.ponder = w[3].toString();
    return b;
}

}  // namespace razo
