#pragma once
// What KIF and KI2 records share: the header lines (key：value), the handicap name,
// the board diagram with both hands and the side to move, comments, bookmarks,
// variation headings and the result lines. Both readers feed their lines here first
// and fix the start position in the Game once, before their first move.
#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#include <optional>

#include "core/formats/lines.h"
#include "core/rules/position.h"
#include "core/formats/record.h"
#include "core/state.h"

namespace razo {

// Noted in the extras of a record some of whose bytes were no text in any encoding.
inline const QString kDamagedText =
    QStringLiteral("文字として読めないバイトがありました（「�」で表示します）。");
inline const QString kMsgMoveLimit = QStringLiteral("1525手まで読み込みました。以降未対応です。");

inline LoadResult loadFailure(const QString& message) {
    LoadResult r;
    r.status = LoadResult::Failed;
    r.message = message;
    return r;
}
inline LoadResult moveLimitReached() {
    LoadResult r;
    r.status = LoadResult::Truncated;
    r.message = kMsgMoveLimit;
    return r;
}

// "棋譜ファイルのN行目を読み取れません。" with the line, as the CSA reader words it.
QString unreadableLine(int lineNo, QStringView line);
// "棋譜ファイルのN行目は途中で切れています。": a record whose file ends inside a move.
QString cutLineMessage(int lineNo);

// CSA code of a piece name as records write it (歩 香 桂 銀 金 角 飛 玉 王 と 杏 圭 全 馬
// 龍 竜, and 成香 成桂 成銀), reading from text[at]; len gets the characters used.
// Empty when no piece name starts there.
QLatin1StringView pieceCodeAt(QStringView text, qsizetype at, int* len);

// Number written in kanji (一 … 十八, also 二十), full-width or ASCII digits; empty
// when the text is none of these.
std::optional<int> readCount(QStringView text);

// The text with half- and full-width blanks removed from both ends.
QStringView trimBlanks(QStringView text);
inline bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The ending a result word or a まで line names (投了, 千日手 …); empty when none.
QString endWord(QStringView text);

// Whether text is the start of an ending word cut short ("投" of 投了); never a whole one.
bool endWordBegun(QStringView text);

// "変化：N手" (blanks anywhere, a colon of either width): N; empty for any other line.
std::optional<int> variationPly(QStringView line);

// Remembers a "まで…" line as the record's result line, and its ending as the result
// when no ending word came before it (a win without a stated reason is a resignation).
void noteSummary(RecordExtras& extras, QStringView line);

// Pieces the named handicap removes from the standard position, as squares of the
// upper player (file*10+rank); empty optional for a name we do not know. 平手 is {}.
std::optional<QList<int>> handicapSquares(QStringView name);

// The rules engine's view of the record read so far, made only when a move needs it
// (every KI2 move, a KIF move written without its source square).
class PositionTrack {
public:
    // Brings the position up to the moves stored in st (1..tesu-1); an error text
    // when the start position or a stored move cannot be played.
    QString sync(const Game& st);
    // The move the token names, as its 7-character string, played on the position (the
    // caller stores it as the next move); error text otherwise.
    std::pair<QString, QString> resolve(QStringView token, int prevTo);
    // Whether some legal move is named by token and more words after it ("５八金" of
    // "５八金右"): a token a cut may have left, played on nothing.
    bool begins(QStringView token, int prevTo) const;
    bool ready() const { return pos_.has_value(); }
    Color sideToMove() const { return pos_ ? pos_->sideToMove() : Black; }

private:
    std::optional<Position> pos_;
    int played_ = 0;
};

class KifHeader {
public:
    KifHeader(Game& st, const QString& format) : st_(st), format_(format) {}

    // Empties the game as every load does and fixes the user's side and orientation.
    void begin(const LoadOptions& opt);

    enum class Take { No, Yes };
    // Reads one line that is not a move: header, diagram, hands, side to move,
    // comment, bookmark. No when the line is none of those (the reader's own line);
    // an error result for a diagram line that cannot be read. Lines of a variation
    // (inVariation) only add comments nowhere and change nothing.
    std::optional<LoadResult> take(QStringView line, int lineNo, bool inVariation, Take* taken);

    // Writes the start position into the Game once (later calls do nothing): the
    // diagram if the record has one, else the handicap, else the standard position.
    // An error result when neither can be built.
    std::optional<LoadResult> start();
    bool started() const { return started_; }
    // The side to move was stated (後手番 …) rather than assumed.
    bool sideStated() const { return sideStated_.has_value(); }
    // A position was given (a diagram): the record is one even without moves.
    bool hasPosition() const { return diagramRows_ > 0; }
    // A 手合割 line was read: the position is known even when no diagram follows.
    bool namesHandicap() const { return !handicap_.isEmpty(); }

