#include "app/enginedialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace razo {

namespace {
// Node budgets are shown in thousands: a spin box holds an int, and no one types the
// last three digits of a budget.
constexpr int64_t kThousand = 1000;

QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value, const QString& suffix) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    s->setValue(std::clamp(value, low, high));
    s->setSuffix(suffix);
    return s;
}
}  // namespace

EngineDialog::EngineDialog(const Options& o, QWidget* parent) : QDialog(parent), base_(o) {
    setObjectName(QStringLiteral("engineDialog"));
    setWindowTitle(QStringLiteral("エンジン設定"));
    auto* layout = new QVBoxLayout(this);
    enabled = new QCheckBox(QStringLiteral("エンジンを使う"), this);
    enabled->setObjectName(QStringLiteral("engineEnabled"));
    enabled->setChecked(o.engineEnabled);
    layout->addWidget(enabled);

    auto* form = new QFormLayout;
    path = new QLineEdit(o.enginePath, this);
    path->setObjectName(QStringLiteral("enginePath"));
    path->setMinimumWidth(260);
    browse = new QPushButton(QStringLiteral("参照..."), this);
    browse->setObjectName(QStringLiteral("engineBrowse"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path, 1);
    pathRow->addWidget(browse);
    form->addRow(QStringLiteral("USIエンジン"), pathRow);
    threads = spin(this, "engineThreads", 1, Options::kMaxThreads, o.engineThreads, QString());
    form->addRow(QStringLiteral("スレッド数"), threads);
    hash = spin(this, "engineHash", 1, Options::kMaxHashMb, o.engineHashMb, QStringLiteral(" MB"));
    form->addRow(QStringLiteral("ハッシュ"), hash);

    byTime = new QRadioButton(QStringLiteral("時間"), this);
    byTime->setObjectName(QStringLiteral("engineByTime"));
    byNodes = new QRadioButton(QStringLiteral("ノード数"), this);
    byNodes->setObjectName(QStringLiteral("engineByNodes"));
    (o.engineByNodes ? byNodes : byTime)->setChecked(true);
    moveTime = spin(this, "engineMoveTime", 100, Options::kMaxMoveTimeMs, o.engineMoveTimeMs, QStringLiteral(" ミリ秒"));
    const int maxThousands = int(std::min<int64_t>(Options::kMaxNodes / kThousand, 2000000000));
    nodes = spin(this, "engineNodes", 1, maxThousands, int(o.engineNodes / kThousand), QStringLiteral(" 千"));
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(byTime);
    timeRow->addWidget(moveTime, 1);
    auto* nodesRow = new QHBoxLayout;
    nodesRow->addWidget(byNodes);
    nodesRow->addWidget(nodes, 1);
    form->addRow(QStringLiteral("指す手の検討"), timeRow);
    form->addRow(QString(), nodesRow);
    recordByTime = new QRadioButton(QStringLiteral("時間"), this);
    recordByTime->setObjectName(QStringLiteral("engineRecordByTime"));
    recordByNodes = new QRadioButton(QStringLiteral("ノード数"), this);
    recordByNodes->setObjectName(QStringLiteral("engineRecordByNodes"));
    // Each pair its own group: radio buttons of one parent would otherwise be one choice.
    for (auto [a, b] : {std::pair{byTime, byNodes}, std::pair{recordByTime, recordByNodes}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }
    (o.engineRecordByNodes ? recordByNodes : recordByTime)->setChecked(true);
    recordTime = spin(this, "engineRecordMoveTime", 100, Options::kMaxMoveTimeMs, o.engineRecordMoveTimeMs,
                      QStringLiteral(" ミリ秒"));
    recordNodes = spin(this, "engineRecordNodes", 1, maxThousands, int(o.engineRecordNodes / kThousand),
                       QStringLiteral(" 千ノード"));
    recordNodes->setToolTip(QStringLiteral("棋譜の全局面を解析するときの1局面あたりのノード数"));
    recordTime->setToolTip(QStringLiteral("棋譜の全局面を解析するときの1局面あたりの時間"));
    auto* recordTimeRow = new QHBoxLayout;
    recordTimeRow->addWidget(recordByTime);
    recordTimeRow->addWidget(recordTime, 1);
    auto* recordNodesRow = new QHBoxLayout;
    recordNodesRow->addWidget(recordByNodes);
    recordNodesRow->addWidget(recordNodes, 1);
    form->addRow(QStringLiteral("棋譜の解析"), recordTimeRow);
    form->addRow(QString(), recordNodesRow);
    // A node budget is sent as "go nodes", which USI does not define.
    auto* nodesNote = new QLabel(QStringLiteral("ノード数の指定は、対応していないエンジンもあります。"), this);
    nodesNote->setObjectName(QStringLiteral("engineNodesNote"));
    nodesNote->setWordWrap(true);
    form->addRow(QString(), nodesNote);
    margin = spin(this, "engineMargin", 0, Options::kMaxMarginCp, o.engineMarginCp, QStringLiteral(" 点"));
    margin->setToolTip(QStringLiteral("実戦の手との評価値の差がこの範囲なら、別の手も正解にします（センチポーン）"));
    form->addRow(QStringLiteral("正解とする差"), margin);
    layout->addLayout(form);

    state = new QLabel(this);
    state->setObjectName(QStringLiteral("engineState"));
    state->setWordWrap(true);
    layout->addWidget(state);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    apply = buttons->addButton(QStringLiteral("適用"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("engineApply"));
    layout->addWidget(buttons);

    auto follow = [this] {
        const bool on = enabled->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(path), static_cast<QWidget*>(browse),
                           static_cast<QWidget*>(threads), static_cast<QWidget*>(hash),
                           static_cast<QWidget*>(byTime), static_cast<QWidget*>(byNodes),
                           static_cast<QWidget*>(recordByTime), static_cast<QWidget*>(recordByNodes),
                           static_cast<QWidget*>(margin)})
            w->setEnabled(on);
        moveTime->setEnabled(on && byTime->isChecked());
        nodes->setEnabled(on && byNodes->isChecked());
        recordTime->setEnabled(on && recordByTime->isChecked());
        recordNodes->setEnabled(on && recordByNodes->isChecked());
    };
    follow();
    connect(enabled, &QCheckBox::toggled, this, follow);
    connect(byTime, &QRadioButton::toggled, this, follow);
    connect(recordByTime, &QRadioButton::toggled, this, follow);
    connect(browse, &QPushButton::clicked, this, &EngineDialog::browseClicked);
    connect(apply, &QPushButton::clicked, this, [this] { emit applied(options()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        emit applied(options());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

Options EngineDialog::options() const {
    Options o = base_;
    o.engineEnabled = enabled->isChecked();
    const QString p = path->text().trimmed();
    o.enginePath = p.isEmpty() ? kDefaultEnginePath : p;
    o.engineThreads = threads->value();
    o.engineHashMb = hash->value();
    o.engineByNodes = byNodes->isChecked();
    o.engineMoveTimeMs = moveTime->value();
    o.engineNodes = int64_t(nodes->value()) * kThousand;
    o.engineRecordNodes = int64_t(recordNodes->value()) * kThousand;
    o.engineRecordByNodes = recordByNodes->isChecked();
    o.engineRecordMoveTimeMs = recordTime->value();
    o.engineMarginCp = margin->value();
    return o;
}

void EngineDialog::showState(const QString& text) { state->setText(text); }

void EngineDialog::browseClicked() {
    const QString start = QFileInfo(path->text()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("USIエンジンを選ぶ"), start);
    if (!chosen.isEmpty()) path->setText(chosen);
}

}  // namespace razo
