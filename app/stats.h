#pragma once
// 「成績」: what the training log holds, in one window — the games played, the review
// items on their ladder, the lines of the records drilled with their variations and the
// first-try percentage day by day.
#include <QDialog>
#include <QList>
#include <functional>

#include "store/log.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace razo {

// First-try percentage per day as a line over a 0–100 % grid. Days without answers
// are not drawn; one day shows as a single point.
class ScoreChart : public QWidget {
    Q_OBJECT
public:
    explicit ScoreChart(QWidget* parent = nullptr);
    void setDays(const QList<store::DayScore>& days);
    const QList<store::DayScore>& days() const { return days_; }
    QSize sizeHint() const override { return {560, 170}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<store::DayScore> days_;
};

class StatsWindow : public QDialog {
    Q_OBJECT
public:
    // clock: the time the due dates are read against (the log's own clock).
    StatsWindow(const store::TrainingLog& log, std::function<QDateTime()> clock, QWidget* parent = nullptr);

    // Reads the log again into the tables and the chart.
    void reload();

    // Where 「エクスポート」 writes; empty means cancelled. Defaults to a save dialog.
    std::function<QString()> exportPath;
    // Shows a message (the window's own box routine, so tests can answer it).
    std::function<void(const QString&)> message;

    QTableWidget* games = nullptr;
    QTableWidget* items = nullptr;
    QTableWidget* lines = nullptr;  // records drilled with their variations: their lines
    ScoreChart* chart = nullptr;
    QLabel* summary = nullptr;
    QPushButton* exportButton = nullptr;

private:
    void exportClicked();

    const store::TrainingLog& log_;
    std::function<QDateTime()> clock_;
};

// Where the export's save dialog starts: razo-log.csv in the user's documents folder
// (the home folder when there is none).
QString exportStartPath();

}  // namespace razo
