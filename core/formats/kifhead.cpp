#include "core/formats/kifhead.h"

#include "core/formats/decode.h"
#include "core/gamepos.h"
#include "core/formats/ki2quick.h"
#include "core/komamove.h"
#include "core/notation.h"
#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"
#include "core/tsume.h"

namespace razo {

namespace {

// Hand kinds in stand order, strongest first, as the stand lists keep them: the
// table's rows 1 (飛) to 7 (歩). -1 for anything else.
int handIndex(QLatin1StringView code) {
    const int row = code.size() == 2 ? pieceRow(QChar(code[0]), QChar(code[1])) : -1;
    return row >= 1 && row <= 7 ? row - 1 : -1;
}

// Splits "key：value" or "key:value" at the first colon of either width.
std::optional<std::pair<QStringView, QStringView>> keyValue(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'：' || line[i] == u':')
            return std::pair{trimBlanks(line.first(i)), trimBlanks(line.sliced(i + 1))};
    }
    return std::nullopt;
}

}  // namespace

// A damaged file can hold a line of megabytes; the message shows its start only.
QString unreadableLine(int lineNo, QStringView line) {
    constexpr qsizetype kShown = 200;
    const QString shown = line.size() > kShown ? line.first(kShown).toString() + u'…' : line.toString();
    return QStringLiteral("棋譜ファイルの") + QString::number(lineNo) +
           QStringLiteral("行目を読み取れません。") + kCrLf + shown;
}

QLatin1StringView pieceCodeAt(QStringView text, qsizetype at, int* len) {
    const PieceType t = pieceNamedAt(text, at, len);
    return t == NoType ? QLatin1StringView() : latin1Code(pieceRowOfType(t));
}

std::optional<int> readCount(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    static const QString kanji = QStringLiteral("一二三四五六七八九");
    int value = 0;
    bool digits = true;
    for (QChar c : text) {
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c.unicode() - u'0';
        else if (c >= u'０' && c <= u'９') d = c.unicode() - u'０';
        if (d < 0) {
            digits = false;
            break;
        }
        value = value * 10 + d;
        if (value > 99) return std::nullopt;
    }
    if (digits) return value;
    // 十, 十八, 二十: at most one 十, a digit before it multiplies, one after adds.
    int tens = 0, ones = 0;
    bool sawTen = false;
    for (QChar c : text) {
        if (c == u'十') {
            if (sawTen) return std::nullopt;
            sawTen = true;
            tens = ones == 0 ? 1 : ones;
            ones = 0;
            continue;
        }
        const qsizetype k = kanji.indexOf(c);
        if (k < 0 || ones != 0) return std::nullopt;
        ones = int(k) + 1;
    }
    return tens * 10 + ones;
}

QStringView trimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.sliced(b, e - b);
}

QString endWord(QStringView text) {
    // Longer words first: 反則勝ち before 勝ち-less forms, 不詰 before 詰.
    static const char16_t* const words[] = {u"投了",   u"中断",     u"千日手",   u"持将棋",   u"不詰",
                                            u"詰み",   u"切れ負け", u"反則勝ち", u"反則負け", u"入玉勝ち",
                                            u"不戦勝", u"不戦敗",   u"時間切れ", u"封じ手"};
    for (const char16_t* w : words)
        if (text.contains(QStringView(w))) return QString::fromUtf16(w);
    // NOTE: one engine writes the flag fall in English.
    if (text.contains(u"Time-up", Qt::CaseInsensitive)) return QStringLiteral("切れ負け");
    if (text.contains(u'詰')) return QStringLiteral("詰み");
    return {};
}

bool endWordBegun(QStringView text) {
    static const char16_t* const words[] = {u"投了",     u"中断",     u"千日手",   u"持将棋",   u"不詰",
                                            u"詰み",     u"切れ負け", u"反則勝ち", u"反則負け", u"入玉勝ち",
                                            u"不戦勝",   u"不戦敗",   u"時間切れ", u"封じ手"};
    for (const char16_t* w : words) {
        const QStringView word(w);
        if (text.size() < word.size() && word.startsWith(text)) return true;
    }
    return false;
}

std::optional<int> variationPly(QStringView line) {
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u"変化") || !(t.contains(u'：') || t.contains(u':'))) return std::nullopt;
    int n = 0;
    bool any = false;
    for (QChar c : t.sliced(2)) {
        const int d = c >= u'0' && c <= u'9'     ? c.unicode() - u'0'
                      : c >= u'０' && c <= u'９' ? c.unicode() - u'０'
                                                 : -1;
        if (d < 0) {
            if (any) break;
            continue;
        }
        any = true;
        if (n < 100000) n = n * 10 + d;
    }
    if (!any) return std::nullopt;
    return n;
}

