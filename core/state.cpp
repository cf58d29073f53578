#include "core/state.h"

#include <vector>

#include "core/rules/piecetable.h"

namespace razo {

void banSetStart(Game& st) {
    struct Cell {
        int file, rank;
        QString text;
    };
    // Made once and shared by every game set up after: a record is read into the
    // starting position far more often than the position changes.
    static const std::vector<Cell> start = [] {
        std::vector<Cell> cells;
        for (int f = 1; f <= 9; ++f) {
            const QString code = QString::fromUtf16(kPieceRows[size_t(kBackRank[size_t(f - 1)])].code, 2);
            cells.push_back({f, 1, u'-' + code});
            cells.push_back({f, 9, u'+' + code});
            cells.push_back({f, 3, QStringLiteral("-FU")});
            cells.push_back({f, 7, QStringLiteral("+FU")});
        }
        cells.push_back({8, 2, QStringLiteral("-HI")});
        cells.push_back({2, 2, QStringLiteral("-KA")});
        cells.push_back({8, 8, QStringLiteral("+KA")});
        cells.push_back({2, 8, QStringLiteral("+HI")});
        return cells;
    }();
    for (const Cell& c : start) st.ban[c.file][c.rank] = c.text;
}

}  // namespace razo
