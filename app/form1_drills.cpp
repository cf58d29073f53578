// The drills on the title panel and in the summary: 「詰将棋として出題」 and 「変化も出題」,
// offered to the quiz at each fresh start, and what a drill adds to the summary. The
// drills themselves are the trainer's (replay/tsume_drill.h, replay/variations.h).
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/form1.h"
#include "replay/logkeeper.h"
#include "replay/tsume_drill.h"
#include "replay/variations.h"

// Title panel, under 並べも標準表記: they shape the quiz only, so they wait for 出題.
void Form1::buildDrillControls() {
    Check3 = new QCheckBox(QStringLiteral("詰将棋として出題"), Frame1);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setGeometry(260, 146, 129, 17);
    Check3->setToolTip(QStringLiteral("攻め方を持ち、詰む王手ならどれも正解にします"));
    Check4 = new QCheckBox(QStringLiteral("変化も出題"), Frame1);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setGeometry(260, 164, 129, 17);
    Check4->setToolTip(QStringLiteral("棋譜の変化を一本ずつ出題します"));
}

void Form1::wireDrills() {
    const razo::Options o = razo::readOptions(optionsPath_);
    Check3->setChecked(o.tsume);
    Check4->setChecked(o.variations);
    auto follow = [this] {
        Check3->setEnabled(Option6->isChecked());
        Check4->setEnabled(Option6->isChecked());
    };
    connect(Option6, &QRadioButton::toggled, this, follow);
    follow();
    lineMemory_ = std::make_shared<razo::LineMemory>();
}

// A tsume problem is drilled as one whenever the quiz gets one (the header says so, or
// the box is ticked); otherwise the variations when that box is ticked. A retry or a
// review asks chosen plies of the record itself and gets no drill, but for a review's
// drill item, which asks its own position.
std::shared_ptr<razo::Drill> Form1::drillForStart(bool retry) const {
    if (retry) return trainingLog_ ? trainingLog_->reviewDrill() : nullptr;
    const std::shared_ptr<razo::Drill> tsume = razo::makeTsumeDrill(Check3->isChecked());
    if (!Check4->isChecked()) return tsume;
    // With the training log, the lines played count across runs and files; without it,
    // for this run only.
    razo::LineStore store;
    if (trainingLog_ && trainingLog_->log().isOn()) {
        const QPointer<razo::LogKeeper> log = trainingLog_;
        store.seen = [log](const QStringList& keys) {
            return log ? log->log().linesSeen(keys) : std::vector<razo::LineSeen>{};
        };
        store.done = [log](const QString& key, bool missed) {
            if (log) log->log().lineDone(key, missed);
        };
        store.lines = [log](const QString& record, const QStringList& keys) {
            if (log) log->log().saveRecordLines(record, keys);
        };
    }
    const std::shared_ptr<razo::Drill> variations = razo::makeVariationDrill(lineMemory_, {}, store);
    return razo::firstDrill({tsume, variations});
}

// The drill's lines in the summary: the tsume result, or the record's lines with how
// often each was played and which were missed.
void Form1::addDrillRows(QWidget* box, QVBoxLayout* layout, const razo::Summary& s) {
    if (s.tsume) {
        const razo::TsumeOutcome& t = *s.tsume;
        QString text = QStringLiteral("詰将棋：途中まで");
        if (s.complete)
            text = (t.solved ? QStringLiteral("詰将棋：正解、") : QStringLiteral("詰将棋：")) +
                   QString::number(t.plies) + QStringLiteral("手") +
                   (t.plies == t.intended ? QStringLiteral("（作意どおり）")
                                          : QStringLiteral("（作意は") + QString::number(t.intended) +
                                                QStringLiteral("手詰）"));
        auto* l = new QLabel(text, box);
        l->setObjectName(QStringLiteral("tsume"));
        layout->addWidget(l);
    }
    if (s.coverage) {
        layout->addWidget(new QLabel(QStringLiteral("手順（") + QString::number(s.coverage->covered) +
                                         QStringLiteral("/") + QString::number(s.coverage->lines.size()) +
                                         QStringLiteral("本を通過）"),
                                     box));
        auto* list = new QListWidget(box);
        list->setObjectName(QStringLiteral("lines"));
        for (const razo::LineCoverage::Line& line : s.coverage->lines)
            list->addItem(
                (line.now ? QStringLiteral("▶ ") : QStringLiteral("　 ")) + line.name + QStringLiteral("　") +
                (line.through == 0 ? QStringLiteral("未")
                                   : QString::number(line.through) + QStringLiteral("回") +
                                         (line.missed ? QStringLiteral("・間違いあり") : QString())));
        list->setMinimumHeight(80);
        layout->addWidget(list);
    }
}
