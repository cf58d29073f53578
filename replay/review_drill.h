#pragma once
// A due drill item asked on its own in a review session: its position, reached by the
// line of the record it was last asked in (played at once) or, when no line of that
// record reaches it any more, set up as it stands, and its one move asked from the side
// that plays it.
#include <memory>
#include <optional>

#include "core/drill.h"
#include "core/gametree.h"
#include "replay/drill.h"

namespace razo {

// The position and move a drill item names; nothing when its key no longer reads (an
// SFEN or move a damaged log gives), so the session skips it.
struct ItemQuestion {
    Position position;
    Move move;
};
std::optional<ItemQuestion> itemQuestion(const DrillKey& key);

// The node of tree whose position is target: of those, the first in the record's order
// (the main line, then each variation depth first) where the record plays m next, else
// the first at all; -1 when no node of the tree is there.
int itemNode(const GameTree& tree, const Position& target, const Move& m);

// The drill that asks the item: it rewrites the game to the line up to the item (or the
// position alone) and its move, and asks that ply only. Any other move is a miss.
std::shared_ptr<Drill> makeItemDrill(const DrillKey& key);

}  // namespace razo
