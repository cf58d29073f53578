#pragma once
// Geometry the move generator and the attack test share, computed at compile time:
// for every square the squares along each of the eight directions up to the edge,
// the knight jumps, and for every piece the directions it steps or slides in.
// Every square these tables hold is on the board, so walking them needs no checks.
#include <array>
#include <cstdint>

#include "core/rules/position.h"

namespace razo::tables {

// Directions as (file step, rank step); rank -1 is Black's forward.
//   0 up, 1 down, 2 file-1, 3 file+1, 4 up file-1, 5 up file+1, 6 down file-1, 7 down file+1
inline constexpr int kDf[8] = {0, 0, -1, 1, -1, 1, -1, 1};
inline constexpr int kDr[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
inline constexpr int kOpposite[8] = {1, 0, 3, 2, 7, 6, 5, 4};

struct Ray {
    uint8_t n = 0;
    std::array<uint8_t, 8> sq{};
};

struct Jumps {
    uint8_t n = 0;
    std::array<uint8_t, 2> sq{};
};

struct Tables {
    std::array<std::array<Ray, kSquares>, 8> ray{};
    std::array<std::array<Jumps, kSquares>, 2> knight{};  // [colour][from]
    std::array<uint8_t, 32> step{};                       // direction bits a piece moves one square in
    std::array<uint8_t, 32> slide{};                      // direction bits a piece slides along
};

constexpr uint8_t bits(std::initializer_list<int> ds) {
    uint8_t b = 0;
    for (int d : ds) b = uint8_t(b | (1u << d));
    return b;
}

// White's directions are Black's turned upside down.
constexpr uint8_t flip(uint8_t b) {
    constexpr int mirror[8] = {1, 0, 2, 3, 6, 7, 4, 5};
    uint8_t out = 0;
    for (int d = 0; d < 8; ++d)
        if (b & (1u << d)) out = uint8_t(out | (1u << mirror[d]));
    return out;
}

constexpr Tables makeTables() {
    Tables t{};
    for (int sq = 0; sq < kSquares; ++sq) {
        const int f = fileOf(sq), r = rankOf(sq);
        for (int d = 0; d < 8; ++d) {
            Ray ray{};
            for (int k = 1; k < 9; ++k) {
                const int nf = f + kDf[d] * k, nr = r + kDr[d] * k;
                if (nf < 1 || nf > 9 || nr < 1 || nr > 9) break;
                ray.sq[ray.n++] = uint8_t(makeSquare(nf, nr));
            }
            t.ray[size_t(d)][size_t(sq)] = ray;
        }
        for (int c = 0; c < 2; ++c) {
            Jumps j{};
            const int nr = r + (c == Black ? -2 : 2);
            for (int df : {-1, 1}) {
                const int nf = f + df;
                if (nf >= 1 && nf <= 9 && nr >= 1 && nr <= 9) j.sq[j.n++] = uint8_t(makeSquare(nf, nr));
            }
            t.knight[size_t(c)][size_t(sq)] = j;
        }
    }
    const uint8_t gold = bits({0, 1, 2, 3, 4, 5});
    const uint8_t all = bits({0, 1, 2, 3, 4, 5, 6, 7});
    const uint8_t orth = bits({0, 1, 2, 3});
    const uint8_t diag = bits({4, 5, 6, 7});
    std::array<uint8_t, 16> step{}, slide{};
    step[Pawn] = bits({0});
    slide[Lance] = bits({0});
    step[Silver] = bits({0, 4, 5, 6, 7});
    step[Gold] = step[ProPawn] = step[ProLance] = step[ProKnight] = step[ProSilver] = gold;
    step[King] = all;
    slide[Bishop] = diag;
    slide[Rook] = orth;
    slide[Horse] = diag;
    step[Horse] = orth;
    slide[Dragon] = orth;
    step[Dragon] = diag;
    for (int k = 0; k < 16; ++k) {
        t.step[size_t(k)] = step[size_t(k)];
        t.slide[size_t(k)] = slide[size_t(k)];
        t.step[size_t(k + 16)] = flip(step[size_t(k)]);
        t.slide[size_t(k + 16)] = flip(slide[size_t(k)]);
    }
    return t;
}

inline constexpr Tables kTables = makeTables();

}  // namespace razo::tables
