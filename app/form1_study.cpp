// The study view as a second view of the game: one menu action switches between it and
// the documented screen, the choice is kept in razo-options.ini, and the view mirrors
// the game after every step.
#include <QAction>
#include <QMenu>

#include "app/form1.h"
#include "study/studyview.h"

namespace {
const QString kStudy = QStringLiteral("研究"), kStandard = QStringLiteral("標準");
}

void Form1::wireStudy() {
    m_study = new QAction(kStudy, this);
    m_study->setObjectName(QStringLiteral("m_study"));
    m_dummy->insertAction(m_ende, m_study);
    connect(m_study, &QAction::triggered, this, [this] { setStudyView(!(study_ && study_->isVisible())); });
    // Remembered, but opened only once a game is on the screen.
    if (razo::readOptions(optionsPath_).view == 1) setStudyView(true), study_->hide();
}

void Form1::setStudyView(bool on) {
    if (on && !study_) {
        study_ = new razo::StudyView(this);
        study_->setWindowFlag(Qt::Window);
        study_->resize(960, 620);
    }
    razo::Options o = razo::readOptions(optionsPath_);
    o.view = on ? 1 : 0;
    razo::writeOptions(optionsPath_, o);
    m_study->setText(on ? kStandard : kStudy);
    if (!study_) return;
    const razo::Options now = razo::readOptions(optionsPath_);
    study_->sounds().setEnabled(now.komaoto);
    study_->sounds().setVolume(now.komaotoVolume);
    study_->setVisible(on);
    if (on) presentStudy();
}

void Form1::presentStudy() {
    if (!study_ || !m_study || m_study->text() != kStandard) return;
    if (!study_->isVisible()) study_->show();
    // The tree is read from the game as the start loaded it (by now the board is past
    // its start), once per record.
    if (trainer.record.hash != studyKey_ || studyTree_.nodes.empty()) {
        studyKey_ = trainer.record.hash;
        studyTree_ = razo::buildGameTree(trainer.asLoaded);
    }
    study_->showGame(st, studyTree_);
    // The reply is put on the board after the last step shown: shown too once the
    // running handler is done.
    if (busy_ > 0 && !studyQueued_) {
        studyQueued_ = true;
        whenIdle([this] {
            studyQueued_ = false;
            presentStudy();
        });
    }
}
