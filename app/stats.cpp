// The 「成績」 window: two tables and a small chart drawn with QPainter, all read from
// the training log when the window opens.
#include "app/stats.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/pieces.h"
#include "replay/review.h"
#include "store/schedule.h"

namespace razo {

QString exportStartPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A dialog given a folder that does not exist opens wherever the program was started.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("razo-log.csv"));
}

namespace {

// 「甲 対 乙」 with the event, or the file name when the record names nobody.
QString recordTitle(const QString& sente, const QString& gote, const QString& event, const QString& path) {
    QString t;
    if (!sente.isEmpty() || !gote.isEmpty())
        t = (sente.isEmpty() ? QStringLiteral("先手") : sente) + QStringLiteral(" 対 ") +
            (gote.isEmpty() ? QStringLiteral("後手") : gote);
    if (!event.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral("（")) + event +
             (t.isEmpty() ? QString() : QStringLiteral("）"));
    if (t.isEmpty()) t = QFileInfo(path).fileName();
    return t;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(align);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return it;
}

QTableWidgetItem* number(const QString& text) { return cell(text, Qt::AlignRight | Qt::AlignVCenter); }

QTableWidget* table(const QStringList& headers, QWidget* parent) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAlternatingRowColors(true);
    t->setWordWrap(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

QString percent(int asked, double p) {
    return asked ? QString::number(p, 'f', 0) + QStringLiteral("%") : QStringLiteral("—");
}

// How far away a due date is, in the words of the review list.
QString dueText(const QDateTime& due, const QDateTime& now) {
    if (!due.isValid() || due <= now) return QStringLiteral("今");
    return localStamp(due);
}

}  // namespace

ScoreChart::ScoreChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chart"));
    setMinimumHeight(150);
}

void ScoreChart::setDays(const QList<store::DayScore>& days) {
    days_.clear();
    for (const store::DayScore& d : days)
        if (d.asked > 0 && d.day.isValid()) days_.append(d);
    update();
}

void ScoreChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = fontMetrics();
    const int left = fm.horizontalAdvance(QStringLiteral("100%")) + 10;
    const QRect plot = rect().adjusted(left, 10, -14, -(fm.height() + 10));
    if (plot.width() < 10 || plot.height() < 10) return;

    // The grid every 25 %, labelled on the left.
    for (int v = 0; v <= 100; v += 25) {
        const int y = plot.bottom() - plot.height() * v / 100;
        p.setPen(QPen(palette().mid().color(), 1, v == 0 ? Qt::SolidLine : Qt::DotLine));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y - fm.height() / 2, left - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v) + u'%');
    }
    if (days_.isEmpty()) {
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("まだ記録がありません"));
        return;
    }

    // Days on a time axis, so a week away from the board shows as a gap.
    const QDate first = days_.first().day, last = days_.last().day;
    const qint64 span = std::max<qint64>(first.daysTo(last), 1);
    auto at = [&](const store::DayScore& d) {
        const double x = days_.size() == 1 ? plot.center().x()
                                           : plot.left() + double(plot.width()) * first.daysTo(d.day) / span;
        const double y = plot.bottom() - plot.height() * std::clamp(d.firstTryPercent(), 0.0, 100.0) / 100.0;
        return QPointF(x, y);
    };
    QPainterPath line;
    for (int i = 0; i < days_.size(); ++i) i ? line.lineTo(at(days_[i])) : line.moveTo(at(days_[i]));
    const QColor ink(0x2a, 0x6f, 0xb8);
    p.setPen(QPen(ink, 2));
    p.drawPath(line);
    p.setBrush(ink);
    for (const store::DayScore& d : days_) p.drawEllipse(at(d), 3, 3);

    p.setPen(palette().text().color());
    const QString fmt = QStringLiteral("M/d");
    const QRect below(plot.left() - 40, plot.bottom() + 4, plot.width() + 80, fm.height());
    p.drawText(below.adjusted(40, 0, 0, 0), Qt::AlignLeft, first.toString(fmt));
    if (last != first) p.drawText(below.adjusted(0, 0, -40, 0), Qt::AlignRight, last.toString(fmt));
}

StatsWindow::StatsWindow(const store::TrainingLog& log, std::function<QDateTime()> clock, QWidget* parent)
    : QDialog(parent), log_(log), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("stats"));
    setWindowTitle(QStringLiteral("成績"));
    auto* box = new QVBoxLayout(this);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    box->addWidget(summary);

    auto* tabs = new QTabWidget(this);
    games = table({QStringLiteral("日時"), QStringLiteral("棋譜"), QStringLiteral("モード"),
                   QStringLiteral("出題"), QStringLiteral("一回目正解"), QStringLiteral("平均損失")},
                  tabs);
    games->setObjectName(QStringLiteral("games"));
    items = table(
        {QStringLiteral("棋譜"), QStringLiteral("手"), QStringLiteral("段階"), QStringLiteral("次の復習")},
        tabs);
    items->setObjectName(QStringLiteral("items"));
    lines = table({QStringLiteral("棋譜"), QStringLiteral("手順"), QStringLiteral("通った手順"),
                   QStringLiteral("間違えた手順")},
                  tabs);
    lines->setObjectName(QStringLiteral("lines"));
    tabs->addTab(games, QStringLiteral("対局"));
    tabs->addTab(items, QStringLiteral("復習する手"));
    tabs->addTab(lines, QStringLiteral("変化の手順"));
    box->addWidget(tabs, 1);

    auto* chartTitle = new QLabel(QStringLiteral("一回目で正解した割合（日ごと）"), this);
    box->addWidget(chartTitle);
    chart = new ScoreChart(this);
    box->addWidget(chart);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    exportButton = buttons->addButton(QStringLiteral("エクスポート"), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("export"));
    connect(exportButton, &QPushButton::clicked, this, &StatsWindow::exportClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    resize(600, 520);
    reload();
}

