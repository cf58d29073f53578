// The sound of the pieces without an audio device: listeners hear a put-down or a
// capture for each move, nothing when 駒音 is off, and the sounds themselves are short
// WAV files inside the sound module the program loads at the first sound.
#include <QFile>
#include <QLibrary>
#include <QtEndian>
#include <QTest>
#include <memory>

#include "core/gamepos.h"
#include "study/komaoto.h"
#include "study/soundoutput.h"

using namespace razo;

namespace {

struct Counter : SoundListener {
    int put = 0, capture = 0, lastVolume = -1;
    void soundPlayed(PieceSound s, int volume) override {
        (s == PieceSound::Capture ? capture : put) += 1;
        lastVolume = volume;
    }
};

}  // namespace

class StudySoundTest : public QObject {
    Q_OBJECT
private slots:
    void movesMakeTheirSound();
    void offAndVolume();
    void soundsAreBuiltIn_data();
    void soundsAreBuiltIn();
    void noOutputIsSilent();
};

// ▲７六歩 △３四歩 ▲２二角成 △同銀: two put-downs, then two captures.
void StudySoundTest::movesMakeTheirSound() {
    KomaOto oto;
    Counter c;
    oto.addListener(&c);
    oto.addListener(&c);  // once only
    Position pos = Position::startPosition();
    for (const char* code : {"+7776FU", "-3334FU", "+8822UM", "-3122GI"}) {
        const MoveParse m = moveFromString(pos, QString::fromLatin1(code));
        QVERIFY2(m.move, code);
        oto.play(soundOf(*m.move));
        pos.doMove(*m.move);
    }
    QCOMPARE(c.put, 2);
    QCOMPARE(c.capture, 2);
    oto.removeListener(&c);
    oto.play(PieceSound::PutDown);
    QCOMPARE(c.put, 2);
}

void StudySoundTest::offAndVolume() {
    KomaOto oto;
    Counter c;
    oto.addListener(&c);
    oto.setEnabled(false);
    oto.play(PieceSound::Capture);
    QCOMPARE(c.capture, 0);
    oto.setEnabled(true);
    oto.setVolume(140);
    oto.play(PieceSound::Capture);
    QCOMPARE(c.capture, 1);
    QCOMPARE(c.lastVolume, 100);
    oto.setVolume(-5);
    QCOMPARE(oto.volume(), 0);
}

void StudySoundTest::soundsAreBuiltIn_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("put down") << ":/sounds/koma.wav";
    QTest::newRow("capture") << ":/sounds/koma-capture.wav";
}

// 16-bit mono PCM, shorter than a third of a second, and not silent.
void StudySoundTest::soundsAreBuiltIn() {
    QFETCH(QString, path);
    QLibrary module(QStringLiteral(RAZO_BINARY_DIR "/razo-sound"));
    if (!module.load()) QSKIP("the sound module was not built (no Qt Multimedia)");
    auto make = reinterpret_cast<RazoSoundFactory>(module.resolve(RAZO_SOUND_FACTORY));
    QVERIFY2(make, "the module exports no factory");
    const std::unique_ptr<SoundOutput> output(make());  // brings in the sounds
    QVERIFY(output);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray wav = f.readAll();
    QVERIFY(wav.size() > 44);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
    const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
    const quint32 bytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    QCOMPARE(qsizetype(bytes) + 44, wav.size());
    QVERIFY(double(bytes) / 2 / rate < 0.3);
    int peak = 0;
    for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
    QVERIFY(peak > 10000);
}

// Without an audio output (as here: offscreen, no sound server) the sounds are asked
// for, heard by the listeners, and nothing else happens, loaded or not.
void StudySoundTest::noOutputIsSilent() {
    qputenv("PULSE_SERVER", "unix:/nonexistent/razo-test");
    KomaOto oto;
    Counter c;
    oto.addListener(&c);
    int started = 0;
    connect(&oto, &KomaOto::started, this, [&started] { ++started; });
    oto.prepare();
    oto.play(PieceSound::PutDown);
    QTest::qWait(50);
    QCOMPARE(c.put, 1);
    if (!oto.hasAudio()) QCOMPARE(started, 0);
}

QTEST_MAIN(StudySoundTest)
#include "test_study_sound.moc"