void noteSummary(RecordExtras& extras, QStringView line) {
    extras.resultLine = line.toString();
    if (!extras.result.isEmpty()) return;
    extras.result = endWord(line);
    if (extras.result.isEmpty() && line.contains(u"勝ち")) extras.result = QStringLiteral("投了");
}

std::optional<QList<int>> handicapSquares(QStringView name) {
    static const struct {
        const char16_t* name;
        QList<int> squares;
    } table[] = {
        {u"平手", {}},
        {u"香落ち", {11}},
        {u"右香落ち", {91}},
        {u"角落ち", {22}},
        {u"飛車落ち", {82}},
        {u"飛香落ち", {82, 11}},
        {u"二枚落ち", {82, 22}},
        {u"三枚落ち", {82, 22, 11}},
        {u"四枚落ち", {82, 22, 11, 91}},
        {u"五枚落ち", {82, 22, 11, 91, 81}},
        {u"左五枚落ち", {82, 22, 11, 91, 21}},
        {u"六枚落ち", {82, 22, 11, 91, 81, 21}},
        {u"左七枚落ち", {82, 22, 11, 91, 81, 21, 31}},
        {u"右七枚落ち", {82, 22, 11, 91, 81, 21, 71}},
        {u"八枚落ち", {82, 22, 11, 91, 81, 21, 31, 71}},
        {u"十枚落ち", {82, 22, 11, 91, 81, 21, 31, 71, 41, 61}},
    };
    for (const auto& e : table)
        if (name == QStringView(e.name)) return e.squares;
    // NOTE: some writers leave out the "ち" (香落, 飛車落) or write 飛落ち.
    if (name.endsWith(u'落')) return handicapSquares(name.toString() + u'ち');
    if (name == u"飛落ち") return handicapSquares(u"飛車落ち");
    return std::nullopt;
}

void KifHeader::begin(const LoadOptions& opt) {
    resetForLoad(st_, opt, format_);
    st_.extras.header.reserve(16);  // a record's header is a dozen lines or so
}

std::optional<QString> KifHeader::caption() const {
    const std::optional<QString>& e = event_ ? event_ : title_;
    if (!e) return std::nullopt;
    return st_.apptitle + QStringLiteral(" - ") + *e;
}

void KifHeader::headerValue(QStringView key, QStringView value) {
    // NOTE: one hand-made test file of our collection ends lines with "#comment"; no
    // name or event in real files holds a '#', so a value ends there.
    if (const qsizetype hash = value.indexOf(u'#'); hash >= 0) value = trimBlanks(value.first(hash));
    const QString v = value.toString();
    st_.extras.header.append({key.toString(), v});
    if (started_) return;  // the names and the event are the header's, not a later line's
    if (key == u"先手" || key == u"下手") st_.sente = v;
    else if (key == u"後手" || key == u"上手") st_.gote = v;
    else if (key == u"棋戦" && !event_) event_ = v;
    else if (key == u"表題" && !title_) title_ = v;
    else if (key == u"手合割") handicap_ = v;
}

// "飛二 角 金四 …" or "なし": piece names each followed by an optional count,
// separated by blanks of either width.
bool KifHeader::hands(QStringView line, QStringView value, int side, int lineNo,
                      std::optional<LoadResult>* error) {
    handGiven_ = true;
    hand_[side].fill(0);
    const QStringView v = trimBlanks(value);
    rest_[size_t(side)] = isRestOfPieces(v);  // counted once the board is known
    if (v.isEmpty() || v == u"なし" || rest_[size_t(side)]) return true;
    qsizetype i = 0;
    while (i < v.size()) {
        while (i < v.size() && isBlank(v[i])) ++i;
        if (i >= v.size()) break;
        qsizetype end = i;
        while (end < v.size() && !isBlank(v[end])) ++end;
        const QStringView item = v.sliced(i, end - i);
        int len = 0;
        const QLatin1StringView code = pieceCodeAt(item, 0, &len);
        const int k = len == 1 ? handIndex(code) : -1;
        const std::optional<int> n = item.size() == 1 ? std::optional<int>(1) : readCount(item.sliced(1));
        if (k < 0 || !n || *n > 18) {
            *error = loadFailure(unreadableLine(lineNo, line));
            return false;
        }
        hand_[side][k] += *n;
        i = end;
    }
    return true;
}