void StatsWindow::reload() {
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    const QList<store::GamePlayed> played = log_.gamesPlayed();
    games->setRowCount(int(played.size()));
    int asked = 0, right = 0;
    for (int r = 0; r < played.size(); ++r) {
        const store::GamePlayed& g = played[r];
        asked += g.asked;
        right += g.rightFirst;
        games->setItem(r, 0, cell(localStamp(g.started)));
        QString title = recordTitle(g.sente, g.gote, g.event, g.path);
        if (g.paths.size() > 1) title += QStringLiteral(" ほか %1 局").arg(g.paths.size() - 1);
        games->setItem(r, 1, cell(title));
        games->item(r, 1)->setToolTip(g.paths.isEmpty() ? g.path : g.paths.join(u'\n'));
        const QString side = g.bothSides   ? QString()
                             : g.side == 1 ? QStringLiteral(" △")
                                           : QStringLiteral(" ▲");
        games->setItem(r, 2, cell(store::modeLabel(g.mode) + side));
        games->setItem(r, 3, number(QString::number(g.asked)));
        games->setItem(r, 4, number(percent(g.asked, g.firstTryPercent())));
        // Centipawns the engine found the player's moves worse than the best, per move.
        const std::optional<double> loss = g.averageLoss();
        games->setItem(r, 5, number(loss ? QString::number(qRound(*loss)) : QStringLiteral("—")));
    }

    // Every item with its record's names: the due list reaching far enough ahead holds them all.
    struct Row {
        store::ReviewItem item;
        QString title;
    };
    QList<Row> rows;
    for (const store::DueRecord& d : log_.dueItems(now.addYears(100)))
        for (const store::ReviewItem& it : d.items)
            rows.append({it, recordTitle(d.sente, d.gote, d.event, d.path)});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.item.due < b.item.due; });
    items->setRowCount(int(rows.size()));
    int due = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const store::ReviewItem& it = rows[r].item;
        if (it.due <= now) ++due;
        items->setItem(r, 0, cell(rows[r].title));
        items->setItem(r, 1, cell(QString::number(it.ply) + QStringLiteral("手目 ") + movename(it.move)));
        items->setItem(r, 2,
                       number(QStringLiteral("%1 / %2")
                                  .arg(std::clamp(it.level, 0, store::kLadderSize - 1) + 1)
                                  .arg(store::kLadderSize)));
        items->setItem(r, 3, cell(dueText(it.due, now)));
    }
    // Per record: its lines, those played to their end, and of those the ones whose last
    // time had a miss.
    const QList<store::RecordCoverage> covered = log_.drillCoverage();
    lines->setRowCount(int(covered.size()));
    for (int r = 0; r < covered.size(); ++r) {
        const store::RecordCoverage& c = covered[r];
        lines->setItem(r, 0, cell(recordTitle(c.sente, c.gote, c.event, c.path)));
        lines->item(r, 0)->setToolTip(c.path);
        lines->setItem(r, 1, number(QString::number(c.lines)));
        lines->setItem(r, 2, number(QString::number(c.through)));
        lines->setItem(r, 3, number(QString::number(c.missed)));
    }
    // The record's title takes what the other columns leave (a long one is elided), so
    // the figures on the right stay in view at any width.
    for (QTableWidget* t : {games, items, lines}) {
        t->resizeColumnsToContents();
        t->horizontalHeader()->setSectionResizeMode(t == games ? 1 : 0, QHeaderView::Stretch);
    }
    chart->setDays(log_.firstTryPercentOverTime());
    summary->setText(QStringLiteral("対局 %1 回、出題 %2 手、一回目正解 %3、復習待ち %4 手（今 %5 手）")
                         .arg(played.size())
                         .arg(asked)
                         .arg(percent(asked, asked ? 100.0 * right / asked : 0.0))
                         .arg(rows.size())
                         .arg(due));
    exportButton->setEnabled(log_.isOn());
}

void StatsWindow::exportClicked() {
    QString path;
    if (exportPath) {
        path = exportPath();
    } else {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("エクスポート"), exportStartPath(),
                                            QStringLiteral("CSV (*.csv)"));
    }
    if (path.isEmpty()) return;
    const QString error = log_.exportCsv(path);
    const QString text = error.isEmpty() ? QStringLiteral("学習記録を書き出しました。\n") + path : error;
    if (message) message(text);
}

}  // namespace razo
