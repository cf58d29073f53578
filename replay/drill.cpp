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
        on_.reset();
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

std::optional<AskedMove> askedMove(const Game& loaded, const Game& st, int ply, const QString& move) {
    if (ply < 1 || ply >= kMoveCells) return std::nullopt;
    std::optional<Position> pos = positionFromGame(loaded).position;
    if (!pos) return std::nullopt;
    for (int k = 1; k <= ply; ++k) {
        const QString& code = k < ply ? st.moves[size_t(k)] : move;
        const MoveParse m = moveFromString(*pos, code);
        if (!m.move || !isLegal(*pos, *m.move)) return std::nullopt;
        if (k == ply) return AskedMove{drillKey(*pos, *m.move), pos->sideToMove() == Black ? 0 : 1};
        pos->doMove(*m.move);
    }
    return std::nullopt;
}

std::shared_ptr<Drill> firstDrill(std::vector<std::shared_ptr<Drill>> drills) {
    return std::make_shared<FirstDrill>(std::move(drills));
}

}  // namespace razo