// "| ・v香 ・ …|一": nine cells, each an optional side mark (blank for the first
// player, v for the second) and a piece name or ・ for an empty square.
std::optional<LoadResult> KifHeader::diagramRow(QStringView line, int lineNo) {
    if (diagramRows_ == 0)
        for (auto& file : board_)
            for (QString& sq : file) sq.clear();
    const int rank = ++diagramRows_;
    if (rank > 9) return loadFailure(unreadableLine(lineNo, line));
    qsizetype i = 1;
    for (int cell = 0; cell < 9; ++cell) {
        QChar sign = u'+';
        if (i < line.size() && (line[i] == u'v' || line[i] == u'V')) {
            sign = u'-';
            ++i;
        } else if (i < line.size() && (line[i] == u' ' || line[i] == u'^')) {
            ++i;
        }
        if (i >= line.size()) return loadFailure(unreadableLine(lineNo, line));
        if (line[i] == u'・' || line[i] == u'\u3000') {
            ++i;
            continue;
        }
        int len = 0;
        const QLatin1StringView code = pieceCodeAt(line, i, &len);
        if (len != 1) return loadFailure(unreadableLine(lineNo, line));
        board_[9 - cell][rank] = sign + QString(code);
        i += len;
    }
    // After the cells: the closing bar and the rank, which must be this row's. A row
    // that names another rank (a row lost or doubled) would put every piece below it
    // on the wrong rank without a word.
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) return std::nullopt;
    if (line[i] != u'|' && line[i] != u'｜') return loadFailure(unreadableLine(lineNo, line));
    const QStringView label = trimBlanks(line.sliced(i + 1));
    static constexpr char16_t kRanks[] = u"一二三四五六七八九";
    if (!label.isEmpty() && (label.size() != 1 || label[0] != QChar(kRanks[rank - 1])))
        return loadFailure(unreadableLine(lineNo, line));
    return std::nullopt;
}

std::optional<LoadResult> KifHeader::take(QStringView line, int lineNo, bool inVariation, Take* taken) {
    *taken = Take::Yes;
    const QChar c0 = line.isEmpty() ? QChar() : line[0];
    if (line.isEmpty() || c0 == u'#') return std::nullopt;
    if (c0 == u'*') {
        if (!inVariation) st_.extras.comments[commentPly].append(line.sliced(1).toString());
        else if (!st_.extras.variations.isEmpty()) {
            RecordExtras::Variation& v = st_.extras.variations.last();
            v.comments[int(v.moves.size())].append(line.sliced(1).toString());
        }
        return std::nullopt;
    }
    if (c0 == u'&') {
        if (!inVariation) st_.extras.bookmarks.append({commentPly, line.sliced(1).toString()});
        return std::nullopt;
    }
    if (inVariation || started_) {
        // After the first move only header lines are kept, for what they say.
        if (auto kv = keyValue(line);
            kv && !kv->first.isEmpty() && !kv->first.front().isDigit() && !isBlank(kv->first.front()))
            headerValue(kv->first, kv->second);
        else *taken = Take::No;
        return std::nullopt;
    }
    if (c0 == u'|' || c0 == u'｜') return diagramRow(line, lineNo);
    if (c0 == u'+' && line.contains(u"---")) {  // frame of the diagram
        if (diagramRows_ > 0 && diagramRows_ < 9) return loadFailure(unreadableLine(lineNo, line));
        return std::nullopt;
    }
    const QStringView t = trimBlanks(line);
    if (t == u"後手番" || t == u"上手番") {
        sideStated_ = QStringLiteral("-");
        return std::nullopt;
    }
    if (t == u"先手番" || t == u"下手番") {
        sideStated_ = QStringLiteral("+");
        return std::nullopt;
    }
    // The row of file numbers above the diagram.
    if (!t.isEmpty() && t.front() == u'９' && t.back() == u'１') return std::nullopt;
    const auto kv = keyValue(line);
    if (!kv || kv->first.isEmpty()) {
        *taken = Take::No;
        return std::nullopt;
    }
    const QStringView key = kv->first;
    if (key.front().isDigit() || isBlank(line.front())) {  // a move line with a time
        *taken = Take::No;
        return std::nullopt;
    }
    std::optional<LoadResult> error;
    if (key == u"先手の持駒" || key == u"下手の持駒") hands(line, kv->second, 0, lineNo, &error);
    else if (key == u"後手の持駒" || key == u"上手の持駒") hands(line, kv->second, 1, lineNo, &error);
    else headerValue(key, kv->second);
    return error;
}

