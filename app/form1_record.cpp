// The record and the position out of the window: the menu's 書き出し items.
#include <QMenu>

#include "app/boardview.h"
#include "app/form1.h"
#include "app/gamescreen.h"
#include "app/recordout.h"
#include "core/gamepos.h"
#include "study/studyboard.h"
#include "study/studyview.h"

void Form1::wireRecordOut() {
    razo::RecordOut::Host h;
    h.tree = [this]() -> std::shared_ptr<const razo::GameTree> {
        if (!m_gototitle->isEnabled()) return nullptr;  // no game on
        return trainer_.tree;
    };
    h.head = [this] { return razo::headOf(trainer_.asLoaded); };
    h.position = [this] { return positionNow(); };
    h.boardPicture = [this]() -> QImage {
        if (!m_gototitle->isEnabled()) return {};
        if (studyShown() && study_) return study_->board()->grab().toImage();
        return gameScreen_->boardPicture();
    };
    h.recordName = [this] { return trainer_.asLoaded.lastfile; };
    h.tell = [this](const QString& text) { modal_.tell(text); };
    recordOut_ = new razo::RecordOut(this, std::move(h));
    auto* menu = new QMenu(QStringLiteral("書き出し"), this);
    menu->setObjectName(QStringLiteral("m_export"));
    recordOut_->addTo(menu);
    m_dummy->insertMenu(m_ende, menu);
}

// The position on the board with the side to move, and a piece the player holds put
// back where it came from (a lifted piece is still the position's).
std::optional<razo::Position> Form1::positionNow() const {
    if (!m_gototitle->isEnabled()) return std::nullopt;
    const bool firstIsSente = !st.teban.startsWith(u'-');
    const razo::Color mover = (st.tesu % 2 == 1) == firstIsSente ? razo::Black : razo::White;
    razo::GamePositionResult r = razo::positionFromGame(st, mover);
    if (!r.position) return std::nullopt;
    const QString& held = st.held();
    if (held.size() == 3) {
        const razo::PieceType t = razo::typeFromCsa(QStringView(held).sliced(1));
        const razo::Color c = held.startsWith(u'-') ? razo::White : razo::Black;
        const auto& lift = trainer_.lift;
        if (t != razo::NoType && lift.kind == razo::Trainer::Lift::Board && lift.file >= 1 && lift.file <= 9 &&
            lift.rank >= 1 && lift.rank <= 9 && r.position->at(razo::makeSquare(lift.file, lift.rank)) == razo::kEmpty)
            r.position->put(razo::makeSquare(lift.file, lift.rank), razo::makePiece(c, t));
        else if (t != razo::NoType && lift.kind == razo::Trainer::Lift::Stand)
            r.position->setHand(c, razo::unpromoted(t), r.position->hand(c, razo::unpromoted(t)) + 1);
    }
    return r.position;
}
