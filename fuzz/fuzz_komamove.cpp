// Move strings against a board: the first bytes pick the options and a position, the
// rest are lines played one after the other, each also turned into its move text.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

#include "core/komamove.h"
#include "core/pieces.h"
#include "core/formats/record.h"

namespace {

// Every cell a board can hold, and a few it should not.
const char* const kCells[] = {
    "",    "+OU", "+HI", "+KA", "+KI", "+GI", "+KE", "+KY", "+FU", "+RY",  "+UM", "+NG",
    "+NK", "+NY", "+TO", "-OU", "-HI", "-KA", "-KI", "-GI", "-KE", "-KY",  "-FU", "-RY",
    "-UM", "-NG", "-NK", "-NY", "-TO", "+XX", "-",   "*",   "+F",  "+FUX",
};
constexpr int kCellCount = sizeof(kCells) / sizeof(kCells[0]);

const char16_t* const kStand[] = {u"▲飛", u"▲角", u"▲金", u"▲銀", u"▲桂", u"▲香", u"▲歩",   u"△飛", u"△角",
                                  u"△金", u"△銀", u"△桂", u"△香", u"△歩", u"▲玉", u"△と金", u"",    u"歩"};
constexpr int kStandCount = sizeof(kStand) / sizeof(kStand[0]);

// Position choice: 0 the starting position, 1 an empty board, 2 the starting position
// with full stands, 3 a board and stands read from the following bytes.
void setUp(razo::Game& st, int choice, const uint8_t*& p, const uint8_t* end) {
    if (choice == 0 || choice == 2) razo::banSetStart(st);
    if (choice == 2) {
        for (const char16_t* s : {u"▲飛", u"▲角", u"▲金", u"▲銀", u"▲桂", u"▲香", u"▲歩"}) {
            st.list1[st.rev()].append(QString::fromUtf16(s));
            st.list1[1 - st.rev()].append(QString::fromUtf16(s).replace(u'▲', u'△'));
        }
    }
    if (choice != 3) return;
    for (int f = 0; f <= 10 && p < end; ++f)
        for (int r = 0; r <= 10 && p < end; ++r) st.ban[f][r] = QLatin1String(kCells[*p++ % kCellCount]);
    for (int n = 0; n < 2 && p < end; ++n) {
        const int count = *p++ % 8;
        for (int k = 0; k < count && p < end; ++k)
            st.list1[n].append(QString::fromUtf16(kStand[*p++ % kStandCount]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    if (p == end) return 0;
    const uint8_t head = *p++;
    // One Game reset per input: a fresh 40 KB allocation each time costs more than the
    // code under test.
    static razo::Game* const st = new razo::Game;
    *st = razo::Game();
    st->userside = head & 1;
    st->reverse = (head >> 1) & 1;
    setUp(*st, (head >> 2) & 3, p, end);

    const QByteArray rest(reinterpret_cast<const char*>(p), static_cast<qsizetype>(end - p));
    const QStringList lines = razo::splitLines(razo::decodeRecord(rest));
    st->tesu = (head >> 4) + 1;
    for (const QString& line : lines) {
        razo::movename(line);
        razo::movename(QStringLiteral("同") + line);
        razo::komamove(*st, line);
        ++st->tesu;
    }
    return 0;
}
