// The pointer's square.
#include "core/rules/textrules.h"
#include "display/banpicture.h"

namespace razo {

void pointerMove(Game& st, const Picture& pic, int X, int Y) {
    // The spans differ on purpose: two extra pixels across, none down.
    const int column = intFloor((X - pic.banx + 1) / (9.0 * pic.masw + 2) * 9 + 1);
    const int row = intFloor((Y - pic.bany + 1) / (9.0 * pic.mash) * 9 + 1);
    const bool rev = st.rev() != 0;
    const auto onBoard = [](int v) { return v <= 0 || v >= 10 ? 99 : v; };
    st.mx = onBoard(rev ? column : 10 - column);
    st.my = onBoard(rev ? 10 - row : row);
}

}  // namespace razo
