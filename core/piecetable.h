#pragma once
// The one table of pieces: every lookup between a CSA code, its kanji name, its
// unpromoted form, its place on a stand and its sprite reads these rows.
#include <QStringView>
#include <array>

namespace razo {

struct PieceRow {
    char16_t code[2];      // CSA code, "FU"
    const char16_t* name;  // kanji name as a stand item or move text shows it
    int demoted;           // row of the unpromoted piece (itself when unpromoted)
    int stand;             // place on a stand, strongest first (玉 0 … 歩 7); -1 never on a stand
    int sprite;            // sprite sheet index of the first player's piece, normal orientation
};

// Row order is the order a stand is regrouped in, then the promoted pieces.
inline constexpr std::array<PieceRow, 14> kPieceRows{{
    {{u'O', u'U'}, u"玉", 0, 0, 8},  // NOTE: the second player's king reads 王 (kingName)
    {{u'H', u'I'}, u"飛", 1, 1, 1},
    {{u'K', u'A'}, u"角", 2, 2, 2},
    {{u'K', u'I'}, u"金", 3, 3, 3},
    {{u'G', u'I'}, u"銀", 4, 4, 4},
    {{u'K', u'E'}, u"桂", 5, 5, 5},
    {{u'K', u'Y'}, u"香", 6, 6, 6},
    {{u'F', u'U'}, u"歩", 7, 7, 7},
    {{u'R', u'Y'}, u"竜", 1, -1, 9},
    {{u'U', u'M'}, u"馬", 2, -1, 10},
    {{u'N', u'G'}, u"成銀", 4, -1, 12},
    {{u'N', u'K'}, u"成桂", 5, -1, 13},
    {{u'N', u'Y'}, u"成香", 6, -1, 14},
    {{u'T', u'O'}, u"と金", 7, -1, 15},
}};
inline constexpr int kPieceCount = int(kPieceRows.size());

// Row of a two-letter code, -1 for anything else.
constexpr int pieceRow(QChar a, QChar b) {
    for (int i = 0; i < kPieceCount; ++i)
        if (a == QChar(kPieceRows[i].code[0]) && b == QChar(kPieceRows[i].code[1])) return i;
    return -1;
}
inline int pieceRow(QStringView code) { return code.size() == 2 ? pieceRow(code[0], code[1]) : -1; }

// The starting position's back rank, file 1 to 9 (the same for both sides).
inline constexpr std::array<int, 9> kBackRank{6, 5, 4, 3, 0, 3, 4, 5, 6};
inline constexpr int kRowHI = 1, kRowKA = 2, kRowFU = 7;

}  // namespace razo
