// The tsume drill: the attacker's moves judged by mates, the defender's replies chosen
// by the longest defence once the game has left the record's line.
#include "replay/tsume_drill.h"

#include <memory>

#include "core/gamepos.h"
#include "core/tsume.h"
#include "core/rules/tsumejudge.h"
#include "replay/plies.h"
#include "replay/quiz.h"
#include "replay/replay.h"

namespace razo {

namespace {

// One judge per problem, so the positions each question reaches are known to the next.
// Its budget covers all of them: once it is spent, a fresh judge takes the next
// question rather than leaving the rest of the game unjudged.
class SharedJudge {
public:
    TsumeJudge& get() {
        if (!judge_ || judge_->exhausted()) judge_ = std::make_unique<TsumeJudge>();
        return *judge_;
    }

private:
    std::unique_ptr<TsumeJudge> judge_;
};

}  // namespace

TsumeRules tsumeJudgeRules() {
    const auto judge = std::make_shared<SharedJudge>();
    TsumeRules r;
    r.recognise = [](const Game& st, const GameTree& tree) { return isTsumeRecord(st.extras, tree); };
    r.matesWithin = [judge](const Position& pos, const Move& m, int plies) {
        return plies >= 1 && judge->get().matesWithin(pos, m, plies).value_or(false);
    };
    r.defenceAfter = [judge](const Position& afterAttack, int plies) -> std::optional<Move> {
        const TsumeReply d = judge->get().defence(afterAttack, plies);
        switch (d.status) {
        case TsumeReply::Mated: return std::nullopt;
        case TsumeReply::Lasts:
        case TsumeReply::Escapes: return d.move;
        case TsumeReply::Unknown: break;
        }
        // The search gave up: any legal reply keeps the game going.
        MoveList replies;
        generateLegal(afterAttack, replies);
        return replies.size > 0 ? std::optional<Move>(replies[0]) : std::nullopt;
    };
    r.mateMove = [judge](const Position& pos, int plies) -> std::optional<Move> {
        // The shortest mate, as the attacker of a tsume problem must play.
        const int length = judge->get().length(pos, plies).value_or(-1);
        if (length < 1) return std::nullopt;
        const QList<Move> moves = judge->get().solutions(pos, length).value_or(QList<Move>{});
        if (moves.isEmpty()) return std::nullopt;
        return moves.front();
    };
    return r;
}

int headerPlies(const Game& st) { return tsumeHeaderPlies(st.extras.header); }

namespace {

class TsumeDrill final : public Drill {
public:
    TsumeDrill(bool chosen, TsumeRules rules) : chosen_(chosen), rules_(std::move(rules)) {}

    bool prepare(Game& st, Trainer& tr) override {
        if (!chosen_ && !(rules_.recognise && rules_.recognise(st, *tr.tree))) return false;
        // The player attacks: the side that moves first, whichever side was chosen.
        if (!tr.userFirst) {
            st.userside = 1 - st.side();
            tr.input.options.secondPlayer = st.userside == 1;
            tr.userFirst = userMovesFirst(st);
        }
        intended_ = headerPlies(st);
        // A problem given without its answer is played along the mate search's line: as
        // long as 手数 says, else the shortest mate the search finds.
        // NOTE: problem files often give the position alone, some with no 手数 line or
        // with a diagram's 手数＝N (the plies before the diagram, not the problem's).
        if (st.lasttesu == 0 && tr.tree->positionError.isEmpty()) {
            const std::vector<Move> line = mateLine(tr.tree->start, intended_ > 0 ? intended_ : kTsumeMaxPlies);
            if (!line.empty()) setLine(st, tr, tr.tree->start, line, 1);
        }
        limit_ = st.lasttesu;
        if (intended_ == 0) intended_ = st.lasttesu;
        return true;
    }

    OtherVerdict judge(const Game&, const Trainer&, const OtherMove& om) override {
        OtherVerdict v;
        const int remaining = limit_ - (om.ply - 1);
        if (remaining < 1 || !rules_.matesWithin || !rules_.matesWithin(om.before, om.move, remaining))
            return v;
        Position pos = om.before;
        pos.doMove(om.move);
        v.kind = OtherVerdict::Follow;
        v.line = defendedLine(pos, remaining - 1);
        v.line.insert(v.line.begin(), om.move);
        v.note = QStringLiteral("これも詰みます。");
        return v;
    }

    QString noteAfter(int) const override { return QString(); }

    QString finish(const Game& st, const Trainer& tr) override {
        const std::optional<TsumeOutcome> o = tsume(st, tr);
        if (!o) return QString();
        if (!mated(st, tr)) return QString::number(o->plies) + QStringLiteral("手で手順が終わりました。");
        const QString length =
            o->plies == o->intended
                ? QStringLiteral("（作意どおりの手数）")
                : QStringLiteral("（作意は") + QString::number(o->intended) + QStringLiteral("手詰）");
        return (o->solved ? QStringLiteral("正解です。") : QStringLiteral("進めた手があります。")) +
               QString::number(o->plies) + QStringLiteral("手で詰みました") + length + QStringLiteral("。");
    }

    std::optional<TsumeOutcome> tsume(const Game& st, const Trainer& tr) const override {
        TsumeOutcome o;
        o.intended = intended_;
        o.plies = st.lasttesu;
        bool gaveUp = false;
        for (const MoveRecord& r : tr.records) gaveUp = gaveUp || r.gaveUp;
        o.solved = mated(st, tr) && !gaveUp;
        return o;
    }

    std::optional<LineCoverage> coverage() const override { return std::nullopt; }

private:
    // The game has reached the end of its line (it is ending, or has ended) and the
    // attacker made the last move.
    static bool mated(const Game& st, const Trainer& tr) {
        return st.tesu > st.lasttesu && st.lasttesu >= 1 && (st.lasttesu % 2 == 1) == tr.userFirst &&
               tr.stopNote.isEmpty();
    }

    // From the defender's turn with plies left: the longest defence, then a mate, to the end.
    std::vector<Move> defendedLine(Position pos, int plies) const {
        std::vector<Move> line;
        while (plies >= 2 && rules_.defenceAfter && rules_.mateMove) {
            const std::optional<Move> reply = rules_.defenceAfter(pos, plies);
            if (!reply) break;
            line.push_back(*reply);
            pos.doMove(*reply);
            const std::optional<Move> mate = rules_.mateMove(pos, plies - 1);
            if (!mate) break;
            line.push_back(*mate);
            pos.doMove(*mate);
            plies -= 2;
        }
        return line;
    }

    // The whole solution from the attacker's first move.
    std::vector<Move> mateLine(Position pos, int plies) const {
        if (!rules_.mateMove) return {};
        const std::optional<Move> first = rules_.mateMove(pos, plies);
        if (!first) return {};
        pos.doMove(*first);
        std::vector<Move> line = defendedLine(pos, plies - 1);
        line.insert(line.begin(), *first);
        return line;
    }

    bool chosen_;
    TsumeRules rules_;
    int intended_ = 0;  // the problem's length as its header or record gives it
    int limit_ = 0;     // the plies a mate may take, from the record's line
};

}  // namespace

std::shared_ptr<Drill> makeTsumeDrill(bool chosen, TsumeRules rules) {
    return std::make_shared<TsumeDrill>(chosen, std::move(rules));
}

}  // namespace razo
