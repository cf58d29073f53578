// The first drill that takes a record on plays it; the window offers tsume before variations.
#include "replay/drill.h"

#include <utility>

#include "core/gamepos.h"
#include "replay/quiz.h"

namespace razo {

namespace {

class FirstDrill final : public Drill {
public:
    explicit FirstDrill(std::vector<std::shared_ptr<Drill>> drills) : drills_(std::move(drills)) {}

    bool prepare(Game& st, Trainer& tr) override {
        // Cleared first, so a game that no drill takes keeps nothing of the drill that took the
        // game before.
        on_.reset();
        // The vector's order is the priority: null entries are skipped, and the loop stops at the
        // first drill that accepts, so the drills after it are never asked to prepare.
        for (const std::shared_ptr<Drill>& d : drills_)
            if (d && d->prepare(st, tr)) {
                on_ = d;
                return true;
            }
        return false;
    }
    OtherVerdict judge(const Game& st, const Trainer& tr, const OtherMove& m) override {
        return on_ ? on_->judge(st, tr, m) : OtherVerdict{};
    }
    QString noteAfter(int ply) const override { return on_ ? on_->noteAfter(ply) : QString(); }
    QString finish(const Game& st, const Trainer& tr) override {
        return on_ ? on_->finish(st, tr) : QString();
    }
    std::optional<TsumeOutcome> tsume(const Game& st, const Trainer& tr) const override {
        return on_ ? on_->tsume(st, tr) : std::nullopt;
    }
    std::optional<LineCoverage> coverage() const override { return on_ ? on_->coverage() : std::nullopt; }

private:
    std::vector<std::shared_ptr<Drill>> drills_;
    std::shared_ptr<Drill> on_;  // the drill that took this game on
};

}  // namespace

std::optional<AskedMove> askedMove(const Trainer& tr, int ply) {
    // tr.plies[0] is never read: valid plies run from 1 to size-1, and a tree whose start position
    // had an error asks nothing.
    if (!tr.tree || !tr.tree->positionError.isEmpty() || ply < 1 || ply >= tr.plies.size()) return std::nullopt;
    Position pos = tr.tree->start;
    for (int k = 1; k <= ply; ++k) {
        const PlyInfo& p = tr.plies[k];
        if (p.text.isEmpty()) return std::nullopt;  // past a move that cannot be played
        // The side comes from the moving piece, not from alternation, so each ply is checked with
        // its own mover to move; an illegal move there ends the walk with nothing.
        const Color c = colorOf(p.move.piece);
        pos.setSideToMove(c);
        if (!isLegal(pos, p.move)) return std::nullopt;
        // For ply 3, plies 1 and 2 are played and the key is taken from the position before ply 3.
        if (k == ply) return AskedMove{drillKey(pos, p.move), c == Black ? 0 : 1};
        pos.doMove(p.move);
    }
    return std::nullopt;
}

std::shared_ptr<Drill> firstDrill(std::vector<std::shared_ptr<Drill>> drills) {
    return std::make_shared<FirstDrill>(std::move(drills));
}

}  // namespace razo
