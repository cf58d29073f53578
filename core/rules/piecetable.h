#pragma once
// The one table of pieces: every lookup between a CSA code, its kanji name, its
// unpromoted form, its place on a stand, its sprite and the rules engine's piece type
// reads these rows. Names follow the documented texts: 竜 (never 龍) and 玉, with 王
// only for the second player's king where the documented stand text says so.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>
#include <utility>

#include "core/rules/position.h"

namespace razo {

struct PieceRow {
    char16_t code[2];          // CSA code, "FU"
    const char16_t* name;      // kanji name as a stand item or move text shows it
    int demoted;               // row of the unpromoted piece (itself when unpromoted)
    int stand;                 // place on a stand, strongest first (玉 0 … 歩 7); -1 never on a stand
    int sprite;                // sprite sheet index of the first player's piece, normal orientation
    PieceType type;            // the rules engine's piece type
    const char16_t* notation;  // the name standard notation writes (と for と金)
};

// Row order is the order a stand is regrouped in, then the promoted pieces.
inline constexpr std::array<PieceRow, 14> kPieceRows{{
    {{u'O', u'U'}, u"玉", 0, 0, 8, King, u"玉"},  // NOTE: the second player's king reads 王 (kingName)
    {{u'H', u'I'}, u"飛", 1, 1, 1, Rook, u"飛"},
    {{u'K', u'A'}, u"角", 2, 2, 2, Bishop, u"角"},
    {{u'K', u'I'}, u"金", 3, 3, 3, Gold, u"金"},
    {{u'G', u'I'}, u"銀", 4, 4, 4, Silver, u"銀"},
    {{u'K', u'E'}, u"桂", 5, 5, 5, Knight, u"桂"},
    {{u'K', u'Y'}, u"香", 6, 6, 6, Lance, u"香"},
    {{u'F', u'U'}, u"歩", 7, 7, 7, Pawn, u"歩"},
    {{u'R', u'Y'}, u"竜", 1, -1, 9, Dragon, u"竜"},
    {{u'U', u'M'}, u"馬", 2, -1, 10, Horse, u"馬"},
    {{u'N', u'G'}, u"成銀", 4, -1, 12, ProSilver, u"成銀"},
    {{u'N', u'K'}, u"成桂", 5, -1, 13, ProKnight, u"成桂"},
    {{u'N', u'Y'}, u"成香", 6, -1, 14, ProLance, u"成香"},
    {{u'T', u'O'}, u"と金", 7, -1, 15, ProPawn, u"と"},
}};
inline constexpr int kPieceCount = int(kPieceRows.size());

// Row of a two-letter code, -1 for anything else.
constexpr int pieceRow(QChar a, QChar b) {
    for (int i = 0; i < kPieceCount; ++i)
        if (a == QChar(kPieceRows[i].code[0]) && b == QChar(kPieceRows[i].code[1])) return i;
    return -1;
}
inline int pieceRow(QStringView code) { return code.size() == 2 ? pieceRow(code[0], code[1]) : -1; }

// Row of a rules-engine piece type, -1 for NoType or anything else.
constexpr int pieceRowOfType(PieceType t) {
    for (int i = 0; i < kPieceCount; ++i)
        if (kPieceRows[i].type == t) return i;
    return -1;
}

// The CSA code of a row as Latin-1 text, for readers that keep codes as views.
inline constexpr std::array<std::array<char, 2>, kPieceCount> kLatin1Codes = [] {
    std::array<std::array<char, 2>, kPieceCount> t{};
    for (int i = 0; i < kPieceCount; ++i) t[i] = {char(kPieceRows[i].code[0]), char(kPieceRows[i].code[1])};
    return t;
}();
inline QLatin1StringView latin1Code(int row) {
    return row >= 0 && row < kPieceCount ? QLatin1StringView(kLatin1Codes[size_t(row)].data(), 2)
                                         : QLatin1StringView();
}

// The CSA code of a piece type ("FU", "RY"); empty for NoType.
inline QString csaCodeOf(PieceType t) {
    const int row = pieceRowOfType(t);
    return row < 0 ? QString() : QString::fromUtf16(kPieceRows[size_t(row)].code, 2);
}
// The name standard notation gives a piece type (歩, と, 成銀, 竜); empty for NoType.
inline QString notationName(PieceType t) {
    const int row = pieceRowOfType(t);
    return row < 0 ? QString() : QString::fromUtf16(kPieceRows[size_t(row)].notation);
}

// Other spellings records use for a piece: 王 for 玉, 龍 for 竜, and the one-character
// names of the promoted silver, knight and lance.
inline constexpr std::array<std::pair<char16_t, PieceType>, 5> kPieceAliases{
    {{u'王', King}, {u'龍', Dragon}, {u'全', ProSilver}, {u'圭', ProKnight}, {u'杏', ProLance}}};

// The piece a record names at text[at]: 成香 成桂 成銀 take two characters, every other
// name (and alias) one. NoType when no name starts there; *len gets the characters read.
inline PieceType pieceNamedAt(QStringView text, qsizetype at, int* len) {
    *len = 0;
    if (at < 0 || at >= text.size()) return NoType;
    const char16_t c = text[at].unicode();
    const char16_t next = at + 1 < text.size() ? text[at + 1].unicode() : u'\0';
    for (const PieceRow& row : kPieceRows) {
        const char16_t* n = row.notation;
        if (n[0] != c) continue;
        if (n[1] == u'\0') {
            *len = 1;
            return row.type;
        }
        if (n[1] == next && n[2] == u'\0') {
            *len = 2;
            return row.type;
        }
    }
    for (const auto& [alias, type] : kPieceAliases) {
        if (alias == c) {
            *len = 1;
            return type;
        }
    }
    return NoType;
}

// The starting position's back rank, file 1 to 9 (the same for both sides).
inline constexpr std::array<int, 9> kBackRank{6, 5, 4, 3, 0, 3, 4, 5, 6};
inline constexpr int kRowHI = 1, kRowKA = 2, kRowFU = 7;

}  // namespace razo
