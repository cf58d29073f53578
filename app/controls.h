#pragma once
// Placing controls at their documented pixel positions, shared by the window's screens.
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <utility>

namespace razo::controls {

inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Names and places a control; positions are relative to its parent.
template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Labels read from their top edge, as the layout's heights assume.
inline QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    QLabel* l = place(new QLabel(text, parent), name, x, y, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A picture decoded when its label is first painted, not when it is built: a screen
// that is never seen (the title panel of a record opened from the command line, the
// documented board beneath the study view) never holds its artwork.
class ArtLabel : public QLabel {
public:
    ArtLabel(QString resource, QWidget* parent) : QLabel(parent), resource_(std::move(resource)) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (pixmap().isNull()) setPixmap(QPixmap(resource_));
        QLabel::paintEvent(e);
    }

private:
    QString resource_;
};

// A group whose caption sits on its border line, so the documented child positions
// (measured from the group's top edge) clear the caption.
inline QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    QGroupBox* g = place(new QGroupBox(title, parent), name, x, y, w, h);
    g->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; }"));
    return g;
}

}  // namespace razo::controls