std::optional<LoadResult> KifHeader::start() {
    if (started_) return std::nullopt;
    started_ = true;
    QString teban = QStringLiteral("+");
    if (diagramRows_ > 0) {
        if (diagramRows_ != 9) return loadFailure(QStringLiteral("局面図の段が9段ありません。"));
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) st_.ban[f][r] = board_[f][r];
        for (size_t side = 0; side < 2; ++side)
            if (rest_[side]) {
                const std::array<int, 7> rest = restOfPieces(board_, hand_[1 - side]);
                std::copy(rest.begin(), rest.end(), hand_[side].begin());
            }
    } else {
        const std::optional<QList<int>> removed =
            handicap_.isEmpty() ? std::optional<QList<int>>(QList<int>{}) : handicapSquares(handicap_);
        if (!removed)
            return loadFailure(QStringLiteral("手合割「") + handicap_ +
                               QStringLiteral("」の開始局面が分かりません。"));
        banSetStart(st_);
        for (int sq : *removed) st_.ban[sq / 10][sq % 10].clear();
        // The upper player (上手, the second player) moves first in every handicap.
        if (!removed->isEmpty()) teban = QStringLiteral("-");
        hand_ = {};
    }
    if (sideStated_) teban = *sideStated_;
    st_.teban = teban;
    int pieces = 0;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) pieces += st_.ban[f][r].isEmpty() ? 0 : 1;
    for (int side = 0; side < 2; ++side) {
        const int n = side == 0 ? st_.rev() : 1 - st_.rev();
        const QChar sign = side == 0 ? u'+' : u'-';
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < hand_[side][k]; ++i) {
                st_.list1[n].append(code2kanji(sign + latin1Code(k + 1)));
                ++pieces;
            }
    }
    st_.komacount = pieces;
    return std::nullopt;
}

QString PositionTrack::sync(const Game& st) {
    if (!pos_) {
        const Color side = st.teban == u"-" ? White : Black;
        GamePositionResult r = positionFromGame(st, side);
        if (!r.position) return r.error;
        pos_ = *r.position;
        played_ = 0;
    }
    for (; played_ + 1 < st.tesu; ++played_) {
        const MoveParse m = moveFromString(*pos_, st.moves[played_ + 1]);
        if (!m.move) return m.reason;
        pos_->doMove(*m.move);
    }
    return {};
}

std::pair<QString, QString> PositionTrack::resolve(QStringView token, int prevTo) {
    if (!pos_) return {QString(), QStringLiteral("局面がありません。")};
    Ki2Parse p{quickKi2Move(*pos_, token, prevTo), QString()};
    if (!p.move) p = parseKi2Move(*pos_, token.toString(), prevTo);
    if (!p.move) return {QString(), p.error};
    // The caller stores the move next, so it is played here rather than read back.
    pos_->doMove(*p.move);
    ++played_;
    return {moveToString(*p.move), QString()};
}

bool PositionTrack::begins(QStringView token, int prevTo) const {
    if (!pos_) return false;
    static const char16_t* const tails[] = {u"右", u"左", u"直", u"上", u"引", u"寄", u"成", u"不成", u"打",
                                            u"右成", u"左成", u"直成", u"上成", u"引成", u"寄成",
                                            u"右不成", u"左不成", u"直不成", u"上不成", u"引不成", u"寄不成",
                                            u"右上", u"左上", u"右引", u"左引", u"右寄", u"左寄"};
    for (const char16_t* tail : tails)
        if (parseKi2Move(*pos_, token.toString() + QString::fromUtf16(tail), prevTo).move) return true;
    return false;
}

LoadResult finishKifLoad(Game& st, KifHeader& head, const std::optional<LoadResult>& stop,
                         const QString& file) {
    LoadResult result = stop.value_or(LoadResult{});
    result.caption = head.caption();
    st.extras.tsume = isTsumeHeader(st.extras.header);
    if (result.failed()) return result;
    if (st.tesu == 1 && !head.hasPosition()) {
        // An empty game saved by a shogi program names its position by 手合割 alone:
        // the position is there, what is missing is a move to play.
        result.status = LoadResult::Failed;
        result.message = head.namesHandicap() ? noMovesMessage(file) : notARecordMessage(file);
        return result;
    }
    if (auto e = head.start()) {  // a diagram with no moves after it
        e->caption = result.caption;
        return *e;
    }
    st.lastfile = file;
    return result;
}

QString cutLineMessage(int lineNo) {
    return QStringLiteral("棋譜ファイルの") + QString::number(lineNo) + QStringLiteral("行目は途中で切れています。");
}

LoadResult loadKifFamilyBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt,
                              KifTextReader readText) {
    const DecodedText d = decodeRecordText(bytes);
    LoadResult r = readText(st, d.text, file, opt);
    // A character broken off where the file ends is the cut, not damage in the text.
    if (d.damaged && withoutBrokenEnd(d.text).contains(QChar::ReplacementCharacter))
        st.extras.notices.append(kDamagedText);
    return r;
}

}  // namespace razo