    // The caption the record asks for: 棋戦, else 表題.
    std::optional<QString> caption() const;

    // The number of the ply whose comments the next comment line joins.
    int commentPly = 0;

private:
    std::optional<LoadResult> diagramRow(QStringView line, int lineNo);
    bool hands(QStringView line, QStringView value, int side, int lineNo, std::optional<LoadResult>* error);
    void headerValue(QStringView key, QStringView value);

    Game& st_;
    QString format_;
    QString handicap_;  // 手合割 as written, blanks trimmed
    std::optional<QString> event_, title_;
    std::optional<QString> sideStated_;  // "+" or "-"
    bool started_ = false;
    int diagramRows_ = 0;  // rows read since the last frame line
    std::array<std::array<QString, 10>, 10> board_{};
    std::array<std::array<int, 8>, 2> hand_{};  // [side][kind] in stand order 飛角金銀桂香歩
    bool handGiven_ = false;
    std::array<bool, 2> rest_{};  // [side] the hand line said 残りの駒全部 (or the like)
};

// The end both KIF-family readers share: what stopped the reading, the caption, the
// refusal of a file with neither a position nor a move, and the diagram's own checks.
LoadResult finishKifLoad(Game& st, KifHeader& head, const std::optional<LoadResult>& stop,
                         const QString& file);

// What both readers keep while they walk a record.
struct KifFamilyReader {
    Game& st;
    QString file;
    KifHeader head;
    PositionTrack track;
    int lastTo = 0;            // the previous move's destination, for 同
    bool inVariation = false;  // past the first 変化 heading: lines only fill the variations
    bool ended = false;        // the main line reached its ending
    // The line being read is the text's last and no line end follows it: the file may
    // have been cut short inside it.
    bool lastUnended = false;
    bool brokenEnd = false;  // the file ends inside a character
    std::optional<LoadResult> stop;

    KifFamilyReader(Game& g, const QString& f, const QString& format) : st(g), file(f), head(g, format) {}

    // A move that cannot be read where the file ends without a line end was cut short
    // there, not written wrong: the record ends before it (extras.cutLine says where)
    // and the reading stops without an error. False for any other line.
    // NOTE: copies and downloads broken off mid-file are common; only the last line is
    // forgiven, a damaged line before it is still refused.
    bool cutShort(int lineNo) {
        if (!lastUnended) return false;
        st.extras.cutLine = lineNo;
        ended = true;
        stop.reset();
        return true;
    }
};

// The text without the U+FFFD it ends with: a file cut short inside a character.
inline QStringView withoutBrokenEnd(QStringView text) {
    while (!text.isEmpty() && text.back() == QChar::ReplacementCharacter) text.chop(1);
    return text;
}

// Both readers' walk over the text: a Reader(st, file), a KifFamilyReader with a
// line(text, lineNo) that returns false to stop.
template <class Reader>
LoadResult readKifFamily(Game& st, QStringView text, const QString& file, const LoadOptions& opt) {
    Reader reader(st, file);
    reader.head.begin(opt);
    // A character the file's end broke off (U+FFFD) is left out: the line stops before it.
    const QStringView whole = withoutBrokenEnd(text);
    reader.brokenEnd = whole.size() < text.size();
    const bool unended = !whole.isEmpty() && whole.back() != u'\n' && whole.back() != u'\r';
    const char16_t* textEnd = whole.utf16() + whole.size();
    int lines = 0;
    eachLine(whole, [&](QStringView line, int lineNo) {
        lines = lineNo;
        reader.lastUnended = unended && line.utf16() + line.size() == textEnd;
        return reader.line(line, lineNo);
    });
    // A KI2 line broken off in its first character: that was a move's mark.
    if (Reader::kMovesStartWithMark && reader.brokenEnd && !unended && !reader.stop && !reader.ended &&
        !reader.inVariation && !whole.isEmpty()) {
        reader.lastUnended = true;
        reader.cutShort(lines + 1);
    }
    return finishKifLoad(st, reader.head, reader.stop, file);
}

// The start both share: the file's bytes decoded and handed to readText (loadKifText or
// loadKi2Text); text that decoded with damage is said in the record's notices.
using KifTextReader = LoadResult (*)(Game&, QStringView, const QString&, const LoadOptions&);
LoadResult loadKifFamilyBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt,
                              KifTextReader readText);

}  // namespace razo
